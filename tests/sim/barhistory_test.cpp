// Bars of the chart-history endpoint: period boundaries, one price path folded into every
// period and continued by the live ticks, and pasts that look like their markets.
#include "core/datetime.h"
#include "sim/baraggregate.h"
#include "sim/barhistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace orv;
using namespace orv::sim;
using namespace orv::sim::test;

namespace {

uint32_t At(int y, int mo, int d, int h, int mi)
{
    return uint32_t(DateTimeToUnix(EncodeDateTime(y, mo, d, h, mi, 0)));
}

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

// A Wednesday morning: the made-up past ends at 10:07 with the seeded price, live ticks follow.
const uint32_t kStart = At(2024, 5, 15, 10, 7);

std::vector<Bar> All(const BarHistory &h, const std::string &symbol, int period)
{
    return h.Bars(symbol, period, kMaxChartBars);
}

TEST(BarHistory, EveryPeriodIsFoldedFromOnePathThatLiveTicksContinue)
{
    BarHistory h(42);
    h.Begin("EURUSD", 1.0850, 5, kStart + 20);
    h.AddTick("EURUSD", 1.08512, kStart + 30); // same minute as the start
    h.AddTick("EURUSD", 1.08530, kStart + 70);
    h.AddTick("EURUSD", 1.08490, kStart + 20 * 60);
    for (const auto &[fine, coarse] : kFoldChain)
        EXPECT_TRUE(FoldsInto(All(h, "EURUSD", fine), All(h, "EURUSD", coarse), coarse))
            << fine << " -> " << coarse;

    // The past ends at the seeded price in the minute before the start; the minutes without
    // ticks after it have no bar, and nothing is made up for the minute of a request.
    const std::vector<Bar> m1 = All(h, "eurusd", 1);
    ASSERT_EQ(m1.size(), kMaxChartBars);
    const Bar &last = m1.back();
    EXPECT_EQ(last.Time, kStart + 20 * 60);
    EXPECT_DOUBLE_EQ(last.Close, 1.08490);
    EXPECT_EQ(m1[m1.size() - 2].Time, At(2024, 5, 15, 10, 8));
    EXPECT_EQ(m1[m1.size() - 3].Time, At(2024, 5, 15, 10, 7));
    EXPECT_DOUBLE_EQ(m1[m1.size() - 3].Open, 1.08512);
    EXPECT_EQ(m1[m1.size() - 4].Time, At(2024, 5, 15, 10, 6));
    EXPECT_DOUBLE_EQ(m1[m1.size() - 4].Close, 1.0850);
    for (size_t i = 1; i < m1.size(); ++i)
        ASSERT_LT(m1[i - 1].Time, m1[i].Time);

    // The same seed gives the same past; another seed another one.
    BarHistory same(42), other(43);
    same.Begin("EURUSD", 1.0850, 5, kStart + 20);
    other.Begin("EURUSD", 1.0850, 5, kStart + 20);
    const std::vector<Bar> d1 = All(h, "EURUSD", 1440);
    const std::vector<Bar> d1Same = All(same, "EURUSD", 1440);
    ASSERT_EQ(d1Same.size(), d1.size());
    EXPECT_EQ(d1Same[100].Open, d1[100].Open);
    EXPECT_EQ(d1Same[700].Low, d1[700].Low);
    EXPECT_NE(All(other, "EURUSD", 1440)[700].Low, d1[700].Low);
    EXPECT_TRUE(h.Bars("EURUSD", 7).empty());
    EXPECT_TRUE(h.Bars("GBPUSD", 60).empty()); // no price, no bars
}

// Each kind of market stays in a band of its own, keeps its weekends and holidays free of
// bars, reaches back to where such a market would start, and moves by a plausible amount a day.
TEST(BarHistory, PastsArePlausibleForEachKindOfMarket)
{
    const struct
    {
        const char *symbol;
        double price;
        int digits;
        int firstYear;
        double maxDayRange; // median daily range as a share of the price, at most
    } cases[] = {
        {"EURUSD", 1.085, 5, 1999, 0.012},  {"AUDUSD", 0.66, 5, 1985, 0.012},
        {"GBPUSD", 1.27, 5, 1973, 0.012},   {"USDJPY", 151.2, 3, 1973, 0.015},
        {"XAUUSD", 2030.0, 2, 1975, 0.025}, {"XAGUSD", 23.0, 3, 1975, 0.025},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.symbol);
        BarHistory h(7);
        h.Begin(c.symbol, c.price, c.digits, kStart);
        const std::vector<Bar> mn = h.Bars(c.symbol, 43200, 100000);
        ASSERT_FALSE(mn.empty());
        EXPECT_EQ(DecodeDateTime(UnixToDateTime(mn.front().Time)).year, c.firstYear);
        EXPECT_EQ(mn.back().Time, At(2024, 5, 1, 0, 0));
        EXPECT_DOUBLE_EQ(mn.back().Close, c.price);
        double lo = c.price, hi = c.price;
        for (const Bar &b : mn) {
            lo = std::min(lo, b.Low);
            hi = std::max(hi, b.High);
            ASSERT_GE(b.High, std::max(b.Open, b.Close));
            ASSERT_LE(b.Low, std::min(b.Open, b.Close));
        }
        EXPECT_GT(lo, c.price / 3);
        EXPECT_LT(hi, c.price * 3);
        EXPECT_LT(lo, c.price * 0.9) << "the past hardly moved";
        EXPECT_GT(hi, c.price * 1.1) << "the past hardly moved";

        std::vector<double> ranges;
        for (const Bar &b : h.Bars(c.symbol, 1440, 100000)) {
            const int weekday = int(std::floor(UnixToDateTime(b.Time)) + 6) % 7; // 0 = Sunday
            const DateTimeParts p = DecodeDateTime(UnixToDateTime(b.Time));
            ASSERT_TRUE(weekday >= 1 && weekday <= 5) << "a weekend bar on day " << b.Time;
            ASSERT_FALSE(p.month == 12 && p.day == 25);
            ASSERT_FALSE(p.month == 1 && p.day == 1);
            ranges.push_back((b.High - b.Low) / b.Close);
        }
        std::nth_element(ranges.begin(), ranges.begin() + long(ranges.size() / 2), ranges.end());
        const double median = ranges[ranges.size() / 2];
        EXPECT_GT(median, c.maxDayRange / 6);
        EXPECT_LT(median, c.maxDayRange);

        // W1 bars start on Sundays also long before 2012, and hold five trading days.
        for (const Bar &b : h.Bars(c.symbol, 10080, 100000))
            ASSERT_EQ(int(std::floor(UnixToDateTime(b.Time)) + 6) % 7, 0) << b.Time;
    }
}

} // namespace
