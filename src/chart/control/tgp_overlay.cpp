// What the chart control paints over the window panes: the outline of a drawing tool while it
// is dragged, the info board and the indicator tab bar.

#include "chart/control/tgp.h"

#include "formula/draw/drawobjects.h"
#include "ui/kit/uikit.h"

#include <QDateTime>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace orv {

namespace {

// Used by code 10: each ratio puts a level at base + ratio * (top - base). Ratios above 1 lie
// beyond B, and Levels skips any that fall off the plot.
constexpr double kGoldenRatios[] = {0.236, 0.382, 0.5, 0.618, 0.809,
                                    1.382, 1.618, 2.0, 2.382, 2.618};
// Used by code 11 in the same way as the golden ratios.
constexpr double kPercentRatios[] = {0.25, 0.333, 0.5};

// snprintf cuts any output longer than the 64-byte buffer instead of overrunning it.
QString Fmt(const char *format, double a)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a);
    return QString::fromLatin1(buf);
}

QString Fmt2(const char *format, double a, double b)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a, b);
    return QString::fromLatin1(buf);
}

// The plot area of the main window, in control coordinates, with its value range.
struct Plot
{
    // These are the plot's corners in control pixels: y0 is the top and y1 the bottom.
    int x0, y0, x1, y1;
    // vmax belongs to y0 and vmin to y1.
    double vmax, vmin;

    double ValueAt(double y) const
    {
        // With y0 100, y1 300, vmax 50 and vmin 30, y 150 gives 50 - 50 * 20 / 200 = 45. A plot of
        // no height yields vmax.
        return y1 > y0 ? vmax - (y - y0) * (vmax - vmin) / (y1 - y0) : vmax;
    }
    double YOf(double v) const
    {
        // This inverts ValueAt: 45 gives 100 + 5 * 200 / 20 = 150. A flat value range yields y0.
        return vmax > vmin ? y0 + (vmax - v) * (y1 - y0) / (vmax - vmin) : y0;
    }
};

// A ray from A through P, continued to the top edge (P above A) or the bottom edge, stopped at
// the left or right edge when it meets one first.
void Ray(QPainter &p, const Plot &pl, QPoint a, QPoint through)
{
    const double dx = through.x() - a.x();
    const double dy = through.y() - a.y();
    // A vertical or horizontal direction draws nothing.
    if (dx == 0 || dy == 0)
        return;
    const double ty = dy < 0 ? pl.y0 : pl.y1;
    double t = (ty - a.y()) / dy;
    double ex = a.x() + t * dx;
    double ey = ty;
    // When the edge crossing falls outside the sides, the side edge is used instead. For A
    // (100,200) through (150,150) with y0 0: t = 4 and ex = 300; with x1 250 the end becomes
    // (250,50).
    if (ex > pl.x1 || ex < pl.x0) {
        const double tx = ex > pl.x1 ? pl.x1 : pl.x0;
        t = (tx - a.x()) / dx;
        ex = tx;
        ey = a.y() + t * dy;
    }
    p.drawLine(a, QPoint(int(std::lround(ex)), int(std::lround(ey))));
}

void Levels(QPainter &p, const Plot &pl, int ya, int yb, const double *ratios, int count,
            const QPen &solid, const QPen &dotted)
{
    // A's row is the 0% base and B's row the 100% level.
    const double base = pl.ValueAt(ya);
    const double top = pl.ValueAt(yb);
    const QFontMetrics fm(p.font());
    // The placer keeps labels inside the plot and moves colliding ones down. An empty box means
    // there was no room, and that label is skipped.
    TLabelPlacer labels(QRect(QPoint(pl.x0, pl.y0), QPoint(pl.x1, pl.y1)), fm);
    auto label = [&](int lineY, const QString &text) {
        const QRect box =
            labels.Place(pl.x0 + 2, lineY - fm.height() - 1, text, TLabelPlacer::Moves::Down);
        if (!box.isEmpty())
            p.drawText(box.left(), box.top() + fm.ascent(), text);
    };
    p.setPen(solid);
    p.drawLine(pl.x0, ya, pl.x1, ya);
    p.drawLine(pl.x0, yb, pl.x1, yb);
    label(ya, Fmt("  Base %6.3f", base));
    // "%%" prints a literal percent sign.
    label(yb, Fmt("100.0%% %6.3f", top));
    for (int i = 0; i < count; ++i) {
        const double v = base + ratios[i] * (top - base);
        const int y = int(pl.YOf(v));
        // Levels on or beyond the plot's top or bottom edge are skipped.
        if (y <= pl.y0 || y >= pl.y1)
            continue;
        p.setPen(dotted);
        p.drawLine(pl.x0, y, pl.x1, y);
        // The solid pen is restored so the label text is not dotted.
        p.setPen(solid);
        label(y, Fmt2("%5.1f%% %6.3f", ratios[i] * 100.0, v));
    }
}

} // namespace

