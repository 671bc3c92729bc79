/*
 * Browses and edits the indicator catalogue on a private copy. Both grid models point at m_copy,
 * and Run assigns the copy back to the caller only when the dialog is accepted, so Cancel drops
 * every change. Clicking a row fills the parameters, remark and title through ShowDetailsOf.
 * Double-click, Add and Delete change m_copy through the EditSource, AskName and ConfirmDelete
 * function members and then refresh the list model.
 */
#include "chart/frame/tfrmindicatorscfg.h"

#include "chart/frame/indicatorlistmodel.h"
#include "chart/frame/indparamodel.h"
#include "chart/frame/tfrmindcontent.h"
#include "ui/kit/uikit.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace orv {

namespace {

QTableView *MakeGrid(QWidget *parent, QAbstractItemModel *model, const char *name)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(model);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

} // namespace

TfrmIndicatorsCfg::TfrmIndicatorsCfg(const TIndicators &catalogue, bool editable,
                                     const TTextSource &texts, QWidget *parent)
    : QDialog(parent), m_editable(editable), m_texts(texts)
{
    // The models below keep a reference to m_copy, so every edit made in the dialog lands in the
    // copy, never in the caller's catalogue.
    m_copy.Assign(catalogue);
    m_indModel = new TIndicatorListModel(m_copy, editable, m_texts, this);
    m_paraModel = new TIndParaModel(m_copy, m_texts, this);
    setObjectName(QStringLiteral("TfrmIndicatorsCfg"));
    setFont(UiFont(QStringLiteral("宋体"), 10));
    m_inds = MakeGrid(this, m_indModel, "grdInds");
    m_parms = MakeGrid(this, m_paraModel, "grdParms");
    m_remark = new QPlainTextEdit(this);
    m_remark->setObjectName(QStringLiteral("mmRemark"));
    m_remark->setReadOnly(true);
    auto *lblInds = new QLabel(m_texts.Own("技术指标"), this);
    lblInds->setObjectName(QStringLiteral("lblInds"));
    auto *lblParms = new QLabel(m_texts.Own("参数"), this);
    lblParms->setObjectName(QStringLiteral("lblParms"));
    auto *lblRemark = new QLabel(m_texts.Own("说明"), this);
    lblRemark->setObjectName(QStringLiteral("lblRemark"));
    m_add = new QPushButton(m_texts.Own("增加"), this);
    m_add->setObjectName(QStringLiteral("btnAdd"));
    m_delete = new QPushButton(m_texts.Own("删除"), this);
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(m_texts.Own("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    QPushButton *cancel = buttons->addButton(m_texts.Own("取消"), QDialogButtonBox::RejectRole);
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

    // EditSource, AskName and ConfirmDelete default to interactive dialogs; each place that uses
    // one checks first that it is set.
    EditSource = [this](const QString &caption, std::string &text) {
        return TfrmIndContent::Run(caption, text, m_texts, this);
    };
    AskName = [this](std::string &name) {
        bool ok = false;
        const QString text =
            QInputDialog::getText(this, m_texts.Own("指标"), m_texts.Own("请输入名称:"),
                                  QLineEdit::Normal, QString(), &ok);
        name = Gbk(text);
        return ok;
    };
    ConfirmDelete = [this] { return ConfirmBox(this, m_texts.Own("是否确定要删除该指标？")); };

    connect(m_inds, &QTableView::clicked, this,
            [this](const QModelIndex &index) { ShowDetailsOf(index.row()); });
    connect(m_inds, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { EditRow(index.row()); });
    connect(m_add, &QPushButton::clicked, this, &TfrmIndicatorsCfg::AddIndicator);
    connect(m_delete, &QPushButton::clicked, this, &TfrmIndicatorsCfg::DeleteIndicator);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    SetTag(this, 99); // the title names the chosen indicator
    TranslateWidget(m_texts.Table(), this);
    FillGrids();
}

bool TfrmIndicatorsCfg::Run(TIndicators &catalogue, bool editable, const TTextSource &texts,
                            QWidget *parent)
{
    TfrmIndicatorsCfg dlg(catalogue, editable, texts, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Assign replaces the whole vector, so adds, deletes and source edits made in the dialog all
    // reach the caller together.
    catalogue.Assign(dlg.m_copy);
    return true;
}

const TIndicator *TfrmIndicatorsCfg::Current() const
{
    const int current = m_paraModel->Indicator();
    return current >= 0 ? &m_copy.Items(current) : nullptr;
}

void TfrmIndicatorsCfg::FillGrids()
{
    m_indModel->Reload();
    m_add->setVisible(m_editable);
    m_delete->setVisible(m_editable);
    // Row 0 is the first indicator; with an empty catalogue it is out of range and the details
    // stay cleared.
    ShowDetailsOf(0);
}

void TfrmIndicatorsCfg::ClearDetails()
{
    setWindowTitle(QString());
    m_remark->clear();
    m_paraModel->SetIndicator(-1);
}

void TfrmIndicatorsCfg::ShowDetails(const std::string &name)
{
    ShowDetailsOf(m_copy.IndexOf(name));
}

void TfrmIndicatorsCfg::ShowDetailsOf(int row)
{
    // Clearing first means an invalid row, such as -1 from IndexOf for an unknown name, leaves an
    // empty title, remark and parameter grid.
    ClearDetails();
    if (row < 0 || row >= m_copy.Count())
        return;
    const TIndicator &ind = m_copy.Items(row);
    m_remark->setPlainText(QStr(ind.Remark));
    m_paraModel->SetIndicator(row);
    setWindowTitle(QStr(ind.SName) + QStringLiteral(" - ") + QStr(ind.STitle));
}

void TfrmIndicatorsCfg::EditRow(int row)
{
    if (!m_editable || row < 0 || row >= m_copy.Count() || !EditSource)
        return;
    TIndicator &ind = m_copy.Items(row);
    // The source is round-tripped: FullSource gives the editable text, and on OK ParseSource
    // rebuilds the entry from it, which may change its name, parameters or remark; Cancel leaves
    // the entry as it was.
    std::string text = ind.FullSource();
    if (!EditSource(QStr(ind.SName), text))
        return;
    ind.ParseSource(text);
    m_indModel->RowChanged(row);
    // Reselecting the row reloads the parameter grid, whose rows may differ after parsing, and
    // refreshes the remark and title.
    ShowDetailsOf(row);
}

void TfrmIndicatorsCfg::AddIndicator()
{
    std::string name;
    if (!AskName || !AskName(name))
        return;
    m_copy.Add(name, std::string());
    // A full reset is needed because the row count changes; for a first indicator the placeholder
    // row becomes a real one.
    m_indModel->Reload();
}

void TfrmIndicatorsCfg::DeleteIndicator()
{
    // No current index gives -1, and the placeholder row of an empty catalogue gives 0 against a
    // Count of 0; the check below rejects both.
    const int row = m_inds->currentIndex().row();
    if (row < 0 || row >= m_copy.Count())
        return;
    if (ConfirmDelete && ConfirmDelete())
        m_copy.Remove(row);
    // Runs even when the deletion is declined, moving the details to row 0 so the parameter model
    // never keeps an index that Remove shifted or removed.
    FillGrids();
}

} // namespace orv
