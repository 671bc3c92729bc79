/*
 * Paints each tool-bar glyph with QPainter into transparent pixmaps and bundles them into one
 * QIcon. ExplorerIcon draws the same glyph twice, at the asked size and at double that, so QIcon
 * can pick the larger pixmap when a bigger one is requested. Draw works in an s by s square and
 * derives every position from s, so both sizes share one drawing. The default pen is a
 * round-capped ink stroke s/12 wide; glyphs needing another colour or width set their own pen.
 */
#include "ui/workspace/explorericons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace orv {

namespace {

void Draw(QPainter &p, TExplorerIcon which, qreal s)
{
    const QColor ink(40, 60, 110);
    const QColor red(200, 30, 30);
    const QColor green(20, 140, 40);
    QPen pen(ink, s / 12.0);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // m is the margin on each side and e the far edge of the drawing box; for s = 18, m = 2.7, e =
    // 15.3 and c = 9.
    const qreal m = s * 0.15, e = s - m, c = s / 2;
    switch (which) {
    case TExplorerIcon::AccountInfo:
        p.setBrush(QColor(90, 130, 200));
        p.drawEllipse(QPointF(c, s * 0.33), s * 0.17, s * 0.17);
        // Angles are in sixteenths of a degree, so 0 to 180*16 is the upper half of an ellipse
        // centred at 0.87 s, giving shoulders under the head.
        p.drawChord(QRectF(m, s * 0.52, e - m, s * 0.7), 0, 180 * 16);
        break;
    case TExplorerIcon::Report:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(m + s * 0.1, m, e - m - s * 0.2, e - m));
        for (int i = 1; i <= 3; ++i)
            p.drawLine(QPointF(m + s * 0.22, m + i * s * 0.18),
                       QPointF(e - s * 0.22, m + i * s * 0.18));
        break;
    case TExplorerIcon::MarketOrder:
        p.setBrush(QColor(250, 200, 60));
        p.drawEllipse(QRectF(m, m, e - m, e - m));
        p.drawLine(QPointF(c, m + s * 0.15), QPointF(c, e - s * 0.15));
        p.drawLine(QPointF(c - s * 0.15, c), QPointF(c + s * 0.15, c));
        break;
    case TExplorerIcon::CrossHairs:
        p.drawLine(QPointF(c, m), QPointF(c, e));
        p.drawLine(QPointF(m, c), QPointF(e, c));
        break;
    case TExplorerIcon::Remove:
        p.setPen(QPen(red, s / 8.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(m, m), QPointF(e, e));
        p.drawLine(QPointF(e, m), QPointF(m, e));
        break;
    case TExplorerIcon::ZoomIn:
    case TExplorerIcon::ZoomOut:
        // The lens is a 0.5 s circle at the top left, centred at m + 0.25 s, where the minus bar
        // crosses; the handle starts just past its rim.
        p.drawEllipse(QRectF(m, m, s * 0.5, s * 0.5));
        p.drawLine(QPointF(m + s * 0.45, m + s * 0.45), QPointF(e, e));
        p.drawLine(QPointF(m + s * 0.12, m + s * 0.25), QPointF(m + s * 0.38, m + s * 0.25));
        if (which == TExplorerIcon::ZoomIn)
            p.drawLine(QPointF(m + s * 0.25, m + s * 0.12), QPointF(m + s * 0.25, m + s * 0.38));
        break;
    case TExplorerIcon::TrendLine:
        p.drawLine(QPointF(m, e), QPointF(e, m));
        break;
    case TExplorerIcon::GannFan:
        // Three rays from the lower-left corner end on the right edge at the top, 35% and 70% of
        // the way down.
        for (qreal k : {0.0, 0.35, 0.7})
            p.drawLine(QPointF(m, e), QPointF(e, m + k * (e - m)));
        break;
    case TExplorerIcon::Arcs:
        p.drawArc(QRectF(m, c - s * 0.1, e - m, s * 0.8), 0, 180 * 16);
        p.drawArc(QRectF(c - s * 0.2, c + s * 0.1, s * 0.4, s * 0.4), 0, 180 * 16);
        break;
    case TExplorerIcon::Retracements:
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(m, m + i * (e - m) / 3), QPointF(e, m + i * (e - m) / 3));
        break;
    case TExplorerIcon::Text: {
        QFont f;
        f.setPixelSize(int(s * 0.8));
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case TExplorerIcon::Candles:
        p.setPen(QPen(ink, s / 14.0));
        // Each wick runs margin to margin; the filled bodies drawn afterwards cover its middle,
        // green on the left and red on the right.
        p.drawLine(QPointF(s * 0.3, m), QPointF(s * 0.3, e));
        p.drawLine(QPointF(s * 0.7, m), QPointF(s * 0.7, e));
        p.setBrush(green);
        p.drawRect(QRectF(s * 0.2, s * 0.3, s * 0.2, s * 0.4));
        p.setBrush(red);
        p.drawRect(QRectF(s * 0.6, s * 0.25, s * 0.2, s * 0.35));
        break;
    case TExplorerIcon::Bars:
        for (qreal x : {0.3, 0.7}) {
            p.drawLine(QPointF(s * x, m), QPointF(s * x, e));
            p.drawLine(QPointF(s * (x - 0.12), s * 0.4), QPointF(s * x, s * 0.4));
            p.drawLine(QPointF(s * x, s * 0.65), QPointF(s * (x + 0.12), s * 0.65));
        }
        break;
    case TExplorerIcon::Options:
        p.setBrush(QColor(160, 170, 190));
        p.drawEllipse(QPointF(c, c), s * 0.32, s * 0.32);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(c, c), s * 0.12, s * 0.12);
        break;
    case TExplorerIcon::About:
        p.setBrush(QColor(60, 120, 220));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(m, m, e - m, e - m));
        p.setPen(QPen(Qt::white, s / 8.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(c, c - s * 0.02), QPointF(c, e - s * 0.18));
        p.drawPoint(QPointF(c, m + s * 0.2));
        break;
    case TExplorerIcon::Exit:
        p.setPen(QPen(red, s / 9.0, Qt::SolidLine, Qt::RoundCap));
        // Starting at 120 degrees and running 300 degrees leaves a 60 degree gap at the top, where
        // the vertical stroke stands.
        p.drawArc(QRectF(m, m + s * 0.05, e - m, e - m), 120 * 16, 300 * 16);
        p.drawLine(QPointF(c, m - s * 0.03), QPointF(c, c));
        break;
    case TExplorerIcon::Refresh:
        p.setPen(QPen(green, s / 9.0, Qt::SolidLine, Qt::RoundCap));
        // A 280 degree arc from 30 degrees leaves a gap on the right; the short line at x = e
        // marks the arrow end.
        p.drawArc(QRectF(m, m, e - m, e - m), 30 * 16, 280 * 16);
        p.drawLine(QPointF(e, m), QPointF(e, c - s * 0.05));
        break;
    case TExplorerIcon::Chart:
        p.setPen(QPen(QColor(30, 110, 200), s / 10.0));
        p.drawPolyline(QPolygonF(
            {QPointF(m, e), QPointF(s * 0.4, c), QPointF(s * 0.6, s * 0.65), QPointF(e, m)}));
        break;
    }
}

} // namespace

QIcon ExplorerIcon(TExplorerIcon which, int size)
{
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pm(size * scale, size * scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        Draw(p, which, size * scale);
        // The painter is ended before the pixmap is added, so the icon gets the finished picture.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace orv