void TGP::DrawOutline(QPainter &p)
{
    const TPaneResult &r = m_windows[0].engine->Result;
    const Plot pl{r.PlotLeft, r.PlotTop, r.PlotRight, r.PlotBottom, r.ScaleMax, r.ScaleMin};
    // A plot of no width or height gets no outline.
    if (pl.x1 <= pl.x0 || pl.y1 <= pl.y0)
        return;
    const QColor colour = BgrColor(m_tool.colour);
    QPen solid(colour, 1, Qt::SolidLine);
    QPen dotted(colour, 1, Qt::DotLine);
    p.save();
    // The clip keeps rays and labels inside the plot. save and restore undo the clip, pen and font
    // for the panes.
    p.setClipRect(QRect(QPoint(pl.x0, pl.y0), QPoint(pl.x1, pl.y1)));
    p.setBrush(Qt::NoBrush);
    p.setPen(solid);
    p.setFont(font());
    const QPoint a(m_tool.x[0], int(m_tool.y[0]));
    const QPoint b = m_tool.current;
    const int xa = a.x(), ya = a.y(), xb = b.x(), yb = b.y();
    switch (m_tool.code) {
    case 2: // trend line through A and B to both borders
        if (xa != xb && ya != yb) {
            Ray(p, pl, a, b);
            // The second ray goes through A mirrored from B, so the line runs through A in both
            // directions. A (100,200) and B (150,150) give (50,250).
            Ray(p, pl, a, QPoint(2 * xa - xb, 2 * ya - yb));
        }
        break;
    case 7: { // arc: segment A-B and the half ellipse from A through B
        const int ax = std::abs(xb - xa);
        const int ay = std::abs(yb - ya);
        p.drawLine(a, b);
        QPoint centre;
        int start = 0;
        if (yb > ya) {
            centre = xb < xa ? QPoint(xa, yb) : QPoint(xb, ya);
            start = xb < xa ? 90 : 180; // left half from the top / bottom half from the left
        } else {
            centre = xb < xa ? QPoint(xb, ya) : QPoint(xa, yb);
            start = xb < xa ? 0 : 270; // top half from the right / right half from the bottom
        }
        // Angles are in sixteenths of a degree, and the span is half a turn. The radii are the
        // horizontal and vertical distances from A to B.
        p.drawArc(QRect(centre.x() - ax, centre.y() - ay, 2 * ax, 2 * ay), start * 16, 180 * 16);
        break;
    }
    case 10:
        Levels(p, pl, ya, yb, kGoldenRatios, 10, solid, dotted);
        break;
    case 11:
        Levels(p, pl, ya, yb, kPercentRatios, 3, solid, dotted);
        break;
    case 17: { // Fibonacci time zones from the bar under the current point
        const int bar = (xb - pl.x0) / Scale() + LeftBar();
        // This is the x just left of the middle of B's bar slot. With x0 10, Scale 8 and xb 45:
        // bar offset 35 / 8 = 4, anchor 10 + 32 + 4 - 1 = 45.
        const int anchor = pl.x0 + (bar - LeftBar()) * Scale() + Scale() / 2 - 1;
        const QFontMetrics fm(font());
        TLabelPlacer labels(QRect(QPoint(pl.x0, pl.y0), QPoint(pl.x1, pl.y1)), fm);
        // The pair yields f1 = 1, 1, 2, 3, 5, 8 and so on, so the anchor line comes twice. Lines
        // sit 0, 0, 1, 2, 4, 7 bars right of it until the right edge.
        for (int f1 = 1, f2 = 1;; std::swap(f1, f2), f2 += f1) {
            const int x = anchor + (f1 - 1) * Scale();
            if (x >= pl.x1)
                break;
            p.drawLine(x, pl.y0, x, pl.y1);
            const QString text = QString::number(f1);
            const QRect box = labels.Place(x + 2, pl.y0 + 2, text, TLabelPlacer::Moves::None);
            if (!box.isEmpty())
                p.drawText(box.left(), box.top() + fm.ascent(), text);
        }
        break;
    }
    case 19: // speed-resistance lines, only while dragging to the right
        if (xb > xa) {
            p.setPen(dotted);
            // The thirds use integer division: ya 200 and yb 110 give dy -90 and points at y 170
            // and 140.
            Ray(p, pl, a, QPoint(xb, ya + (yb - ya) / 3));
            Ray(p, pl, a, QPoint(xb, ya + 2 * ((yb - ya) / 3)));
            p.setPen(solid);
            Ray(p, pl, a, b);
        }
        break;
    case 20: // Gann angles, only while dragging to the right
        if (xb > xa) {
            // A vertical line from A goes toward whichever edge B points to, and a horizontal one
            // runs to the right edge.
            p.drawLine(a, QPoint(xa, yb < ya ? pl.y0 : pl.y1));
            p.drawLine(a, QPoint(pl.x1, ya));
            Ray(p, pl, a, b);
            p.setPen(dotted);
            for (int k : {2, 3, 4, 8}) {
                // Dotted rays split B's rise by 2, 3, 4 and 8 at B's x, and its run likewise at
                // B's y. With xa 100, xb 180 and k 2, the second ray passes (140, yb).
                Ray(p, pl, a, QPoint(xb, ya + (yb - ya) / k));
                Ray(p, pl, a, QPoint(xa + (xb - xa) / k, yb));
            }
        }
        break;
    // Any other code also draws nothing while dragging.
    default: // 24, text: no outline
        break;
    }
    p.restore();
}

