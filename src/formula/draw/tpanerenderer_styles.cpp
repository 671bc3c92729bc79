// One drawer per drawing style of the formula language: output lines, part lines, poly lines,
// sticks, volume sticks, colour sticks, K-lines, icons and texts.
#include "formula/draw/drawstyle.h"
#include "formula/draw/tpanerenderer.h"
#include "formula/tgs.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace orv {

namespace {

// Pen colour for poly lines and zero lines; text commands also restore it when they finish.
const QColor kWhite(255, 255, 255);

// A missing argument comes back as an empty string, which is what ColorOf and OperandOf then
// receive.
std::string ArgOf(const std::vector<std::string> &args, size_t i)
{
    return i < args.size() ? args[i] : std::string();
}

} // namespace

// A series is drawn as sticks or as a polyline, a constant as a horizontal line when its y is
// inside the plot. The colour is kept for later text commands whenever the style names a colour.
// Always returns true.
bool TPaneRenderer::DrawOutputLine(TGS &gs, QPainter &p, QImage &pane, const ParsedCommand &c,
                                   const Operand &x)
{
    const TPaneGeometry &g = m_geo;
    const QColor col = ApplyStyle(p, &gs, c.style);
    if (c.style.find("color") != std::string::npos)
        m_fontColour = col;
    // The stick style words of an output line ("MACD:(DIF-DEA)*2,COLORSTICK") draw the series
    // as sticks, as the same-named drawing functions would.
    const StickStyle sticks = x.series ? StickStyleOf(c.style) : StickStyle::None;
    if (sticks != StickStyle::None) {
        DrawStyleSticks(p, *x.series, sticks, col);
    } else if (x.series) {
        // resize(0) empties the point buffer but keeps its storage for the next series.
        m_points.resize(0);
        for (int i = g.LeftBar; i < g.EndBar; ++i)
            m_points.append(QPoint(g.LineX(i), g.ValueY(x.series->At(i))));
        // AntiAliasedLine draws straight into the image, so it is used only for a thin solid pen
        // on a 32-bit image when the High display option is set.
        const bool custom =
            gs.Display.High && p.pen().width() == 1 && p.pen().style() == Qt::SolidLine &&
            (pane.format() == QImage::Format_RGB32 || pane.format() == QImage::Format_ARGB32);
        if (custom) {
            for (int i = 1; i < m_points.size(); ++i)
                AntiAliasedLine(pane, m_points[i - 1].x(), m_points[i - 1].y(), m_points[i].x(),
                                m_points[i].y(), col);
        } else {
            p.setRenderHint(QPainter::Antialiasing, gs.Display.High);
            p.drawPolyline(m_points);
            // Switched off again so later drawing with this painter is not anti-aliased.
            p.setRenderHint(QPainter::Antialiasing, false);
        }
    } else if (x.ok) {
        const int y = g.ValueY(x.constant);
        if (y >= g.Top && y <= g.Bottom)
            p.drawLine(g.Left, y, g.Right, y);
    }
    return true;
}

// Each segment takes the colour of argument 1 when the series rises into bar i, and argument 2
// when it falls or stays level. The loop start keeps i - 1 at 0 or above.
bool TPaneRenderer::DrawPartLine(TGS &gs, QPainter &p, const ParsedCommand &c, const Operand &x)
{
    const TPaneGeometry &g = m_geo;
    if (!x.series)
        return false;
    m_lines.clear();
    m_lines2.clear();
    for (int i = std::max(g.LeftBar + 1, 1); i < g.EndBar; ++i) {
        const QLine seg(g.LineX(i - 1), g.ValueY(x.series->At(i - 1)), g.LineX(i),
                        g.ValueY(x.series->At(i)));
        (x.series->At(i) > x.series->At(i - 1) ? m_lines : m_lines2).push_back(seg);
    }
    p.setPen(ColorOf(&gs, ArgOf(c.args, 1)));
    p.drawLines(m_lines.data(), int(m_lines.size()));
    p.setPen(ColorOf(&gs, ArgOf(c.args, 2)));
    p.drawLines(m_lines2.data(), int(m_lines2.size()));
    return true;
}

