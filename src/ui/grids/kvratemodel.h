#pragma once

#include "model/symbolkey.h"
#include "ui/grids/kvcolmodel.h"

#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv {

class TProducts;
struct TTickRecord;

// The quote grid's rows: one per product in list order, with the prices of its last tick and
// the time left of its highlight.
class TKvRateModel : public TKvColModel
{
public:
    enum class Column { Trend, Name, Bid, Ask, Chart, Count };
    // A fresh tick is highlighted this long, shortened by every pass of the highlight timer.
    static constexpr int kFreshMs = 1200;

    struct TRow
    {
        std::string Symbol;
        QString Name;
        TKvTrend Trend = TKvTrend::Flat; // the direction of the last tick
        int State = 0;                   // the product's State: 1 tradable, 0 suspended (greyed)
        int Digits = 0;
        int Countdown = 0; // highlight time left, ms
        bool HasTick = false;
        bool Chart = true; // the row offers a chart
        double Bid = 0;
        double Ask = 0;
    };

    // `section`: the language-table section of the titles (the grid's class name).
    explicit TKvRateModel(std::string section, QObject *parent = nullptr);

    int DataRowCount() const override { return int(m_rows.size()); }
    TKvTrend RowTrend(int dataRow) const override;

    // One row per product; the prices already shown stay until the next tick.
    void Rebuild(TProducts *products);
    void Clear();
    // Data row of `symbol` (letter case ignored), -1 when absent.
    int FindRow(std::string_view symbol) const;
    // The tick's row takes its prices and trend and is highlighted.
    void Tick(const TTickRecord &tick);
    // One pass of the highlight timer, `passMs` after the last.
    void TimerPass(int passMs);
    const TRow &Row(int dataRow) const { return m_rows[size_t(dataRow)]; }

protected:
    QVariant CellData(int dataRow, int dataCol, int role) const override;

private:
    std::vector<TRow> m_rows;
    std::unordered_map<TSymbolKey, int> m_index; // symbol -> first row
};

} // namespace orv