void TGP::DrawInfoBoard(QPainter &p)
{
    const QRect board = m_geo.Board();
    const int x0 = board.left();
    // x1 is one past the right column, so separator lines cover the full board width.
    const int x1 = board.right() + 1;
    p.save();
    p.fillRect(board, m_color);
    const QColor line = BgrColor(m_lineColor);
    const QColor grey(192, 192, 192);
    const QColor up(255, 60, 60);
    const QColor down(0, 230, 0);
    p.setPen(line);
    p.drawLine(x0, 0, x0, board.bottom() + 1);

    p.setFont(m_geo.BoardNameFont());
    // The stock name is cyan when m_ziXuan is set and yellow otherwise.
    p.setPen(m_ziXuan ? QColor(Qt::cyan) : QColor(Qt::yellow));
    p.drawText(m_geo.BoardName(), Qt::AlignHCenter | Qt::AlignTop, QStr(StkName));

    p.setFont(m_boardFont);
    const std::vector<int> &separators = m_geo.Separators();
    auto doubleLine = [&](size_t i) {
        p.setPen(line);
        p.drawLine(x0, separators[i], x1, separators[i]);
        p.drawLine(x0, separators[i] + 2, x1, separators[i] + 2);
    };
    auto price = [&](double v) {
        char buf[64];
        // FormatStr is used as a printf format for one double, and padding is trimmed so right
        // alignment works.
        std::snprintf(buf, sizeof buf, FormatStr.c_str(), v);
        return QString::fromLatin1(buf).trimmed();
    };
    const QStringList &tickLabels = m_geo.Inputs().tickLabels;
    const QStringList &barLabels = m_geo.Inputs().barLabels;
    doubleLine(0);
    // Boxed tick values are red when LastTick.Flag is 1 and green otherwise.
    const QColor priceColour = LastTick.Flag == 1 ? up : down;
    // A tick Time of 0 leaves the tick values blank, while their labels still draw.
    const bool haveTick = LastTick.Time != 0;
    const QString tickValues[] = {
        haveTick ? price(LastTick.Bid) : QString(),
        haveTick ? price(LastTick.Ask) : QString(),
        haveTick ? price(LastTick.High) : QString(),
        haveTick ? price(LastTick.Low) : QString(),
        haveTick ? QDateTime::fromSecsSinceEpoch(LastTick.Time, Qt::UTC).toString("HH:mm:ss")
                 : QString(),
    };
    const std::vector<TGPLayout::BoardRow> &tickRows = m_geo.TickRows();
    // Rows stop at whichever is shorter, the layout's rows or the five values.
    for (size_t i = 0; i < tickRows.size() && i < std::size(tickValues); ++i) {
        const TGPLayout::BoardRow &row = tickRows[i];
        p.setPen(grey);
        p.drawText(row.labelAt, tickLabels[int(i)]);
        // A row with a box gets a grey rounded box with an orange inner frame while m_hover is
        // inside, and its value in the tick's colour. Unboxed rows print white.
        if (!row.box.isEmpty()) {
            p.setPen(QColor(178, 190, 192));
            p.setBrush(QColor(128, 128, 128));
            p.drawRoundedRect(row.box, 2.5, 2.5);
            if (row.box.contains(m_hover)) {
                p.setPen(QColor(254, 199, 120));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(row.box.adjusted(1, 1, -1, -1), 2.5, 2.5);
            }
            p.setBrush(Qt::NoBrush);
            p.setPen(priceColour);
        } else {
            p.setPen(Qt::white);
        }
        p.drawText(row.value, Qt::AlignRight | Qt::AlignVCenter, tickValues[i]);
    }
    doubleLine(1);

    TGS &main = *m_windows[0].engine;
    const int bar = main.Result.CursorBar;
    // The bar section and its closing double line appear only for a valid cursor bar.
    if (bar >= 0 && bar < BarCount()) {
        auto at = [&](const char *name) {
            const Tbian *s = main.FindSeries(name);
            // A missing series reads as 0.
            return s ? s->At(bar) : 0.0;
        };
        const int hhmm = int(at("time"));
        char date[32];
        char time[32];
        std::snprintf(date, sizeof date, "%08d", int(at("date")));
        // The time series holds hhmm: 935 prints as 09:35:00, and the date is zero-padded to 8
        // digits.
        std::snprintf(time, sizeof time, "%.02d:%.02d:00", hhmm / 100, hhmm % 100);
        const QString barValues[] = {price(at("open")),         price(at("high")),
                                     price(at("low")),          price(at("close")),
                                     QString::fromLatin1(date), QString::fromLatin1(time)};
        const std::vector<TGPLayout::BoardRow> &barRows = m_geo.BarRows();
        for (size_t i = 0; i < barRows.size() && i < std::size(barValues); ++i) {
            p.setPen(grey);
            p.drawText(barRows[i].labelAt, barLabels[int(i)]);
            p.setPen(Qt::white);
            p.drawText(barRows[i].value, Qt::AlignRight | Qt::AlignVCenter, barValues[i]);
        }
        doubleLine(2);
    }
    p.restore();
}

