// The pane's value and date axes, last-close marker and local extreme labels.
#include "formula/draw/drawstyle.h"
#include "formula/draw/tpanerenderer.h"
#include "formula/tgs.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace orv {

namespace {

// Light grey pen for the value-axis labels, the multiplier badge text and the date labels.
const QColor kButtonFace(240, 240, 240);

} // namespace

// Derives g.Multiplier and g.AxisFormat from the integer digits of g.Max alone. For example, Max
// 123456789.4 prints as "123456789", which is 9 digits, so the multiplier is 100 and the format is
// "%7.0f"; the labels then show the value divided by 100. Must run after the scale is known, since
// it reads Max, Min and PlotH.
void TPaneRenderer::ChooseAxisFormat()
{
    TPaneGeometry &g = m_geo;
    // 512 bytes holds "%.0f" of any finite double, which can run to over 300 digits.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.0f", g.Max);
    const int len = int(std::strlen(buf));
    g.Multiplier = 1;
    // Beyond 12 integer digits no multiplier is tried; the labels fall back to a fixed two
    // decimals.
    if (len > 12) {
        g.AxisFormat = "%8.2f";
        return;
    }
    int width = len, decimals = 0;
    // With 8 to 12 digits, 10^(len-7) brings the scaled label back to 7 integer digits; with 6 or
    // 7 digits, no decimals fit.
    if (len > 7) {
        int u = 1;
        for (int i = 0; i < len - 7; ++i)
            u *= 10;
        g.Multiplier = u;
        width = 7;
    } else if (len >= 6) {
        width = 7;
    } else {
        decimals = std::min(7 - len, 2);
        // Two decimals suit stock prices but print every row of a currency pair (1.2xxxx) or
        // of a small oscillator (0.00x) alike; take the product's digits and enough decimals
        // to tell the major rows apart, within the same 7 characters.
        int want = std::max(decimals, m_digits);
        // MajorDivisions never returns less than 1; the extra max only guards the division.
        const double step = (g.Max - g.Min) / std::max(1, MajorDivisions());
        // Two significant digits of the row step: an oscillator of a currency pair reads
        // -0.0012, not -0.001.
        if (step > 0 && step < 1)
            want = std::max(want, int(std::ceil(-std::log10(step))) + 1);
        // Worked example: a step of 0.0012 gives ceil(2.92) + 1 = 4 wanted decimals. The cap of 7
        // - len keeps integer digits plus decimals within 7, so Max 1.25 allows at most 6
        // decimals.
        decimals = std::min(7 - len, want);
    }
    g.AxisFormat = "%" + std::to_string(width) + "." + std::to_string(decimals) + "f";
}

// Uses one major row per 35 pixels of plot height, so PlotH 280 gives 8 rows. A plot under 35
// pixels uses a row per text height plus 8, capped at 8; PlotH 30 with TextHeight 12 gives 30 / 20
// + 1 = 2. The result is never below 1.
int TPaneRenderer::MajorDivisions() const
{
    const TPaneGeometry &g = m_geo;
    int m = g.PlotH / 35;
    if (m == 0)
        m = std::min(8, g.PlotH / (g.TextHeight + 8) + 1);
    return std::max(m, 1);
}

QString TPaneRenderer::AxisText(double v) const
{
    char buf[512];
    // AxisFormat comes from ChooseAxisFormat and expects a single double argument.
    std::snprintf(buf, sizeof buf, m_geo.AxisFormat.c_str(), v);
    // A small negative value that rounds to zero is shown as zero, not "-0.000".
    char *minus = std::strchr(buf, '-');
    // The check sees no non-zero digit, as in "-0.000", so a space replaces the minus and the
    // label keeps its width.
    if (minus && !std::strpbrk(buf, "123456789"))
        *minus = ' ';
    return QString::fromLatin1(buf);
}

