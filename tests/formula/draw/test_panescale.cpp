// Layout, scale and coordinate mapping of a pane against fixed rectangles, in numbers.
#include "panefixture.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

// An engine with bars whose close is given; open = close, high = close + 0.1, low = close - 0.1.
struct ValuePane : Pane
{
    // Starts from an empty Pane and feeds the six series by name. Date runs through 28 repeating
    // values and time steps by 100 through 24 values, so both wrap on longer inputs.
    explicit ValuePane(const std::vector<double> &close) : Pane(0)
    {
        std::vector<double> date, time, high, low;
        for (size_t i = 0; i < close.size(); ++i) {
            date.push_back(20260301 + double(i % 28));
            time.push_back(double(i % 24) * 100);
            high.push_back(close[i] + 0.1);
            low.push_back(close[i] - 0.1);
        }
        Feed("date", date);
        Feed("time", time);
        Feed("open", close);
        Feed("high", high);
        Feed("low", low);
        Feed("close", close);
    }
};

// Spreads n values evenly from from to to, both ends included: Ramp(40, 2, 8) steps by 6 / 39,
// about 0.154.
std::vector<double> Ramp(int n, double from, double to)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(from + (to - from) * i / (n - 1));
    return v;
}

// Counts exact colour matches. Both the right and the bottom edge of area are included, since
// QRect's right and bottom are inclusive.
int CountColour(const QImage &img, const QColor &c, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixelColor(x, y) == c)
                ++n;
    return n;
}

TEST(PaneScale, OutputRangePlusHalfPercentOverVisibleBarsOnly)
{
    // Bars 0-9 hold 100 but lie left of the view; bars 10-49 run from 2 to 8.
    std::vector<double> close(10, 100.0);
    for (double v : Ramp(40, 2, 8))
        close.push_back(v);
    ValuePane pane(close);
    ASSERT_TRUE(pane.Compile("X:C;"));
    // A 400-pixel pane has 345 plot columns, which hold 49 bars at pitch 7. From bar 10 the view
    // therefore holds bars 10 to 49 and never sees the 100s. The maximum gains 0.5 %, 8 * 1.005 =
    // 8.04, while the minimum stays at 2.
    pane.Render(400, 200, 10, 7);
    EXPECT_FLOAT_EQ(pane.gs.Result.ScaleMax, 8.04f);
    EXPECT_FLOAT_EQ(pane.gs.Result.ScaleMin, 2.0f);
    EXPECT_TRUE(pane.gs.Result.Full);
}

TEST(PaneScale, IntradayPriceWindowLowersTheMinimum)
{
    ValuePane pane(Ramp(40, 2, 8));
    ASSERT_TRUE(pane.Compile("X:C;"));
    pane.gs.FsMode = true;
    pane.gs.Display.PricePane = true;
    // In the intraday price window the minimum is lowered by the same 0.5 %, 2 * 0.995 = 1.99, and
    // the 345 plot columns are split over 240 slots.
    pane.Render(400, 200, 0, 7);
    EXPECT_FLOAT_EQ(pane.gs.Result.ScaleMax, 8.04f);
    EXPECT_FLOAT_EQ(pane.gs.Result.ScaleMin, 1.99f);
    // 240 slots over the plot whatever pitch the chart passes.
    EXPECT_DOUBLE_EQ(pane.renderer.Geometry().Pitch, 345.0 / 240.0);
}

TEST(PaneScale, VolumeSticksStartTheAxisAtZero)
{
    ValuePane pane(Ramp(40, 2, 8));
    ASSERT_TRUE(pane.Compile("VOLSTICK(C,O,C,COLORRED,COLORGREEN);"));
    pane.Render(400, 200, 0, 7);
    // 0, and a minimum that truncates to 0 at four decimals is kept just below it.
    EXPECT_FLOAT_EQ(pane.gs.Result.ScaleMin, -0.001f);
    EXPECT_FLOAT_EQ(pane.gs.Result.ScaleMax, 8.04f);
}

