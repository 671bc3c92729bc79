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
    std::memcpy(&bits, &v, sizeof bits);
    return Mix(h, bits);
}

const QColor kButtonFace(240, 240, 240);

} // namespace

void TPaneRenderer::SetIconSource(std::function<QImage(const std::string &)> source)
{
    IconSource() = std::move(source);
}

QImage TPaneRenderer::Icon(const std::string &name)
{
    return IconSource() ? IconSource()(name) : QImage();
}

bool TPaneRenderer::CacheKey::operator==(const CacheKey &o) const
{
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
    h = Mix(h, uint64_t(d.KStyle) | uint64_t(d.ZhouQi) << 4 | uint64_t(d.LineColor) << 8 |
                   uint64_t(d.Color) << 32);
    const bool flags[] = {d.ShowBar3d, d.ShowHighLow,   d.FsAll,        d.FsFull,        d.ShowTop,
                          d.ShowLeft,  d.ShowRight,     d.ShowBottom,   d.ShowCurWindow, d.High,
                          d.PricePane, d.CurrentWindow, d.ChartFocused, gs.FsMode};
    uint64_t bits = 0;
    for (bool f : flags)
        bits = bits << 1 | uint64_t(f);
    h = Mix(h, bits);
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
    if (!m_fontSet) {
        QFont font;
        font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
        font.setPointSize(9);
        SetFont(font);
    }
    gs.Result.ObjectUnderMouse = false;
    if (pane.isNull() || pane.width() <= 0 || pane.height() <= 0)
        return false;

    const CacheKey key = KeyOf(gs, pane, leftBar, pitch);
    const bool sameLayout = m_layer.size() == pane.size() && m_layer.format() == pane.format() &&
                            m_layer.bytesPerLine() == pane.bytesPerLine();
    if (m_layerValid && key == m_key && sameLayout) {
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
    PublishResult(gs);

    // Header, cursor and objects change with the mouse; they go over the cached layer.
    QPainter p(&pane);
    p.setFont(m_font);
    gs.Result.CursorBar = -1;
    gs.Result.CursorValue = float(kNoValue);
    if (m_full) {
        DrawHeader(gs, p, HeaderBar(gs, cursorMode, cursorArg));
        DrawCursor(gs, p, cursorMode, cursorArg);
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
    key += QChar(u'0' + int(font));
    key += text;
    auto it = m_texts.find(key);
    if (it != m_texts.end())
        return *it;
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
    return int(std::ceil(st.size().width()));
}

void TPaneRenderer::PublishResult(TGS &gs) const
{
    const TPaneGeometry &g = m_geo;
    TPaneResult &r = gs.Result;
    r.Pitch = float(g.Pitch);
    r.FirstBar = g.LeftBar;
    r.EndBar = g.EndBar;
    r.PlotLeft = gs.Display.OriginX + g.Left;
    r.PlotTop = gs.Display.OriginY + g.Top;
    r.PlotRight = gs.Display.OriginX + g.Right;
    r.PlotBottom = gs.Display.OriginY + g.Bottom;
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
    if (gs.FsMode) {
        leftBar = 0;
        pitch = g.PlotW / 240.0;
        if (d.FsFull && bars > 0)
            pitch = double(g.PlotW) / bars;
    }
    if (!(pitch > 0))
        pitch = 1;
    g.Pitch = pitch;
    g.LeftBar = std::max(0, leftBar);
    g.Visible = gs.FsMode ? 240 : int(std::trunc(g.PlotW / pitch));
    g.EndBar = std::min(g.LeftBar + g.Visible, bars);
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
    if (g.Height < g.TopMargin + g.BottomMargin + 5 || gs.BarCount() <= 0)
        return false;
    if (!ComputeScale(gs))
        return false;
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
    m_titleWidth = int(std::ceil(st.size().width()));
    const QColor bg = PaneColor(d.Color);
    const int x = m_geo.LeftMargin + 2;
    if (d.PricePane && d.ChartFocused)
        p.fillRect(QRect(x, 2, m_titleWidth, m_textHeight), QColor(64, 0, 128));
    p.setPen(InverseColor(bg));
    p.drawStaticText(x, 2, st);
}

void TPaneRenderer::DrawAxisPanels(TGS &gs, QPainter &p)
{
    const TPaneDisplay &d = gs.Display;
    const TPaneGeometry &g = m_geo;
    QRect panel;
    if (d.ShowLeft)
        panel = QRect(0, 0, g.LeftMargin, g.Height);
    else if (d.ShowRight)
        panel = QRect(g.Right, 0, g.RightMargin, g.Height);
    else
        return;
    const QColor bg = PaneColor(d.Color);
    const QColor fill((bg.red() + 60) % 256, (bg.green() + 60) % 256, (bg.blue() + 60) % 256);
    p.fillRect(panel, fill);
    p.setPen(PaneColor(d.LineColor));
    p.setBrush(Qt::NoBrush);
    p.drawRect(panel.adjusted(0, 0, -1, -1));
}

bool TPaneRenderer::ComputeScale(TGS &gs)
{
    TPaneGeometry &g = m_geo;
    ParseCommands(gs);
    std::vector<const Tbian *> &series = m_scaleSeries;
    series.clear();
    bool stick = false;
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
        if (c.kind == "volstick" || c.style.find("stick,") != std::string::npos)
            stick = true;
        if (c.args.empty())
            continue;
        if (c.kind == "stickline") {
            for (size_t i = 0; i < 2 && i < c.args.size(); ++i)
                add(c.args[i], false);
        } else if (c.kind == "drawkline") {
            for (size_t i = 0; i < 4 && i < c.args.size(); ++i)
                add(c.args[i], false);
        } else if (c.kind == "ployline" || c.kind == "drawicon" || c.kind == "drawtext") {
            if (c.args.size() > 1)
                add(c.args[1], true);
        } else {
            add(c.args[0], false);
        }
    }
    m_kLines = KLinesApply(gs);
    if (m_kLines && !gs.FsMode)
        for (const char *name : {"open", "close", "high", "low"})
            add(name, false);
    if (series.empty())
        return false;

    double max = -1e10, min = 1e10;
    const TPaneDisplay &d = gs.Display;
    if (d.FsAll && gs.PrevClose != kNoValue && gs.FsMode && d.PricePane)
        max = min = gs.PrevClose;
    for (const Tbian *s : series) {
        const double *v = s->Data();
        const int end = std::min(g.EndBar, s->Count());
        for (int i = g.LeftBar; i < end; ++i) {
            if (v[i] == kNoValue)
                continue;
            max = std::max(max, v[i]);
            min = std::min(min, v[i]);
        }
    }
    if (stick && min > 0)
        min = 0;
    if (gs.FsMode && d.PricePane)
        min *= 0.995;
    max *= 1.005;
    if (std::trunc(max * 10000) == 0)
        max = 0;
    if (std::trunc(min * 10000) == 0)
        min = -0.001;
    g.Max = max;
    g.Min = min;
    g.K = max != min ? g.PlotH / (max - min) : 0;
    g.Scaled = true;
    m_digits = gs.Display.Digits;
    ChooseAxisFormat();
    return true;
}

bool TPaneRenderer::KLinesApply(const TGS &gs) const
{
    return gs.DrawK == 1 || (gs.DrawK == -1 && gs.Display.PricePane && !gs.FsMode);
}

void TPaneRenderer::ChooseAxisFormat()
{
    TPaneGeometry &g = m_geo;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.0f", g.Max);
    const int len = int(std::strlen(buf));
    g.Multiplier = 1;
    if (len > 12) {
        g.AxisFormat = "%8.2f";
        return;
    }
    int width = len, decimals = 0;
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
        const double step = (g.Max - g.Min) / std::max(1, MajorDivisions());
        if (step > 0 && step < 1)
            want = std::max(want, int(std::ceil(-std::log10(step))));
        decimals = std::min(7 - len, want);
    }
    g.AxisFormat = "%" + std::to_string(width) + "." + std::to_string(decimals) + "f";
}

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
    std::snprintf(buf, sizeof buf, m_geo.AxisFormat.c_str(), v);
    return QString::fromLatin1(buf);
}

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
        double v = j == 0 ? g.Max : (j == m ? g.Min : g.Max - j * s / g.K);
        const QString text = AxisText(std::fabs(v / g.Multiplier));
        const int ty = std::max(0, y - 6);
        const QStaticText &st = StaticText(FontId::Axis, text);
        if (d.ShowLeft)
            p.drawStaticText(g.LeftMargin - 2 - int(std::ceil(st.size().width())), ty, st);
        if (d.ShowRight)
            p.drawStaticText(g.Right + 6, ty, st);
    }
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
        p.drawText(box.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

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
    const int reach = std::max(10, n / 20);
    p.setFont(m_bigFont);
    const int tht = QFontMetrics(m_bigFont).height();
    const QColor up(255, 128, 0), down(0, 128, 0), joint(255, 255, 0);
    for (int i = g.LeftBar; i < g.EndBar; ++i) {
        const int from = std::max(g.LeftBar, i - reach), to = std::min(g.EndBar - 1, i + reach);
        bool isHigh = true, isLow = true;
        const double hv = high->At(i), lv = low->At(i);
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
        std::snprintf(buf, sizeof buf, "%.*f", std::clamp(m_digits, 2, 8), v);
        const QStaticText &st = StaticText(FontId::Big, QString::fromLatin1(buf));
        const int tw = int(std::ceil(st.size().width())) + 2;
        const int px = g.StickX(i), py = g.ValueY(v);
        int x = px - tw / 2;
        int y = isHigh ? py - tht - 2 : py + 2;
        bool pushed = false;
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
        x = std::clamp(x, g.Left + 1, std::max(g.Left + 1, g.Right - tw - 1));
        if (pushed) {
            p.setPen(joint);
            p.drawLine(px, py, x, y + tht / 2);
        }
        const QRect box(x, y, tw, tht);
        p.fillRect(box, QColor(255, 255, 255));
        p.setPen(isHigh ? up : down);
        p.drawStaticText(x + 1, y, st);
    }
    p.setFont(m_font);
}

