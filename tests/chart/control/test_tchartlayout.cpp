/*
 * Checks TChartLayout, the widget-free arithmetic behind the chart's stacked windows and its
 * horizontal bar range. Heights and WithWindows build a layout arranged over a given usable
 * height. The cases cover how heights are shared, which window counts are accepted, hit testing by
 * y, border drags that survive resizes, and how ScaleHorizontal turns a width, scale and bar count
 * into a visible bar count and a clamped LeftBar that keeps the right edge in place.
 */
#include "chart/control/tchartlayout.h"

#include <gtest/gtest.h>

#include <vector>

using orv::TChartLayout;

namespace {

std::vector<int> Heights(const TChartLayout &l)
{
    std::vector<int> h;
    for (int i = 0; i < l.TechWindows(); ++i)
        h.push_back(l.Height(i));
    return h;
}

// SetTechWindows is skipped when n already equals the current count, because that call refuses an
// unchanged count.
TChartLayout WithWindows(int n, int usable)
{
    TChartLayout l;
    if (n != l.TechWindows())
        l.SetTechWindows(n);
    l.Arrange(usable);
    return l;
}

} // namespace

TEST(ChartLayout, MainWindowTakesTwoSharesRemainderToLast)
{
    struct Case
    {
        int n, usable;
        std::vector<int> heights;
    };
    // The main window takes two shares and every other window one, with the rounding shortfall
    // added to the last: 4 windows over 400 is five shares of 80, so 160, 80, 80, 80; 10 over 900
    // is eleven shares of 81, so 162, eight of 81, and 900 - 162 - 648 = 90 for the last.
    const Case cases[] = {
        {1, 400, {400}},
        {2, 400, {266, 134}},
        {4, 400, {160, 80, 80, 80}},
        {3, 401, {200, 100, 101}},
        {10, 900, {162, 81, 81, 81, 81, 81, 81, 81, 81, 90}},
    };
    for (const Case &c : cases) {
        const TChartLayout l = WithWindows(c.n, c.usable);
        EXPECT_EQ(Heights(l), c.heights) << c.n << " windows over " << c.usable;
        // The last window must end exactly at the usable height, leaving no gap at the bottom.
        EXPECT_EQ(l.Top(c.n - 1) + l.Height(c.n - 1), c.usable);
    }
}

TEST(ChartLayout, WindowCountOutsideOneToTenOrUnchangedIsIgnored)
{
    TChartLayout l = WithWindows(3, 400);
    EXPECT_FALSE(l.SetTechWindows(11));
    EXPECT_FALSE(l.SetTechWindows(0));
    EXPECT_FALSE(l.SetTechWindows(3));
    EXPECT_EQ(l.TechWindows(), 3);
    EXPECT_TRUE(l.SetTechWindows(10));
    EXPECT_EQ(l.TechWindows(), 10);
}

TEST(ChartLayout, HitTestOfWindowsByY)
{
    const TChartLayout l = WithWindows(4, 400); // 160, 80, 80, 80
    EXPECT_EQ(l.WindowAt(0), 0);
    EXPECT_EQ(l.WindowAt(159), 0);
    EXPECT_EQ(l.WindowAt(160), 1);
    EXPECT_EQ(l.WindowAt(399), 3);
    // A window spans top up to but not including top + height, so y = 400 and any negative y fall
    // outside every window.
    EXPECT_EQ(l.WindowAt(400), -1);
    EXPECT_EQ(l.WindowAt(-1), -1);
}

TEST(ChartLayout, DraggedBordersSurviveProportionalResize)
{
    TChartLayout l = WithWindows(2, 400); // 266, 134
    ASSERT_TRUE(l.MoveBorder(1, 34));     // 300, 100
    l.Resize(800);
    // The dragged 3:1 split is kept by Resize: 300:100 becomes 600:200.
    EXPECT_EQ(Heights(l), (std::vector<int>{600, 200}));
    l.Resize(799); // 599.25 -> 599, 199.75 -> 199, shortfall 1 to the last
    EXPECT_EQ(Heights(l), (std::vector<int>{599, 200}));
}