void TGP::DrawTabBar(QPainter &p)
{
    p.save();
    p.fillRect(m_geo.TabBar(), m_color);
    std::string currentName;
    // Window 0 never sets a name, so with the main window current no tab is highlighted.
    if (m_current > 0)
        currentName = m_windows[m_current].engine->TechName;
    const std::vector<QRect> &cells = m_geo.TabCells();
    const QStringList &names = m_geo.Inputs().tabNames;
    for (size_t i = 0; i < cells.size(); ++i) {
        const QRect &r = cells[i];
        const QString &text = names[int(i)];
        const bool first = i == 0;
        // The caption cell is purple while the control has focus and red otherwise.
        if (first)
            p.fillRect(r, hasFocus() ? QColor(128, 0, 128) : QColor(Qt::red));
        p.setPen(BgrColor(m_lineColor));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // The tab whose text matches the current window's TechName, ignoring case, is shown cyan.
        const bool cur = !first && !currentName.empty() &&
                         QStr(currentName).compare(text, Qt::CaseInsensitive) == 0;
        p.setPen(cur ? QColor(Qt::cyan) : QColor(Qt::white));
        p.drawText(r, Qt::AlignCenter, text);
    }
    p.restore();
}

void TGP::DrawTexts(QPainter &p)
{
    // Centred over the main window's plot, status first and the passing notice below it; each
    // on a box of its own so that bars and lines behind never make it unreadable.
    const int plotRight = std::max(1, ChartWidth() - kScaleWidth);
    const int mainHeight =
        m_layout.HasLayout() && m_layout.Height(0) > 0 ? m_layout.Height(0) : height();
    p.save();
    QFont f = font();
    f.setPointSize(std::max(f.pointSize(), 10));
    p.setFont(f);
    const QFontMetrics fm(f);
    QStringList lines;
    if (!m_statusText.isEmpty())
        lines << m_statusText;
    if (!m_notice.isEmpty())
        lines << m_notice;
    // A narrow chart wraps a text rather than cutting it.
    const int maxW = std::max(40, plotRight - 8);
    std::vector<QRect> boxes;
    int total = 0;
    for (const QString &text : lines) {
        // Text is measured 16 px narrower than the wrap width with no height limit. The box then
        // adds 16 px across and 6 px down.
        const QRect need = fm.boundingRect(QRect(0, 0, maxW - 16, 10000), Qt::TextWordWrap, text);
        boxes.emplace_back(0, 0, need.width() + 16, need.height() + 6);
        total += boxes.back().height() + 4;
    }
    // With a main height of 300 and two 30 px boxes, total is 68 and the first box starts at y
    // 116.
    int y = std::max(0, (mainHeight - total) / 2);
    for (int i = 0; i < int(lines.size()); ++i) {
        const QRect box((plotRight - boxes[size_t(i)].width()) / 2, y, boxes[size_t(i)].width(),
                        boxes[size_t(i)].height());
        p.fillRect(box, QColor(48, 48, 48));
        p.setPen(QColor(255, 200, 0));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, lines[i]);
        y += box.height() + 4;
    }
    p.restore();
}

} // namespace orv
