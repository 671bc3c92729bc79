/*
 * Shows one painted tile per distinct product symbol in a scroll area and feeds live ticks to
 * those tiles. Rebuild deletes the old tiles and creates new ones from the product list while
 * holding its lock. It fills a symbol index and a per-tile dirty vector of the same length, then
 * Layout positions the tiles for the viewport width. TickArrived hands a tick to its tile and
 * queues that tile once; a single-shot timer then flushes the queue, so each tile repaints at most
 * once per interval. Clicks on a tile come back as TileTrade, TileNewChart or TileSelected, which
 * update the selection and raise the panel's signals.
 */
#include "ui/grids/kvratepanel.h"

#include "app/sysresources.h"
#include "model/products.h"
#include "model/symbolkey.h"
#include "model/tickrecord.h"
#include "ui/grids/kvtickcontrol.h"
#include "ui/kit/uikit.h"

#include <QMetaMethod>
#include <QResizeEvent>
#include <QScrollBar>

namespace orv {

// m_inner starts without a parent; setWidget hands it to the scroll area. Because the widget is
// not resizable, Layout sizes it.
TKvRatePanel::TKvRatePanel(QWidget *parent) : QScrollArea(parent), m_inner(new QWidget)
{
    setObjectName(QString::fromLatin1(kClassName));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, BgrColor(14737632));
    setPalette(pal);
    setBackgroundRole(QPalette::Window);
    m_inner->setAutoFillBackground(true);
    m_inner->setPalette(pal);
    setWidget(m_inner);
    setFont(UiFont(QStringLiteral("Microsoft Sans Serif"), 8));
    resize(300, 300);

    // The timer is started by the first queued tile and runs once, so queued repaints are delayed
    // by at most kRepaintMs.
    m_repaint.setSingleShot(true);
    m_repaint.setInterval(kRepaintMs);
    connect(&m_repaint, &QTimer::timeout, this, &TKvRatePanel::FlushRepaints);
}

TKvRatePanel::~TKvRatePanel() = default;

std::string TKvRatePanel::TitleText(const std::string &key, const std::string &def) const
{
    return m_texts.Res(kClassName, key, def);
}

void TKvRatePanel::SetProducts(TProducts *products)
{
    m_products = products;
    Rebuild();
}

void TKvRatePanel::ClearTiles()
{
    // The timer is stopped and the queue emptied together with the tiles, so a pending flush never
    // reaches deleted tiles.
    m_repaint.stop();
    for (TKvTickControl *tile : m_tiles)
        delete tile;
    m_tiles.clear();
    m_index.clear();
    m_dirty.clear();
    m_dirtyList.clear();
}

void TKvRatePanel::Rebuild()
{
    ClearTiles();
    // With no list, the empty panel is still laid out so the inner widget shrinks back to the
    // viewport.
    if (!m_products) {
        Layout();
        return;
    }
    {
        TCollectionEx::LockGuard lock(*m_products);
        for (int i = 0; i < m_products->Count(); ++i) {
            TProductItem *p = m_products->At(i);
            const TSymbolKey key(p->Symbol);
            // A repeated symbol keeps only its first tile.
            if (m_index.count(key))
                continue;
            // Tiles added to an already visible parent stay hidden until shown, hence the show()
            // below.
            auto *tile = new TKvTickControl(this, m_inner);
            tile->SetProduct(p);
            tile->LoadFromProduct();
            m_index.emplace(key, int(m_tiles.size()));
            m_tiles.push_back(tile);
            tile->show();
        }
    }
    // m_dirty is sized only after all tiles exist, because the queued indexes point into m_tiles.
    m_dirty.assign(m_tiles.size(), 0);
    Layout();
    // An empty list leaves the previous selection as it was.
    if (!m_tiles.empty())
        m_selectedSymbol = QString::fromStdString(m_tiles.front()->Symbol());
}

void TKvRatePanel::Retranslate()
{
    for (TKvTickControl *tile : m_tiles) {
        // LoadFromProduct resets the tile's tick to the product's prices, so the live tick is
        // saved here and put back after the labels reload.
        const TTickRecord tick = tile->Tick();
        tile->LoadFromProduct();
        tile->SetTick(tick);
        tile->update();
    }
}

void TKvRatePanel::TickArrived(const TTickRecord &tick)
{
    const int i = FindTile(std::string(tick.SymbolView()));
    if (i < 0)
        return;
    m_tiles[size_t(i)]->SetTick(tick);
    // The flag keeps a tile from being queued twice within one interval. Later ticks still replace
    // the tile's data, so the flush paints the newest one.
    if (!m_dirty[size_t(i)]) {
        m_dirty[size_t(i)] = 1;
        m_dirtyList.push_back(i);
        // A running timer is not restarted, so a steady stream of ticks cannot keep postponing the
        // flush.
        if (!m_repaint.isActive())
            m_repaint.start();
    }
}