TEST(PaneScale, NumbersAloneDrawNoLinesBesideASeriesTheyDo)
{
    ValuePane alone(Ramp(40, 0, 100));
    // With only constant outputs, Full stays false and no white pixel appears in a fixed rectangle
    // inside the plot.
    ASSERT_TRUE(alone.Compile("20;80;"));
    const QImage a = alone.Render(400, 200, 0, 7);
    EXPECT_FALSE(alone.gs.Result.Full);
    const QRect plot(1, 30, 330, 150);
    EXPECT_EQ(CountColour(a, QColor(255, 255, 255), plot), 0);

    ValuePane beside(Ramp(40, 0, 100));
    ASSERT_TRUE(beside.Compile("X:C,COLORRED;20,COLORYELLOW;80,COLORYELLOW;"));
    const QImage b = beside.Render(400, 200, 0, 7);
    ASSERT_TRUE(beside.gs.Result.Full);
    const TPaneGeometry &g = beside.renderer.Geometry();
    for (double level : {20.0, 80.0}) {
        const int y = g.ValueY(level);
        // Each level row is checked one pixel tall between the plot's edge columns. The red series
        // crosses it, so up to 40 of its pixels may be another colour.
        EXPECT_GT(CountColour(b, QColor(255, 255, 0), QRect(g.Left + 1, y, g.PlotW - 2, 1)),
                  g.PlotW - 40)
            << level;
    }
}

TEST(PaneScale, AxisFormatAndMultiplier)
{
    struct Case
    {
        double value; // bars run from 0 to value; the maximum is value * 1.005
        int multiplier;
        const char *format;
    } cases[] = {
        {8.0, 1, "%1.2f"},
        {50000.0, 1, "%5.2f"},
        {200000.0, 1, "%7.0f"},
        {12300000.0, 10, "%7.0f"},
        {122845000000.0, 100000, "%7.0f"},
        {5e12, 1, "%8.2f"},
    };
    // The ramps start at 0, so only the maximum sets the format: 8.04 keeps two decimals, 12361500
    // is shown divided by 10, and about 1.23e11 is divided by 100000, while 5e12 goes back to a
    // multiplier of 1 with %8.2f.
    for (const Case &c : cases) {
        ValuePane pane(Ramp(30, 0, c.value));
        ASSERT_TRUE(pane.Compile("X:C;"));
        pane.Render(400, 200, 0, 7);
        EXPECT_EQ(pane.renderer.Geometry().Multiplier, c.multiplier) << c.value;
        EXPECT_EQ(pane.renderer.Geometry().AxisFormat, c.format) << c.value;
    }
}

TEST(PaneScale, CurrencyPricesGetTheProductDigits)
{
    ValuePane pane(Ramp(40, 1.2, 1.25));
    ASSERT_TRUE(pane.Compile("X:C;"));
    pane.gs.Display.Digits = 5;
    pane.Render(400, 200, 0, 7);
    EXPECT_EQ(pane.renderer.Geometry().AxisFormat, "%1.5f");
    // An oscillator around 0.00x shows two significant digits of its row step.
    ValuePane osc(Ramp(40, -0.004, 0.004));
    ASSERT_TRUE(osc.Compile("X:C;"));
    osc.Render(400, 200, 0, 7);
    EXPECT_EQ(osc.renderer.Geometry().AxisFormat, "%1.4f");
}

