// Golden images of whole panes: bars, axes, indicator lines and the drawing objects.
#include "panefixture.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// A price window of 640 x 360 with 120 hourly bars, pitch 7, showing the newest bars.
struct PricePane : Pane
{
    // Sets the price-pane display flags and then the titles, so every test starts from the same
    // header and five-digit scale.
    PricePane()
    {
        gs.Display.PricePane = true;
        gs.Display.ShowBottom = true;
        gs.Display.ZhouQi = TWeekStyle::wsH1;
        gs.Display.Digits = 5;
        Titles();
    }
    // Compiling clears the symbol texts; the chart sets them before every paint.
    void Titles()
    {
        gs.SymbolName = Utf8ToGbk("欧元美元");
        gs.PeriodText = "H1";
    }
};

TEST(PaneImage, CandlesWithMovingAverageAndCursor)
{
    PricePane pane;
    pane.gs.Display.ShowHighLow = true;
    pane.gs.Display.ShowCursor = true;
    ASSERT_TRUE(pane.Compile("TECHNAME:=MA;MA5:MA(C,5);MA10:MA(C,10);"));
    // Without this call the golden header would be drawn without the texts that Compile just
    // cleared.
    pane.Titles();
    // Render takes width, height, first visible bar and pitch, then the cursor row and column:
    // here row 150, column 300.
    const QImage img = pane.Render(640, 360, 40, 7, 150, 300);
    EXPECT_TRUE(MatchesGolden(img, "candles-ma-cursor"));
}

TEST(PaneImage, AmericanBars)
{
    PricePane pane;
    pane.gs.Display.KStyle = TKStyple::ksAmericia;
    ASSERT_TRUE(pane.Compile("MA5:MA(C,5);"));
    pane.Titles();
    EXPECT_TRUE(MatchesGolden(pane.Render(640, 360, 40, 7), "bars"));
}

TEST(PaneImage, GradientCandles)
{
    // No Compile follows, so the titles set by the constructor stay in place.
    PricePane pane;
    pane.gs.Display.ShowBar3d = true;
    EXPECT_TRUE(MatchesGolden(pane.Render(640, 360, 60, 14), "candles-3d"));
}

TEST(PaneImage, IndicatorWindowSticksAndLevels)
{
    Pane pane;
    // The bare 0; output sits beside the other series, so it is drawn as a level line, as the
    // NumbersAloneDrawNoLinesBesideASeriesTheyDo test checks.
    ASSERT_TRUE(pane.Compile("DIF:EMA(C,12)-EMA(C,26);DEA:EMA(DIF,9);"
                             "MACD:(DIF-DEA)*2;COLORSTICK(MACD,COLORRED,COLORCYAN);0;"));
    EXPECT_TRUE(MatchesGolden(pane.Render(640, 200, 40, 7), "macd"));
}

TEST(PaneImage, DrawingObjects)
{
    PricePane pane;
    // Each object is appended to gs.Lines with one grey colour. The text defaults to empty, and
    // only the last call overrides it.
    auto add = [&](int type, int b1, float p1, int b2, float p2, const char *text = "") {
        XXLine l;
        l.type = type;
        l.colour = 0x00C0C0C0;
        l.bar1 = b1;
        l.price1 = p1;
        l.bar2 = b2;
        l.price2 = p2;
        l.text = text;
        pane.gs.Lines.push_back(l);
    };
    const Tbian *close = pane.gs.FindSeries("close");
    // Prices are read from the close series, so the endpoints sit on the bars whatever data the
    // fixture holds.
    const float c60 = float(close->At(60)), c90 = float(close->At(90));
    add(2, 60, c60, 90, c90);
    add(10, 70, float(close->At(70)), 100, float(close->At(100)));
    add(17, 0, 0, 50, 0);
    // Text objects draw nothing when their text is empty, as EmptyTextDrawsNothing checks, so this
    // one is given a word.
    add(24, 100, c90, 0, 0, "note");
    EXPECT_TRUE(MatchesGolden(pane.Render(640, 360, 40, 7), "objects"));
}

TEST(PaneImage, GannSpeedArcPercent)
{
    PricePane pane;
    const Tbian *close = pane.gs.FindSeries("close");
    // Both endpoints take the close of their bar. Every call here puts bar2 to the right of bar1,
    // which types 19 and 20 need in order to draw at all.
    auto add = [&](int type, int b1, int b2, uint32_t colour) {
        XXLine l;
        l.type = type;
        l.colour = colour;
        l.bar1 = b1;
        l.price1 = float(close->At(b1));
        l.bar2 = b2;
        l.price2 = float(close->At(b2));
        pane.gs.Lines.push_back(l);
    };
    add(20, 50, 70, 0x0000FFFF);
    add(19, 80, 100, 0x00FF00FF);
    add(7, 90, 110, 0x00FFFF00);
    add(11, 55, 75, 0x00C0C0C0);
    EXPECT_TRUE(MatchesGolden(pane.Render(640, 360, 40, 7), "gann-speed-arc-percent"));
}

} // namespace
} // namespace orv::test

