#include "ui/grids/kvrategrid.h"

#include "core/numberformat.h"
#include "model/products.h"
#include "model/tickrecord.h"
#include "ui/grids/gridpictures.h"
#include "ui/grids/kvcolmodel.h"
#include "ui/kit/uikit.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace orv {

namespace {

std::string upperSymbol(std::string_view s)
{
    std::string u(s);
    for (char &c : u)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Products whose row offers no chart.
bool withoutChart(const std::string &symbol)
{
    const std::string u = upperSymbol(symbol);
    return u == "USDCNY" || u == "USDX";
}

const QColor kBidBack = BgrColor(16508616); // light blue
const QColor kAskBack = BgrColor(15263999); // light red

} // namespace

// The quote grid's rows: one entry per product, with the prices of its last tick.
class TKvRateModel : public TKvColModel
{
public:
    struct TRow
    {
        std::string symbol;
        QString name;
        int trend = 0; // -1, 0, 1 of the last tick
        int state = 0; // product State, 1 = tradable
        int digits = 0;
        int countdown = 0; // highlight time left, ms
        bool hasTick = false;
        bool chart = true;
        double bid = 0;
        double ask = 0;
    };

    explicit TKvRateModel(QObject *parent) : TKvColModel(TKvRateGrid::kClassName, columns(), parent)
    {
    }

    static std::vector<TColumn> columns()
    {
        const Qt::Alignment c = Qt::AlignCenter;
        const Qt::Alignment l = Qt::AlignLeft | Qt::AlignVCenter;
        const Qt::Alignment r = Qt::AlignRight | Qt::AlignVCenter;
        return {
            {.DefTitle = {}, .Width = 16, .Align = c, .HeaderAlign = c, .MinWidth = 16},
            {.DefTitle = QStringLiteral("商品"), .Width = 90, .Align = l, .HeaderAlign = c},
            {.DefTitle = QStringLiteral("卖价"),
             .Width = 50,
             .Align = r,
             .IsFlicker = true,
             .HeaderAlign = c},
            {.DefTitle = QStringLiteral("买价"),
             .Width = 50,
             .Align = r,
             .IsFlicker = true,
             .HeaderAlign = c},
            {.DefTitle = QStringLiteral("图表"),
             .Width = 25,
             .Align = c,
             .HeaderAlign = c,
             .MinWidth = 25},
        };
    }

    int DataRowCount() const override { return int(m_rows.size()); }

    int RowTrend(int dataRow) const override
    {
        const TRow &r = m_rows[size_t(dataRow)];
        return r.state == 1 ? r.trend : 100;
    }

    void Rebuild(TProducts *products)
    {
        // A pushed product change rebuilds the rows: the prices already shown stay until the
        // next tick instead of blanking the whole list.
        std::unordered_map<std::string, TRow> last;
        for (TRow &r : m_rows) {
            if (r.hasTick)
                last.emplace(upperSymbol(r.symbol), std::move(r));
        }
        BeginRebuild();
        m_rows.clear();
        m_index.clear();
        if (products) {
            TCollectionEx::LockGuard lock(*products);
            for (int i = 0; i < products->Count(); ++i) {
                const TProductItem *p = products->At(i);
                TRow row;
                row.symbol = p->Symbol;
                row.name = QStr(p->sName);
                row.state = p->State;
                row.digits = p->Digit;
                row.chart = !withoutChart(p->Symbol);
                if (auto it = last.find(upperSymbol(p->Symbol)); it != last.end()) {
                    row.hasTick = true;
                    row.bid = it->second.bid;
                    row.ask = it->second.ask;
                    row.trend = it->second.trend;
                }
                m_index.emplace(upperSymbol(p->Symbol), int(m_rows.size()));
                m_rows.push_back(std::move(row));
            }
        }
        EndRebuild();
    }

    void Clear()
    {
        BeginRebuild();
        m_rows.clear();
        m_index.clear();
        EndRebuild();
    }

    int FindRow(std::string_view symbol) const
    {
        char buf[32];
        if (symbol.size() >= sizeof buf)
            return -1;
        for (size_t i = 0; i < symbol.size(); ++i)
            buf[i] = char(std::toupper(static_cast<unsigned char>(symbol[i])));
        const auto it = m_index.find(std::string(buf, symbol.size()));
        return it == m_index.end() ? -1 : it->second;
    }