TEST(PaneLayout, MarginsColumnsAndRowsOnAFixedRectangle)
{
    ValuePane pane(Ramp(200, 2, 8));
    ASSERT_TRUE(pane.Compile("X:C;"));
    pane.gs.Display.ShowBottom = true;
    // The origin shifts only the rectangle reported in Result, by 100 rows. The geometry itself
    // stays local to the image.
    pane.gs.Display.OriginX = 0;
    pane.gs.Display.OriginY = 100;
    pane.Render(640, 360, 40, 7);
    const TPaneGeometry &g = pane.renderer.Geometry();
    const int th = g.TextHeight;
    EXPECT_GT(th, 8);
    // The title row is one text height plus 2 pixels. ShowBottom reserves 18 rows at the bottom,
    // and the right scale takes 55 columns.
    EXPECT_EQ(g.Top, th + 2);
    EXPECT_EQ(g.Bottom, 360 - 18);
    EXPECT_EQ(g.Left, 0);
    EXPECT_EQ(g.Right, 640 - 55);
    // 585 / 7 = 83 bars fit, so the view ends at 40 + 83 = 123.
    EXPECT_EQ(g.Visible, 585 / 7);
    EXPECT_EQ(g.EndBar, 40 + 83);
    EXPECT_EQ(g.BodyWidth, 6);
    // Bar 43 is three bars into the view: 3 * 7 = 21 for the body's left edge, plus half of the
    // body width 6 for the line and stick column, giving 24.
    EXPECT_EQ(g.BarX(43), 21);
    EXPECT_EQ(g.LineX(43), 24);
    EXPECT_EQ(g.StickX(43), 24);
    EXPECT_EQ(g.ValueY(g.Max), g.Top);
    EXPECT_EQ(g.ValueY(g.Min), g.Bottom);
    const TPaneResult &r = pane.gs.Result;
    EXPECT_EQ(r.FirstBar, 40);
    EXPECT_EQ(r.PlotTop, 100 + g.Top);
    EXPECT_EQ(r.PlotBottom, 100 + g.Bottom);
    EXPECT_EQ(r.PlotRight, 585);
    EXPECT_FLOAT_EQ(r.Pitch, 7.0f);

    struct BodyCase
    {
        double pitch;
        int body;
    } bodies[] = {{1, 1}, {2, 2}, {3, 2}, {8, 7}, {9, 7}, {14, 12}};
    // The body equals the pitch at pitches 1 and 2 and is narrower from pitch 3 on: by 1 at
    // pitches 3 and 8, and by 2 at pitches 9 and 14.
    for (const BodyCase &c : bodies) {
        pane.Render(640, 360, 40, c.pitch);
        EXPECT_EQ(pane.renderer.Geometry().BodyWidth, c.body) << c.pitch;
    }
    // Past the newest bar the view ends with the data.
    pane.Render(640, 360, 190, 7);
    EXPECT_EQ(pane.renderer.Geometry().EndBar, 200);
}

TEST(PaneLayout, TooSmallOrEmptyPanesDrawOnlyTheTitle)
{
    ValuePane small(Ramp(40, 2, 8));
    ASSERT_TRUE(small.Compile("X:C;"));
    QImage null;
    // A null image, an image only 20 rows high and a pane with no bars each make Draw return
    // false.
    EXPECT_FALSE(small.renderer.Draw(small.gs, null, 0, -1, -1, 7));
    QImage tiny(400, 20, QImage::Format_RGB32);
    tiny.fill(Qt::black);
    EXPECT_FALSE(small.renderer.Draw(small.gs, tiny, 0, -1, -1, 7));
    ValuePane none(std::vector<double>{});
    QImage img(400, 200, QImage::Format_RGB32);
    img.fill(Qt::black);
    EXPECT_FALSE(none.renderer.Draw(none.gs, img, 0, -1, -1, 7));
}

