/*
 * Draws the grids' small pictures in fixed pixel coordinates with QPainter. The public drawing
 * functions save and restore the painter around their work, so callers keep their pen, brush and
 * hints. drawCandles does not restore: DrawChartIcon wraps it, and the tick pictures use a painter
 * of their own. Each of the two tick pictures is painted once, on first use, and kept for the
 * program's life.
 */
#include "ui/grids/gridpictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace orv {

// Centres the 10 × 10 box in the cell: in a 20-pixel-wide cell, left is cell.left() + 5. Odd
// leftovers round down, so for a width of 21 the offset is also 5.
void DrawTrendTriangle(QPainter &p, const QRect &cell, bool up, const QColor &color)
{
    const int left = cell.left() + (cell.width() - 10) / 2;
    const int top = cell.top() + (cell.height() - 10) / 2;
    QPolygon tri;
    if (up)
        tri << QPoint(left + 5, top) << QPoint(left, top + 10) << QPoint(left + 10, top + 10);
    else
        tri << QPoint(left, top) << QPoint(left + 10, top) << QPoint(left + 5, top + 10);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(color);
    p.setBrush(color);
    p.drawPolygon(tri);
    p.restore();
}

// A 16 x 14 frame with three candles: green, red, green.
static void drawCandles(QPainter &p, int left, int top)
{
    // A 15 × 13 rectangle drawn with a one-pixel pen covers 16 × 14 pixels, which gives the frame
    // size promised above.
    p.setPen(QColor(90, 90, 90));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(left, top, 15, 13);
    struct Candle
    {
        int x, wickTop, wickBottom, bodyTop, bodyBottom;
        QColor color;
    };
    // Offsets are measured from the frame's top left. Each body is filled 3 pixels wide around the
    // wick column, with bodyTop and bodyBottom both included: the first candle's body covers rows
    // 8 to 11, 4 pixels high.
    const Candle candles[] = {{3, 6, 12, 8, 11, QColor(0, 150, 0)},
                              {7, 2, 9, 3, 7, QColor(210, 0, 0)},
                              {11, 1, 7, 2, 5, QColor(0, 150, 0)}};
    for (const Candle &c : candles) {
        p.setPen(c.color);
        p.drawLine(left + c.x, top + c.wickTop, left + c.x, top + c.wickBottom);
        p.fillRect(QRect(left + c.x - 1, top + c.bodyTop, 3, c.bodyBottom - c.bodyTop + 1),
                   c.color);
    }
}

// Centres the 16 × 14 frame; in a 24 × 20 cell it starts 4 pixels right of and 3 pixels below the
// cell's corner.
void DrawChartIcon(QPainter &p, const QRect &cell)
{
    p.save();
    drawCandles(p, cell.left() + (cell.width() - 16) / 2, cell.top() + (cell.height() - 14) / 2);
    p.restore();
}

// Both arrows are seven-point outlines inside a 12 × 12 box: a head 6 pixels deep and a shaft from
// x 4 to 8. The outline is drawn 30 % darker than the fill.
void DrawProfitArrow(QPainter &p, const QPoint &at, bool up)
{
    const QColor color = up ? QColor(0, 160, 0) : QColor(220, 0, 0);
    const int x = at.x(), y = at.y();
    QPolygon arrow;
    if (up)
        arrow << QPoint(x + 6, y) << QPoint(x + 12, y + 6) << QPoint(x + 8, y + 6)
              << QPoint(x + 8, y + 12) << QPoint(x + 4, y + 12) << QPoint(x + 4, y + 6)
              << QPoint(x, y + 6);
    else
        arrow << QPoint(x + 4, y) << QPoint(x + 8, y) << QPoint(x + 8, y + 6)
              << QPoint(x + 12, y + 6) << QPoint(x + 6, y + 12) << QPoint(x, y + 6)
              << QPoint(x + 4, y + 6);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(color.darker(130));
    p.setBrush(color);
    p.drawPolygon(arrow);
    p.restore();
}

// Translating to `at` lets the shapes use local coordinates. Antialiasing is off so the one-pixel
// lines stay sharp.
void DrawNewsIcon(QPainter &p, const QPoint &at)
{
    p.save();
    p.translate(at);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The back page, a little offset, then the front page with its masthead and columns.
    p.setPen(QColor(120, 120, 120));
    p.setBrush(QColor(220, 220, 220));
    p.drawRect(3, 1, 12, 13);
    p.setBrush(Qt::white);
    p.drawRect(0, 3, 12, 12);
    p.fillRect(2, 5, 9, 3, QColor(30, 90, 170));
    p.setPen(QColor(110, 110, 110));
    // Draws two text rows, at y 10 and 13, each as two short column lines.
    for (int y = 10; y <= 13; y += 3) {
        p.drawLine(2, y, 5, y);
        p.drawLine(7, y, 10, y);
    }
    p.restore();
}

// "Up" pictures get red buttons and "down" pictures green ones. The candle icon sits 19 pixels
// from the right edge, inside the 19-pixel title bar.
static QImage makeTickPicture(bool up)
{
    QImage img(198, 105, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(24, 24, 28));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);

    // Title bar with the chart icon at its right end.
    QLinearGradient bar(0, 0, 0, 19);
    bar.setColorAt(0, QColor(70, 72, 78));
    bar.setColorAt(1, QColor(34, 35, 40));
    p.fillRect(QRect(0, 0, 198, 19), bar);
    drawCandles(p, 198 - 19, 2);

    // The two price buttons.
    const QColor base = up ? QColor(200, 30, 30) : QColor(20, 140, 50);
    for (int i = 0; i < 2; ++i) {
        // Half-pixel coordinates put the one-pixel antialiased outline on pixel centres, so it is
        // not smeared over two pixels.
        const QRectF r(i == 0 ? 2.5 : 100.5, 21.5, 95, 48);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, base.lighter(135));
        g.setColorAt(0.5, base);
        g.setColorAt(1, base.darker(140));
        QPainterPath path;
        path.addRoundedRect(r, 5, 5);
        p.fillPath(path, g);
        p.setPen(QPen(base.darker(170), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    // Low/high strip.
    p.fillRect(QRect(2, 73, 194, 30), QColor(44, 45, 52));
    // The painter is ended before the image is returned, so the painting is complete.
    p.end();
    return img;
}

// Both pictures are built together on the first call. Index 1 is "up" and index 0 is "down".
const QImage &TickPicture(bool up)
{
    static const QImage pictures[2] = {makeTickPicture(false), makeTickPicture(true)};
    return pictures[up ? 1 : 0];
}

} // namespace orv
