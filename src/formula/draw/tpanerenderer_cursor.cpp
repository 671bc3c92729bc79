// The pane's header values and cursor with its labels.
#include "core/textcodec.h"
#include "formula/draw/drawstyle.h"
#include "formula/draw/tpanerenderer.h"
#include "formula/tgs.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace orv {

namespace {

// Fill of the value boxes drawn at the cursor's height in the side margins.
const QColor kButtonFace(240, 240, 240);

QString FromGbk(const std::string &gbk)
{
    return QString::fromStdString(GbkToUtf8(gbk));
}

// The cast keeps bytes above 0x7F in the range std::toupper accepts.
std::string Upper(std::string s)
{
    for (char &ch : s)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

} // namespace

// Picks the bar whose values the header shows. Mode -2 means cursorArg is a bar index; otherwise
// it is an x pixel. Example: LeftBar 100, EndBar 150, keyboard bar 160 falls back to 149, the last
// visible bar.
int TPaneRenderer::HeaderBar(TGS &gs, int cursorMode, int cursorArg) const
{
    const TPaneGeometry &g = m_geo;
    // The keyboard cursor names its bar; the header follows it as it follows the cross-hair.
    if (cursorMode == -2) {
        if (cursorArg >= g.LeftBar && cursorArg < g.EndBar)
            return cursorArg;
    } else if (gs.Display.ShowCursor && cursorArg >= g.LeftMargin) {
        const int bar = g.BarAt(cursorArg, gs.FsMode);
        if (bar >= g.LeftBar && bar < g.EndBar)
            return bar;
    }
    return g.EndBar - 1;
}

// Entries are laid out left to right after the title; names that resolve to no series are skipped
// without taking space.
void TPaneRenderer::DrawHeader(TGS &gs, QPainter &p, int bar)
{
    const TPaneGeometry &g = m_geo;
    if (!gs.Display.ShowTop || m_header.empty())
        return;
    int x = g.LeftMargin + 2 + m_titleWidth;
    for (const HeaderEntry &e : m_header) {
        const Tbian *series = gs.ResolveSeries(e.name);
        if (!series)
            continue;
        const QString text = FromGbk(Upper(e.name)) + QLatin1Char(':') +
                             AxisText(series->At(bar) / g.Multiplier).trimmed();
        p.setPen(e.colour);
        // Advances by the width TextAt returns plus a 3-pixel gap; drawing stops once x reaches
        // the pane width.
        x += TextAt(p, FontId::Pane, x, 2, text) + 3;
        if (x >= g.Width)
            break;
    }
}

// With mode -2, cursorArg is a bar and the cursor is drawn even when ShowCursor is off. Otherwise
// cursorMode is the y pixel and cursorArg the x pixel.
void TPaneRenderer::DrawCursor(TGS &gs, QPainter &p, int cursorMode, int cursorArg)
{
    const TPaneDisplay &d = gs.Display;
    const TPaneGeometry &g = m_geo;
    const bool keyboard = cursorMode == -2;
    if (!d.ShowCursor && !keyboard)
        return;
    const int bars = gs.BarCount();
    int bar = -1, cx = -1;
    if (keyboard) {
        bar = cursorArg;
        cx = g.LineX(bar);
    } else if (cursorArg >= 0) {
        cx = cursorArg;
        // The std::max keeps the upper bound from falling below 0 when there are no bars, as
        // std::clamp needs lo <= hi.
        bar = std::clamp(g.BarAt(cursorArg, gs.FsMode), 0, std::max(0, bars - 1));
    }
    if (bar < 0 || bars <= 0)
        return;
    // Records the cursor bar in the result for code that reads it after drawing.
    gs.Result.CursorBar = bar;

    const QColor inverse = InverseColor(PaneColor(d.Color));
    const QFontMetrics fm(p.font());
    int cy = cursorMode;
    if (keyboard) {
        // A y of -1 fails the inside test below, so no horizontal line is drawn when there is no
        // close series or no price pane.
        cy = -1;
        if (d.PricePane)
            if (const Tbian *close = gs.FindSeries("close"))
                cy = g.ValueY(close->At(bar));
    }
    if (cy > g.Top && cy < g.Bottom) {
        p.setPen(inverse);
        p.drawLine(g.Left, cy, g.Right, cy);
        const double v = g.ValueAt(cy);
        gs.Result.CursorValue = float(v);
        const QString text = AxisText(v / g.Multiplier); // signed, like the axis rows
        const int bh = fm.height();
        auto box = [&](const QRect &r) {
            p.fillRect(r, kButtonFace);
            p.setPen(QColor(255, 255, 255));
            p.drawRect(r);
            p.setPen(QColor(0, 0, 0));
            p.drawText(r, Qt::AlignCenter, text);
        };
        if (d.ShowLeft)
            box(QRect(1, cy - bh / 2, g.LeftMargin - 3, bh));
        if (d.ShowRight)
            box(QRect(g.Right + 1, cy - bh / 2, g.RightMargin - 3, bh));
        // Percent distance from the previous close; a previous close near zero is skipped so the
        // division stays meaningful. Example: PrevClose 10, v 10.5 gives change 5, so the third
        // format is used and the label reads "5.000%".
        if (gs.FsMode && d.PricePane && d.ShowRight && std::fabs(gs.PrevClose) > 0.001) {
            const double change = std::fabs(v - gs.PrevClose) * 100 / gs.PrevClose;
            const bool inside = gs.PrevClose > g.Min && gs.PrevClose < g.Max;
            if (inside || change < 30) {
                char buf[64];
                const char *fmt = change > 100 ? "%.1f%%" : (change > 10 ? "%.2f%%" : "%.3f%%");
                std::snprintf(buf, sizeof buf, fmt, change);
                const QRect r(g.Right + 1, cy + bh / 2 + 1, g.RightMargin - 3, bh);
                p.fillRect(r, QColor(0, 0, 255));
                p.setPen(QColor(255, 0, 0));
                p.drawRect(r);
                // Red at or above the previous close, green below it.
                p.setPen(v >= gs.PrevClose ? QColor(255, 0, 0) : QColor(0, 255, 0));
                p.drawText(r, Qt::AlignCenter, QString::fromLatin1(buf));
            }
        }
    }
    // cx stays -1 when no x is known, so this also skips the vertical line in that case.
    if (cx > g.LeftMargin) {
        p.setPen(inverse);
        p.drawLine(cx, g.TopMargin, cx, g.Height);
    }
    // No time label when the bottom margin cannot hold a line of text plus its frame.
    if (g.BottomMargin < g.TextHeight + 2)
        return;
    QString text;
    char buf[64];
    if (gs.FsMode) {
        const int s = g.BarAt(cx, true);
        // Only intraday slots 0..240 have a clock time; any other slot draws no label.
        if (s < 0 || s >= 241)
            return;
        int hour = 0, minute = 0;
        IntradaySlotClock(s, hour, minute);
        std::snprintf(buf, sizeof buf, "%.02d:%.02d", hour, minute);
        text = QString::fromLatin1(buf);
        // The box width comes from a fixed sample, so it does not change as the digits change.
        const int half = fm.horizontalAdvance(QStringLiteral("88:88")) / 2 + 3;
        const QRect r(cx - half, g.Bottom + 1, 2 * half, g.BottomMargin - 2);
        p.fillRect(r, QColor(255, 255, 255));
        p.setPen(QColor(0, 0, 0));
        p.drawText(r, Qt::AlignCenter, text);
        return;
    }
    const Tbian *date = gs.FindSeries("date");
    const Tbian *time = gs.FindSeries("time");
    if (!date)
        return;
    std::snprintf(buf, sizeof buf, "%08d", int(date->At(bar)));
    text = QString::fromLatin1(buf);
    if (time) {
        const int tm = int(time->At(bar));
        // The time value holds HHMM, so 935 prints as " 09:35".
        std::snprintf(buf, sizeof buf, " %.02d:%.02d", tm / 100, tm % 100);
        text += QString::fromLatin1(buf);
    }
    const int tw = fm.horizontalAdvance(text) + 6;
    // Centres the label on the cursor but keeps it inside the plot; the std::max keeps the bounds
    // ordered when the label is wider than the plot.
    const int x = std::clamp(cx - tw / 2, g.Left, std::max(g.Left, g.Right - tw));
    const QRect r(x, g.Bottom + 1, tw, g.BottomMargin - 2);
    p.fillRect(r, QColor(255, 255, 255));
    p.setPen(QColor(0, 0, 0));
    p.drawText(r, Qt::AlignCenter, text);
}

} // namespace orv