TEST(PaneCursor, MouseAndKeyboardCursorResults)
{
    ValuePane pane(Ramp(200, 2, 8));
    ASSERT_TRUE(pane.Compile("X:C;"));
    pane.gs.Display.ShowCursor = true;
    // The cursor at row 150, column 300 lies on bar 40 + 300 / 7 = 82. Its value is Max minus the
    // row's distance below Top divided by K pixels per unit.
    pane.Render(640, 360, 40, 7, 150, 300);
    const TPaneGeometry &g = pane.renderer.Geometry();
    EXPECT_EQ(pane.gs.Result.CursorBar, 40 + 300 / 7);
    EXPECT_NEAR(pane.gs.Result.CursorValue, g.Max - (150 - g.Top) / g.K, 1e-5);
    EXPECT_FALSE(pane.gs.Result.ObjectUnderMouse);

    // A cursor outside the plot rows stores no value; far right clamps to the last bar.
    pane.Render(640, 360, 40, 7, 5, 5000);
    EXPECT_EQ(pane.gs.Result.CursorBar, 199);
    EXPECT_FLOAT_EQ(pane.gs.Result.CursorValue, -10000000.0f);

    // Keyboard cursor in the price window: the row of that bar's close.
    pane.gs.Display.ShowCursor = false;
    pane.gs.Display.PricePane = true;
    // A row of -2 marks a keyboard cursor, whose column argument is the bar itself. The value is
    // read back from the close's pixel row, so it may differ by about a pixel's worth, 1.5 / K.
    pane.Render(640, 360, 40, 7, -2, 100);
    EXPECT_EQ(pane.gs.Result.CursorBar, 100);
    const double close = pane.gs.FindSeries("close")->At(100);
    EXPECT_NEAR(pane.gs.Result.CursorValue, close, 1.5 / g.K);

    // -1, -1 means no cursor, which sets CursorBar to -1.
    pane.Render(640, 360, 40, 7, -1, -1);
    EXPECT_EQ(pane.gs.Result.CursorBar, -1);
}

TEST(PaneCursor, IntradaySlotClock)
{
    struct Case
    {
        int slot, hour, minute;
    } cases[] = {{0, 9, 30}, {30, 10, 0}, {120, 11, 30}, {121, 13, 1}, {240, 15, 0}};
    // Each slot is one minute from 9:30, so slot 30 is 9:30 + 30 min = 10:00. Slot 120 ends at
    // 11:30, then slot 121 jumps to 13:01 and slot 240 reaches 15:00.
    for (const Case &c : cases) {
        int h = 0, m = 0;
        IntradaySlotClock(c.slot, h, m);
        EXPECT_EQ(h, c.hour) << c.slot;
        EXPECT_EQ(m, c.minute) << c.slot;
    }
}

TEST(PaneCommands, KLinesFollowDrawK)
{
    // Price window without DRAWK: candles; DRAWK:FALSE: none; an indicator window with
    // DRAWK:TRUE draws them from the shared bars.
    struct Case
    {
        const char *source;
        bool pricePane;
        bool candles;
    } cases[] = {{"X:C,COLORWHITE;", true, true},
                 {"DRAWK:FALSE;X:C,COLORWHITE;", true, false},
                 {"DRAWK:TRUE;X:C,COLORWHITE;", false, true},
                 {"X:C,COLORWHITE;", false, false}};
    for (const Case &c : cases) {
        Pane pane;
        ASSERT_TRUE(pane.Compile(c.source));
        pane.gs.Display.PricePane = c.pricePane;
        const QImage img = pane.Render(640, 360, 40, 7);
        const TPaneGeometry &g = pane.renderer.Geometry();
        const QRect plot(g.Left + 1, g.Top + 1, g.PlotW - 2, g.PlotH - 2);
        // Candles are recognised by both their red and their 0,201,0 green pixels inside the plot
        // edges. They also show as the first draw command naming the four price series.
        const int red = CountColour(img, QColor(255, 0, 0), plot);
        const int green = CountColour(img, QColor(0, 201, 0), plot);
        EXPECT_EQ(red > 0 && green > 0, c.candles) << c.source;
        EXPECT_EQ(!pane.gs.DrawCommands.empty() &&
                      pane.gs.DrawCommands.front() == "drawkline=high,low,open,close",
                  c.candles)
            << c.source;
    }
}

