/*
 * Maps a tick time to its bar. The period table gives each of the eleven captioned periods its
 * caption and its Aggregated flag, and the lookups below search it. BarStartTime rounds a time
 * down to the start of its bar, and IsSameBar tells whether a later tick still belongs to a bar.
 * Both split the time into whole days since 1970 and the clock within the day, with no zone shift.
 * Weeks are counted in seven-day steps from a fixed Sunday; months start on their first day.
 */
#include "chart/data/chartperiods.h"

#include "core/datetime.h"
#include "core/textcodec.h"

#include <charconv>
#include <cmath>

namespace orv {

namespace {

constexpr int64_t kDay = 86400;
// Sunday 2012-03-04 as days since 1970-01-01; weeks are counted from it.
constexpr int64_t kSundayEpoch = 15403;

// Division that rounds toward minus infinity, where C++ rounds toward zero. FloorDiv(-1, 7) first
// gives q = 0 with remainder -1; the signs differ, so the result is -1.
int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

struct Civil
{
    int64_t days; // since 1970-01-01
    int year, month, day, hour, minute;
};

// `t` is unsigned, so the day count and the second of the day are never negative.
Civil Split(uint32_t t)
{
    Civil c{};
    c.days = int64_t(t) / kDay;
    const int64_t secs = int64_t(t) % kDay;
    CivilFromDays(c.days, c.year, c.month, c.day);
    c.hour = int(secs / 3600);
    c.minute = int(secs % 3600 / 60);
    return c;
}

// Keeps a computed start inside the uint32_t range. For a time in the first days of 1970 the week
// start falls before 0: WeekOf(0) is -2201, and -2201 * 7 + 15403 = -4 days, which becomes 0 here.
uint32_t Clamp(int64_t t)
{
    return t < 0 ? 0u : t > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(t);
}

bool IsMinutePeriod(int p)
{
    return p == 1 || p == 5 || p == 15 || p == 30;
}

bool IsHourPeriod(int p)
{
    return p == 60 || p == 240;
}

// Week number counted from the Sunday epoch, rounding toward minus infinity so that days
// before the epoch still fall into the week that started on their own Sunday.
int64_t WeekOf(int64_t days)
{
    return FloorDiv(days - kSundayEpoch, 7);
}

} // namespace

// Sorted by minutes, ascending; each lookup below returns on the first matching entry.
const std::array<TChartPeriod, 11> &ChartPeriods()
{
    static const std::array<TChartPeriod, 11> periods{{
        {1, "M1", true},
        {5, "M5", true},
        {10, "M10", false},
        {15, "M15", true},
        {30, "M30", true},
        {60, "H1", true},
        {120, "H2", false},
        {240, "H4", true},
        {1440, "D1", true},
        {10080, "W1", true},
        {43200, "MN", true},
    }};
    return periods;
}

std::string PeriodCaption(int minutes)
{
    for (const TChartPeriod &p : ChartPeriods())
        if (p.Minutes == minutes)
            return p.Caption;
    return {};
}

bool IsAggregatedPeriod(int minutes)
{
    for (const TChartPeriod &p : ChartPeriods())
        if (p.Minutes == minutes)
            return p.Aggregated;
    return false;
}

// A caption wins over a number. A number must fill the whole text, so " 30", "+5", "5m" or a value
// too large for int all give 0.
int ParsePeriod(const std::string &text)
{
    for (const TChartPeriod &p : ChartPeriods())
        if (SameTextAscii(text, p.Caption))
            return p.Minutes;
    int value = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value <= 0)
        return 0;
    return value;
}

uint32_t BarStartTime(uint32_t t, int period)
{
    const Civil c = Split(t);
    const int64_t midnight = c.days * kDay;
    // Integer division rounds the minute down to the period. M15 at 10:37: 37 / 15 = 2, so the bar
    // starts at 10:30.
    if (IsMinutePeriod(period))
        return Clamp(midnight + c.hour * 3600 + (c.minute / period) * period * 60);
    // The hour is rounded down in minutes. H4 at 13:20: 780 / 240 = 3, then 3 * 240 / 60 = 12, so
    // the bar starts at 12:00.
    if (IsHourPeriod(period))
        return Clamp(midnight + ((c.hour * 60) / period * period) / 60 * 3600);
    if (period == kPeriodD1)
        return Clamp(midnight);
    if (period == kPeriodW1)
        return Clamp((WeekOf(c.days) * 7 + kSundayEpoch) * kDay);
    if (period == kPeriodMN)
        return Clamp(DaysFromCivil(c.year, c.month, 1) * kDay);
    return t;
}

bool IsSameBar(uint32_t a, uint32_t b, int period, double dayRollOffset)
{
    const Civil x = Split(a);
    const Civil y = Split(b);
    if (IsMinutePeriod(period))
        return x.days == y.days && x.hour == y.hour && x.minute / period == y.minute / period;
    if (IsHourPeriod(period))
        return x.days == y.days && (x.hour * 60) / period == (y.hour * 60) / period;
    // The daily bar of day d ends at the midnight ending d plus the offset; with 0.25 that is
    // 21600 s, 06:00 of the next day. A tick earlier than the bar's own time is never part of it.
    if (period == kPeriodD1) {
        const int64_t end = (x.days + 1) * kDay + std::llround(dayRollOffset * kDay);
        return a <= b && int64_t(b) < end;
    }
    // Both times fall in one bar when their floored week numbers match, so a week runs Sunday to
    // Saturday.
    if (period == kPeriodW1)
        return WeekOf(x.days) == WeekOf(y.days);
    if (period == kPeriodMN)
        return x.year == y.year && x.month == y.month;
    return false;
}

int BarDateValue(uint32_t t)
{
    const Civil c = Split(t);
    return c.year * 10000 + c.month * 100 + c.day;
}

// 13:05 gives 1305; seconds are dropped.
int BarTimeValue(uint32_t t)
{
    const Civil c = Split(t);
    return c.hour * 100 + c.minute;
}

} // namespace orv
