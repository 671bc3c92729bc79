#pragma once

// The main window's tool-bar pictures, drawn with QPainter (no picture files): simple glyphs
// in the size the tool bars ask for.

#include <QIcon>

namespace orv {

enum class TExplorerIcon {
    AccountInfo,
    Report,
    MarketOrder,
    CrossHairs,
    Remove,
    ZoomIn,
    ZoomOut,
    TrendLine,
    GannFan,
    Arcs,
    Retracements,
    Text,
    Candles,
    Bars,
    Options,
    About,
    Exit,
    Refresh,
    Chart
};

QIcon ExplorerIcon(TExplorerIcon which, int size = 18);

} // namespace orv
