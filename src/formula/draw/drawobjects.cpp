/*
 * Draws recorded chart objects (trend lines, arcs, level sets, zone lines, speed and angle fans,
 * text) onto a price pane. DrawObjects turns each record's two bar and price points into pixels
 * with ObjectPoint, builds its pens and dispatches on the record's type to a helper through an
 * ObjectCanvas. One TLabelPlacer serves every record of a call, so each label lands where it
 * overlaps none placed before, and the placed boxes can be handed back. The helpers that switch to
 * the dotted pen switch back to solid before they return.
 */
#include "formula/draw/drawobjects.h"

#include "core/textcodec.h"
#include "formula/draw/drawstyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orv {

namespace {

// The drawing context of one object: pane frame, its pens and the label font metrics.
struct ObjectCanvas
{
    QPainter &p;
    const TPaneGeometry &g;
    QPen solid;
    QPen dotted;
    int ascent = 0;
    TLabelPlacer *labels = nullptr;

    // Nothing is drawn when the placer finds no room. drawText takes a baseline, so the text is
    // lowered from the box's top by the ascent; labels must be set first.
    void Label(int x, int y, const QString &text,
               TLabelPlacer::Moves moves = TLabelPlacer::Moves::UpOrDown) const
    {
        const QRect box = labels->Place(x, y, text, moves);
        if (!box.isEmpty())
            p.drawText(box.left(), box.top() + ascent, text);
    }

    // From A through P on to the top edge (P above A) or the bottom edge, stopped at a side
    // edge met first; nothing when A and P share a row or a column.
    void Ray(QPoint a, QPoint pt) const
    {
        if (a.x() == pt.x() || a.y() == pt.y())
            return;
        // Example: A=(0,100), P=(10,90) and Top=0 give s=-1, c=100 and an end at x=100; with
        // Right=50 the end becomes (50,50).
        const float s = float(pt.y() - a.y()) / float(pt.x() - a.x());
        const float c = float(a.y() - a.x() * s);
        int ey = pt.y() < a.y() ? g.Top : g.Bottom;
        int ex = int(std::trunc((ey - c) / s));
        if (ex < g.Left) {
            ex = g.Left;
            ey = int(std::trunc(g.Left * s + c));
        }
        if (ex > g.Right) {
            ex = g.Right;
            ey = int(std::trunc(g.Right * s + c));
        }
        p.drawLine(a, QPoint(ex, ey));
    }
};

// Flags 1 to 4 select dashed and dotted styles; any other value draws solid.
Qt::PenStyle PenStyleOf(uint8_t flag)
{
    switch (flag) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

QString Format(const char *fmt, double a)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a);
    return QString::fromLatin1(buf);
}

QString Format2(const char *fmt, double a, double b)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return QString::fromLatin1(buf);
}

// Extends the line through p1 and p2 to the top and bottom edges, pulling each end onto a side
// edge when it falls outside; vertical and horizontal lines draw nothing.
void TrendLine(const ObjectCanvas &cv, QPoint p1, QPoint p2)
{
    const TPaneGeometry &g = cv.g;
    if (p1.x() == p2.x())
        return;
    const float s = float(p2.y() - p1.y()) / float(p2.x() - p1.x());
    if (s == 0)
        return;
    const double c = p1.y() - double(s) * p1.x();
    auto end = [&](int y) {
        QPoint e(int(std::trunc((y - c) / s)), y);
        if (e.x() < g.Left)
            e = QPoint(g.Left, int(std::trunc(g.Left * double(s) + c)));
        if (e.x() > g.Right)
            e = QPoint(g.Right, int(std::trunc(g.Right * double(s) + c)));
        return e;
    };
    cv.p.drawLine(end(g.Top), end(g.Bottom));
}

