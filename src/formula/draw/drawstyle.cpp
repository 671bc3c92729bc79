/*
 * Turns formula style words into Qt colours and pens, and fills images with two-colour ramps.
 * ColorOf resolves a colour word in one of three ways: from the named table, from COLOR followed
 * by six hex digits, or through a constant of the TGS. It falls back to white. ApplyStyle splits a
 * comma list of words, sends colour words through ColorOf and sets the pen and brush on the
 * painter. GradientFill writes each pixel directly from a fraction computed per mode and blended
 * by Ramp.
 */
#include "formula/draw/drawstyle.h"

#include "formula/tgs.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cctype>
#include <cmath>

namespace orv {

namespace {

std::string Upper(std::string s)
{
    for (char &ch : s)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

struct NamedColour
{
    const char *name;
    int r, g, b;
};

// Matched against the whole upper-cased word, so "colorred" and "COLORRED" both hit. "COLORREDX"
// misses here, is not 11 characters for the hex rule, and so ends as white.
constexpr NamedColour kColours[] = {
    {"COLORBLACK", 0, 0, 0},        {"COLORBLUE", 0, 0, 255},
    {"COLORGREEN", 0, 255, 0},      {"COLORCYAN", 0, 255, 255},
    {"COLORRED", 255, 0, 0},        {"COLORMAGENTA", 255, 0, 255},
    {"COLORBROWN", 128, 0, 0},      {"COLORLIGHTGRAY", 192, 192, 192},
    {"COLORGRAY", 128, 128, 128},   {"COLORLIGHTBLUE", 0, 0, 128},
    {"COLORLIGHTGREEN", 0, 128, 0}, {"COLORLIGHTCYAN", 0, 128, 128},
    {"COLORLIGHTRED", 128, 0, 0},   {"COLORLIGHTMAGENTA", 128, 0, 128},
    {"COLORYELLOW", 255, 255, 0},   {"COLORWHITE", 255, 255, 255},
};

int HexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    // Only upper-case hex letters are accepted; ColorOf upper-cases the word before calling this.
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

bool StartsWith(const std::string &s, const char *prefix)
{
    return s.rfind(prefix, 0) == 0;
}

// Linear blend rounded to nearest: Mix(0, 255, 0.5) is lround(127.5) = 128; t = 0 gives a and t =
// 1 gives b.
int Mix(int a, int b, double t)
{
    return int(std::lround(a + (b - a) * t));
}

QRgb Ramp(const QColor &c1, const QColor &c2, double t)
{
    return qRgb(Mix(c1.red(), c2.red(), t), Mix(c1.green(), c2.green(), t),
                Mix(c1.blue(), c2.blue(), t));
}

} // namespace

QColor PaneColor(uint32_t bgr)
{
    // The low byte is red: 0x0000FF gives pure red, 0xFF0000 pure blue.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QColor InverseColor(const QColor &c)
{
    return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue());
}

QColor ColorOf(const TGS *gs, const std::string &word)
{
    const QColor white(255, 255, 255);
    std::string w = Upper(word);
    // A word without COLOR anywhere in it is taken as a constant's name, looked up as given rather
    // than upper-cased, and replaced by the constant's value, which must itself be a colour word.
    if (w.find("COLOR") == std::string::npos) {
        std::string value;
        if (!gs || !gs->ConstantValue(word, value))
            return white;
        w = Upper(value);
    }
    for (const NamedColour &c : kColours)
        if (w == c.name)
            return QColor(c.r, c.g, c.b);
    // Example "COLOR00FFFF": digits 0,0,F,F,F,F give red 255, green 255, blue 0. Any non-hex digit
    // yields white.
    if (w.size() == 11 && StartsWith(w, "COLOR")) {
        int v[6];
        for (int i = 0; i < 6; ++i)
            if ((v[i] = HexDigit(w[size_t(5 + i)])) < 0)
                return white;
        // Blue first: COLORBBGGRR.
        return QColor(v[4] * 16 + v[5], v[2] * 16 + v[3], v[0] * 16 + v[1]);
    }
    return white;
}

QColor ApplyStyle(QPainter &p, const TGS *gs, const std::string &style)
{
    QColor colour(255, 255, 255);
    Qt::PenStyle penStyle = Qt::SolidLine;
    int width = 1;
    size_t start = 0;
    // Using <= lets an empty style or a trailing comma yield one empty word, which matches
    // nothing; the loop ends once start passes the size.
    while (start <= style.size()) {
        size_t comma = style.find(',', start);
        if (comma == std::string::npos)
            comma = style.size();
        std::string word = style.substr(start, comma - start);
        for (char &ch : word)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        // Later prefixes win, so the longest matching one decides.
        if (StartsWith(word, "linedash"))
            penStyle = Qt::DashLine;
        if (StartsWith(word, "linedot"))
            penStyle = Qt::DotLine;
        if (StartsWith(word, "linedashdot"))
            penStyle = Qt::DashDotLine;
        if (StartsWith(word, "linedashdotdot"))
            penStyle = Qt::DashDotDotLine;
        // Words reaching ColorOf from here start with "color", so they always contain COLOR once
        // upper-cased, and constants are never looked up from style words.
        if (StartsWith(word, "color"))
            colour = ColorOf(gs, word);
        // Only one digit is read: "linethick3" gives width 3, "linethick12" gives 1, and
        // "linethick0" leaves the width unchanged.
        if (StartsWith(word, "linethick") && word.size() > 9 && word[9] >= '1' && word[9] <= '9')
            width = word[9] - '0';
        start = comma + 1;
    }
    QPen pen(colour, width, penStyle);
    // Flat caps stop the line at its end points instead of extending it by half the pen width.
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    return colour;
}

void GradientFill(QImage &image, const QColor &c1, const QColor &c2, int mode)
{
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0)
        return;
    // The pixel loop writes whole QRgb words through scanLine, so other formats are converted
    // first; the conversion replaces the caller's image.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_RGB32);
    // Maps index i of n onto 0..1: the first index gets 0 and the last gets 1; a single pixel gets
    // 0, which is c1.
    auto t = [](int i, int n) { return n > 1 ? double(i) / double(n - 1) : 0.0; };
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            double f = 0;
            switch (mode) {
            case 1:
                f = t(x, w);
                break;
            case 2:
                f = t(w - 1 - x, w);
                break;
            case 3:
                f = t(y, h);
                break;
            case 4:
                f = t(h - 1 - y, h);
                break;
            case 5:
                // Diagonal modes use a sum running from 0 to w + h - 2 over w + h - 1 steps: for w
                // = 3, h = 2 the far corner (2, 1) gives 3/3 = 1.
                f = t(x + y, w + h - 1);
                break;
            case 6:
                f = t(x + (h - 1 - y), w + h - 1);
                break;
            case 7:
                f = t((w - 1 - x) + y, w + h - 1);
                break;
            case 8:
                f = t((w - 1 - x) + (h - 1 - y), w + h - 1);
                break;
            case 9: {
                // colour 2 at the edges, colour 1 at the centre
                int d = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
                int half = std::max(1, (std::min(w, h) - 1) / 2);
                f = 1.0 - std::min(1.0, double(d) / half);
                break;
            }
            // Mode 0 and any unknown mode fill with c1 alone.
            default:
                f = 0;
                break;
            }
            row[x] = Ramp(c1, c2, f);
        }
    }
}

} // namespace orv
