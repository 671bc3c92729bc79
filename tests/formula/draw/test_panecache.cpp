// The cached pane layer: whatever was cached, a paint looks exactly like a fresh one.
#include "panefixture.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

struct CachedPane : Pane
{
    CachedPane()
    {
        gs.Display.PricePane = true;
        gs.Display.ShowCursor = true;
        gs.Display.ShowBottom = true;
        gs.Display.Digits = 5;
        EXPECT_TRUE(Compile("MA5:MA(C,5);"));
        XXLine trend;
        trend.type = 2;
        trend.bar1 = 60;
        trend.price1 = float(gs.FindSeries("close")->At(60));
        trend.bar2 = 80;
        trend.price2 = float(gs.FindSeries("close")->At(80));
        gs.Lines.push_back(trend);
    }
};

// The same engine drawn by a renderer that has never drawn before.
QImage Fresh(CachedPane &pane, int leftBar, double pitch, int mode, int arg)
{
    TPaneRenderer fresh;
    QImage img(640, 360, QImage::Format_RGB32);
    img.fill(Qt::black);
    fresh.Draw(pane.gs, img, leftBar, mode, arg, pitch);
    return img;
}

TEST(PaneCache, CursorMovesTicksAndScrollsPaintLikeAFreshPane)
{
    CachedPane pane;
    pane.Render(640, 360, 40, 7, 100, 200);

    // Cross-hair move: the header follows the bar under the cursor.
    QImage moved = pane.Render(640, 360, 40, 7, 220, 420);
    EXPECT_EQ(pane.gs.Result.CursorBar, 40 + 420 / 7);
    EXPECT_EQ(moved, Fresh(pane, 40, 7, 220, 420));

    // A live tick raises the last close: the layer must not be reused.
    pane.gs.PutValue("close", false, pane.gs.FindSeries("close")->At(119) + 0.01);
    pane.gs.PutValue("high", false, pane.gs.FindSeries("close")->At(119));
    pane.gs.Execute();
    QImage ticked = pane.Render(640, 360, 40, 7, 220, 420);
    EXPECT_NE(ticked, moved);
    EXPECT_EQ(ticked, Fresh(pane, 40, 7, 220, 420));

    // A new bar, then a scroll and a zoom.
    for (const char *name : {"date", "time", "open", "high", "low", "close"})
        pane.gs.PutValue(name, true, pane.gs.FindSeries(name)->At(119));
    pane.gs.Execute();
    EXPECT_EQ(pane.Render(640, 360, 41, 7, 220, 420), Fresh(pane, 41, 7, 220, 420));
    EXPECT_EQ(pane.Render(640, 360, 20, 3, -1, -1), Fresh(pane, 20, 3, -1, -1));

    // A display change (candles to bars) and an object added between paints.
    pane.gs.Display.KStyle = TKStyple::ksAmericia;
    XXLine text;
    text.type = 24;
    text.bar1 = 50;
    text.price1 = float(pane.gs.FindSeries("close")->At(50));
    text.text = "x";
    pane.gs.Lines.push_back(text);
    EXPECT_EQ(pane.Render(640, 360, 20, 3, -1, -1), Fresh(pane, 20, 3, -1, -1));
}

// The header strip above the plot, left of column x.
QImage HeaderStrip(const QImage &img, const TPaneGeometry &g, int x)
{
    return img.copy(0, 0, x, g.Top);
}

TEST(PaneCache, KeyboardCursorHeaderShowsTheCursorBar)
{
    CachedPane pane;
    const QImage last = pane.Render(640, 360, 40, 7);
    const TPaneGeometry g = pane.renderer.Geometry();
    const int x = g.LineX(70);
    ASSERT_GT(g.Top, 4);
    // The cross-hair over bar 70 with its line below the plot top: the header for bar 70.
    const QImage cross = pane.Render(640, 360, 40, 7, g.Top + 30, x);
    ASSERT_EQ(pane.gs.Result.CursorBar, 70);
    ASSERT_NE(HeaderStrip(cross, g, x - 2), HeaderStrip(last, g, x - 2));

    const QImage keyed = pane.Render(640, 360, 40, 7, -2, 70);
    EXPECT_EQ(pane.gs.Result.CursorBar, 70);
    EXPECT_EQ(HeaderStrip(keyed, g, x - 2), HeaderStrip(cross, g, x - 2));
    EXPECT_EQ(keyed, Fresh(pane, 40, 7, -2, 70));

    // A keyboard cursor on a bar scrolled out of view: the header shows the last bar.
    const QImage hidden = pane.Render(640, 360, 40, 7, -2, 10);
    EXPECT_EQ(HeaderStrip(hidden, g, x - 2), HeaderStrip(last, g, x - 2));
}

TEST(PaneCache, InvalidateRedrawsAfterAChangeTheKeyCannotSee)
{
    CachedPane pane;
    const QImage before = pane.Render(640, 360, 40, 7);
    // Change a middle bar behind the renderer's back: same count, same last bar.
    pane.gs.FindSeries("high")->Values()[70] += 0.05;
    pane.renderer.Invalidate();
    const QImage after = pane.Render(640, 360, 40, 7);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, Fresh(pane, 40, 7, -1, -1));
}

} // namespace
} // namespace orv::test
