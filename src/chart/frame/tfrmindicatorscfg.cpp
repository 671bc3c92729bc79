#include "chart/frame/tfrmindicatorscfg.h"

#include "chart/control/charttext.h"
#include "chart/frame/tfrmindcontent.h"
#include "ui/kit/uikit.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace orv {

namespace {

QTableWidget *MakeGrid(QWidget *parent, const QStringList &headers, const char *name)
{
    auto *grid = new QTableWidget(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setColumnCount(headers.size());
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

void SetCell(QTableWidget *grid, int row, int column, const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    grid->setItem(row, column, item);
}

std::string CellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? Gbk(item->text()) : std::string();
}

} // namespace

TfrmIndicatorsCfg::TfrmIndicatorsCfg(const TIndicators &catalogue, bool editable, QWidget *parent)
    : QDialog(parent), m_editable(editable)
{
    m_copy.Assign(catalogue);
    setObjectName(QStringLiteral("TfrmIndicatorsCfg"));
    setFont(UiFont(QStringLiteral("宋体"), 10));
    m_inds = MakeGrid(this, {ChartText("名称"), ChartText("标题"), ChartText("分类")}, "grdInds");
    m_parms = MakeGrid(this, {ChartText("参数"), ChartText("值")}, "grdParms");
    m_remark = new QPlainTextEdit(this);
    m_remark->setObjectName(QStringLiteral("mmRemark"));
    m_remark->setReadOnly(true);
    auto *lblInds = new QLabel(ChartText("技术指标"), this);
    lblInds->setObjectName(QStringLiteral("lblInds"));
    auto *lblParms = new QLabel(ChartText("参数"), this);
    lblParms->setObjectName(QStringLiteral("lblParms"));
    auto *lblRemark = new QLabel(ChartText("说明"), this);
    lblRemark->setObjectName(QStringLiteral("lblRemark"));
    m_add = new QPushButton(ChartText("增加"), this);
    m_add->setObjectName(QStringLiteral("btnAdd"));
    m_delete = new QPushButton(ChartText("删除"), this);
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(ChartText("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    QPushButton *cancel = buttons->addButton(ChartText("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(lblInds, 0, 0);
    layout->addWidget(m_inds, 1, 0, 3, 1);
    layout->addWidget(lblParms, 0, 1);
    layout->addWidget(m_parms, 1, 1);
    layout->addWidget(lblRemark, 2, 1);
    layout->addWidget(m_remark, 3, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(m_add);
    row->addWidget(m_delete);
    row->addStretch();
    row->addWidget(buttons);
    layout->addLayout(row, 4, 0, 1, 2);
    resize(640, 420);

    EditSource = [this](const QString &caption, std::string &text) {
        return TfrmIndContent::Run(caption, text, this);
    };
    AskName = [this](std::string &name) {
        bool ok = false;
        const QString text = QInputDialog::getText(
            this, ChartText("指标"), ChartText("请输入名称:"), QLineEdit::Normal, QString(), &ok);
        name = Gbk(text);
        return ok;
    };
    ConfirmDelete = [this] { return ConfirmBox(this, ChartText("是否确定要删除该指标？")); };

    connect(m_inds, &QTableWidget::cellClicked, this, [this](int r, int) {
        ClearDetails();
        if (r >= 0 && r < m_copy.Count())
            ShowDetails(CellText(m_inds, r, 0));
    });
    connect(m_inds, &QTableWidget::cellChanged, this, &TfrmIndicatorsCfg::IndicatorCellChanged);
    connect(m_parms, &QTableWidget::cellChanged, this, &TfrmIndicatorsCfg::ParameterCellChanged);
    connect(m_inds, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { EditRow(r); });
    connect(m_add, &QPushButton::clicked, this, &TfrmIndicatorsCfg::AddIndicator);
    connect(m_delete, &QPushButton::clicked, this, &TfrmIndicatorsCfg::DeleteIndicator);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    SetTag(this, 99); // the title names the chosen indicator
    TranslateWidget(ChartResources(), this);
    FillGrids();
}

bool TfrmIndicatorsCfg::Run(TIndicators &catalogue, bool editable, QWidget *parent)
{
    TfrmIndicatorsCfg dlg(catalogue, editable, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    catalogue.Assign(dlg.m_copy);
    return true;
}

const TIndicator *TfrmIndicatorsCfg::Current() const
{
    return m_current >= 0 && m_current < m_copy.Count() ? &m_copy.Items(m_current) : nullptr;
}

void TfrmIndicatorsCfg::FillGrids()
{
    m_filling = true;
    const int n = m_copy.Count();
    m_inds->clearContents();
    m_inds->setRowCount(n == 0 ? 1 : n);
    for (int i = 0; i < n; ++i) {
        const TIndicator &ind = m_copy.Items(i);
        SetCell(m_inds, i, 0, QStr(ind.SName), m_editable);
        SetCell(m_inds, i, 1, QStr(ind.STitle), m_editable);
        SetCell(m_inds, i, 2, QStr(ind.GroupName), m_editable);
    }
    m_add->setVisible(m_editable);
    m_delete->setVisible(m_editable);
    m_filling = false;
    ClearDetails();
    if (n > 0)
        ShowDetails(m_copy.Items(0).SName);
}

void TfrmIndicatorsCfg::ClearDetails()
{
    m_filling = true;
    setWindowTitle(QString());
    m_remark->clear();
    m_parms->clearContents();
    m_parms->setRowCount(1);
    m_current = -1;
    m_filling = false;
}

void TfrmIndicatorsCfg::ShowDetails(const std::string &name)
{
    ClearDetails();
    const int index = m_copy.IndexOf(name);
    if (index < 0)
        return;
    const TIndicator &ind = m_copy.Items(index);
    m_filling = true;
    m_remark->setPlainText(QStr(ind.Remark));
    const int rows = int(ind.Parameters.size());
    m_parms->setRowCount(rows == 0 ? 1 : rows);
    for (int i = 0; i < rows; ++i) {
        SetCell(m_parms, i, 0, QStr(ind.Parameters[size_t(i)].STitle), false);
        SetCell(m_parms, i, 1, QStr(ind.Parameters[size_t(i)].Value), true);
    }
    m_current = index;
    setWindowTitle(QStr(ind.SName) + QStringLiteral(" - ") + QStr(ind.STitle));
    m_filling = false;
}

void TfrmIndicatorsCfg::IndicatorCellChanged(int row, int column)
{
    if (m_filling || row < 0 || row >= m_copy.Count() || column == 0)
        return;
    TIndicator *ind = m_copy.Find(CellText(m_inds, row, 0));
    if (!ind)
        return;
    if (column == 1)
        ind->STitle = CellText(m_inds, row, 1);
    else if (column == 2)
        ind->GroupName = CellText(m_inds, row, 2);
}

void TfrmIndicatorsCfg::ParameterCellChanged(int row, int column)
{
    if (m_filling || column != 1 || m_current < 0 || m_current >= m_copy.Count())
        return;
    TIndPara *para = m_copy.Items(m_current).FindParameter(CellText(m_parms, row, 0));
    if (para)
        para->Value = CellText(m_parms, row, 1);
}

void TfrmIndicatorsCfg::EditRow(int row)
{
    if (!m_editable || row < 0 || row >= m_copy.Count() || !EditSource)
        return;
    TIndicator *ind = m_copy.Find(CellText(m_inds, row, 0));
    if (!ind)
        return;
    std::string text = ind->FullSource();
    if (!EditSource(QStr(CellText(m_inds, row, 0)), text))
        return;
    ind->ParseSource(text);
    m_filling = true;
    SetCell(m_inds, row, 1, QStr(ind->STitle), m_editable);
    SetCell(m_inds, row, 2, QStr(ind->GroupName), m_editable);
    m_filling = false;
    ShowDetails(ind->SName);
}

void TfrmIndicatorsCfg::AddIndicator()
{
    std::string name;
    if (!AskName || !AskName(name))
        return;
    m_copy.Add(name, std::string());
    const int n = m_copy.Count();
    m_filling = true;
    m_inds->setRowCount(n);
    SetCell(m_inds, n - 1, 0, QStr(name), m_editable);
    SetCell(m_inds, n - 1, 1, QString(), m_editable);
    SetCell(m_inds, n - 1, 2, QString(), m_editable);
    m_filling = false;
}

void TfrmIndicatorsCfg::DeleteIndicator()
{
    const int row = m_inds->currentRow();
    if (row < 0 || row >= m_copy.Count())
        return;
    if (ConfirmDelete && ConfirmDelete())
        m_copy.Remove(row);
    FillGrids();
}

} // namespace orv