    void Tick(const TTickRecord &tick)
    {
        const int row = FindRow(tick.SymbolView());
        if (row < 0)
            return;
        TRow &r = m_rows[size_t(row)];
        r.trend = int(static_cast<int8_t>(tick.Flag));
        r.countdown = 1200;
        r.bid = tick.Bid;
        r.ask = tick.Ask;
        r.hasTick = true;
        NoteChanged(row);
    }

    void TimerPass()
    {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            TRow &r = m_rows[i];
            if (r.trend != 0) {
                r.countdown = std::max(r.countdown - 500, 200);
                NoteChanged(int(i), TKvRateGrid::ColBid, TKvRateGrid::ColAsk);
            } else if (r.countdown != 0) {
                // A highlight that ends must also leave the screen.
                r.countdown = 0;
                NoteChanged(int(i), TKvRateGrid::ColBid, TKvRateGrid::ColAsk);
            }
        }
    }

    const TRow &Row(int dataRow) const { return m_rows[size_t(dataRow)]; }

protected:
    QVariant CellData(int dataRow, int dataCol, int role) const override
    {
        const TRow &r = m_rows[size_t(dataRow)];
        switch (role) {
        case Qt::DisplayRole:
            switch (dataCol) {
            case TKvRateGrid::ColName:
                return r.name;
            case TKvRateGrid::ColBid:
                return r.hasTick ? QString::fromStdString(FormatPrice(r.digits, r.bid)) : QString();
            case TKvRateGrid::ColAsk:
                return r.hasTick ? QString::fromStdString(FormatPrice(r.digits, r.ask, true))
                                 : QString();
            default:
                return {};
            }
        case PictureRole:
            if (dataCol == TKvRateGrid::ColTrend)
                return int(r.trend == 1 ? TKvPicture::TrendUp : TKvPicture::TrendDown);
            if (dataCol == TKvRateGrid::ColChart && r.chart)
                return int(TKvPicture::Chart);
            return int(TKvPicture::None);
        case HighlightRole:
            return (dataCol == TKvRateGrid::ColBid || dataCol == TKvRateGrid::ColAsk) &&
                   r.countdown >= 501;
        case InactiveRole:
            return r.state == 0;
        case Qt::ToolTipRole:
            return dataCol == TKvRateGrid::ColName ? QString::fromStdString(r.symbol) : QVariant();
        default:
            return {};
        }
    }

private:
    std::vector<TRow> m_rows;
    std::unordered_map<std::string, int> m_index; // upper-case symbol -> first row
};

namespace {

// Quote colours: light blue bid and light red ask columns, inverted while a tick is fresh,
// grey rows for products that cannot be traded.
class TKvRateDelegate : public TKvColDelegate
{
public:
    using TKvColDelegate::TKvColDelegate;

protected:
    QColor Background(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool data = index.data(TKvColModel::DataRowRole).toBool();
        if (data && index.data(TKvColModel::HighlightRole).toBool())
            return index.data(TKvColModel::TrendRole).toInt() < 1 ? Style().FlickerDown
                                                                  : Style().FlickerUp;
        if (index.column() == TKvRateGrid::ColBid)
            return kBidBack;
        if (index.column() == TKvRateGrid::ColAsk)
            return kAskBack;
        return TKvColDelegate::Background(option, index);
    }

    QColor Foreground(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.data(TKvColModel::HighlightRole).toBool())
            return Style().BandPrimary;
        if (index.column() != TKvRateGrid::ColBid && index.column() != TKvRateGrid::ColAsk &&
            index.data(TKvColModel::InactiveRole).toBool())
            return Style().InactiveColor;
        return TKvColDelegate::Foreground(option, index);
    }
};

} // namespace

