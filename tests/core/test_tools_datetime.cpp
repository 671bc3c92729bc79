/*
 * Tests a date representation in which a double holds whole days since 1899-12-30 plus the time of
 * day as a fraction. It covers the checked and unchecked encoders, the decoder, the Unix-second
 * conversions and the pattern formatters, which take separate date and time separators. The
 * wall-clock test pins the local zone with FixedZone so the expected offset is known.
 */
#include "core/datetime.h"
#include "core/formatsettings.h"
#include "support/fixedzone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace orv {
namespace {

TEST(DateTime, EncodeCountsDaysFrom18991230)
{
    // Day 0 is 1899-12-30, so 1900-03-01 is 61: two days reach 1900-01-01, then come 31 for
    // January and 28 for February, since 1900 has no leap day.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 3, 1), 61);
    EXPECT_EQ(EncodeDate(1970, 1, 1), kUnixDateDelta);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
    EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1, 12, 0, 0), 36526.5);
    // Before day 0 the fraction takes the sign of the day part: day -1 at 06:00 is -(1 + 0.25),
    // not -1 + 0.25.
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0), -1.25); // fraction counts forward
}

TEST(DateTime, ImpossibleDatesAndTimesAreRejected)
{
    double v = 123;
    // 1900 is divisible by 100 but not by 400, so it has no February 29, while 2000 does.
    EXPECT_FALSE(TryEncodeDate(1900, 2, 29, v));
    EXPECT_TRUE(TryEncodeDate(2000, 2, 29, v));
    EXPECT_FALSE(TryEncodeDate(2023, 4, 31, v));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1, v));
    EXPECT_FALSE(TryEncodeDate(2023, 13, 1, v));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, v));
    EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, v));
    EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, v));
    // The unchecked encoder gives 0 for an impossible date such as February 30 instead of rolling
    // it over.
    EXPECT_EQ(EncodeDateTime(2023, 2, 30, 1, 2, 3), 0);
}

TEST(DateTime, DecodeInvertsEncode)
{
    const DateTimeParts cases[] = {
        {2024, 3, 5, 7, 8, 9, 45},     {1970, 1, 1, 0, 0, 0, 0},    {2000, 2, 29, 23, 59, 59, 999},
        {1899, 12, 30, 12, 0, 0, 0},   {1899, 12, 29, 6, 30, 0, 0}, {1, 1, 1, 0, 0, 1, 0},
        {9999, 12, 31, 23, 59, 59, 0}, {1900, 3, 1, 1, 1, 1, 1},
    };
    for (const DateTimeParts &p : cases) {
        double v = 0;
        ASSERT_TRUE(TryEncodeDateTime(p, v));
        DateTimeParts d = DecodeDateTime(v);
        EXPECT_EQ(d.year, p.year);
        EXPECT_EQ(d.month, p.month);
        EXPECT_EQ(d.day, p.day);
        EXPECT_EQ(d.hour, p.hour);
        EXPECT_EQ(d.minute, p.minute);
        EXPECT_EQ(d.second, p.second);
        EXPECT_EQ(d.msec, p.msec) << p.year << "-" << p.month << "-" << p.day;
    }
}

TEST(DateTime, DecodeRoundsToTheMillisecondAcrossMidnight)
{
    // This value is 0.4 ms before midnight; rounding to the nearest millisecond has to carry
    // through seconds, minutes and hours into the next day.
    DateTimeParts d = DecodeDateTime(36526.0 + (86400000.0 - 0.4) / 86400000.0);
    EXPECT_EQ(d.year, 2000);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 2);
    EXPECT_EQ(d.hour, 0);
    EXPECT_EQ(d.msec, 0);
    // Out of range and NaN decode as the zero date rather than garbage.
    for (double bad : {1e300, -1e300, std::nan("")}) {
        DateTimeParts z = DecodeDateTime(bad);
        EXPECT_EQ(z.year, 1899);
        EXPECT_EQ(z.day, 30);
    }
}

TEST(DateTime, UnixConversions)
{
    EXPECT_EQ(UnixToDateTime(0), kUnixDateDelta);
    EXPECT_EQ(DateTimeToUnix(EncodeDateTime(2024, 1, 2, 3, 4, 5)), 1704164645);
    EXPECT_EQ(DateTimeToUnix(UnixToDateTime(1704164645)), 1704164645);
    EXPECT_EQ(DateTimeToUnix(UnixToDateTime(-86400)), -86400);
    EXPECT_EQ(UnixTimeText(1704164645), "03:04:05");
    EXPECT_EQ(UnixTimeText(86399), "23:59:59");
    EXPECT_EQ(UnixTimeText(0), "00:00:00");
}

