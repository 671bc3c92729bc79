// The pane's draw commands: lines, sticks, K-lines, towers, icons and texts.
#include "formula/draw/drawstyle.h"
#include "formula/draw/tpanerenderer.h"
#include "formula/tgs.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <locale>

namespace orv {

namespace {

const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);

// Splits on every comma and keeps empty fields: "a,,b" gives {"a", "", "b"}, and an empty text
// gives {""}, so the result always has at least one element.
std::vector<std::string> SplitArgs(const std::string &text)
{
    std::vector<std::string> out;
    size_t start = 0;
    // Uses <= so the field after the last comma, even an empty one, is included.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

// The compiler's temporaries ("@_3_1", "l_0_1", "@tt_4") hold the arguments of unnamed
// statements; their names mean nothing to a trader, so they get no header entry.
bool IsTemporary(const std::string &name)
{
    if (name.empty() || name[0] == '@')
        return true;
    // Covers "l_0_1" and "L_2", but not "low" or "L_x".
    return name.size() > 2 && (name[0] == 'l' || name[0] == 'L') && name[1] == '_' &&
           std::isdigit(static_cast<unsigned char>(name[2]));
}

} // namespace

// Without a series, every bar reads the constant; an unresolved operand reads 0.
double TPaneRenderer::Operand::At(int i) const
{
    return series ? series->At(i) : constant;
}

// A name resolves as a series first and as a number only when no series matches. An empty name
// stays not ok.
TPaneRenderer::Operand TPaneRenderer::OperandOf(TGS &gs, const std::string &name) const
{
    Operand op;
    if (name.empty())
        return op;
    if ((op.series = gs.ResolveSeries(name))) {
        op.ok = true;
        return op;
    }
    op.ok = gs.ResolveNumber(name, op.constant);
    return op;
}

// Rebuilds m_commands from gs.DrawCommands. Each line is "name=rest", with the name lowercased and
// lines without '=' skipped. For syline, rest splits at "::", so "syline=ma5::stick" gives args
// {"ma5"} and style "stick". Any other kind splits rest at commas.
void TPaneRenderer::ParseCommands(const TGS &gs)
{
    m_commands.clear();
    for (const std::string &line : gs.DrawCommands) {
        ParsedCommand c;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string name = line.substr(0, eq);
        for (char &ch : name)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        c.kind = DrawKindOf(name);
        const std::string rest = line.substr(eq + 1);
        if (c.kind == DrawKind::OutputLine) {
            const size_t sep = rest.find("::");
            c.args.push_back(rest.substr(0, sep));
            if (sep != std::string::npos)
                c.style = rest.substr(sep + 2);
        } else {
            c.args = SplitArgs(rest);
        }
        m_commands.push_back(std::move(c));
    }
}

// With all four price series, makes a K-line command the first entry of both gs.DrawCommands and
// m_commands, so it is drawn before everything else. The check against the front stops a repeat
// call from adding it twice. Otherwise the close is drawn as dots of body width: red above the
// previous close, and cyan when level, lower or on bar 0. This fallback is skipped when bodies are
// 1 pixel or narrower.
void TPaneRenderer::EnsureKLine(TGS &gs, QPainter &p)
{
    const TPaneGeometry &g = m_geo;
    if (!m_kLines)
        return;
    const char *kLine = "drawkline=high,low,open,close";
    if (gs.FindSeries("high") && gs.FindSeries("low") && gs.FindSeries("open") &&
        gs.FindSeries("close")) {
        if (gs.DrawCommands.empty() || gs.DrawCommands.front() != kLine) {
            // Both lists are changed together so the parsed commands stay in step with the
            // engine's text.
            gs.DrawCommands.insert(gs.DrawCommands.begin(), kLine);
            m_commands.insert(m_commands.begin(),
                              ParsedCommand{DrawKind::KLine, {"high", "low", "open", "close"}, {}});
        }
        return;
    }
    const Tbian *close = gs.FindSeries("close");
    if (!close || g.BodyWidth <= 1)
        return;
    p.setPen(Qt::NoPen);
    const int e = g.BodyWidth;
    for (int i = g.LeftBar; i < g.EndBar; ++i) {
        const double c = close->At(i);
        p.setBrush(i > 0 && c > close->At(i - 1) ? kRed : QColor(0, 255, 255));
        p.drawEllipse(QRect(g.BarX(i), g.ValueY(c) - e / 2, e, e));
    }
    p.setBrush(Qt::NoBrush);
}

// Matches the lowercased name exactly; anything else is Unknown, which DrawCommands skips.
TPaneRenderer::DrawKind TPaneRenderer::DrawKindOf(const std::string &name)
{
    static const struct
    {
        const char *name;
        DrawKind kind;
    } kinds[] = {
        {"syline", DrawKind::OutputLine}, {"partline", DrawKind::PartLine},
        {"ployline", DrawKind::PolyLine}, {"stickline", DrawKind::StickLine},
        {"volstick", DrawKind::VolStick}, {"colorstick", DrawKind::ColorStick},
        {"drawkline", DrawKind::KLine},   {"drawicon", DrawKind::Icon},
        {"drawtext", DrawKind::Text},     {"twr", DrawKind::Tower},
        {"btx", DrawKind::BottomTower},
    };
    for (const auto &k : kinds) {
        if (name == k.name)
            return k.kind;
    }
    return DrawKind::Unknown;
}

// Runs each parsed command in order. Before each one the pen is reset to a solid 1-pixel line and
// the brush is cleared, but the pen colour carries over from the previous command. m_fontColour
// starts at white on every paint.
void TPaneRenderer::DrawCommands(TGS &gs, QPainter &p, QImage &pane)
{
    m_bar3d = gs.Display.ShowBar3d;
    m_fontColour = kWhite;
    for (const ParsedCommand &c : m_commands) {
        QPen pen = p.pen();
        pen.setStyle(Qt::SolidLine);
        pen.setWidth(1);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (c.args.empty())
            continue;
        // Only the first argument is resolved here; each handler resolves the rest from c.args.
        const Operand x = OperandOf(gs, c.args[0]);
        bool drawn = false;
        switch (c.kind) {
        case DrawKind::OutputLine:
            drawn = DrawOutputLine(gs, p, pane, c, x);
            break;
        case DrawKind::PartLine:
            drawn = DrawPartLine(gs, p, c, x);
            break;
        case DrawKind::PolyLine:
            drawn = DrawPolyLine(gs, p, c, x);
            break;
        case DrawKind::StickLine:
            drawn = DrawStickLine(gs, p, c, x);
            break;
        case DrawKind::VolStick:
            drawn = DrawVolStick(gs, p, c, x);
            break;
        case DrawKind::ColorStick:
            drawn = DrawColorStick(gs, p, c, x);
            break;
        case DrawKind::KLine:
            DrawKLineCommand(gs, p, c, x);
            break; // no header entry for the K-lines
        case DrawKind::Icon:
            drawn = DrawIconCommand(gs, p, c, x);
            break;
        case DrawKind::Text:
            drawn = DrawTextCommand(gs, p, c, x);
            break;
        case DrawKind::Tower:
        case DrawKind::BottomTower:
            drawn = x.ok;
            if (drawn)
                DrawTower(p, x, c.kind == DrawKind::BottomTower);
            break;
        case DrawKind::Unknown:
            break;
        }
        // A header entry is added when the handler drew, the first argument is a series and its
        // name is not a temporary. Its colour is the pen colour the handler left behind.
        if (drawn && x.series && !IsTemporary(c.args[0]))
            m_header.push_back({c.args[0], p.pen().color()});
    }
    p.setPen(kWhite);
    p.setBrush(Qt::NoBrush);
}

// Draws the visible bars, gathering wicks and outlines into up and down lists. These are drawn in
// a few batched calls after the loop, not per bar. When KStyle is ksBar the bars are candles;
// otherwise each bar is a wick with an open tick on the left and a close tick on the right.
void TPaneRenderer::DrawKLine(TGS &gs, QPainter &p, const Operand &h, const Operand &l,
                              const Operand &o, const Operand &c)
{
    const TPaneGeometry &g = m_geo;
    const bool candles = gs.Display.KStyle == TKStyple::ksBar;
    const int e = g.BodyWidth;
    const bool gradient = m_bar3d && e >= 2;
    // Open-high-low-close bars are one pixel wide: dark blue on black cannot be seen, so they
    // take the candles' up and down colours.
    const QColor up = kRed;
    const QColor down(0, 201, 0);
    m_lines.clear();  // up lines
    m_lines2.clear(); // down lines
    m_rects.clear();  // hollow up bodies
    m_rects2.clear(); // filled down bodies
    for (int i = g.LeftBar; i < g.EndBar; ++i) {
        const double vo = o.At(i), vc = c.At(i);
        // A bar whose close equals its open counts as down.
        const bool isUp = vc > vo;
        const int x = g.BarX(i), sx = g.StickX(i);
        const int yh = g.ValueY(h.At(i)), yl = g.ValueY(l.At(i));
        const int yo = g.ValueY(vo), yc = g.ValueY(vc);
        std::vector<QLine> &lines = isUp ? m_lines : m_lines2;
        if (!candles) {
            // Open on the left, close on the right, as every bar chart reads.
            lines.emplace_back(sx, yh, sx, yl);
            lines.emplace_back(x, yo, sx, yo);
            // Uses max(e - 1, 0) so a zero body width still gives a valid segment.
            lines.emplace_back(sx, yc, x + std::max(e - 1, 0), yc);
            continue;
        }
        const int top = std::min(yo, yc), bottom = std::max(yo, yc);
        // In 3D mode the bodies are filled at once through FillBar, and the batched wicks are
        // drawn over them afterwards. A flat body becomes a horizontal line.
        if (gradient) {
            lines.emplace_back(sx, yh, sx, yl);
            if (top == bottom)
                lines.emplace_back(x, top, x + e - 1, top);
            else
                FillBar(p, x, top, bottom, isUp ? kRed : QColor(0, 255, 255));
            continue;
        }
        if (top == bottom) {
            lines.emplace_back(sx, yh, sx, yl);
            lines.emplace_back(x, top, x + std::max(e - 1, 0), top);
        } else if (isUp && e >= 3) {
            // Hollow body: the wick stops at its edges.
            if (yh < top)
                lines.emplace_back(sx, yh, sx, top);
            if (yl > bottom)
                lines.emplace_back(sx, bottom, sx, yl);
            // The rectangle is e - 1 wide because the outline pen adds a pixel, so the hollow body
            // covers x to x + e - 1.
            m_rects.emplace_back(x, top, e - 1, bottom - top);
        } else {
            // The filled rectangle below is one pixel taller so that it covers both the top and
            // bottom rows.
            lines.emplace_back(sx, yh, sx, yl);
            // Filled body: every down body, and up bodies too narrow to show hollow.
            m_rects2.emplace_back(x, top, std::max(e, 1), bottom - top + 1);
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(up);
    p.drawLines(m_lines.data(), int(m_lines.size()));
    p.drawRects(m_rects.data(), int(m_rects.size()));
    p.setPen(down);
    p.drawLines(m_lines2.data(), int(m_lines2.size()));
    // Narrow up bodies are filled too; their colour follows their bar.
    for (const QRect &r : m_rects2) {
        // Maps the body's left edge back to a bar by its offset from LeftMargin in pitches, then
        // recomputes the body's colour from that bar.
        const int i = g.LeftBar + int(std::trunc((r.x() - g.LeftMargin) / g.Pitch));
        p.fillRect(r, c.At(i) > o.At(i) ? up : down);
    }
}

// Finds the highest high and the lowest low among the visible bars; strict comparisons give ties
// to the earliest bar. The high gets a leader 15 right and 20 down, then 45 pixels across, with
// its value beside it. The low gets a 60-pixel line with its value above. Ex-rights icons then
// follow.
void TPaneRenderer::DrawExtremeMarks(TGS &gs, QPainter &p, const Operand &h, const Operand &l)
{
    const TPaneGeometry &g = m_geo;
    if (g.EndBar <= g.LeftBar)
        return;
    int hi = g.LeftBar, lo = g.LeftBar;
    for (int i = g.LeftBar + 1; i < g.EndBar; ++i) {
        if (h.At(i) > h.At(hi))
            hi = i;
        if (l.At(i) < l.At(lo))
            lo = i;
    }
    const QColor cyan(0, 255, 255);
    p.setPen(cyan);
    const int ascent = QFontMetrics(p.font()).ascent();
    // Bar prices arrive as single-precision values widened to double: the shortest text of
    // the single is the price as quoted (1.21625, not 1.2162500143051147).
    auto shortest = [](double v) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, float(v));
        return QString::fromLatin1(buf, int(r.ptr - buf));
    };
    const QPoint ph(g.StickX(hi), g.ValueY(h.At(hi)));
    p.drawLine(ph, ph + QPoint(15, 20));
    p.drawLine(ph + QPoint(15, 20), ph + QPoint(60, 20));
    p.drawText(ph.x() + 17, ph.y() + 5 + ascent, shortest(h.At(hi)));
    const QPoint pl(g.StickX(lo), g.ValueY(l.At(lo)));
    p.drawLine(pl, pl + QPoint(60, 0));
    p.drawText(pl.x() + 2, pl.y() - 15 + ascent, shortest(l.At(lo)));

    // Ex-rights marks under their bars.
    const TOwnerData &owner = gs.OwnerData();
    const Tbian *date = gs.FindSeries("date");
    if (owner.ExRights.empty() || !date)
        return;
    const QImage icon = Icon("IC21");
    if (icon.isNull())
        return;
    for (const ExRightsRecord &r : owner.ExRights) {
        // Bars found outside the visible range get no mark. The icon sits 8 pixels left of the
        // bar's line, 16 pixels above the pane bottom.
        const int bar = date->Find(r.date);
        if (bar >= g.LeftBar && bar < g.EndBar)
            p.drawImage(QPoint(g.LineX(bar) - 8, g.Height - 16), icon);
    }
}

// Fills rows yTop to yBottom inclusive. A flat body is raised to 3 rows. In 3D mode the cached
// gradient strip is tiled down in pieces of the strip's height, then the bottom row is redrawn
// solid in the colour.
void TPaneRenderer::FillBar(QPainter &p, int x, int yTop, int yBottom, const QColor &c)
{
    const int e = m_geo.BodyWidth;
    if (yTop == yBottom)
        yTop -= 2;
    const int h = yBottom - yTop + 1;
    if (e <= 0 || h <= 0)
        return;
    if (m_bar3d && e > 1) {
        const QImage &strip = GradientStrip(c, e);
        int done = 0;
        while (done < h) {
            const int part = std::min(h - done, strip.height());
            p.drawImage(QPoint(x, yTop + done), strip, QRect(0, 0, e, part));
            done += part;
        }
        p.setPen(c);
        p.drawLine(x, yBottom, x + e - 1, yBottom);
    } else {
        p.fillRect(QRect(x, yTop, e, h), c);
    }
}

// Keeps four cached strips keyed by colour, width and height; on a miss it replaces them in turn
// through m_nextStrip. The strip's height is the pane height, with a floor of 64, so most bodies
// take a single copy.
const QImage &TPaneRenderer::GradientStrip(const QColor &c, int width)
{
    const int height = std::max(64, m_geo.Height);
    for (Strip &s : m_strips)
        if (s.colour == c.rgb() && s.width == width && s.height == height)
            return s.image;
    Strip &s = m_strips[m_nextStrip];
    m_nextStrip = (m_nextStrip + 1) % 4;
    s.colour = c.rgb();
    s.width = width;
    s.height = height;
    // A one-row gradient from c to black across the width is scaled to the full height, so each
    // column keeps one shade.
    s.image = QImage(width, 1, QImage::Format_RGB32);
    GradientFill(s.image, c, QColor(0, 0, 0), 1);
    s.image = s.image.scaled(width, height);
    return s.image;
}

// twr draws a body for each bar from the previous value to the current one: red when rising or
// level, green when falling. From the fourth visible bar on, a turn gets a second body from the
// previous value to the larger of the current value and the one two bars back. That body is red
// when a rise turns down and green when a fall turns up. btx colours bodies from the last five
// values; later bodies paint over earlier ones on the same bar.
void TPaneRenderer::DrawTower(QPainter &p, const Operand &x, bool btx)
{
    const TPaneGeometry &g = m_geo;
    auto body = [&](int i, double a, double b, const QColor &col) {
        int y1 = g.ValueY(a), y2 = g.ValueY(b);
        int top = std::min(y1, y2), bottom = std::max(y1, y2);
        // A level move is given two rows here, so FillBar does not raise it further.
        if (top == bottom)
            top -= 1;
        FillBar(p, g.BarX(i), top, bottom, col);
    };
    const QColor red(255, 0, 0), green(0, 255, 0);
    for (int i = g.LeftBar; i < g.EndBar; ++i) {
        if (!btx) {
            if (i > g.LeftBar)
                body(i, x.At(i), x.At(i - 1), x.At(i) >= x.At(i - 1) ? red : green);
            if (i - g.LeftBar > 2) {
                const double j = std::max(x.At(i), x.At(i - 2));
                if (x.At(i - 1) >= x.At(i - 2) && x.At(i) < x.At(i - 1))
                    body(i, x.At(i - 1), j, red);
                else if (x.At(i - 1) < x.At(i - 2) && x.At(i) >= x.At(i - 1))
                    body(i, x.At(i - 1), j, green);
            }
            continue;
        }
        // Skips bars before absolute index 4, so i - 4 is always a valid bar.
        if (i < 4)
            continue;
        // Y is the current value and Z, Q, R and S are the values one to four bars back; hi and lo
        // span only Y to R.
        const double Y = x.At(i), Z = x.At(i - 1), Q = x.At(i - 2), R = x.At(i - 3),
                     S = x.At(i - 4);
        const double hi = std::max({Y, Z, Q, R}), lo = std::min({Y, Z, Q, R});
        if ((Y == hi && (Z >= Q || Z >= R)) || (Z == hi && (Q == lo || R == lo) && Y >= Q) ||
            (Q == hi && R == lo && Y >= Z) || (R == hi && Y >= Z && Y >= Q))
            body(i, Z, Y, QColor(247, 33, 2));
        if (Z == hi && Y == lo)
            body(i, Q, Y, QColor(0, 153, 0));
        if (Y == hi && Z == lo)
            body(i, Q, Y, QColor(238, 0, 238));
        if ((Y == lo && (Z < Q || Z < R)) || (Z == lo && (Q == lo || R == lo) && Y < Q) ||
            (Q == lo && R == lo && Y < Z) || (R == lo && Y < Z && Y < Q))
            body(i, Z, Y, QColor(99, 241, 3));
        if ((Z == lo && Y >= Q) ||
            (((Q == lo && Z <= R) || (R == lo && Z <= Q)) && Q < S && Y >= Z))
            body(i, Z, Q, QColor(252, 252, 252));
        if ((Z == hi && Y < Q) || (((Q == hi && Z > R) || (R == hi && Z > Q)) && Q >= S && Y < Z))
            body(i, Z, Q, QColor(255, 255, 0));
    }
}

// Steps one pixel at a time along the longer axis, carrying the shorter axis as a fraction. A
// point on whole pixels is set straight to the colour; any other point is spread over its four
// neighbours. Pixels outside the image are ignored. The image must be 32 bits per pixel, since
// rows are read as QRgb.
void TPaneRenderer::AntiAliasedLine(QImage &img, int x1, int y1, int x2, int y2, const QColor &c)
{
    const int w = img.width(), h = img.height();
    auto plot = [&](int px, int py, double dx, double dy) {
        if (px < 0 || py < 0 || px >= w || py >= h)
            return;
        QRgb &pix = reinterpret_cast<QRgb *>(img.scanLine(py))[px];
        // Weights the old pixel by dx + dy and the line colour by 2 - dx - dy, so nearer pixels
        // lean toward the line. Each channel is capped at 255.
        const double a = dx + dy, b = 2 - dx - dy;
        auto ch = [&](int old, int line) {
            return std::min(255, int(std::lround(old * a + line * b)));
        };
        pix = qRgb(ch(qRed(pix), c.red()), ch(qGreen(pix), c.green()), ch(qBlue(pix), c.blue()));
    };
    auto point = [&](double fx, double fy) {
        const int px = int(std::floor(fx)), py = int(std::floor(fy));
        const double dx = fx - px, dy = fy - py;
        if (dx == 0 && dy == 0) {
            if (px >= 0 && py >= 0 && px < w && py < h)
                reinterpret_cast<QRgb *>(img.scanLine(py))[px] = c.rgb();
            return;
        }
        plot(px, py, dx, dy);
        plot(px + 1, py, 1 - dx, dy);
        plot(px, py + 1, dx, 1 - dy);
        plot(px + 1, py + 1, 1 - dx, 1 - dy);
    };
    if (x1 == x2) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            point(x1, y);
        return;
    }
    const int dxAbs = std::abs(x2 - x1), dyAbs = std::abs(y2 - y1);
    if (dxAbs >= dyAbs) {
        const int step = x2 > x1 ? 1 : -1;
        for (int k = 0; k <= dxAbs; ++k)
            point(x1 + k * step, y1 + double(y2 - y1) * k / dxAbs);
    } else {
        const int step = y2 > y1 ? 1 : -1;
        for (int k = 0; k <= dyAbs; ++k)
            point(x1 + double(x2 - x1) * k / dyAbs, y1 + k * step);
    }
}

