// Exact geometry of the stored drawing objects on a fixed pane frame.
#include "formula/draw/drawobjects.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <set>

namespace orv {
namespace {

// Plot 0..585 x 20..340 of a 640 x 358 pane, pitch 7 from bar 0, values 1.0 (bottom) to 1.4.
TPaneGeometry Frame()
{
    TPaneGeometry g;
    g.Width = 640;
    g.Height = 358;
    g.TextHeight = 14;
    g.LeftMargin = 0;
    g.RightMargin = 55;
    g.TopMargin = 20;
    g.BottomMargin = 18;
    g.Left = 0;
    g.Top = 20;
    g.Right = 585;
    g.Bottom = 340;
    g.PlotW = 585;
    g.PlotH = 320;
    g.Pitch = 7;
    g.BodyWidth = 6;
    g.LeftBar = 0;
    g.EndBar = 83;
    g.Max = 1.4;
    g.Min = 1.0;
    g.K = 320 / 0.4;
    return g;
}

XXLine Line(int type, int bar1, float price1, int bar2, float price2)
{
    XXLine l;
    l.type = type;
    l.colour = 0x00FFFFFF;
    l.bar1 = bar1;
    l.price1 = price1;
    l.bar2 = bar2;
    l.price2 = price2;
    return l;
}

QImage Draw(const TPaneGeometry &g, const std::vector<XXLine> &lines)
{
    QImage img(g.Width, g.Height, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    DrawObjects(p, g, lines);
    return img;
}

bool Lit(const QImage &img, int x, int y)
{
    return img.rect().contains(x, y) && img.pixelColor(x, y) != QColor(Qt::black);
}

int LitCount(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += Lit(img, x, y);
    return n;
}

bool Near(const QImage &img, QPoint pt)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Lit(img, pt.x() + dx, pt.y() + dy))
                return true;
    return false;
}

TEST(DrawObjects, PointsSitMidColumnOnTheValueRow)
{
    TPaneGeometry g = Frame();
    const XXLine l = Line(2, 10, 1.125f, 20, 1.25f);
    EXPECT_EQ(ObjectPoint(g, l, 1), QPoint(73, 340 - 100));
    EXPECT_EQ(ObjectPoint(g, l, 2), QPoint(143, 340 - 200));
    // A stored single-precision value truncates: 1.3f lies just below 1.3.
    EXPECT_EQ(ObjectPoint(g, Line(2, 0, 1.3f, 0, 0), 1).y(), 340 - 239);
    g.LeftBar = 5; // scrolled: the point moves with its bar
    EXPECT_EQ(ObjectPoint(g, l, 1), QPoint(38, 240));
}

TEST(DrawObjects, TrendLineCrossesThePlotFromEdgeToEdge)
{
    const TPaneGeometry g = Frame();
    // (73,240) to (143,140): from the top row at x 226 to the bottom row at x 3.
    const XXLine l = Line(2, 10, 1.125f, 20, 1.25f);
    const QImage img = Draw(g, {l});
    const QPoint p1 = ObjectPoint(g, l, 1), p2 = ObjectPoint(g, l, 2);
    const float s = float(p2.y() - p1.y()) / float(p2.x() - p1.x());
    const double c = p1.y() - double(s) * p1.x();
    const int topX = int(std::trunc((g.Top - c) / s));
    const int bottomX = int(std::trunc((g.Bottom - c) / s));
    EXPECT_EQ(topX, 226);
    EXPECT_EQ(bottomX, 3);
    EXPECT_TRUE(Near(img, QPoint(topX, g.Top)));
    EXPECT_TRUE(Near(img, QPoint(bottomX, g.Bottom)));
    EXPECT_TRUE(Near(img, p1));
    EXPECT_TRUE(Near(img, p2));
    for (int y = 0; y < g.Top; ++y)
        for (int x = 0; x < g.Width; ++x)
            ASSERT_FALSE(Lit(img, x, y)) << "above the plot at " << x << "," << y;

    // Scrolling by ten bars moves the line 70 pixels left with its bars.
    TPaneGeometry scrolled = g;
    scrolled.LeftBar = 10;
    EXPECT_TRUE(Near(Draw(scrolled, {l}), QPoint(topX - 70, g.Top)));

    // A shallow line leaves through the side edges instead.
    const XXLine flat = Line(2, 10, 1.125f, 20, 1.15625f);
    const QImage sides = Draw(g, {flat});
    const QPoint f1 = ObjectPoint(g, flat, 1), f2 = ObjectPoint(g, flat, 2);
    const float fs = float(f2.y() - f1.y()) / float(f2.x() - f1.x());
    const double fc = f1.y() - double(fs) * f1.x();
    EXPECT_TRUE(Near(sides, QPoint(g.Left, int(std::trunc(g.Left * double(fs) + fc)))));
    EXPECT_TRUE(Near(sides, QPoint(g.Right, int(std::trunc(g.Right * double(fs) + fc)))));
    EXPECT_FALSE(Lit(sides, g.Right + 2, int(std::trunc(g.Right * double(fs) + fc))));

    // Same value at both points, or the same column: nothing at all.
    EXPECT_EQ(LitCount(Draw(g, {Line(2, 10, 1.2f, 20, 1.2f)})), 0);
    EXPECT_EQ(LitCount(Draw(g, {Line(2, 10, 1.2f, 10, 1.3f)})), 0);
}

TEST(DrawObjects, FibonacciZonesStandAtFibonacciSteps)
{
    const TPaneGeometry g = Frame();
    // Point 2 on bar 3: xs = trunc(trunc(24 / 7) * 7 + 3.5) - 1 = 23.
    const QImage img = Draw(g, {Line(17, 0, 1.1f, 3, 1.1f)});
    std::set<int> columns;
    const int row = 300; // below any label
    for (int x = 0; x < 640; ++x)
        if (Lit(img, x, row))
            columns.insert(x);
    const std::set<int> expected{23, 30, 37, 51, 72, 107, 163, 254, 401};
    EXPECT_EQ(columns, expected); // the next, 23 + 7*143, lies past the right edge
}

TEST(DrawObjects, GoldenSectionLevelsOnlyInsideThePlot)
{
    const TPaneGeometry g = Frame();
    // Base 1.1, 100 % at 1.2: the levels 0.236 .. 2.618 of the 0.1 move; above 1.4 (ratio
    // 3.0 would be) nothing; 2.618 -> 1.3618, inside.
    const QImage img = Draw(g, {Line(10, 10, 1.1f, 20, 1.2f)});
    const float vstep = (1.4f - 1.0f) / 320.0f;
    const float ratios[] = {0.236f, 0.382f, 0.5f, 0.618f, 0.809f,
                            1.382f, 1.618f, 2.0f, 2.382f, 2.618f};
    const float base =
        1.4f - float(ObjectPoint(g, Line(10, 10, 1.1f, 20, 1.2f), 1).y() - 20) * vstep;
    const float top =
        1.4f - float(ObjectPoint(g, Line(10, 10, 1.1f, 20, 1.2f), 2).y() - 20) * vstep;
    for (float r : ratios) {
        const float w = (top - base) * r + base;
        const int y = 20 + int(std::trunc(float(1.4f - w) / vstep));
        EXPECT_TRUE(Lit(img, 500, y) || Lit(img, 501, y) || Lit(img, 502, y)) << r;
    }

    // Base scrolled above the scale: its line is still drawn, above the plot; the levels
    // only inside it.
    TPaneGeometry tall = Frame();
    tall.TopMargin = tall.Top = 60;
    tall.PlotH = 280;
    tall.K = 280 / 0.4;
    const XXLine high = Line(10, 10, 1.43f, 20, 1.35f);
    const QImage shifted = Draw(tall, {high});
    const int baseRow = ObjectPoint(tall, high, 1).y();
    EXPECT_LT(baseRow, tall.Top);
    EXPECT_GT(baseRow, 0);
    EXPECT_TRUE(Lit(shifted, 300, baseRow));
    for (int y = baseRow + 1; y <= tall.Top; ++y)
        EXPECT_FALSE(Lit(shifted, 300, y)) << y;
}

TEST(DrawObjects, RaysNeedTheSecondPointToTheRight)
{
    const TPaneGeometry g = Frame();
    for (int type : {19, 20}) {
        EXPECT_EQ(LitCount(Draw(g, {Line(type, 20, 1.2f, 10, 1.3f)})), 0) << type;
        EXPECT_GT(LitCount(Draw(g, {Line(type, 10, 1.2f, 20, 1.3f)})), 200) << type;
    }
}

TEST(DrawObjects, ArcStartsAtPointOnePassesPointTwoEndsOpposite)
{
    const TPaneGeometry g = Frame();
    struct Case
    {
        int bar2;
        float price2;
    } cases[] = {{20, 1.1f}, {5, 1.1f}, {20, 1.3f}, {5, 1.3f}};
    for (const Case &c : cases) {
        const XXLine l = Line(7, 10, 1.2f, c.bar2, c.price2);
        const QPoint p1 = ObjectPoint(g, l, 1), p2 = ObjectPoint(g, l, 2);
        const QImage img = Draw(g, {l});
        // The point opposite P1 mirrors it through the centre.
        const QPoint centre = (p2.y() > p1.y()) == (p2.x() < p1.x()) ? QPoint(p1.x(), p2.y())
                                                                     : QPoint(p2.x(), p1.y());
        const QPoint opposite = 2 * centre - p1;
        EXPECT_TRUE(Near(img, p1)) << c.bar2 << " " << c.price2;
        EXPECT_TRUE(Near(img, p2)) << c.bar2 << " " << c.price2;
        EXPECT_TRUE(Near(img, opposite)) << c.bar2 << " " << c.price2;
    }
}

TEST(DrawObjects, EmptyTextDrawsNothing)
{
    const TPaneGeometry g = Frame();
    XXLine text = Line(24, 10, 1.2f, 0, 0);
    EXPECT_EQ(LitCount(Draw(g, {text})), 0);
    text.text = "abc";
    EXPECT_GT(LitCount(Draw(g, {text})), 0);
}

} // namespace
} // namespace orv