// Joins the price at every bar where x is non-zero. The backward scan finds the last marked bar at
// or before LeftBar; from = i + 1 stops it being added twice. Example: LeftBar 50, marks at 40 and
// 60 give points at 40 and 60, and the clip cuts the first segment at the plot's left edge.
bool TPaneRenderer::DrawPolyLine(TGS &gs, QPainter &p, const ParsedCommand &c, const Operand &x)
{
    const TPaneGeometry &g = m_geo;
    const Operand price = OperandOf(gs, ArgOf(c.args, 1));
    if (!x.ok || !price.ok)
        return false;
    m_points.resize(0);
    // The line enters the view from the last marked bar before it.
    int from = g.LeftBar;
    for (int i = g.LeftBar; i >= 0; --i)
        if (x.At(i) != 0) {
            m_points.append(QPoint(g.LineX(i), g.ValueY(price.At(i))));
            from = i + 1;
            break;
        }
    for (int i = std::max(from, g.LeftBar); i < g.EndBar; ++i)
        if (x.At(i) != 0)
            m_points.append(QPoint(g.LineX(i), g.ValueY(price.At(i))));
    p.setPen(kWhite);
    p.save();
    p.setClipRect(QRect(g.Left, 0, g.PlotW + 1, g.Height));
    p.drawPolyline(m_points);
    p.restore();
    return true;
}

// Vertical stick from x to b at each bar: colour argument 2 when x is above b, argument 3
// otherwise.
bool TPaneRenderer::DrawStickLine(TGS &gs, QPainter &p, const ParsedCommand &c, const Operand &x)
{
    const TPaneGeometry &g = m_geo;
    const Operand b = OperandOf(gs, ArgOf(c.args, 1));
    if (!x.ok || !b.ok)
        return false;
    m_lines.clear();
    m_lines2.clear();
    for (int i = g.LeftBar; i < g.EndBar; ++i) {
        const double va = x.At(i), vb = b.At(i);
        const int sx = g.StickX(i);
        (va > vb ? m_lines : m_lines2).emplace_back(sx, g.ValueY(va), sx, g.ValueY(vb));
    }
    p.setPen(ColorOf(&gs, ArgOf(c.args, 2)));
    p.drawLines(m_lines.data(), int(m_lines.size()));
    p.setPen(ColorOf(&gs, ArgOf(c.args, 3)));
    p.drawLines(m_lines2.data(), int(m_lines2.size()));
    return true;
}

// Sticks rise from the plot bottom to x. A bar is "up" when the second operand exceeds the first
// there. Thin lines are used when bars are packed tighter than one pixel, the body is narrower
// than two pixels, or the pane is a non-price intraday pane.
bool TPaneRenderer::DrawVolStick(TGS &gs, QPainter &p, const ParsedCommand &c, const Operand &x)
{
    const TPaneGeometry &g = m_geo;
    const Operand oa = OperandOf(gs, ArgOf(c.args, 1)), ob = OperandOf(gs, ArgOf(c.args, 2));
    if (!x.ok)
        return false;
    const QColor up = ColorOf(&gs, ArgOf(c.args, 3)), down = ColorOf(&gs, ArgOf(c.args, 4));
    const bool lines = g.Pitch < 1 || (gs.FsMode && !gs.Display.PricePane) || g.BodyWidth < 2;
    m_lines.clear();
    m_lines2.clear();
    m_rects.clear();
    m_rects2.clear();
    for (int i = g.LeftBar; i < g.EndBar; ++i) {
        const bool isUp = ob.At(i) > oa.At(i);
        const int y = g.ValueY(x.At(i));
        if (lines) {
            const int sx = g.StickX(i);
            (isUp ? m_lines : m_lines2).emplace_back(sx, g.Bottom, sx, y);
        } else if (m_bar3d) {
            FillBar(p, g.BarX(i), std::min(y, g.Bottom), std::max(y, g.Bottom), isUp ? up : down);
        } else if (isUp) {
            // A 1-pixel pen outline covers one pixel more than the rectangle's size, so width
            // BodyWidth - 1 and height Bottom - y match the filled down bars of BodyWidth and
            // Bottom - y + 1.
            m_rects.emplace_back(g.BarX(i), y, g.BodyWidth - 1, g.Bottom - y);
        } else {
            m_rects2.emplace_back(g.BarX(i), y, g.BodyWidth, g.Bottom - y + 1);
        }
    }
    p.setPen(up);
    p.drawLines(m_lines.data(), int(m_lines.size()));
    p.drawRects(m_rects.data(), int(m_rects.size()));
    p.setPen(down);
    p.drawLines(m_lines2.data(), int(m_lines2.size()));
    for (const QRect &r : m_rects2)
        p.fillRect(r, down);
    return true;
}

