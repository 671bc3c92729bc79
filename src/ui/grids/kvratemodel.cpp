/*
 * Keeps one row per product for the quote grid and answers the grid's cell queries from those
 * rows. Rebuild refills the rows from the product list while holding its lock, and keeps the
 * prices of rows that already had a tick. Tick finds one row through the symbol index, stores the
 * tick and restarts that row's highlight countdown. TimerPass shortens the countdowns and marks
 * the price cells for repaint. CellData turns a row into text, picture, highlight, greyed state or
 * tooltip, depending on the role. The row vector and the symbol-to-row index are always rebuilt
 * together, so they stay in step.
 */
#include "ui/grids/kvratemodel.h"

#include "core/numberformat.h"
#include "model/products.h"
#include "model/tickrecord.h"
#include "ui/grids/gridpictures.h"
#include "ui/kit/uikit.h"

#include <algorithm>

namespace orv {

namespace {

// The five entries follow the order of Column: Trend, Name, Bid, Ask, Chart. The two picture
// columns get a minimum width equal to their width.
std::vector<TKvColModel::TColumn> rateColumns()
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

TKvTrend tickTrend(uint8_t flag)
{
    // The flag byte is read as signed, so 0xFF becomes -1 and gives Down, 1 gives Up, and every
    // other value gives Flat.
    switch (static_cast<int8_t>(flag)) {
    case -1:
        return TKvTrend::Down;
    case 1:
        return TKvTrend::Up;
    default:
        return TKvTrend::Flat;
    }
}

} // namespace

TKvRateModel::TKvRateModel(std::string section, QObject *parent)
    : TKvColModel(std::move(section), rateColumns(), parent)
{
}

TKvTrend TKvRateModel::RowTrend(int dataRow) const
{
    // dataRow is not range-checked. A row whose State is anything but 1 reports Inactive, whatever
    // its last tick was.
    const TRow &r = m_rows[size_t(dataRow)];
    return r.State == 1 ? r.Trend : TKvTrend::Inactive;
}

void TKvRateModel::Rebuild(TProducts *products)
{
    // A pushed product change rebuilds the rows: the prices already shown stay until the next
    // tick instead of blanking the whole list.
    std::unordered_map<TSymbolKey, TRow> last;
    // Rows are moved out before m_rows is cleared. Only rows that had a tick are kept, and for a
    // repeated symbol emplace keeps the first.
    for (TRow &r : m_rows) {
        if (r.HasTick)
            last.emplace(TSymbolKey(r.Symbol), std::move(r));
    }
    BeginRebuild();
    m_rows.clear();
    m_index.clear();
    // A null list leaves the model empty.
    if (products) {
        TCollectionEx::LockGuard lock(*products);
        for (int i = 0; i < products->Count(); ++i) {
            const TProductItem *p = products->At(i);
            TRow row;
            row.Symbol = p->Symbol;
            row.Name = QStr(p->sName);
            row.State = p->State;
            row.Digits = p->Digit;
            row.Chart = SymbolHasChart(p->Symbol);
            // Bid, Ask and Trend carry over, but Countdown starts at 0, so a rebuilt row is not
            // highlighted until its next tick.
            if (auto it = last.find(TSymbolKey(p->Symbol)); it != last.end()) {
                row.HasTick = true;
                row.Bid = it->second.Bid;
                row.Ask = it->second.Ask;
                row.Trend = it->second.Trend;
            }
            // emplace does not overwrite, so a symbol listed twice gets two rows but only the
            // first is found by FindRow and updated by Tick.
            m_index.emplace(TSymbolKey(p->Symbol), int(m_rows.size()));
            m_rows.push_back(std::move(row));
        }
    }
    EndRebuild();
}

void TKvRateModel::Clear()
{
    BeginRebuild();
    m_rows.clear();
    m_index.clear();
    EndRebuild();
}

int TKvRateModel::FindRow(std::string_view symbol) const
{
    const auto it = m_index.find(TSymbolKey(symbol));
    return it == m_index.end() ? -1 : it->second;
}

void TKvRateModel::Tick(const TTickRecord &tick)
{
    // Ticks for symbols without a row are dropped.
    const int row = FindRow(tick.SymbolView());
    if (row < 0)
        return;
    TRow &r = m_rows[size_t(row)];
    r.Trend = tickTrend(tick.Flag);
    r.Countdown = kFreshMs;
    r.Bid = tick.Bid;
    r.Ask = tick.Ask;
    r.HasTick = true;
    NoteChanged(row);
}

void TKvRateModel::TimerPass(int passMs)
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        TRow &r = m_rows[i];
        if (r.Trend != TKvTrend::Flat) {
            // A moving row's countdown never drops below 200, so it keeps being repainted every
            // pass. With passes of 250 ms it runs 1200, 950, 700, 450, 200, 200, and only the
            // first three are at least 501 and so highlighted. A Flat tick also starts at 1200,
            // but the next pass takes this branch and zeroes it.
            r.Countdown = std::max(r.Countdown - passMs, 200);
            NoteChanged(int(i), int(Column::Bid), int(Column::Ask));
        } else if (r.Countdown != 0) {
            // A highlight that ends must also leave the screen.
            r.Countdown = 0;
            NoteChanged(int(i), int(Column::Bid), int(Column::Ask));
        }
    }
}

QVariant TKvRateModel::CellData(int dataRow, int dataCol, int role) const
{
    // dataRow is not range-checked.
    const TRow &r = m_rows[size_t(dataRow)];
    const auto col = Column(dataCol);
    const bool price = col == Column::Bid || col == Column::Ask;
    switch (role) {
    case Qt::DisplayRole:
        if (col == Column::Name)
            return r.Name;
        if (!price)
            return {};
        // A row that has never had a tick shows empty price cells.
        if (!r.HasTick)
            return QString();
        return QString::fromStdString(col == Column::Bid ? FormatPrice(r.Digits, r.Bid)
                                                         : FormatPrice(r.Digits, r.Ask, true));
    case PictureRole:
        // Only Up gives the up picture; Down and Flat both give TrendDown.
        if (col == Column::Trend)
            return int(r.Trend == TKvTrend::Up ? TKvPicture::TrendUp : TKvPicture::TrendDown);
        if (col == Column::Chart && r.Chart)
            return int(TKvPicture::Chart);
        return int(TKvPicture::None);
    case HighlightRole:
        // The 501 threshold sits above the 200 floor that TimerPass keeps, so a moving row stops
        // being highlighted even though its countdown stays nonzero.
        return price && r.Countdown >= 501;
    case InactiveRole:
        // Only State 0 greys the row, while RowTrend treats any State other than 1 as inactive.
        return r.State == 0;
    case Qt::ToolTipRole:
        return col == Column::Name ? QString::fromStdString(r.Symbol) : QVariant();
    default:
        return {};
    }
}

} // namespace orv
