#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orv {

// Chart periods are known by their length in minutes. Eleven have a caption; nine of them are
// built by the chart data container (M10 and H2 exist only as captions).
struct TChartPeriod
{
    int Minutes;
    const char *Caption;
    bool Aggregated;
};

constexpr int kPeriodM1 = 1;
constexpr int kPeriodM5 = 5;
constexpr int kPeriodM15 = 15;
constexpr int kPeriodM30 = 30;
constexpr int kPeriodH1 = 60;
constexpr int kPeriodH4 = 240;
constexpr int kPeriodD1 = 1440;
constexpr int kPeriodW1 = 10080;
constexpr int kPeriodMN = 43200;
// The period of a newly opened chart.
constexpr int kDefaultChartPeriod = kPeriodM30;
// A daily bar keeps taking ticks until 06:00 of the next calendar day.
constexpr double kDefaultDayRollOffset = 0.25;

// The eleven captioned periods in ascending order.
const std::array<TChartPeriod, 11> &ChartPeriods();
// "M1" ... "MN" for a captioned period, empty otherwise.
std::string PeriodCaption(int minutes);
// Whether the container builds bars of this period (the nine periods the main window offers).
bool IsAggregatedPeriod(int minutes);
// A caption (any case, "M1" ... "MN") or a whole number of minutes; 0 when it is neither or the
// number is not positive.
int ParsePeriod(const std::string &text);

// Start of the bar of `period` minutes that holds `t` (seconds since 1970 in the server's
// clock, no zone shift). Weeks start on Sunday 00:00, months on the 1st. An unknown period
// gives `t` itself.
uint32_t BarStartTime(uint32_t t, int period);
// Whether a tick at `b` belongs to the bar whose time is `a`. A daily bar takes ticks from its
// time up to midnight plus `dayRollOffset` (a day fraction) of the next day. An unknown period
// is never the same bar.
bool IsSameBar(uint32_t a, uint32_t b, int period, double dayRollOffset = kDefaultDayRollOffset);

// The "date" and "time" series values of a bar time: YYYYMMDD and HHMM as integers.
int BarDateValue(uint32_t t);
int BarTimeValue(uint32_t t);

} // namespace orv