// Draws a white zero line when it is visible, then a stick from zero to x at each bar: argument 1
// for positive values, argument 2 for zero or negative ones.
bool TPaneRenderer::DrawColorStick(TGS &gs, QPainter &p, const ParsedCommand &c, const Operand &x)
{
    const TPaneGeometry &g = m_geo;
    if (!x.ok)
        return false;
    const int y0 = g.ValueY(0);
    if (y0 >= g.Top && y0 <= g.Bottom) {
        p.setPen(kWhite);
        p.drawLine(g.Left, y0, g.Right, y0);
    }
    const QColor c1 = ColorOf(&gs, ArgOf(c.args, 1)), c2 = ColorOf(&gs, ArgOf(c.args, 2));
    // Filled bodies need the 3D option and a body at least two pixels wide; otherwise thin sticks
    // are drawn.
    const bool bodies = m_bar3d && g.BodyWidth >= 2;
    m_lines.clear();
    m_lines2.clear();
    for (int i = g.LeftBar; i < g.EndBar; ++i) {
        const double v = x.At(i);
        const int y = g.ValueY(v);
        if (bodies) {
            FillBar(p, g.BarX(i), std::min(y, y0), std::max(y, y0), v > 0 ? c1 : c2);
        } else {
            const int sx = g.StickX(i);
            (v > 0 ? m_lines : m_lines2).emplace_back(sx, y0, sx, y);
        }
    }
    p.setPen(c1);
    p.drawLines(m_lines.data(), int(m_lines.size()));
    p.setPen(c2);
    p.drawLines(m_lines2.data(), int(m_lines2.size()));
    return true;
}

// All four operands must be valid or nothing is drawn; the extreme marks use x and the first
// argument.
void TPaneRenderer::DrawKLineCommand(TGS &gs, QPainter &p, const ParsedCommand &c, const Operand &x)
{
    const Operand l = OperandOf(gs, ArgOf(c.args, 1)), o = OperandOf(gs, ArgOf(c.args, 2)),
                  cl = OperandOf(gs, ArgOf(c.args, 3));
    if (!x.ok || !l.ok || !o.ok || !cl.ok)
        return;
    DrawKLine(gs, p, x, l, o, cl);
    DrawExtremeMarks(gs, p, x, l);
}

bool TPaneRenderer::DrawIconCommand(TGS &gs, QPainter &p, const ParsedCommand &c, const Operand &x)
{
    const TPaneGeometry &g = m_geo;
    const Operand price = OperandOf(gs, ArgOf(c.args, 1));
    if (!x.ok || !price.ok)
        return false;
    // The icon name is "IC" followed by the third argument; an icon that cannot be loaded makes
    // the command fail.
    const QImage icon = Icon("IC" + ArgOf(c.args, 2));
    if (icon.isNull())
        return false;
    for (int i = g.LeftBar; i < g.EndBar; ++i)
        if (x.At(i) == 1)
            p.drawImage(QPoint(g.BarX(i), g.ValueY(price.At(i))), icon);
    return true;
}

bool TPaneRenderer::DrawTextCommand(TGS &gs, QPainter &p, const ParsedCommand &c, const Operand &x)
{
    const TPaneGeometry &g = m_geo;
    const Operand price = OperandOf(gs, ArgOf(c.args, 1));
    // The style is reset before the operand check, so it happens even when the command then fails.
    ApplyStyle(p, &gs, std::string());
    if (!x.ok || !price.ok)
        return false;
    // The text itself may hold commas: everything after the price is the text.
    std::string text = ArgOf(c.args, 2);
    for (size_t i = 3; i < c.args.size(); ++i)
        text += "," + c.args[i];
    const QString qtext = QString::fromStdString(text);
    const int ascent = QFontMetrics(p.font()).ascent();
    p.setPen(m_fontColour);
    for (int i = g.LeftBar; i < g.EndBar; ++i)
        if (x.At(i) == 1)
            p.drawText(g.BarX(i), g.ValueY(price.At(i)) + ascent, qtext);
    p.setPen(kWhite);
    return true;
}

} // namespace orv