TEST(ChartLayout, BorderDragRefusedWhenAWindowWouldBeTwentyOrLess)
{
    TChartLayout l = WithWindows(2, 400); // 266, 134
    EXPECT_FALSE(l.MoveBorder(1, 114));   // lower window would be 20
    EXPECT_TRUE(l.MoveBorder(1, 113));
    EXPECT_EQ(Heights(l), (std::vector<int>{379, 21}));
    EXPECT_FALSE(l.MoveBorder(1, -359)); // upper would be 20
    EXPECT_FALSE(l.MoveBorder(0, 5));    // window 0 has no border above it
}

TEST(ChartLayout, VisibleBarsAndNarrowControlHalvesScale)
{
    TChartLayout l;
    l.SetScale(7);
    l.SetLeftBarRaw(1501);
    // Visible bars are (705 - 55 - 50) / 7 = 85, and the out-of-range LeftBar 1501 is clamped so
    // the newest bar sits at the right edge: 1500 - 85 = 1415.
    ASSERT_TRUE(l.ScaleHorizontal(705, 0, 55, 1500));
    EXPECT_EQ(l.Last().visible, 85);
    EXPECT_EQ(l.LeftBar(), 1500 - 85);

    TChartLayout narrow;
    narrow.SetScale(8);
    ASSERT_TRUE(narrow.ScaleHorizontal(130, 0, 55, 100)); // (130-105)/8 = 3 < 4
    EXPECT_EQ(narrow.Scale(), 4);
    // After halving, the expected visible count is (130 - 55) / 4 = 18.
    EXPECT_EQ(narrow.Last().visible, (130 - 55) / 4);

    TChartLayout tiny;
    EXPECT_FALSE(tiny.ScaleHorizontal(9, 0, 55, 100));
}

TEST(ChartLayout, FewerBarsThanFitStartAtTheLeftEdge)
{
    TChartLayout l;
    l.SetScale(7);
    l.SetLeftBarRaw(21); // a fresh history sets LeftBar past the end
    ASSERT_TRUE(l.ScaleHorizontal(705, 0, 55, 20));
    EXPECT_EQ(l.LeftBar(), 0);
}

TEST(ChartLayout, ResizeAndZoomKeepTheRightEdge)
{
    TChartLayout l;
    l.SetScale(7);
    l.SetLeftBarRaw(1501);
    ASSERT_TRUE(l.ScaleHorizontal(705, 0, 55, 1500));
    const int right = l.LeftBar() + l.Last().visible; // one past the right-edge bar
    ASSERT_EQ(right, 1500);

    ASSERT_TRUE(l.ScaleHorizontal(1005, 0, 55, 1500)); // wider: more bars on the left
    EXPECT_EQ(l.LeftBar() + l.Last().visible, right);

    // Scrolled into the past, a resize keeps the same bar at the right border.
    l.SetLeftBarRaw(400);
    ASSERT_TRUE(l.ScaleHorizontal(1005, 0, 55, 1500));
    ASSERT_EQ(l.LeftBar(), 400);
    // Scrolled back, the right edge is taken at the full pitch: 400 + 950 / 7 = 535; at 705 px the
    // 85 visible bars then need LeftBar 450.
    const int edge = 400 + (1005 - 55) / 7;
    ASSERT_TRUE(l.ScaleHorizontal(705, 0, 55, 1500));
    EXPECT_EQ(l.LeftBar() + l.Last().visible, edge);

    // Zoom: the right-edge column computed from the old pitch stays in place.
    const int before = l.LeftBar() + (705 - 55) / 7;
    // Here before = 450 + 650 / 7 = 542; at scale 14 only 600 / 14 = 42 bars fit, so LeftBar has
    // to move to 500.
    ASSERT_TRUE(l.SetScale(14));
    ASSERT_TRUE(l.ScaleHorizontal(705, 0, 55, 1500));
    EXPECT_EQ(l.LeftBar() + l.Last().visible, before);
    EXPECT_EQ(l.Last().visible, (705 - 55 - 50) / 14);
}