// Draws the plot's top, left and right borders in the line colour. Ticks go on the right edge: a
// major 8-pixel tick at each of the m + 1 rows and four 4-pixel minor ticks in each gap. Labels
// are drawn in the axis font, and the pane font is restored at the end.
void TPaneRenderer::DrawValueAxis(TGS &gs, QPainter &p)
{
    const TPaneDisplay &d = gs.Display;
    const TPaneGeometry &g = m_geo;
    p.setPen(PaneColor(d.LineColor));
    p.drawLine(g.Left, g.Top, g.Right, g.Top);
    p.drawLine(g.Left, g.Top, g.Left, g.Bottom);
    p.drawLine(g.Right, g.Top, g.Right, g.Bottom);

    const int m = MajorDivisions();
    const double s = double(g.PlotH) / m;
    m_lines.clear();
    for (int j = 0; j <= m; ++j) {
        // Truncation here and in the label loop is the same, so each label sits on its tick. With
        // PlotH 280 and m 8, s is 35, and the minor ticks fall 7, 14, 21 and 28 pixels below each
        // major one.
        const int y = g.Top + int(std::trunc(j * s));
        m_lines.emplace_back(g.Right, y, g.Right + 8, y);
        if (j < m)
            for (int q = 1; q < 5; ++q) {
                const int yq = y + int(std::trunc(s * q / 5));
                m_lines.emplace_back(g.Right, yq, g.Right + 4, yq);
            }
    }
    p.drawLines(m_lines.data(), int(m_lines.size()));

    const QFont &axisFont = m_axisFont;
    p.setFont(axisFont);
    const QFontMetrics fm(axisFont);
    p.setPen(kButtonFace);
    for (int j = 0; j <= m; ++j) {
        const int y = g.Top + int(std::trunc(j * s));
        // The end rows take Max and Min exactly, so rounding in j * s / K cannot shift them. K
        // converts pixels back to value units.
        double v = j == 0 ? g.Max : (j == m ? g.Min : g.Max - j * s / g.K);
        // Signed: an oscillator's rows below zero must not read like the rows above it.
        const QString text = AxisText(v / g.Multiplier);
        // The label's top sits 6 pixels above its row, held inside the pane for the top row.
        const int ty = std::max(0, y - 6);
        const QStaticText &st = StaticText(FontId::Axis, text);
        // Left labels are right-aligned 2 pixels inside the left margin.
        if (d.ShowLeft)
            p.drawStaticText(g.LeftMargin - 2 - int(std::ceil(st.size().width())), ty, st);
        if (d.ShowRight)
            p.drawStaticText(g.Right + 6, ty, st);
    }
    // Shows the multiplier in the bottom-left corner of the plot. Multipliers above 9999 are
    // written in units of 万 (ten thousand), so 100000 reads "×10万".
    if (g.Multiplier > 1) {
        const QString text = g.Multiplier > 9999 ? QStringLiteral("×%1万").arg(g.Multiplier / 10000)
                                                 : QStringLiteral("×%1").arg(g.Multiplier);
        const QRect box(g.Left + 1, g.Bottom - fm.height() - 3, fm.horizontalAdvance(text) + 6,
                        fm.height() + 2);
        p.fillRect(box, PaneColor(d.Color));
        p.setPen(QColor(255, 0, 0));
        p.drawRect(box);
        p.setPen(kButtonFace);
        p.drawText(box, Qt::AlignCenter, text);
    }
    p.setFont(m_font);
}

