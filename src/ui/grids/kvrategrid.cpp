/*
 * Drives the quote grid. TKvRateModel holds one row per product with prices, trend and a highlight
 * countdown; this grid feeds it ticks and runs the kHighlightMs timer that counts the highlights
 * down. It also widens the price columns for the bold quote font. A private delegate paints bid
 * and ask on fixed light blue and light red backgrounds, switches to the flicker colours while a
 * row is highlighted and greys the untradable rows outside the price columns. SetProducts triggers
 * Rebuild, which selects the first row and starts the timer.
 */
#include "ui/grids/kvrategrid.h"

#include "core/numberformat.h"
#include "model/products.h"
#include "model/tickrecord.h"
#include "ui/kit/uikit.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace orv {

namespace {

// Both colours are BGR integers converted by BgrColor.
const QColor kBidBack = BgrColor(16508616); // light blue
const QColor kAskBack = BgrColor(15263999); // light red

// Quote colours: light blue bid and light red ask columns, inverted while a tick is fresh,
// grey rows for products that cannot be traded.
class TKvRateDelegate : public TKvColDelegate
{
    using Column = TKvRateModel::Column;

public:
    using TKvColDelegate::TKvColDelegate;

protected:
    // A highlight outranks the column colour and applies only to data rows, never the filler row.
    // Down or Flat uses FlickerDown; Up, and also Inactive (value 2), uses FlickerUp.
    QColor Background(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool data = index.data(TKvColModel::DataRowRole).toBool();
        if (data && index.data(TKvColModel::HighlightRole).toBool()) {
            const auto trend = TKvTrend(index.data(TKvColModel::TrendRole).toInt());
            return trend == TKvTrend::Down || trend == TKvTrend::Flat ? Style().FlickerDown
                                                                      : Style().FlickerUp;
        }
        if (Column(index.column()) == Column::Bid)
            return kBidBack;
        if (Column(index.column()) == Column::Ask)
            return kAskBack;
        return TKvColDelegate::Background(option, index);
    }

    // Highlighted cells take the band colour for their text. Untradable rows are greyed in every
    // column except bid and ask, which keep the base text colour.
    QColor Foreground(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.data(TKvColModel::HighlightRole).toBool())
            return Style().BandPrimary;
        const auto col = Column(index.column());
        if (col != Column::Bid && col != Column::Ask &&
            index.data(TKvColModel::InactiveRole).toBool())
            return Style().InactiveColor;
        return TKvColDelegate::Foreground(option, index);
    }
};

} // namespace

TKvRateGrid::TKvRateGrid(QWidget *parent)
    : TKvColGrid(new TKvRateModel(kClassName), parent),
      m_rates(static_cast<TKvRateModel *>(ColModel()))
{
    // Vertical scrolling appears as needed, while horizontal scrolling is switched off.
    SetDelegate(new TKvRateDelegate(&GridStyle(), this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Each timer pass removes kHighlightMs from the model's countdowns, so a highlight lasts a
    // whole number of passes.
    m_timer.setInterval(kHighlightMs);
    connect(&m_timer, &QTimer::timeout, this, &TKvRateGrid::HighlightTimerPass);
}

TKvRateGrid::~TKvRateGrid() = default;

void TKvRateGrid::SetProducts(TProducts *products)
{
    m_products = products;
    Rebuild();
}

// The remembered symbol is cleared first so that a product dropped from the new list is not kept.
// Flicker is switched on and the timer restarted on every rebuild. The first row is selected
// quietly and then reported, so OnSymbolSelected fires once.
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

// The stored text is the row's own spelling of the symbol, not the caller's, because the lookup
// ignores letter case.
bool TKvRateGrid::SelectSymbol(const QString &symbol)
{
    const int row = m_rates->FindRow(symbol.toStdString());
    if (row < 0)
        return false;
    m_selectedSymbol = QString::fromStdString(m_rates->Row(row).Symbol);
    SelectDataRowQuietly(row);
    return true;
}

// The model's rows are dropped before the base clears its own state.
void TKvRateGrid::ClearData()
{
    m_rates->Clear();
    m_selectedSymbol.clear();
    TKvColGrid::ClearData();
}

// The model applies the prices, trend and highlight and announces the repaint.
void TKvRateGrid::TickArrived(const TTickRecord &tick)
{
    m_rates->Tick(tick);
}

int TKvRateGrid::FindRow(const std::string &symbol) const
{
    return m_rates->FindRow(symbol);
}

// Any index may be asked: an index outside the rows reports 0 ms here and Flat from Trend.
int TKvRateGrid::Countdown(int dataRow) const
{
    if (dataRow < 0 || dataRow >= m_rates->DataRowCount())
        return 0;
    return m_rates->Row(dataRow).Countdown;
}

TKvTrend TKvRateGrid::Trend(int dataRow) const
{
    if (dataRow < 0 || dataRow >= m_rates->DataRowCount())
        return TKvTrend::Flat;
    return m_rates->Row(dataRow).Trend;
}

void TKvRateGrid::HighlightTimerPass()
{
    m_rates->TimerPass(kHighlightMs);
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

// Each price is raised to at least 1, multiplied by 10 and formatted with the row's digits, and
// every digit becomes '8'. For example, an ask of 1234.7 with 2 digits is formatted as 12347 with
// two decimals before the digits are replaced. A product missing from the list uses 1, giving 10.
// The widest result plus 8 pixels becomes the floor for both columns, which only ever grow.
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
            if (const TProductItem *p = m_products->ProductBySymbol(r.Symbol))
                price = std::max({p->Bid, p->Ask, 1.0});
        }
        // Room for one more integer digit than the price has now.
        const QString sample =
            QString::fromStdString(FormatPrice(r.Digits, price * 10))
                .replace(QRegularExpression(QStringLiteral("[0-9]")), QStringLiteral("8"));
        needed = std::max(needed, fm.horizontalAdvance(sample) + 8);
    }
    for (int col : {int(Column::Bid), int(Column::Ask)})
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
    const QString symbol = QString::fromStdString(r.Symbol);
    const auto col = Column(dataCol);
    // With a handler connected, the chart column never trades, even for a row without a chart.
    // Without a handler, the click falls through to the trade check.
    if (col == Column::Chart && HasHandler(&TKvRateGrid::OnSymbolNewChart)) {
        if (r.Chart)
            emit OnSymbolNewChart(symbol);
        return;
    }
    // Rows with State 0 never trade. Bid asks to sell, Ask asks to buy, and any other column
    // leaves the side to the handler.
    if (r.State != 0 && HasHandler(&TKvRateGrid::OnSymbolTrade)) {
        const TTradeSide side = col == Column::Bid   ? TTradeSide::Sell
                                : col == Column::Ask ? TTradeSide::Buy
                                                     : TTradeSide::Either;
        emit OnSymbolTrade(symbol, side);
    }
}

// The filler row and stray indexes are ignored; the symbol is stored before the signal so handlers
// see it through SelectedSymbol.
void TKvRateGrid::DoDataRowSelected(int dataRow)
{
    if (dataRow < 0 || dataRow >= m_rates->DataRowCount())
        return;
    m_selectedSymbol = QString::fromStdString(m_rates->Row(dataRow).Symbol);
    emit OnSymbolSelected(m_selectedSymbol);
}

} // namespace orv