// Reads the comma-separated style words case-insensitively, and the last stick word wins:
// "Stick,VolStick" gives VolStick. Other words are ignored.
TPaneRenderer::StickStyle TPaneRenderer::StickStyleOf(const std::string &style)
{
    StickStyle found = StickStyle::None;
    size_t from = 0;
    while (from <= style.size()) {
        size_t to = style.find(',', from);
        if (to == std::string::npos)
            to = style.size();
        std::string word = style.substr(from, to - from);
        for (char &ch : word)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (word == "stick")
            found = StickStyle::Stick;
        else if (word == "colorstick")
            found = StickStyle::ColorStick;
        else if (word == "volstick")
            found = StickStyle::VolStick;
        from = to + 1;
    }
    return found;
}

void TPaneRenderer::DrawStyleSticks(QPainter &p, const Tbian &series, StickStyle kind,
                                    const QColor &colour)
{
    const TPaneGeometry &g = m_geo;
    // VolStick bars rise from the plot bottom. The other styles rise from the zero row, held
    // within the plot.
    const int base =
        kind == StickStyle::VolStick ? g.Bottom : std::clamp(g.ValueY(0), g.Top, g.Bottom);
    // ColorStick adds a white zero line only when zero lies inside the plot.
    if (kind == StickStyle::ColorStick && g.ValueY(0) >= g.Top && g.ValueY(0) <= g.Bottom) {
        p.setPen(kWhite);
        p.drawLine(g.Left, base, g.Right, base);
    }
    const QColor up = kind == StickStyle::ColorStick ? kRed : colour;
    const QColor down = kind == StickStyle::ColorStick ? QColor(0, 255, 255) : colour;
    // Filled 3D bodies are used only for ColorStick with 3D on and bodies at least 2 pixels wide.
    const bool bodies = kind == StickStyle::ColorStick && m_bar3d && g.BodyWidth >= 2;
    m_lines.clear();
    m_lines2.clear();
    for (int i = g.LeftBar; i < g.EndBar; ++i) {
        const double v = series.At(i);
        // Bars with no value draw nothing; values of zero or below go to the down list.
        if (v == TGS::kNoValue)
            continue;
        const int y = g.ValueY(v);
        if (bodies) {
            FillBar(p, g.BarX(i), std::min(y, base), std::max(y, base), v > 0 ? up : down);
            continue;
        }
        const int sx = g.StickX(i);
        (v > 0 ? m_lines : m_lines2).emplace_back(sx, base, sx, y);
    }
    p.setPen(up);
    p.drawLines(m_lines.data(), int(m_lines.size()));
    p.setPen(down);
    p.drawLines(m_lines2.data(), int(m_lines2.size()));
}

} // namespace orv
