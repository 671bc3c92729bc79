/*
 * Renders one chart pane of a TGS into an image and reports its layout back through gs.Result.
 * Draw keys the costly part (title, panels, scale, axes, commands, extremes) on a hash of display
 * settings, program texts and sampled series values. On a match it copies the cached layer bytes;
 * otherwise DrawLayer redraws the layer. DrawLayer runs Layout first, which fills m_geo, and every
 * later step reads that geometry, with ComputeScale adding the value range. Header, cursor and
 * drawing objects are painted over the layer on every call, using a per-font cache of prepared
 * texts that SetFont empties.
 */
#include "formula/draw/tpanerenderer.h"

#include "core/textcodec.h"
#include "formula/draw/drawobjects.h"
#include "formula/draw/drawstyle.h"
#include "formula/formulatexts.h"
#include "formula/tgs.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace orv {

namespace {

constexpr double kNoValue = TGS::kNoValue;

std::function<QImage(const std::string &)> &IconSource()
{
    // Shared by every renderer; the default loads a PNG from the Qt resource tree under the icon's
    // name.
    static std::function<QImage(const std::string &)> source = [](const std::string &name) {
        return QImage(QStringLiteral(":/orv/icons/%1.png").arg(QString::fromStdString(name)));
    };
    return source;
}

QString FromGbk(const std::string &gbk)
{
    return QString::fromStdString(GbkToUtf8(gbk));
}

std::string Upper(std::string s)
{
    for (char &ch : s)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

uint64_t Mix(uint64_t h, uint64_t v)
{
    // A hash-combine step: the constant and the shifts spread v's bits so that inputs given in
    // another order give different results.
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

uint64_t HashText(uint64_t h, const std::string &s)
{
    return Mix(h, std::hash<std::string>{}(s));
}

uint64_t HashDouble(uint64_t h, double v)
{
    uint64_t bits;
    // Hashes the bit pattern, so 0.0 and -0.0 count as different states.
    std::memcpy(&bits, &v, sizeof bits);
    return Mix(h, bits);
}

} // namespace

void TPaneRenderer::SetIconSource(std::function<QImage(const std::string &)> source)
{
    // Replaces the loader for all renderers at once, since the source is a single static.
    IconSource() = std::move(source);
}

QImage TPaneRenderer::Icon(const std::string &name)
{
    // An empty function gives a null image instead of being called.
    return IconSource() ? IconSource()(name) : QImage();
}

bool TPaneRenderer::CacheKey::operator==(const CacheKey &o) const
{
    // Pitch is compared exactly, so any change of zoom rebuilds the layer.
    return w == o.w && h == o.h && leftBar == o.leftBar && bars == o.bars && pitch == o.pitch &&
           state == o.state;
}

TPaneRenderer::CacheKey TPaneRenderer::KeyOf(const TGS &gs, const QImage &pane, int leftBar,
                                             double pitch) const
{
    CacheKey key;
    key.w = pane.width();
    key.h = pane.height();
    key.leftBar = leftBar;
    key.pitch = pitch;
    key.bars = gs.BarCount();
    uint64_t h = 0;
    const TPaneDisplay &d = gs.Display;
    // Pane kind, period and the two colours are packed into one word before mixing.
    h = Mix(h, uint64_t(d.KStyle) | uint64_t(d.ZhouQi) << 4 | uint64_t(d.LineColor) << 8 |
                   uint64_t(d.Color) << 32);
    const bool flags[] = {d.ShowBar3d, d.ShowHighLow,   d.FsAll,        d.FsFull,        d.ShowTop,
                          d.ShowLeft,  d.ShowRight,     d.ShowBottom,   d.ShowCurWindow, d.High,
                          d.PricePane, d.CurrentWindow, d.ChartFocused, gs.FsMode};
    // Each flag becomes one bit in list order, so all fourteen flags fit in one word.
    uint64_t bits = 0;
    for (bool f : flags)
        bits = bits << 1 | uint64_t(f);
    h = Mix(h, bits);
    // DrawK + 1 maps -1 to 0, so the field stays non-negative.
    h = Mix(h, uint64_t(d.Digits) << 8 | uint64_t(gs.DrawK + 1) << 4 | uint64_t(gs.QuanStyle));
    h = HashDouble(h, gs.PrevClose);
    for (const std::string &c : gs.DrawCommands)
        h = HashText(h, c);
    for (const std::string &c : gs.Constants)
        h = HashText(h, c);
    h = HashText(h, gs.SourceText);
    h = HashText(h, gs.TechName);
    h = HashText(h, gs.SymbolName);
    h = HashText(h, gs.SymbolLabel);
    h = HashText(h, gs.PeriodText);
    h = Mix(h, uint64_t(gs.ComputedSeries.Size()));
    // A live tick changes the last bar; a new bar changes the count.
    const TSeriesList &src = gs.SourceSeries();
    // Only the last value and the value at leftBar of each source series enter the key; changes to
    // other bars leave the key equal.
    for (int i = 0; i < src.Size(); ++i) {
        const Tbian *s = src.At(i);
        if (s->Count() > 0)
            h = HashDouble(h, s->At(s->Count() - 1));
        if (leftBar >= 0 && leftBar < s->Count())
            h = HashDouble(h, s->At(leftBar));
    }
    key.state = h;
    return key;
}

bool TPaneRenderer::Draw(TGS &gs, QImage &pane, int leftBar, int cursorMode, int cursorArg,
                         double pitch)
{
    // A default font is set on first use, so text metrics and the static-text cache exist before
    // any layout.
    if (!m_fontSet) {
        QFont font;
        font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
        font.setPointSize(9);
        SetFont(font);
    }
    // Cleared first so that it reads false even when the pane is rejected below.
    gs.Result.ObjectUnderMouse = false;
    if (pane.isNull() || pane.width() <= 0 || pane.height() <= 0)
        return false;

    const CacheKey key = KeyOf(gs, pane, leftBar, pitch);
    // The layer is copied as raw bytes, so size, format and row stride must all match the pane.
    const bool sameLayout = m_layer.size() == pane.size() && m_layer.format() == pane.format() &&
                            m_layer.bytesPerLine() == pane.bytesPerLine();
    if (m_layerValid && key == m_key && sameLayout) {
        // On a hit, m_full keeps the value from the draw that built the layer.
        std::memcpy(pane.bits(), m_layer.constBits(), size_t(pane.sizeInBytes()));
    } else {
        m_full = DrawLayer(gs, pane, leftBar, pitch);
        // The layer is kept only while a cursor can move over it; without one a mouse move
        // does not repaint, and the copy would be pure cost.
        m_layerValid = gs.Display.ShowCursor || cursorMode == -2;
        if (m_layerValid) {
            if (!sameLayout)
                m_layer = QImage(pane.size(), pane.format());
            std::memcpy(m_layer.bits(), pane.constBits(), size_t(pane.sizeInBytes()));
            // Taken after drawing: the K-line command the layer may have put first is in it.
            m_key = KeyOf(gs, pane, leftBar, pitch);
        }
    }
    // Published on hits too, so the result always describes the geometry of the pixels now in the
    // pane.
    PublishResult(gs);

    // Header, cursor and objects change with the mouse; they go over the cached layer.
    QPainter p(&pane);
    p.setFont(m_font);
    // Reset before the overlay, so a pane without a full layer reports no cursor position.
    gs.Result.CursorBar = -1;
    gs.Result.CursorValue = float(kNoValue);
    if (m_full) {
        DrawHeader(gs, p, HeaderBar(gs, cursorMode, cursorArg));
        DrawCursor(gs, p, cursorMode, cursorArg);
        // DrawObjects expects the painter to carry the pane's font, which the header and cursor
        // drawing may have changed.
        p.setFont(m_font);
        DrawObjects(p, m_geo, gs.Lines);
    }
    gs.Result.Full = m_full;
    return m_full;
}

void TPaneRenderer::SetFont(const QFont &font)
{
    m_font = font;
    m_fontSet = true;
    // Big and small fonts derive from the new font, while the axis font has its own families.
    // Every prepared text and the cached layer were made with the old fonts, so both are dropped.
    m_bigFont = font;
    m_bigFont.setPointSize(12);
    m_smallFont = font;
    m_smallFont.setPointSize(7);
    m_axisFont = QFont();
    m_axisFont.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    m_axisFont.setPointSize(8);
    m_textHeight = QFontMetrics(font).height();
    m_texts.clear();
    m_layerValid = false;
}

const QStaticText &TPaneRenderer::StaticText(FontId font, const QString &text)
{
    QString key;
    key.reserve(text.size() + 1);
    // A one-character font tag keeps the same text in different fonts apart.
    key += QChar(u'0' + int(font));
    key += text;
    auto it = m_texts.find(key);
    if (it != m_texts.end())
        return *it;
    // Past 2000 entries, the cache is emptied whole rather than trimmed.
    if (m_texts.size() > 2000)
        m_texts.clear();
    QStaticText st(text);
    st.setTextFormat(Qt::PlainText);
    const QFont *f = font == FontId::Axis    ? &m_axisFont
                     : font == FontId::Small ? &m_smallFont
                     : font == FontId::Big   ? &m_bigFont
                                             : &m_font;
    st.prepare(QTransform(), *f);
    return *m_texts.insert(key, st);
}

int TPaneRenderer::TextAt(QPainter &p, FontId font, int x, int y, const QString &text)
{
    const QStaticText &st = StaticText(font, text);
    p.drawStaticText(x, y, st);
    // The width is rounded up so callers can place the next text right after it.
    return int(std::ceil(st.size().width()));
}

void TPaneRenderer::PublishResult(TGS &gs) const
{
    const TPaneGeometry &g = m_geo;
    TPaneResult &r = gs.Result;
    r.Pitch = float(g.Pitch);
    r.FirstBar = g.LeftBar;
    r.EndBar = g.EndBar;
    // Plot edges are offset by the display origin, unlike m_geo, which is in pane pixels.
    r.PlotLeft = gs.Display.OriginX + g.Left;
    r.PlotTop = gs.Display.OriginY + g.Top;
    r.PlotRight = gs.Display.OriginX + g.Right;
    r.PlotBottom = gs.Display.OriginY + g.Bottom;
    // Without a scale, ScaleMax and ScaleMin keep their earlier values.
    if (g.Scaled) {
        r.ScaleMax = float(g.Max);
        r.ScaleMin = float(g.Min);
    }
}

void TPaneRenderer::Layout(TGS &gs, int w, int h, int leftBar, double pitch)
{
    const TPaneDisplay &d = gs.Display;
    TPaneGeometry &g = m_geo;
    g = TPaneGeometry();
    g.Width = w;
    g.Height = h;
    g.TextHeight = m_textHeight;
    const int th = g.TextHeight;
    // With th = 14 the top margin is 16 when the title row is shown and 8 otherwise; the bottom
    // margin is a fixed 18 when the bottom row is shown.
    g.TopMargin = d.ShowTop ? th + 2 : (th + 2) / 2;
    g.BottomMargin = d.ShowBottom ? 18 : (th + 2) / 2;
    g.LeftMargin = d.ShowLeft ? 55 : 0;
    g.RightMargin = d.ShowRight ? 55 : 0;
    g.Left = g.LeftMargin;
    g.Top = g.TopMargin;
    g.Right = w - g.RightMargin;
    g.Bottom = h - g.BottomMargin;
    g.PlotW = std::max(0, g.Right - g.Left);
    g.PlotH = std::max(0, g.Bottom - g.Top);
    const int bars = gs.BarCount();
    // FsMode always starts at bar 0 and spreads 240 slots over the plot, so PlotW = 480 gives
    // pitch 2; with FsFull, the bars present share the whole width instead.
    if (gs.FsMode) {
        leftBar = 0;
        pitch = g.PlotW / 240.0;
        if (d.FsFull && bars > 0)
            pitch = double(g.PlotW) / bars;
    }
    // Written as !(pitch > 0) so that NaN is caught too, since it fails every comparison.
    if (!(pitch > 0))
        pitch = 1;
    g.Pitch = pitch;
    g.LeftBar = std::max(0, leftBar);
    // FsMode always counts 240 visible slots; otherwise as many whole pitches as fit, e.g. PlotW
    // 500 at pitch 6 gives 83.
    g.Visible = gs.FsMode ? 240 : int(std::trunc(g.PlotW / pitch));
    g.EndBar = std::min(g.LeftBar + g.Visible, bars);
    // The body width leaves a gap that grows with pitch: pitch 10 gives 8, pitch 3 gives 2, pitch
    // 2 gives 2, and a pitch below 1 gives 0.
    int e = int(pitch);
    if (pitch > 2)
        e -= 1;
    if (pitch > 8)
        e -= 1;
    g.BodyWidth = std::max(e, 0);
}

bool TPaneRenderer::DrawLayer(TGS &gs, QImage &pane, int leftBar, double pitch)
{
    QPainter p(&pane);
    p.setFont(m_font);
    Layout(gs, pane.width(), pane.height(), leftBar, pitch);
    const TPaneGeometry &g = m_geo;
    m_header.clear();

    DrawTitle(gs, p);
    DrawAxisPanels(gs, p);
    // Title and side panels are drawn even when the pane is too short or has no bars; the result
    // is then not full, so Draw paints no overlay.
    if (g.Height < g.TopMargin + g.BottomMargin + 5 || gs.BarCount() <= 0)
        return false;
    if (!ComputeScale(gs))
        return false;
    // The value axis is left out in FsMode.
    if (!gs.FsMode)
        DrawValueAxis(gs, p);
    EnsureKLine(gs, p);
    DrawLastClose(gs, p);
    DrawCommands(gs, p, pane);
    DrawLocalExtremes(gs, p);
    DrawDateAxis(gs, p);
    return true;
}

void TPaneRenderer::DrawTitle(TGS &gs, QPainter &p)
{
    const TPaneDisplay &d = gs.Display;
    m_titleWidth = 0;
    if (!d.ShowTop)
        return;
    // SymbolLabel stands in when there is no symbol name. Period, adjustment suffix and technique
    // name are added only outside FsMode, the suffixes converted to GBK to match the other parts
    // before the whole title is decoded once.
    std::string title = gs.SymbolName.empty() ? gs.SymbolLabel : gs.SymbolName;
    if (!gs.FsMode) {
        if (!gs.PeriodText.empty()) {
            title += "(" + gs.PeriodText;
            if (gs.QuanStyle == TQuanStyle::qsBack)
                title += Utf8ToGbk(".后复权");
            else if (gs.QuanStyle == TQuanStyle::qsBefore)
                title += Utf8ToGbk(".前复权");
            title += ")";
        }
        if (!gs.TechName.empty())
            title += " " + Upper(gs.TechName) + " ";
    }
    const QString text = FromGbk(title);
    const QStaticText &st = StaticText(FontId::Pane, text);
    // m_titleWidth stays 0 when no title is shown.
    m_titleWidth = int(std::ceil(st.size().width()));
    const QColor bg = PaneColor(d.Color);
    const int x = m_geo.LeftMargin + 2;
    // Only the focused price pane gets a filled box behind its title.
    if (d.PricePane && d.ChartFocused)
        p.fillRect(QRect(x, 2, m_titleWidth, m_textHeight), QColor(64, 0, 128));
    // The inverse of the background keeps the title readable on any pane colour.
    p.setPen(InverseColor(bg));
    p.drawStaticText(x, 2, st);
}

void TPaneRenderer::DrawAxisPanels(TGS &gs, QPainter &p)
{
    const TPaneDisplay &d = gs.Display;
    const TPaneGeometry &g = m_geo;
    QRect panel;
    // Only one panel is drawn; the left one wins when both sides are shown.
    if (d.ShowLeft)
        panel = QRect(0, 0, g.LeftMargin, g.Height);
    else if (d.ShowRight)
        panel = QRect(g.Right, 0, g.RightMargin, g.Height);
    else
        return;
    const QColor bg = PaneColor(d.Color);
    // Each channel is shifted by 60 with wrap-around: a black pane gets (60, 60, 60), and a
    // channel of 220 becomes 24.
    const QColor fill((bg.red() + 60) % 256, (bg.green() + 60) % 256, (bg.blue() + 60) % 256);
    p.fillRect(panel, fill);
    p.setPen(PaneColor(d.LineColor));
    p.setBrush(Qt::NoBrush);
    // Shrunk by one pixel so the outline falls inside the panel.
    p.drawRect(panel.adjusted(0, 0, -1, -1));
}

bool TPaneRenderer::ComputeScale(TGS &gs)
{
    TPaneGeometry &g = m_geo;
    ParseCommands(gs);
    std::vector<const Tbian *> &series = m_scaleSeries;
    series.clear();
    bool stick = false;
    // Adds a resolved series to the scale. When report is set and the name is neither a series nor
    // a number, a message is shown instead.
    auto add = [&](const std::string &name, bool report) {
        if (Tbian *s = gs.ResolveSeries(name)) {
            series.push_back(s);
            return;
        }
        double v;
        if (!report || gs.ResolveNumber(name, v))
            return;
        // Once per program and name: the pane is redrawn on every tick, and a message box
        // each time would make the chart unusable.
        if (m_reportedProgram != gs.SourceText) {
            m_reportedProgram = gs.SourceText;
            m_reportedNames.clear();
        }
        if (std::find(m_reportedNames.begin(), m_reportedNames.end(), name) !=
            m_reportedNames.end())
            return;
        m_reportedNames.push_back(name);
        gs.ShowMessage(Utf8ToGbk("变量名: ") + name + " " + Text(FText::NotDefined));
    };
    for (const ParsedCommand &c : m_commands) {
        // Any stick command later pulls a positive minimum down to 0.
        if (c.kind == DrawKind::VolStick || c.style.find("stick,") != std::string::npos)
            stick = true;
        if (c.args.empty())
            continue;
        // Which arguments enter the scale depends on the command: the first two for StickLine, the
        // first four for KLine, the second for PolyLine, Icon and Text (only these report unknown
        // names), and the first for the rest.
        if (c.kind == DrawKind::StickLine) {
            for (size_t i = 0; i < 2 && i < c.args.size(); ++i)
                add(c.args[i], false);
        } else if (c.kind == DrawKind::KLine) {
            for (size_t i = 0; i < 4 && i < c.args.size(); ++i)
                add(c.args[i], false);
        } else if (c.kind == DrawKind::PolyLine || c.kind == DrawKind::Icon ||
                   c.kind == DrawKind::Text) {
            if (c.args.size() > 1)
                add(c.args[1], true);
        } else {
            add(c.args[0], false);
        }
    }
    // When K-lines apply outside FsMode, the four price series also join the scale.
    m_kLines = KLinesApply(gs);
    if (m_kLines && !gs.FsMode)
        for (const char *name : {"open", "close", "high", "low"})
            add(name, false);
    if (series.empty())
        return false;

    // The starting extremes are inverted, so the first valid value sets both.
    double max = -1e10, min = 1e10;
    const TPaneDisplay &d = gs.Display;
    // With FsAll, the FsMode price pane starts its range at the previous close, so that level
    // always lies on the scale.
    if (d.FsAll && gs.PrevClose != kNoValue && gs.FsMode && d.PricePane)
        max = min = gs.PrevClose;
    for (const Tbian *s : series) {
        const double *v = s->Data();
        const int end = std::min(g.EndBar, s->Count());
        for (int i = g.LeftBar; i < end; ++i) {
            // No-value marks are skipped, and the loop stays within both the visible bars and the
            // series' own length.
            if (v[i] == kNoValue)
                continue;
            max = std::max(max, v[i]);
            min = std::min(min, v[i]);
        }
    }
    if (stick && min > 0)
        min = 0;
    // The padding is multiplicative: the FsMode price pane lowers the minimum by 0.5%, and every
    // pane scales the maximum by 1.005, which moves a negative maximum further down.
    if (gs.FsMode && d.PricePane)
        min *= 0.995;
    max *= 1.005;
    // Values within 0.0001 of zero snap: the maximum becomes 0 and the minimum -0.001, so an
    // all-zero series still gets a range of 0.001.
    if (std::trunc(max * 10000) == 0)
        max = 0;
    if (std::trunc(min * 10000) == 0)
        min = -0.001;
    g.Max = max;
    g.Min = min;
    // K is rows per value unit, e.g. PlotH 200 over 10..12 gives K = 100. Equal bounds leave K at
    // 0, for which ValueAt returns Max.
    g.K = max != min ? g.PlotH / (max - min) : 0;
    g.Scaled = true;
    m_digits = gs.Display.Digits;
    ChooseAxisFormat();
    return true;
}

bool TPaneRenderer::KLinesApply(const TGS &gs) const
{
    // DrawK 1 forces K-lines, while -1 applies them only to a price pane outside FsMode.
    return gs.DrawK == 1 || (gs.DrawK == -1 && gs.Display.PricePane && !gs.FsMode);
}

} // namespace orv
