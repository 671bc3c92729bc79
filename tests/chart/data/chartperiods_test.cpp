/*
 * Checks the period helpers: the period table and its captions, text parsing, the start time of
 * the bar a moment falls in, whether two moments share a bar, and the date and time values given
 * to series. Weeks start on Sunday and months on the first. Daily bars take ticks until 06:00 of
 * the next day, and periods without a rule never share a bar.
 */
#include "chart/data/chartperiods.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

namespace orv {
namespace {

// Seconds since 1970 of a wall-clock date-time (no zone shift), computed by Qt in UTC.
uint32_t T(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return uint32_t(
        QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()).toSecsSinceEpoch());
}

TEST(ChartPeriods, CaptionsAndParsing)
{
    // Eleven periods are listed. A minute count outside the table, such as 7, has an empty
    // caption.
    EXPECT_EQ(ChartPeriods().size(), 11u);
    EXPECT_EQ(PeriodCaption(1), "M1");
    EXPECT_EQ(PeriodCaption(120), "H2");
    EXPECT_EQ(PeriodCaption(43200), "MN");
    EXPECT_EQ(PeriodCaption(7), "");
    EXPECT_TRUE(IsAggregatedPeriod(240));
    EXPECT_FALSE(IsAggregatedPeriod(10));
    EXPECT_FALSE(IsAggregatedPeriod(120));
    const struct
    {
        const char *text;
        int minutes;
    } cases[] = {{"M1", 1},     {"m30", 30}, {"H4", 240},    {"d1", 1440}, {"W1", 10080},
                 {"MN", 43200}, {"60", 60},  {"1440", 1440}, {"0", 0},     {"-5", 0},
                 {"H3", 0},     {"", 0},     {"15x", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(ParsePeriod(c.text), c.minutes) << c.text;
}

TEST(ChartPeriods, BarStartTimeForEveryPeriod)
{
    // A Wednesday, so the weekly bar starts on the Sunday three days earlier.
    const uint32_t t = T(2012, 3, 7, 13, 47, 29); // a Wednesday
    const struct
    {
        int period;
        uint32_t start;
    } cases[] = {
        {1, T(2012, 3, 7, 13, 47)},
        {5, T(2012, 3, 7, 13, 45)},
        {15, T(2012, 3, 7, 13, 45)},
        {30, T(2012, 3, 7, 13, 30)},
        {60, T(2012, 3, 7, 13)},
        {240, T(2012, 3, 7, 12)},
        {1440, T(2012, 3, 7)},
        {10080, T(2012, 3, 4)},
        {43200, T(2012, 3, 1)},
        {10, t}, // no caption is built: the time itself
        {120, t},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BarStartTime(t, c.period), c.start) << c.period;
    // H4 bars start at 00, 04, 08, 12, 16, 20.
    EXPECT_EQ(BarStartTime(T(2012, 3, 7, 7, 59), 240), T(2012, 3, 7, 4));
    EXPECT_EQ(BarStartTime(T(2012, 3, 7, 8, 0), 240), T(2012, 3, 7, 8));
    // Weeks start on Sunday 00:00, before and after the 2012-03-04 reference Sunday.
    EXPECT_EQ(BarStartTime(T(2012, 3, 4), 10080), T(2012, 3, 4));
    EXPECT_EQ(BarStartTime(T(2012, 3, 10, 23, 59), 10080), T(2012, 3, 4));
    EXPECT_EQ(BarStartTime(T(2012, 3, 11), 10080), T(2012, 3, 11));
    // A Saturday before the reference Sunday maps to the Sunday a week before it, so the week
    // arithmetic also holds below its reference point.
    EXPECT_EQ(BarStartTime(T(2012, 3, 3, 12), 10080), T(2012, 2, 26));
    EXPECT_EQ(BarStartTime(T(2026, 12, 13, 2, 30), 10080), T(2026, 12, 13));
    EXPECT_EQ(BarStartTime(T(2024, 2, 29, 23, 59), 43200), T(2024, 2, 1));
}

TEST(ChartPeriods, IsSameBarRules)
{
    const struct
    {
        uint32_t a, b;
        int period;
        bool same;
    } cases[] = {
        {T(2012, 3, 7, 13, 45), T(2012, 3, 7, 13, 49, 59), 5, true},
        {T(2012, 3, 7, 13, 45), T(2012, 3, 7, 13, 50), 5, false},
        {T(2012, 3, 7, 13, 45), T(2012, 3, 8, 13, 46), 5, false}, // another day
        {T(2012, 3, 7, 13, 0), T(2012, 3, 7, 13, 59), 60, true},
        {T(2012, 3, 7, 4), T(2012, 3, 7, 7, 59), 240, true},
        {T(2012, 3, 7, 4), T(2012, 3, 7, 8), 240, false},
        // D1 rolls at 06:00 of the next day.
        {T(2012, 3, 5), T(2012, 3, 6, 5, 59), 1440, true},
        {T(2012, 3, 5), T(2012, 3, 6, 6, 0), 1440, false},
        {T(2012, 3, 5, 10), T(2012, 3, 5, 9), 1440, false}, // before the bar
        // W1: Saturday 23:59 and the next Sunday 00:00 are different weeks.
        {T(2012, 3, 4), T(2012, 3, 10, 23, 59), 10080, true},
        {T(2012, 3, 10, 23, 59), T(2012, 3, 11), 10080, false},
        {T(2012, 2, 26), T(2012, 3, 3, 23), 10080, true}, // the week before the reference
        {T(2012, 3, 1), T(2012, 3, 31, 23, 59), 43200, true},
        {T(2012, 3, 1), T(2012, 4, 1), 43200, false},
        {T(2012, 3, 1), T(2013, 3, 1), 43200, false},
        {T(2012, 3, 1), T(2012, 3, 1), 10, false}, // no rule: never the same
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsSameBar(c.a, c.b, c.period), c.same) << c.period << " " << c.a << " " << c.b;
    // With a fifth argument of 0.5, a moment at 07:00 of the next day still counts as the same
    // daily bar. With the default it is past the 06:00 roll.
    EXPECT_TRUE(IsSameBar(T(2012, 3, 5), T(2012, 3, 6, 7), 1440, 0.5));
}

TEST(ChartPeriods, DateAndTimeSeriesValues)
{
    // The date packs as YYYYMMDD and the time as HHMM with seconds dropped, so 23:59:59 gives
    // 2359.
    EXPECT_EQ(BarDateValue(T(2012, 3, 7, 9, 5)), 20120307);
    EXPECT_EQ(BarTimeValue(T(2012, 3, 7, 9, 5)), 905);
    EXPECT_EQ(BarTimeValue(T(2012, 3, 7, 23, 59, 59)), 2359);
    EXPECT_EQ(BarDateValue(0), 19700101);
}

} // namespace
} // namespace orv