void Arc(const ObjectCanvas &cv, QPoint p1, QPoint p2)
{
    // The quadrant of p2 as seen from p1 picks the centre and start angle; Qt counts angles in
    // sixteenths of a degree counterclockwise, so each case draws half an ellipse with semi-axes n
    // and k.
    const int n = std::abs(p2.x() - p1.x()), k = std::abs(p2.y() - p1.y());
    QPoint centre;
    int startDeg = 0;
    if (p2.y() > p1.y() && p2.x() < p1.x()) {
        centre = QPoint(p1.x(), p1.y() + k); // left half, top to bottom
        startDeg = 90;
    } else if (p2.y() > p1.y()) {
        centre = QPoint(p1.x() + n, p1.y()); // lower half, left to right
        startDeg = 180;
    } else if (p2.x() < p1.x()) {
        centre = QPoint(p1.x() - n, p1.y()); // upper half
        startDeg = 0;
    } else {
        centre = QPoint(p1.x(), p1.y() - k); // right half, bottom to top
        startDeg = -90;
    }
    if (n == 0 && k == 0)
        return;
    cv.p.drawArc(QRect(centre.x() - n, centre.y() - k, 2 * n, 2 * k), startDeg * 16, 180 * 16);
}

void Levels(const ObjectCanvas &cv, const XXLine &line, QPoint p1, QPoint p2, const float *ratios,
            int count, bool labelFirst)
{
    const TPaneGeometry &g = cv.g;
    const float max = float(g.Max), min = float(g.Min);
    // Rows map back to prices linearly from Max at the top edge: Max 110, Min 100 and PlotH 100
    // give 0.1 per row, so row Top+50 reads 105. A pane with no height gets a step of 0, and only
    // the base and top lines are drawn.
    const float vstep = g.PlotH > 0 ? (max - min) / float(g.PlotH) : 0.0f;
    auto valueAt = [&](int y) { return float(max - float(y - g.Top) * vstep); };
    const float base = valueAt(p1.y()), top = valueAt(p2.y());
    const int th = g.TextHeight;
    const QString baseText = Format("  Base %6.3f", base);
    const QString topText = Format("100.0%% %6.3f", top);
    // labelFirst only changes paint order: labels go down before their lines instead of after.
    if (labelFirst) {
        cv.Label(g.Left + 2, p1.y() - th - 1, baseText, TLabelPlacer::Moves::Down);
        cv.p.drawLine(g.Left, p1.y(), g.Right, p1.y());
        cv.Label(g.Left + 2, p2.y() - th - 1, topText, TLabelPlacer::Moves::Down);
        cv.p.drawLine(g.Left, p2.y(), g.Right, p2.y());
    } else {
        cv.p.drawLine(g.Left, p1.y(), g.Right, p1.y());
        cv.p.drawLine(g.Left, p2.y(), g.Right, p2.y());
        cv.Label(g.Left + 2, p1.y() - th - 1, baseText, TLabelPlacer::Moves::Down);
        cv.Label(g.Left + 2, p2.y() - th - 1, topText, TLabelPlacer::Moves::Down);
    }
    if (vstep == 0)
        return;
    const float d = top - base;
    cv.p.setPen(cv.dotted);
    for (int i = 0; i < count; ++i) {
        // Each level is the base plus its ratio of the base-to-top distance, turned back into a
        // row. Rows beyond a million either way are skipped so the int conversion stays in range,
        // and only rows strictly inside the plot are drawn.
        const float w = d * ratios[i] + base;
        const double rows = std::trunc(double(float(max - w) / vstep));
        if (rows < -1e6 || rows > 1e6)
            continue;
        const int y = g.Top + int(rows);
        if (y > g.Top && y < g.Bottom) {
            cv.p.drawLine(g.Left, y, g.Right, y);
            cv.Label(g.Left + 2, y - th - 1,
                     Format2("%5.1f%% %6.3f", double(ratios[i] * 100.0f), w),
                     TLabelPlacer::Moves::Down);
        }
    }
    (void)line;
    cv.p.setPen(cv.solid);
}

