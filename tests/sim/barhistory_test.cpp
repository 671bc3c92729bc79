// Bars of the chart-history endpoint: period boundaries and a history that ends in the
// current bar and is the same on every request.
#include "core/datetime.h"
#include "sim/barhistory.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::sim;

namespace {

uint32_t At(int y, int mo, int d, int h, int mi)
{
    return uint32_t(DateTimeToUnix(EncodeDateTime(y, mo, d, h, mi, 0)));
}

} // namespace

TEST(BarHistory, BarsStartOnTheirPeriodBoundaries)
{
    struct Case
    {
        uint32_t t;
        int period;
        uint32_t start;
    } cases[] = {
        {At(2012, 3, 5, 9, 7), 5, At(2012, 3, 5, 9, 5)},
        {At(2012, 3, 5, 9, 59), 30, At(2012, 3, 5, 9, 30)},
        {At(2012, 3, 5, 7, 59), 240, At(2012, 3, 5, 4, 0)},
        {At(2012, 3, 5, 8, 0), 240, At(2012, 3, 5, 8, 0)},
        {At(2012, 3, 6, 5, 59), 1440, At(2012, 3, 6, 0, 0)},
        {At(2012, 3, 10, 23, 59), 10080, At(2012, 3, 4, 0, 0)}, // Saturday: week of Sunday 4th
        {At(2012, 3, 11, 0, 0), 10080, At(2012, 3, 11, 0, 0)},  // Sunday starts a week
        {At(2012, 2, 29, 12, 0), 43200, At(2012, 2, 1, 0, 0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BarHistory::BarStart(c.t, c.period), c.start) << c.period;
}

TEST(BarHistory, HistoryEndsInTheCurrentBarWithTheLiveTicks)
{
    BarHistory h(42);
    const uint32_t now = At(2024, 5, 15, 10, 7);
    h.AddTick("EURUSD", 1.1000, now - 600);
    h.AddTick("EURUSD", 1.1010, now - 590);
    h.AddTick("EURUSD", 1.0990, now - 60);
    const std::vector<Bar> m5 = h.Bars("eurusd", 5, 1.1005, 4, 0.0001, now);
    ASSERT_EQ(m5.size(), kMaxChartBars);
    const Bar &last = m5.back();
    EXPECT_EQ(last.Time, At(2024, 5, 15, 10, 5));
    EXPECT_DOUBLE_EQ(last.Close, 1.1005);
    // The live bar ten minutes back holds both of its ticks; the minutes without ticks in
    // between have no bar.
    const Bar &older = m5[m5.size() - 2];
    EXPECT_EQ(older.Time, At(2024, 5, 15, 9, 55));
    EXPECT_DOUBLE_EQ(older.Open, 1.1000);
    EXPECT_DOUBLE_EQ(older.High, 1.1010);
    EXPECT_DOUBLE_EQ(older.Close, 1.1010);
    for (size_t i = 1; i < m5.size(); ++i)
        ASSERT_LT(m5[i - 1].Time, m5[i].Time);
    // The made-up past joins the first live price and repeats on every request.
    EXPECT_DOUBLE_EQ(m5[m5.size() - 3].Close, 1.1000);
    EXPECT_EQ(m5[m5.size() - 3].Time, At(2024, 5, 15, 9, 50));
    EXPECT_EQ(h.Bars("EURUSD", 5, 1.1005, 4, 0.0001, now)[100].Open, m5[100].Open);

    // Nothing older than five years; an unknown period has no bars.
    const std::vector<Bar> mn = h.Bars("EURUSD", 43200, 1.1005, 4, 0.0001, now);
    EXPECT_LE(mn.size(), 61u);
    EXPECT_GE(mn.front().Time, now - 5u * 366 * 86400);
    EXPECT_TRUE(h.Bars("EURUSD", 7, 1.1, 4, 0.0001, now).empty());
}
