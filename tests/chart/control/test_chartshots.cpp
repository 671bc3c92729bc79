#include "chart/control/chartfixture.h"
#include "chart/control/tgp.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;

// Renders a chart the way a trader sees it (MA on the price window, MACD below) into the
// folder named by ORV_CHART_SHOTS, for looking at; also checks that the panes are drawn.
TEST(ChartShots, PriceWindowWithMaAndMacdBelow)
{
    TIndicators catalogue = orv::testing::SampleCatalogue();
    TGP chart;
    chart.resize(1000, 600);
    chart.SetScale(7);
    chart.SetTechWindows(1);
    chart.SetShowBar3d(false);
    chart.SetShowHighLow(false);
    chart.SetIndicatorCatalogue(&catalogue);
    const auto bars = orv::testing::RandomBars(1500);
    orv::testing::FeedChart(chart, bars);
    chart.StkName = "EURUSD";
    chart.StkLabel = "EURUSD";
    chart.FormatStr = "%7.5f";
    chart.SetDigits(5);
    chart.SetZhouQi(TWeekStyle::wsMin30);
    chart.AddIndicator("MA", false);
    chart.AddIndicator("MACD", false);
    chart.RebuildIndicators();
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    chart.Render();

    const QImage img = chart.grab().toImage();
    ASSERT_EQ(img.size(), QSize(1000, 600));
    // Both panes carry drawing: count non-background pixels in each.
    auto inked = [&](QRect r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); y += 2)
            for (int x = r.left(); x <= r.right(); x += 2)
                n += img.pixel(x, y) != qRgb(0, 0, 0);
        return n;
    };
    EXPECT_GT(inked(chart.WindowRect(0)), 1000);
    EXPECT_GT(inked(chart.WindowRect(1)), 200);

    const QString dir = qEnvironmentVariable("ORV_CHART_SHOTS");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        img.save(QDir(dir).filePath("chart-ma-macd.png"));
        chart.SetShowCursor(true);
        chart.setFocus();
        QTest::keyClick(&chart, Qt::Key_Left);
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(&chart, Qt::Key_Left);
        chart.SetTechWindows(4);
        chart.grab().toImage().save(QDir(dir).filePath("chart-crosshair.png"));
    }
}
