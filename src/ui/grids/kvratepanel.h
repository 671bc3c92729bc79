#pragma once

#include "model/symbolkey.h"
#include "ui/grids/tradetypes.h"
#include "ui/kit/textsource.h"

#include <QScrollArea>
#include <QString>
#include <QTimer>

#include <string>
#include <unordered_map>
#include <vector>

namespace orv {

class TKvTickControl;
class TProducts;
struct TTickRecord;

// The quote tiles: a scrolling panel with one painted tile per product, arranged in columns of
// 198-pixel tiles (tradable and other products in two columns when two fit and grouping is on).
class TKvRatePanel : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr const char *kClassName = "TKvRatePanel";
    static constexpr int kTileStepX = 199;
    static constexpr int kTileStepY = 113;
    static constexpr int kTileMargin = 3;
    static constexpr int kRepaintMs = 33;

    explicit TKvRatePanel(QWidget *parent = nullptr);
    ~TKvRatePanel() override;

    // The language table of the tiles' labels.
    void SetTexts(const TTextSource &texts) { m_texts = texts; }
    const TTextSource &Texts() const { return m_texts; }
    // Language text of `key` in the panel's section (GBK), `def` without a table.
    std::string TitleText(const std::string &key, const std::string &def) const;

    // Remembers the product list (not owned) and rebuilds.
    void SetProducts(TProducts *products);
    TProducts *Products() const { return m_products; }
    // One tile per distinct symbol in list order; the first tile's symbol becomes selected.
    void Rebuild();
    // The tile of the tick's symbol copies the tick and repaints (at most ~30 times a second).
    void TickArrived(const TTickRecord &tick);
    void DoTick(const TTickRecord &tick) { TickArrived(tick); }
    // Index of the tile of `symbol` (letter case ignored), -1 when none.
    int FindTile(const std::string &symbol) const;
    int TileCount() const { return int(m_tiles.size()); }
    TKvTickControl *Tile(int index) const { return m_tiles[size_t(index)]; }
    // Places the tiles for the current width (also on every resize).
    void Layout();
    // Tradable and other products in separate columns when exactly two columns fit.
    void SetGrouping(bool on);
    bool Grouping() const { return m_grouping; }
    QString SelectedSymbol() const { return m_selectedSymbol; }
    // The selection made in another view (the quote grid), without raising OnSymbolSelected.
    void SetSelectedSymbol(const QString &symbol);
    // Re-reads the tile labels from the language table.
    void Retranslate();

    // Called by the tiles.
    void TileTrade(TKvTickControl *tile, TTradeSide side);
    void TileNewChart(TKvTickControl *tile);
    void TileSelected(TKvTickControl *tile);
    bool HasTradeHandler() const;
    bool HasChartHandler() const;

signals:
    void OnSymbolSelected(QString symbol);
    void OnSymbolTrade(QString symbol, orv::TTradeSide side);
    void OnSymbolNewChart(QString symbol);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ClearTiles();
    void FlushRepaints();

    TTextSource m_texts;
    TProducts *m_products = nullptr;
    std::vector<TKvTickControl *> m_tiles;       // children of the inner widget
    std::unordered_map<TSymbolKey, int> m_index; // symbol -> tile
    std::vector<char> m_dirty;                   // per tile: a repaint is due
    std::vector<int> m_dirtyList;
    QTimer m_repaint;
    QWidget *m_inner;
    QString m_selectedSymbol;
    bool m_grouping = true;
};

} // namespace orv