void TPaneRenderer::DrawDateAxis(TGS &gs, QPainter &p)
{
    const TPaneDisplay &d = gs.Display;
    const TPaneGeometry &g = m_geo;
    const Tbian *date = gs.FindSeries("date");
    if (gs.FsMode || !d.ShowBottom || !date)
        return;
    const Tbian *time = gs.FindSeries("time");
    p.setPen(PaneColor(d.LineColor));
    p.drawLine(g.Left, g.Bottom, g.Right, g.Bottom);
    p.setFont(m_smallFont);
    m_lines.clear();
    int labelEnd = -100000;
    for (int i = g.LeftBar; i < g.EndBar; ++i) {
        if (i % 4 != 0)
            continue;
        const int x = g.BarX(i);
        m_lines.emplace_back(x, g.Bottom, x, g.Bottom + (i % 8 == 0 ? 5 : 3));
        if (i % 8 != 0)
            continue;
        const int dt = int(date->At(i));
        char buf[64];
        if (d.ZhouQi == TWeekStyle::wsDay || d.ZhouQi == TWeekStyle::wsWeek)
            std::snprintf(buf, sizeof buf, "%d.%.2d.%.2d", dt / 10000, dt / 100 % 100, dt % 100);
        else if (d.ZhouQi == TWeekStyle::wsMonth)
            std::snprintf(buf, sizeof buf, "%d.%.2d", dt / 10000, dt / 100 % 100);
        else {
            const int tm = time ? int(time->At(i)) : 0;
            std::snprintf(buf, sizeof buf, "%d/%d %.2d:%.2d", dt % 100, dt / 100 % 100, tm / 100,
                          tm % 100);
        }
        const int lx = x - 2;
        // Labels every eight bars overlap at small pitches; a label that would run into the
        // previous one is left out, its tick stays.
        if (lx < labelEnd + 4)
            continue;
        const QStaticText &st = StaticText(FontId::Small, QString::fromLatin1(buf));
        const int width = int(std::ceil(st.size().width()));
        if (lx + width > g.Width)
            continue;
        p.setPen(kButtonFace);
        p.drawStaticText(lx, g.Bottom + 2, st);
        labelEnd = lx + width;
    }
    p.setPen(PaneColor(d.LineColor));
    p.drawLines(m_lines.data(), int(m_lines.size()));
    p.setFont(m_font);
}

