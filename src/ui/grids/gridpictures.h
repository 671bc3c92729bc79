#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;

namespace orv {

// The small pictures of the grids and tiles, all drawn here with QPainter.
enum class TKvPicture { None = 0, TrendUp, TrendDown, Chart, ArrowUp, ArrowDown, News };

// A 10 x 10 triangle centred in `cell`: pointing up (top middle, bottom left, bottom right) or
// down (top left, top right, bottom middle).
void DrawTrendTriangle(QPainter &p, const QRect &cell, bool up, const QColor &color);
// The quote grid's "chart" icon: a small candle chart, centred in `cell`.
void DrawChartIcon(QPainter &p, const QRect &cell);
// The history grid's 12 x 12 arrows, drawn at `topLeft`: green up (profit), red down (loss).
void DrawProfitArrow(QPainter &p, const QPoint &topLeft, bool up);
constexpr int kProfitArrowSize = 12;
// The news list's 16 x 16 icon, a folded newspaper, drawn at `topLeft`.
void DrawNewsIcon(QPainter &p, const QPoint &topLeft);
constexpr int kNewsIconSize = 16;
// The tiles' background pictures, 198 x 105: a dark title bar with a small chart icon at its
// right end over two price buttons, red for "tick_up", green for "tick_down".
const QImage &TickPicture(bool up);

} // namespace orv