void FibonacciZones(const ObjectCanvas &cv, QPoint p2)
{
    const TPaneGeometry &g = cv.g;
    const double pitch = g.Pitch;
    // Snaps p2 to the middle of its bar slot: Left 10, pitch 8 and p2.x 30 give slot 2, then 2*8+4
    // = 20, so xs = 29.
    const int xs =
        g.Left + int(std::trunc(std::trunc((p2.x() - g.Left) / pitch) * pitch + pitch / 2)) - 1;
    const int step = int(std::trunc(pitch));
    long long u = 0, v = 1;
    long long x = xs;
    // A step of 0 (pitch below one pixel) would stand still; the value bound ends it.
    while (x < g.Right && v < 100000000) {
        cv.p.drawLine(int(x), g.Top, int(x), g.Bottom);
        cv.Label(int(x) + 2, g.Top + 1, QString::number(v), TLabelPlacer::Moves::None);
        const long long next = u + v;
        u = v;
        v = next;
        // Lines stand at xs + step*(v-1) for v = 1, 1, 2, 3, 5 and so on. The first two coincide,
        // so the second label 1 finds its box already taken.
        x = xs + step * (v - 1);
    }
}

void SpeedResistance(const ObjectCanvas &cv, QPoint p1, QPoint p2)
{
    // Needs p1 left of p2. Dotted rays go to one and two thirds of the rise at p2's column, cut by
    // integer division, and a solid ray goes to p2 itself.
    if (p1.x() >= p2.x())
        return;
    cv.p.setPen(cv.dotted);
    const int third = (p2.y() - p1.y()) / 3;
    QPoint a(p2.x(), p1.y() + third);
    cv.Label(a.x(), a.y(), QStringLiteral("3:1"));
    cv.Ray(p1, a);
    QPoint b(p2.x(), p1.y() + third * 2);
    cv.Label(b.x(), b.y(), QStringLiteral("3:2"));
    cv.Ray(p1, b);
    cv.p.setPen(cv.solid);
    cv.Ray(p1, p2);
}

void GannAngles(const ObjectCanvas &cv, QPoint p1, QPoint p2)
{
    const TPaneGeometry &g = cv.g;
    if (p1.x() >= p2.x())
        return;
    // These three lines use the pen built from the record's flag. The dotted rays then divide the
    // rise at p2's column, and the run at p2's row, by 2, 3, 4 and 8.
    cv.p.drawLine(p1, QPoint(p1.x(), p2.y() < p1.y() ? g.Top : g.Bottom));
    cv.p.drawLine(p1, QPoint(g.Right, p1.y()));
    cv.Ray(p1, p2);
    cv.p.setPen(cv.dotted);
    static const int kDivisors[] = {2, 3, 4, 8};
    for (int k : kDivisors) {
        QPoint pt(p2.x(), p1.y() + (p2.y() - p1.y()) / k);
        cv.Label(pt.x(), pt.y(), QStringLiteral("%1:1").arg(k));
        cv.Ray(p1, pt);
    }
    for (int k : kDivisors) {
        QPoint pt(p1.x() + (p2.x() - p1.x()) / k, p2.y());
        cv.Label(pt.x(), pt.y(), QStringLiteral("%1:1").arg(k));
        cv.Ray(p1, pt);
    }
    cv.p.setPen(cv.solid);
}

const float kGolden[] = {0.236f, 0.382f, 0.5f, 0.618f, 0.809f,
                         1.382f, 1.618f, 2.0f, 2.382f, 2.618f};
const float kPercent[] = {0.25f, 0.333f, 0.5f};

} // namespace

