// Colour words, style words and gradient fills.
#include "formula/draw/drawstyle.h"
#include "formula/tgs.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace orv {
namespace {

// Matching ignores case. Hex with fewer than six digits, hex with non-hex letters, and unknown
// words all fall back to white.
TEST(ColorOf, WordsHexAndConstants)
{
    TGS gs;
    // MYCOL holds a colour word, so mycol resolves through it to COLOR030201. The six hex digits
    // are read as blue, green, red pairs, so 03 02 01 gives red 1, green 2, blue 3. LEVEL holds no
    // colour word and falls back to white.
    gs.Constants = {"MYCOL=COLOR030201", "LEVEL=50"};
    struct Case
    {
        const char *word;
        QColor expected;
    } cases[] = {
        {"colorred", QColor(255, 0, 0)},
        {"COLORLIGHTBLUE", QColor(0, 0, 128)},
        {"colorbrown", QColor(128, 0, 0)},
        {"COLORLIGHTGRAY", QColor(192, 192, 192)},
        {"COLOR00FFFF", QColor(255, 255, 0)},
        {"color0000ff", QColor(255, 0, 0)},
        {"COLORFF", QColor(255, 255, 255)},
        {"COLORXYZXYZ", QColor(255, 255, 255)},
        {"mycol", QColor(1, 2, 3)},
        {"level", QColor(255, 255, 255)},
        {"nosuchword", QColor(255, 255, 255)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColorOf(&gs, c.word), c.expected) << c.word;
}

TEST(ApplyStyle, PenFromStyleWords)
{
    QImage img(4, 4, QImage::Format_RGB32);
    QPainter p(&img);
    struct Case
    {
        const char *style;
        QColor colour;
        int width;
        Qt::PenStyle penStyle;
    } cases[] = {
        {"", QColor(255, 255, 255), 1, Qt::SolidLine},
        {"colorred,linethick3,linedot", QColor(255, 0, 0), 3, Qt::DotLine},
        {"linethick12", QColor(255, 255, 255), 1, Qt::SolidLine},
        {"linethick0", QColor(255, 255, 255), 1, Qt::SolidLine},
        {"linedash", QColor(255, 255, 255), 1, Qt::DashLine},
        {"linedashdot,colorgreen", QColor(0, 255, 0), 1, Qt::DashDotLine},
        {"linedashdotdot", QColor(255, 255, 255), 1, Qt::DashDotDotLine},
    };
    for (const Case &c : cases) {
        // The brush is set to red before each call so that each case shows ApplyStyle itself
        // leaves NoBrush, whatever the painter held before.
        p.setBrush(Qt::red);
        // No TGS is passed, so none of these words can resolve through a constant. Widths 12 and 0
        // both fall back to 1.
        const QColor returned = ApplyStyle(p, nullptr, c.style);
        EXPECT_EQ(returned, c.colour) << c.style;
        EXPECT_EQ(p.pen().color(), c.colour) << c.style;
        EXPECT_EQ(p.pen().width(), c.width) << c.style;
        EXPECT_EQ(p.pen().style(), c.penStyle) << c.style;
        EXPECT_EQ(p.brush().style(), Qt::NoBrush) << c.style;
    }
}

TEST(GradientFill, RampsPerMode)
{
    const QColor a(0, 0, 0), b(100, 200, 250);
    QImage img(11, 11, QImage::Format_RGB32);
    GradientFill(img, a, b, 1);
    EXPECT_EQ(img.pixelColor(0, 5), a);
    EXPECT_EQ(img.pixelColor(10, 5), b);
    // Mode 1 ramps left to right whatever the row: column 5 of 0..10 is halfway, so each channel
    // is half of b's, and 100, 200, 250 become 50, 100, 125.
    EXPECT_EQ(img.pixelColor(5, 0), QColor(50, 100, 125));
    GradientFill(img, a, b, 2);
    EXPECT_EQ(img.pixelColor(0, 5), b);
    GradientFill(img, a, b, 4);
    EXPECT_EQ(img.pixelColor(3, 10), a);
    EXPECT_EQ(img.pixelColor(3, 0), b);
    GradientFill(img, a, b, 5);
    EXPECT_EQ(img.pixelColor(0, 0), a);
    EXPECT_EQ(img.pixelColor(10, 10), b);
    GradientFill(img, a, b, 9);
    EXPECT_EQ(img.pixelColor(5, 5), a);
    EXPECT_EQ(img.pixelColor(0, 7), b);
    GradientFill(img, a, b, 0);
    EXPECT_EQ(img.pixelColor(7, 3), a);
}

} // namespace
} // namespace orv