TKvRateGrid::TKvRateGrid(QWidget *parent)
    : TKvColGrid(new TKvRateModel(nullptr), parent),
      m_rates(static_cast<TKvRateModel *>(ColModel()))
{
    SetDelegate(new TKvRateDelegate(&GridStyle(), this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_timer.setInterval(kHighlightMs);
    connect(&m_timer, &QTimer::timeout, this, &TKvRateGrid::HighlightTimerPass);
}

TKvRateGrid::~TKvRateGrid() = default;

void TKvRateGrid::SetProducts(TProducts *products)
{
    m_products = products;
    Rebuild();
}

void TKvRateGrid::Rebuild()
{
    m_selectedSymbol.clear();
    m_rates->Rebuild(m_products);
    FitColumnsToContents();
    SetFlickerActive(true);
    m_timer.start();
    if (m_rates->DataRowCount() > 0) {
        SelectDataRowQuietly(0);
        DoDataRowSelected(0);
    }
}

bool TKvRateGrid::SelectSymbol(const QString &symbol)
{
    const int row = m_rates->FindRow(symbol.toStdString());
    if (row < 0)
        return false;
    m_selectedSymbol = QString::fromStdString(m_rates->Row(row).symbol);
    SelectDataRowQuietly(row);
    return true;
}

void TKvRateGrid::ClearData()
{
    m_rates->Clear();
    m_selectedSymbol.clear();
    TKvColGrid::ClearData();
}

void TKvRateGrid::TickArrived(const TTickRecord &tick)
{
    m_rates->Tick(tick);
}

int TKvRateGrid::FindRow(const std::string &symbol) const
{
    return m_rates->FindRow(symbol);
}

int TKvRateGrid::Countdown(int dataRow) const
{
    if (dataRow < 0 || dataRow >= m_rates->DataRowCount())
        return 0;
    return m_rates->Row(dataRow).countdown;
}

int TKvRateGrid::Trend(int dataRow) const
{
    if (dataRow < 0 || dataRow >= m_rates->DataRowCount())
        return 0;
    return m_rates->Row(dataRow).trend;
}

void TKvRateGrid::HighlightTimerPass()
{
    m_rates->TimerPass();
}

void TKvRateGrid::ApplyStyle()
{
    TKvColGrid::ApplyStyle();
    TKvGridStyle &s = MutableStyle();
    s.RowHeight = 30;
    s.TitleHeight = 18;
    s.CellFont = UiFont(QStringLiteral("宋体"), 12, true);
    s.Selection = BgrColor(15527167);
    ApplyGeometry();
}

void TKvRateGrid::FitColumnsToContents()
{
    TKvColGrid::FitColumnsToContents();
    // The prices are written in a large bold face; a column narrower than its longest price
    // would cut off the leading digits, so the two price columns grow to fit them.
    const QFontMetrics fm(GridStyle().CellFont);
    int needed = 0;
    for (int row = 0; row < m_rates->DataRowCount(); ++row) {
        const TKvRateModel::TRow &r = m_rates->Row(row);
        double price = 1;
        if (m_products) {
            if (const TProductItem *p = m_products->ProductBySymbol(r.symbol))
                price = std::max({p->Bid, p->Ask, 1.0});
        }
        // Room for one more integer digit than the price has now.
        const QString sample =
            QString::fromStdString(FormatPrice(r.digits, price * 10))
                .replace(QRegularExpression(QStringLiteral("[0-9]")), QStringLiteral("8"));
        needed = std::max(needed, fm.horizontalAdvance(sample) + 8);
    }
    for (int col : {int(ColBid), int(ColAsk)})
        setColumnWidth(col, std::max(columnWidth(col), needed));
}

void TKvRateGrid::SetupTitles()
{
    TKvColGrid::SetupTitles();
}

void TKvRateGrid::DoDataCellDblClick(int dataRow, int dataCol)
{
    if (dataRow < 0 || dataRow >= m_rates->DataRowCount())
        return;
    const TKvRateModel::TRow &r = m_rates->Row(dataRow);
    const QString symbol = QString::fromStdString(r.symbol);
    if (dataCol == ColChart && HasHandler(&TKvRateGrid::OnSymbolNewChart)) {
        if (r.chart)
            emit OnSymbolNewChart(symbol);
        return;
    }
    if (r.state != 0 && HasHandler(&TKvRateGrid::OnSymbolTrade)) {
        const TTradeType type = dataCol == ColBid ? ttSell : dataCol == ColAsk ? ttBuy : ttAll;
        emit OnSymbolTrade(symbol, int(type));
    }
}

void TKvRateGrid::DoDataRowSelected(int dataRow)
{
    if (dataRow < 0 || dataRow >= m_rates->DataRowCount())
        return;
    m_selectedSymbol = QString::fromStdString(m_rates->Row(dataRow).symbol);
    emit OnSymbolSelected(m_selectedSymbol);
}

} // namespace orv