QRect TLabelPlacer::Place(int x, int y, const QString &text, Moves moves)
{
    // Rejects empty text and text too large to fit in the plot with a pixel to spare; an empty
    // rectangle is the refusal.
    const int w = m_fm.horizontalAdvance(text);
    const int h = m_fm.height();
    if (text.isEmpty() || w > m_plot.width() - 2 || h > m_plot.height() - 2)
        return {};
    // Kept inside the plot sideways: a label at the right edge of a ray reads to its left.
    const int left = std::clamp(x, m_plot.left() + 1, m_plot.right() - w);
    const int row = h + 2;
    // None tries only the given row, Down also one row lower, and UpOrDown one row higher as well.
    // The first box that lies strictly inside the plot's top and bottom and overlaps no earlier
    // box is kept.
    const int tries = moves == Moves::None ? 1 : moves == Moves::Down ? 2 : 3;
    const int shifts[] = {0, row, -row};
    for (int t = 0; t < tries; ++t) {
        const QRect box(left, y + shifts[t], w, h);
        if (box.top() <= m_plot.top() || box.bottom() >= m_plot.bottom())
            continue;
        bool free = true;
        for (const QRect &other : m_placed)
            free = free && !other.intersects(box);
        if (free) {
            m_placed.push_back(box);
            return box;
        }
    }
    return {};
}

QPoint ObjectPoint(const TPaneGeometry &g, const XXLine &line, int n)
{
    const int bar = n == 1 ? line.bar1 : line.bar2;
    const float price = n == 1 ? line.price1 : line.price2;
    // x counts pitches from the pane's first bar to the middle of the bar body: Pitch 8, three
    // bars past LeftBar and BodyWidth 6 give 24 + 3 = 27 past Left. y rises from the bottom margin
    // by K pixels per price unit.
    const double x = std::trunc(g.Pitch * (bar - g.LeftBar) + g.BodyWidth / 2.0);
    const double y = std::trunc((double(price) - g.Min) * g.K);
    // Far-away points are kept far away without overflowing the pixel type.
    auto clampPx = [](double v) { return int(std::clamp(v, -1.0e6, 1.0e6)); };
    return QPoint(g.Left + clampPx(x), g.Height - g.BottomMargin - clampPx(y));
}

void DrawObjects(QPainter &p, const TPaneGeometry &g, const std::vector<XXLine> &lines,
                 std::vector<QRect> *labelBoxes)
{
    if (lines.empty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics fm(p.font());
    const int ascent = fm.ascent();
    TLabelPlacer placer(QRect(QPoint(g.Left, g.Top), QPoint(g.Right, g.Bottom)), fm);
    for (const XXLine &line : lines) {
        const QColor colour = PaneColor(line.colour);
        // Negative widths become 0. Each record gets its own pens, and the pen styled by its flag
        // is set before dispatch.
        const int width = std::max(0, int(line.penWidth));
        QPen solid(colour, width, Qt::SolidLine);
        QPen dotted(colour, width, Qt::DotLine);
        QPen recordPen(colour, width, PenStyleOf(line.flag));
        p.setBrush(Qt::NoBrush);
        p.setPen(recordPen);
        ObjectCanvas cv{p, g, solid, dotted, ascent, &placer};
        const QPoint p1 = ObjectPoint(g, line, 1), p2 = ObjectPoint(g, line, 2);
        switch (line.type) {
        case 2:
            TrendLine(cv, p1, p2);
            break;
        case 7:
            Arc(cv, p1, p2);
            break;
        case 10:
            Levels(cv, line, p1, p2, kGolden, 10, false);
            break;
        case 11:
            Levels(cv, line, p1, p2, kPercent, 3, true);
            break;
        case 17:
            FibonacciZones(cv, p2);
            break;
        case 19:
            SpeedResistance(cv, p1, p2);
            break;
        case 20:
            GannAngles(cv, p1, p2);
            break;
        case 24:
            // Text records go through GbkToUtf8 and are labelled at the first point, free to move
            // up or down.
            if (!line.text.empty())
                cv.Label(p1.x(), p1.y(), QString::fromStdString(GbkToUtf8(line.text)));
            break;
        default:
            break;
        }
    }
    if (labelBoxes)
        *labelBoxes = placer.Placed();
    p.restore();
}

} // namespace orv