namespace orv::test {
namespace {

TEST(PaneImage, TowersSticksAndPartLines)
{
    Pane pane(120, 100, 1.5);
    pane.gs.Display.ShowBar3d = true;
    ASSERT_TRUE(pane.Compile("TWR(C);PARTLINE(MA(C,5),COLORRED,COLORGREEN);"
                             "STICKLINE(H,L,COLORYELLOW,COLORBLUE);"));
    EXPECT_TRUE(MatchesGolden(pane.Render(640, 200, 40, 7), "twr-partline-stickline"));
    // A second pane keeps the BTX program apart from the first, and each is checked against its
    // own golden image.
    Pane btx(120, 100, 1.5);
    ASSERT_TRUE(btx.Compile("BTX(C);VOLSTICK(H-L,O,C,COLORRED,COLORCYAN);"));
    EXPECT_TRUE(MatchesGolden(btx.Render(640, 200, 40, 7), "btx-volstick"));
}

TEST(PaneImage, BothAxesMultiplierBoxAndAntiAliasedLines)
{
    // Volumes in the millions: the axis labels are divided by 10 and the box says so.
    Pane pane(120, 12000000, 300000);
    pane.gs.Display.ShowLeft = true;
    pane.gs.Display.ShowBottom = true;
    pane.gs.Display.High = true;
    ASSERT_TRUE(pane.Compile("X:C,COLORWHITE;Y:MA(C,10),COLORYELLOW,LINETHICK2;"));
    pane.gs.Display.ShowCursor = true;
    const QImage img = pane.Render(640, 240, 40, 7, 120, 200);
    EXPECT_EQ(pane.renderer.Geometry().Multiplier, 10);
    EXPECT_TRUE(MatchesGolden(img, "axes-multiplier-aa"));
}

} // namespace
} // namespace orv::test

namespace orv::test {
namespace {

TEST(PaneImage, IntradayPriceWindowWithPercentBox)
{
    // 240 one-minute slots, the reference price inside the range, both value scales.
    Pane pane(180, 1.2, 0.0005);
    pane.gs.FsMode = true;
    pane.gs.PrevClose = 1.2;
    pane.gs.Display.PricePane = true;
    pane.gs.Display.FsAll = true;
    pane.gs.Display.ShowLeft = true;
    pane.gs.Display.ShowBottom = true;
    pane.gs.Display.ShowCursor = true;
    ASSERT_TRUE(pane.Compile("P:C,COLORWHITE;A:MA(C,20),COLORYELLOW;"));
    const QImage img = pane.Render(640, 300, 0, 7, 80, 300);
    const TPaneGeometry &g = pane.renderer.Geometry();
    // The left scale takes 55 columns like the right one, so 640 - 110 = 530 pixels are shared by
    // 240 slots, about 2.21 each. The pitch of 7 passed to Render plays no part.
    EXPECT_DOUBLE_EQ(g.Pitch, (640 - 110) / 240.0);
    // Column 300 lies 245 pixels into the plot. 245 / 2.208 is about 110.9, which truncates to
    // slot 110, and the view starts at 0.
    EXPECT_EQ(pane.gs.Result.CursorBar, int((300 - 55) / g.Pitch));
    EXPECT_TRUE(MatchesGolden(img, "intraday"));
}

} // namespace
} // namespace orv::test

namespace orv::test {
namespace {

TEST(PaneImage, IconsComeFromTheIconSource)
{
    std::vector<std::string> asked;
    // SetIconSource is static, so the source outlives this pane. The lambda fills every icon
    // magenta and records each name it is asked for.
    TPaneRenderer::SetIconSource([&asked](const std::string &name) {
        asked.push_back(name);
        QImage icon(5, 5, QImage::Format_RGB32);
        icon.fill(QColor(255, 0, 255));
        return icon;
    });
    Pane pane;
    ASSERT_TRUE(pane.Compile("X:C,COLORWHITE;DRAWICON(C>O,H,3);"));
    const QImage img = pane.Render(640, 300, 40, 7);
    // The source is reset before any ASSERT can return, so the lambda, which holds a reference to
    // the local asked, is removed even when an assertion below fails.
    TPaneRenderer::SetIconSource(nullptr);
    ASSERT_FALSE(asked.empty());
    // The third DRAWICON argument, 3, is asked for by the name IC3.
    EXPECT_EQ(asked.front(), "IC3");
    // The icon's top-left corner sits on the column start and the high's row of each up bar.
    const TPaneGeometry &g = pane.renderer.Geometry();
    const Tbian *o = pane.gs.FindSeries("open");
    const Tbian *c = pane.gs.FindSeries("close");
    const Tbian *h = pane.gs.FindSeries("high");
    int up = 0;
    for (int i = g.LeftBar; i < g.EndBar; ++i) {
        // Sampling 2 pixels in from the corner lands inside the 5 x 5 icon. Magenta must appear
        // exactly on the bars whose close is above their open.
        const QColor at = img.pixelColor(g.BarX(i) + 2, g.ValueY(h->At(i)) + 2);
        EXPECT_EQ(at == QColor(255, 0, 255), c->At(i) > o->At(i)) << i;
        up += c->At(i) > o->At(i);
    }
    // Guards against a view with no up bar, where the loop would pass without a single icon being
    // drawn.
    EXPECT_GT(up, 0);
}

} // namespace
} // namespace orv::test