int TPaneRenderer::HeaderBar(TGS &gs, int cursorMode, int cursorArg) const
{
    const TPaneGeometry &g = m_geo;
    if (gs.Display.ShowCursor && cursorMode != -2 && cursorArg >= g.LeftMargin) {
        const int bar = g.BarAt(cursorArg, gs.FsMode);
        if (bar >= g.LeftBar && bar < g.EndBar)
            return bar;
    }
    return g.EndBar - 1;
}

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
        x += TextAt(p, FontId::Pane, x, 2, text) + 3;
        if (x >= g.Width)
            break;
    }
}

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
        bar = std::clamp(g.BarAt(cursorArg, gs.FsMode), 0, std::max(0, bars - 1));
    }
    if (bar < 0 || bars <= 0)
        return;
    gs.Result.CursorBar = bar;

    const QColor inverse = InverseColor(PaneColor(d.Color));
    const QFontMetrics fm(p.font());
    int cy = cursorMode;
    if (keyboard) {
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
        const QString text = AxisText(std::fabs(v / g.Multiplier));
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
                p.setPen(v >= gs.PrevClose ? QColor(255, 0, 0) : QColor(0, 255, 0));
                p.drawText(r, Qt::AlignCenter, QString::fromLatin1(buf));
            }
        }
    }
    if (cx > g.LeftMargin) {
        p.setPen(inverse);
        p.drawLine(cx, g.TopMargin, cx, g.Height);
    }
    if (g.BottomMargin < g.TextHeight + 2)
        return;
    QString text;
    char buf[64];
    if (gs.FsMode) {
        const int s = g.BarAt(cx, true);
        if (s < 0 || s >= 241)
            return;
        int hour = 0, minute = 0;
        IntradaySlotClock(s, hour, minute);
        std::snprintf(buf, sizeof buf, "%.02d:%.02d", hour, minute);
        text = QString::fromLatin1(buf);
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
        std::snprintf(buf, sizeof buf, " %.02d:%.02d", tm / 100, tm % 100);
        text += QString::fromLatin1(buf);
    }
    const int tw = fm.horizontalAdvance(text) + 6;
    const int x = std::clamp(cx - tw / 2, g.Left, std::max(g.Left, g.Right - tw));
    const QRect r(x, g.Bottom + 1, tw, g.BottomMargin - 2);
    p.fillRect(r, QColor(255, 255, 255));
    p.setPen(QColor(0, 0, 0));
    p.drawText(r, Qt::AlignCenter, text);
}

} // namespace orv
