#include "ui/grids/kvaccountinfogrid.h"

#include "core/numberformat.h"
#include "model/customeritem.h"
#include "ui/grids/kvcolmodel.h"
#include "ui/kit/uikit.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>

#include <array>

namespace orv {

namespace {

const char *const kLabels[TKvAccountInfoGrid::kRows] = {
    "", "余额", "净值", "冻结", "盈亏", "已用保证金", "可用保证金", "风险率"};

std::vector<TKvColModel::TColumn> accountColumns()
{
    const Qt::Alignment l = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment r = Qt::AlignRight | Qt::AlignVCenter;
    std::vector<TKvColModel::TColumn> columns(2);
    columns[0].DefTitle = QStringLiteral("基本信息资料");
    columns[0].Width = 105;
    columns[0].Align = columns[0].HeaderAlign = l;
    columns[1].Width = 110;
    columns[1].Align = columns[1].HeaderAlign = r;
    columns[1].Sample = QString::fromUtf8(kSampleBalance);
    return columns;
}

// The title row: its first cell spans both columns.
class TKvMergedHeader : public QHeaderView
{
public:
    explicit TKvMergedHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!model())
            return;
        QPainter p(viewport());
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = viewport()->rect();
        opt.section = 0;
        opt.position = QStyleOptionHeader::OnlyOneSection;
        opt.text = model()->headerData(0, Qt::Horizontal).toString();
        opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        style()->drawControl(QStyle::CE_Header, &opt, &p, this);
    }
};

} // namespace

// The account figures, read from the customer whenever a view asks.
class TKvAccountModel : public TKvColModel
{
public:
    explicit TKvAccountModel(QObject *parent)
        : TKvColModel(TKvAccountInfoGrid::kClassName, accountColumns(), parent)
    {
        SetupTitles();
    }

    TCustomerItem *Customer = nullptr;

    int DataRowCount() const override { return TKvAccountInfoGrid::kRows; }

    void Reset()
    {
        BeginRebuild();
        EndRebuild();
    }

    // Title cell and row labels; the column titles of the base do not apply here.
    void SetupTitles() override
    {
        SetTitle(0, QStr(TitleText(TitleKey(0), GbkLit("基本信息资料"))));
        SetTitle(1, QString());
        for (int row = 1; row < TKvAccountInfoGrid::kRows; ++row)
            m_labels[size_t(row)] = QStr(TitleText(TitleKey(row), GbkLit(kLabels[row])));
        emit dataChanged(index(0, 0), index(TKvAccountInfoGrid::kRows - 1, 0));
    }

protected:
    QVariant CellData(int dataRow, int dataCol, int role) const override
    {
        if (role == BoldRole)
            return dataCol == 0;
        if (role != Qt::DisplayRole)
            return {};
        if (dataCol == 0) {
            if (dataRow == 0)
                return Customer ? QStr(Customer->CustId) : QString();
            return m_labels[size_t(dataRow)];
        }
        if (!Customer)
            return {};
        const TCustomerItem &c = *Customer;
        auto money = [](double v) { return QString::fromStdString(FormatNumber(2, v)); };
        switch (dataRow) {
        case 0:
            return QStr(c.FirstName);
        case 1:
            return money(c.Balance);
        case 2:
            return money(c.Equity);
        case 3:
            return money(c.MC);
        case 4:
            return money(c.MTMpl);
        case 5:
            return money(c.usedMrg);
        case 6:
            return money(c.usblMrg);
        case 7:
            return money(c.RiskRatio()) + QLatin1Char('%');
        default:
            return {};
        }
    }

private:
    std::array<QString, TKvAccountInfoGrid::kRows> m_labels;
};

TKvAccountInfoGrid::TKvAccountInfoGrid(QWidget *parent)
    : TKvColGrid(new TKvAccountModel(nullptr), parent),
      m_account(static_cast<TKvAccountModel *>(ColModel()))
{
    setHorizontalHeader(new TKvMergedHeader(this));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(NoSelection);
    ApplyGeometry();
}

TKvAccountInfoGrid::~TKvAccountInfoGrid() = default;

void TKvAccountInfoGrid::SetCustomer(TCustomerItem *customer)
{
    m_account->Customer = customer;
    Fill();
}

TCustomerItem *TKvAccountInfoGrid::Customer() const
{
    return m_account->Customer;
}

void TKvAccountInfoGrid::Fill()
{
    m_account->Reset();
}

void TKvAccountInfoGrid::RefreshValues()
{
    if (!m_account->Customer)
        return;
    for (int row = 0; row < kRows; ++row)
        m_account->NoteChanged(row, 1, 1);
}

void TKvAccountInfoGrid::ApplyStyle()
{
    TKvColGrid::ApplyStyle();
    TKvGridStyle &s = MutableStyle();
    s.ShowSelection = false;
    s.TitleHeight = 22;
    s.TitleFont.setBold(true);
    ApplyGeometry();
}

void TKvAccountInfoGrid::SetupTitles()
{
    TKvColGrid::SetupTitles();
}

} // namespace orv