void TKvRatePanel::FlushRepaints()
{
    m_repaint.stop();
    for (int i : m_dirtyList) {
        // The index is checked against the current tile count before use.
        if (size_t(i) < m_tiles.size()) {
            m_dirty[size_t(i)] = 0;
            m_tiles[size_t(i)]->update();
        }
    }
    m_dirtyList.clear();
}

int TKvRatePanel::FindTile(const std::string &symbol) const
{
    const auto it = m_index.find(TSymbolKey(symbol));
    return it == m_index.end() ? -1 : it->second;
}

void TKvRatePanel::SetGrouping(bool on)
{
    if (m_grouping == on)
        return;
    m_grouping = on;
    Layout();
}

void TKvRatePanel::Layout()
{
    // n is the number of whole tiles that fit across the viewport, and it can be 0.
    const int n = viewport()->width() / TKvTickControl::kWidth;
    auto place = [](TKvTickControl *tile, int col, int row) {
        tile->move(kTileMargin + kTileStepX * col, kTileMargin + kTileStepY * row);
    };
    std::vector<TKvTickControl *> tradable, others;
    for (TKvTickControl *t : m_tiles)
        (t->Tradable() ? tradable : others).push_back(t);

    int cols = 1, rows = 0;
    if (n <= 1) {
        // One column, tradable products first. A panel narrower than a tile shows the same
        // column from the top rather than leaving the first row empty.
        int r = 0;
        for (TKvTickControl *t : tradable)
            place(t, 0, r++);
        for (TKvTickControl *t : others)
            place(t, 0, r++);
        rows = r;
    } else if (n == 2 && m_grouping) {
        int r = 0;
        for (TKvTickControl *t : tradable)
            place(t, 0, r++);
        rows = r;
        r = 0;
        for (TKvTickControl *t : others)
            place(t, 1, r++);
        rows = std::max(rows, r);
        cols = others.empty() ? 1 : 2;
    } else {
        // Tiles go row by row in list order. Five tiles with n = 3 land at (0,0), (1,0), (2,0),
        // (0,1), (1,1), giving cols 3 and rows 2; x is 3 + 199·col.
        for (size_t i = 0; i < m_tiles.size(); ++i)
            place(m_tiles[i], int(i % size_t(n)), int(i / size_t(n)));
        cols = std::min<int>(n, int(m_tiles.size()));
        rows = int((m_tiles.size() + size_t(n) - 1) / size_t(n));
    }
    // The inner widget is never smaller than the viewport. When it is larger, for example one
    // column in a viewport narrower than 202 pixels, the scroll bars appear.
    const int w = std::max(viewport()->width(), kTileMargin + kTileStepX * std::max(cols, 1));
    const int h = std::max(viewport()->height(), kTileMargin + kTileStepY * rows);
    m_inner->resize(w, h);
}

void TKvRatePanel::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first so the viewport already has its new size when Layout reads it.
    QScrollArea::resizeEvent(event);
    Layout();
}

bool TKvRatePanel::HasTradeHandler() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&TKvRatePanel::OnSymbolTrade));
}

bool TKvRatePanel::HasChartHandler() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&TKvRatePanel::OnSymbolNewChart));
}

void TKvRatePanel::TileTrade(TKvTickControl *tile, TTradeSide side)
{
    // The trade signal is raised only when something is connected to it.
    if (HasTradeHandler())
        emit OnSymbolTrade(QString::fromStdString(tile->Symbol()), side);
}

void TKvRatePanel::TileNewChart(TKvTickControl *tile)
{
    // Clicks for symbols without a chart change neither the selection nor anything else.
    if (!SymbolHasChart(tile->Symbol()))
        return;
    m_selectedSymbol = QString::fromStdString(tile->Symbol());
    emit OnSymbolNewChart(m_selectedSymbol);
}

void TKvRatePanel::SetSelectedSymbol(const QString &symbol)
{
    // The stored selection uses the tile's own spelling of the symbol. An unknown symbol leaves
    // the selection as it was, and no signal is raised.
    const int i = FindTile(symbol.toStdString());
    if (i >= 0)
        m_selectedSymbol = QString::fromStdString(m_tiles[size_t(i)]->Symbol());
}

void TKvRatePanel::TileSelected(TKvTickControl *tile)
{
    m_selectedSymbol = QString::fromStdString(tile->Symbol());
    emit OnSymbolSelected(m_selectedSymbol);
}

} // namespace orv
