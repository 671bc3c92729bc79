#pragma once

#include "ui/grids/kvcolgrid.h"
#include "ui/grids/kvratemodel.h"
#include "ui/grids/tradetypes.h"

#include <QString>
#include <QTimer>

#include <string>

namespace orv {

class TProducts;
struct TTickRecord;

// The quote grid: one row per product with the trend triangle of the last tick, the name, bid
// and ask (highlighted for 500 to 1000 ms after a tick) and the chart icon. Double clicks ask
// for an order or a chart, a row change selects the product.
class TKvRateGrid : public TKvColGrid
{
    Q_OBJECT
public:
    static constexpr const char *kClassName = "TKvRateGrid";
    using Column = TKvRateModel::Column;
    static constexpr int kHighlightMs = 500;

    explicit TKvRateGrid(QWidget *parent = nullptr);
    ~TKvRateGrid() override;

    // Remembers the product list (not owned) and rebuilds.
    void SetProducts(TProducts *products);
    TProducts *Products() const { return m_products; }
    // One row per product in list order; selects the first row (OnSymbolSelected).
    void Rebuild();
    // The row of the tick's symbol takes its prices and trend and is highlighted.
    void TickArrived(const TTickRecord &tick);
    void DoTick(const TTickRecord &tick) { TickArrived(tick); }
    // Data row of `symbol` (letter case ignored), -1 when absent.
    int FindRow(const std::string &symbol) const;
    // The symbol of the row last selected.
    QString SelectedSymbol() const { return m_selectedSymbol; }
    // Makes the symbol's row the selected one without raising OnSymbolSelected (the selection
    // was made in another view); false when the symbol has no row.
    bool SelectSymbol(const QString &symbol);
    // Highlight time left of a row in ms, and its trend (tests and the tile view).
    int Countdown(int dataRow) const;
    TKvTrend Trend(int dataRow) const;

    void ApplyStyle() override;
    void SetupTitles() override;
    void ClearData() override;

    // One pass of the 500 ms highlight timer (the timer calls it).
    void HighlightTimerPass();

signals:
    void OnSymbolSelected(QString symbol);
    void OnSymbolTrade(QString symbol, orv::TTradeSide side);
    void OnSymbolNewChart(QString symbol);

protected:
    void DoDataCellDblClick(int dataRow, int dataCol) override;
    void DoDataRowSelected(int dataRow) override;

protected:
    void FitColumnsToContents() override;

private:
    TKvRateModel *m_rates;
    TProducts *m_products = nullptr;
    QString m_selectedSymbol;
    QTimer m_timer;
};

} // namespace orv