TEST(PaneCommands, UnknownPriceNameIsReportedAndSkipped)
{
    Pane pane;
    // NOSUCH names no series, so the text command is reported once through shown and skipped,
    // while X:C still draws and Full stays true.
    ASSERT_TRUE(pane.Compile("X:C;DRAWTEXT(C>O,NOSUCH,'HI');"));
    pane.Render(640, 360, 40, 7);
    ASSERT_EQ(pane.shown.size(), 1u);
    EXPECT_EQ(pane.shown[0], "变量名: nosuch 没有定义!");
    EXPECT_TRUE(pane.gs.Result.Full);
    // Redrawn for the next tick or scroll: told once per program, not on every paint.
    pane.Render(640, 360, 41, 7);
    EXPECT_EQ(pane.shown.size(), 1u);
    // Compiling again resets the reporting, so the same unknown name is shown a second time.
    ASSERT_TRUE(pane.Compile("DRAWTEXT(C>O,NOSUCH,'HI');"));
    pane.Render(640, 360, 40, 7);
    EXPECT_EQ(pane.shown.size(), 2u);
}

TEST(PaneCommands, SticksAndCandleColoursByDirection)
{
    // close rises every bar: stickline(C, O) is A > B on every bar, candles are all up.
    ValuePane pane(Ramp(60, 2, 8));
    std::vector<double> open;
    for (double v : Ramp(60, 2, 8))
        open.push_back(v - 0.05);
    // Open is rewritten 0.05 below each close before Compile, so every bar is up. STICKLINE may
    // then use only its first colour, and no candle is drawn in the 0,201,0 green.
    pane.gs.FindSeries("open")->Values().assign(open.begin(), open.end());
    ASSERT_TRUE(pane.Compile("DRAWK:TRUE;STICKLINE(C,O,COLORYELLOW,COLORBLUE);"));
    const QImage img = pane.Render(400, 300, 0, 7);
    const TPaneGeometry &g = pane.renderer.Geometry();
    const QRect plot(g.Left + 1, g.Top + 1, g.PlotW - 2, g.PlotH - 2);
    EXPECT_GT(CountColour(img, QColor(255, 255, 0), plot), 0);
    EXPECT_EQ(CountColour(img, QColor(0, 0, 255), plot), 0);
    EXPECT_EQ(CountColour(img, QColor(0, 201, 0), plot), 0);
}

TEST(PaneCommands, StickStyleWordsDrawOutputLinesAsSticks)
{
    // A series that swings around zero: COLORSTICK gives red sticks above and cyan below,
    // STICK sticks in the line colour; a plain output stays a line (no red, no cyan).
    std::vector<double> wave;
    for (int i = 0; i < 60; ++i)
        wave.push_back(i % 10 < 5 ? 1.0 + i % 5 : -1.0 - i % 5);
    struct Case
    {
        const char *text;
        int red, cyan, yellow;
    };
    const Case cases[] = {
        {"X:C,COLORSTICK;", 1, 1, 0}, {"X:C,STICK,COLORYELLOW;", 0, 0, 1}, {"X:C;", 0, 0, 0}};
    for (const Case &c : cases) {
        ValuePane pane(wave);
        ASSERT_TRUE(pane.Compile(c.text)) << c.text;
        // ShowBar3d is turned off so that sticks are drawn in plain colours that exact colour
        // counts can find. More than 100 pixels of a colour counts as that colour being present.
        pane.gs.Display.ShowBar3d = false;
        const QImage img = pane.Render(400, 300, 0, 6);
        const TPaneGeometry &g = pane.renderer.Geometry();
        const QRect plot(g.Left + 1, g.Top + 1, g.PlotW - 2, g.PlotH - 2);
        EXPECT_EQ(CountColour(img, QColor(255, 0, 0), plot) > 100, c.red == 1) << c.text;
        EXPECT_EQ(CountColour(img, QColor(0, 255, 255), plot) > 100, c.cyan == 1) << c.text;
        EXPECT_EQ(CountColour(img, QColor(255, 255, 0), plot) > 100, c.yellow == 1) << c.text;
    }
}

} // namespace
} // namespace orv::test