// Marks the close of the last bar drawn (EndBar - 1) with a blue line across the plot and blue
// value boxes in the shown margins. This is done only in price panes, and only when that close
// lies within [Min, Max].
void TPaneRenderer::DrawLastClose(TGS &gs, QPainter &p)
{
    const TPaneDisplay &d = gs.Display;
    const TPaneGeometry &g = m_geo;
    const Tbian *close = gs.FindSeries("close");
    if (!d.PricePane || !close || g.EndBar <= 0)
        return;
    const double v = close->At(g.EndBar - 1);
    if (v < g.Min || v > g.Max)
        return;
    const int y = g.ValueY(v);
    const QColor blue(0, 0, 255);
    p.setPen(blue);
    p.drawLine(g.Left, y, g.Right, y);
    const QFontMetrics fm(p.font());
    const QString text = AxisText(v / g.Multiplier);
    const int th = g.TextHeight;
    // Keeps the box centre between Top + 7 and Height - th + 4, so the box stays inside the pane.
    // The inner max keeps clamp's low bound from exceeding its high bound in a very short pane.
    const int ly = std::clamp(y, g.Top + 7, std::max(g.Top + 7, g.Height - th + 4));
    const int boxH = fm.height();
    if (d.ShowLeft) {
        const QRect box(1, ly - boxH / 2, g.LeftMargin - 2, boxH);
        p.fillRect(box, blue);
        p.setPen(QColor(255, 255, 255));
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
    }
    if (d.ShowRight) {
        const QRect box(g.Right + 1, ly - boxH / 2, g.RightMargin - 2, boxH);
        p.fillRect(box, blue);
        p.setPen(QColor(255, 255, 255));
        // The right box text is inset 4 pixels from the plot edge.
        p.drawText(box.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

// Labels each visible bar whose high, or else whose low, is the extreme of the bars within reach
// on both sides, clipped to the visible range. This happens only in K-line panes outside FsMode
// with ShowHighLow on. Without high and low series, close serves as both.
void TPaneRenderer::DrawLocalExtremes(TGS &gs, QPainter &p)
{
    const TPaneGeometry &g = m_geo;
    if (!gs.Display.ShowHighLow || gs.FsMode || !m_kLines || g.EndBar <= g.LeftBar)
        return;
    const Tbian *high = gs.FindSeries("high");
    const Tbian *low = gs.FindSeries("low");
    const Tbian *close = gs.FindSeries("close");
    if (!high || !low) {
        if (!close)
            return;
        high = low = close;
    }
    const int n = g.EndBar - g.LeftBar;
    // Reach grows with the visible count, so 300 bars give 15 on each side and small views keep at
    // least 10.
    const int reach = std::max(10, n / 20);
    p.setFont(m_bigFont);
    const int tht = QFontMetrics(m_bigFont).height();
    const QColor up(255, 128, 0), down(0, 128, 0), joint(255, 255, 0);
    for (int i = g.LeftBar; i < g.EndBar; ++i) {
        const int from = std::max(g.LeftBar, i - reach), to = std::min(g.EndBar - 1, i + reach);
        bool isHigh = true, isLow = true;
        const double hv = high->At(i), lv = low->At(i);
        // Stops scanning once the bar can be neither extreme.
        for (int j = from; j <= to && (isHigh || isLow); ++j) {
            if (j == i)
                continue;
            // The first of equal extremes takes the label.
            if (j < i ? high->At(j) >= hv : high->At(j) > hv)
                isHigh = false;
            if (j < i ? low->At(j) <= lv : low->At(j) < lv)
                isLow = false;
        }
        if (!isHigh && !isLow)
            continue;
        const double v = isHigh ? hv : lv;
        char buf[64];
        // Decimals come from the product's digits, held between 2 and 8.
        std::snprintf(buf, sizeof buf, "%.*f", std::clamp(m_digits, 2, 8), v);
        const QStaticText &st = StaticText(FontId::Big, QString::fromLatin1(buf));
        const int tw = int(std::ceil(st.size().width())) + 2;
        const int px = g.StickX(i), py = g.ValueY(v);
        int x = px - tw / 2;
        int y = isHigh ? py - tht - 2 : py + 2;
        bool pushed = false;
        // A label that would leave the plot is moved inside it and shifted right of its bar. A
        // yellow line then joins it to the price point.
        if (y < g.Top + 1) {
            y = g.Top + 1;
            pushed = true;
        }
        if (y + tht > g.Bottom - 1) {
            y = g.Bottom - 1 - tht;
            pushed = true;
        }
        if (pushed)
            x = px + 6;
        // The inner max keeps the clamp valid when the label is wider than the plot.
        x = std::clamp(x, g.Left + 1, std::max(g.Left + 1, g.Right - tw - 1));
        if (pushed) {
            p.setPen(joint);
            p.drawLine(px, py, x, y + tht / 2);
        }
        const QRect box(x, y, tw, tht);
        // The white box hides whatever lies under the label.
        p.fillRect(box, QColor(255, 255, 255));
        p.setPen(isHigh ? up : down);
        p.drawStaticText(x + 1, y, st);
    }
    p.setFont(m_font);
}

// Draws the bottom border, tick marks and bar labels, and records their boxes for DateLabels and
// DateTicks. Both lists are cleared first, so a pane without an axis reports none.
void TPaneRenderer::DrawDateAxis(TGS &gs, QPainter &p)
{
    const TPaneDisplay &d = gs.Display;
    const TPaneGeometry &g = m_geo;
    m_dateLabels.clear();
    m_dateTicks.clear();
    const Tbian *date = gs.FindSeries("date");
    if (gs.FsMode || !d.ShowBottom || !date)
        return;
    const Tbian *time = gs.FindSeries("time");
    p.setPen(PaneColor(d.LineColor));
    p.drawLine(g.Left, g.Bottom, g.Right, g.Bottom);
    p.setFont(m_smallFont);
    // Day and week periods show year.month.day and monthly ones year.month, split from the date by
    // /10000, /100 % 100 and % 100. Other periods show day/month plus the hhmm time field as
    // hh:mm, with 0 when there is no time series.
    const bool days = d.ZhouQi == TWeekStyle::wsDay || d.ZhouQi == TWeekStyle::wsWeek;
    const bool months = d.ZhouQi == TWeekStyle::wsMonth;
    auto label = [&](int i) {
        const int dt = int(date->At(i));
        char buf[64];
        if (days)
            std::snprintf(buf, sizeof buf, "%d.%.2d.%.2d", dt / 10000, dt / 100 % 100, dt % 100);
        else if (months)
            std::snprintf(buf, sizeof buf, "%d.%.2d", dt / 10000, dt / 100 % 100);
        else {
            const int tm = time ? int(time->At(i)) : 0;
            std::snprintf(buf, sizeof buf, "%d/%d %.2d:%.2d", dt % 100, dt / 100 % 100, tm / 100,
                          tm % 100);
        }
        return QString::fromLatin1(buf);
    };
    // One label every `step` bars, step a power of two wide enough for the widest label of
    // this period: the spacing is the same along the whole axis and at every zoom, and labels
    // stay on the same bars while the chart scrolls.
    const QFontMetrics fm(m_smallFont);
    // Each label is measured with 8s at full length, so the width is that of the longest label of
    // the period.
    const QString widest = days     ? QStringLiteral("8888.88.88")
                           : months ? QStringLiteral("8888.88")
                                    : QStringLiteral("88/88 88:88");
    const int labelW = fm.horizontalAdvance(widest);
    const int gap = 8;
    int step = 1;
    // For example, a labelW of 60, a gap of 8 and a pitch of 5 need step * 5 >= 68, which gives
    // 16. The 1 << 20 cap ends the loop when the pitch is zero.
    while (step < (1 << 20) && step * g.Pitch < labelW + gap)
        step *= 2;
    // Ticks end above the labels' top, so none runs through a label.
    const int tickEnd = g.Bottom + 3;
    const int labelTop = g.Bottom + 4;
    // Minor ticks are added halfway between labels when that spacing is at least 6 pixels. With a
    // step of 16 and a pitch of 5 there are ticks every 8 bars and labels every 16.
    const bool halfTicks = step >= 2 && (step / 2) * g.Pitch >= 6;
    const int tickStep = halfTicks ? step / 2 : step;
    // The first tick is LeftBar rounded up to a multiple of tickStep, so 37 with tickStep 8 starts
    // at 40. Because this uses the absolute bar index, labels stay on the same bars while
    // scrolling.
    for (int i = (g.LeftBar + tickStep - 1) / tickStep * tickStep; i < g.EndBar; i += tickStep) {
        const int x = g.BarX(i);
        const bool major = i % step == 0;
        m_dateTicks.emplace_back(x, g.Bottom, x, major ? tickEnd : g.Bottom + 2);
        if (!major)
            continue;
        const QString text = label(i);
        const QStaticText &st = StaticText(FontId::Small, text);
        const int width = int(std::ceil(st.size().width()));
        const int lx = x + 2;
        // A label that would run past the pane's right edge is dropped but its tick is kept.
        if (lx + width > g.Width)
            continue;
        p.setPen(kButtonFace);
        p.drawStaticText(lx, labelTop, st);
        m_dateLabels.emplace_back(lx, labelTop, width, int(std::ceil(st.size().height())));
    }
    // All ticks are drawn in one call after the loop, in the line colour.
    p.setPen(PaneColor(d.LineColor));
    p.drawLines(m_dateTicks.data(), int(m_dateTicks.size()));
    p.setFont(m_font);
}

} // namespace orv