TEST(DateTime, FormatPatternTokens)
{
    const double v = EncodeDateTime(2024, 3, 5, 7, 8, 9, 45);
    // In a pattern '/' becomes the date separator argument and ':' the time separator, while '-',
    // blanks and brackets stay as written; single letters print unpadded and doubled ones pad, so
    // 45 ms prints as 45 for z and as 045 for zzz.
    const std::pair<const char *, const char *> cases[] = {
        {"yyyy-mm-dd hh:nn:ss", "2024-03-05 07:08:09"},
        {"yy/m/d h:n:s", "24.3.5 7:8:9"},
        {"YYYY/MM/DD", "2024.03.05"},
        {"hh:mm", "07:08"}, // m right after an hour is the minute
        {"mm/dd hh:nn", "03.05 07:08"},
        {"yyyymmdd", "20240305"},
        {"hhnnss.zzz", "070809.045"},
        {"s.z", "9.45"},
        {"'yy' yyyy", "yy 2024"}, // quoted text is literal
        {"\"hh\"hh", "hh07"},
        {"[yyyy]", "[2024]"},
        {"'unterminated", "unterminated"},
        {"", ""},
    };
    for (const auto &[pattern, text] : cases)
        EXPECT_EQ(FormatDateTime(pattern, v, '.', ':'), text) << pattern;
    EXPECT_EQ(FormatDateTime("hh:nn", v, '.', '#'), "07#08");
}

TEST(DateTime, FormatDateTextVariants)
{
    const double v = 45000.25; // 2023-03-15 06:00:00
    std::string text = "stale";
    // Zero gives empty text, and the call replaces the stale contents rather than appending to
    // them.
    FormatDateText("yyyy/mm/dd hh:nn:ss", '-', text, 0);
    EXPECT_EQ(text, "");
    FormatDateText("yyyy/mm/dd hh:nn:ss", '-', text, v);
    EXPECT_EQ(text, "2023-03-15 06:00:00");
    FormatDateText("yyyy/mm/dd", '.', text, v);
    EXPECT_EQ(text, "2023.03.15");
    FormatDateText("yyyy/mm/dd", '-', text, 0.5); // a pure time ignores the format
    EXPECT_EQ(text, "12:00:00");
    // A negative pure time prints its magnitude, matching how the fraction carries the day's sign
    // before day 0.
    FormatDateText("yyyy/mm/dd", '-', text, -0.25);
    EXPECT_EQ(text, "06:00:00");

    FormatDateTextHM("yyyy/mm/dd hh:nn", '/', text, 0);
    EXPECT_EQ(text, "");
    FormatDateTextHM("yyyy/mm/dd hh:nn", '/', text, 0.75);
    EXPECT_EQ(text, "18:00");
    FormatDateTextHM("yyyy/mm/dd hh:nn", '/', text, v);
    EXPECT_EQ(text, "2023/03/15 06:00");

    FormatDateTextUnix("yyyy-mm-dd hh:nn:ss", '-', text, 1704164645);
    EXPECT_EQ(text, "2024-01-02 03:04:05");
}

TEST(DateTime, NowUnixIsTheLocalWallClock)
{
    orv::testing::FixedZone zone("CST-8"); // eight hours east of UTC, no daylight saving
    for (int attempt = 0; attempt < 3; ++attempt) {
        const time_t before = std::time(nullptr);
        const int64_t now = NowUnix();
        const time_t after = std::time(nullptr);
        if (before != after)
            continue; // a second boundary passed; look again
        // std::time counts UTC seconds, so with the zone eight hours east NowUnix must lead it by
        // exactly 28800 when both read the same second.
        EXPECT_EQ(now - int64_t(before), 8 * 3600);
        const int64_t fromDateTime = DateTimeToUnix(NowDateTime());
        // NowDateTime goes through the day fraction and is read later, so a difference of one
        // second is allowed.
        EXPECT_LE(std::llabs(fromDateTime - now), 1);
        return;
    }
    FAIL() << "the clock never held still for one reading";
}

} // namespace
} // namespace orv
