#pragma once

#include <cstdint>
#include <string_view>

#include "core/textcodec.h"

namespace orv {

// Small helpers shared by the model's lists.

// Equal ignoring ASCII letter case (symbols, ids and parameter names are ASCII).
inline bool SameText(std::string_view a, std::string_view b)
{
    return SameTextAscii(a, b);
}

// x rounded to `decimals` decimals: with f = 10^-decimals, (x / f rounded to the nearest
// integer, halves to even) * f, in doubles. 1.00155 at 4 decimals gives 1.0015, 0.125 at 2
// gives 0.12; NaN and infinities pass through.
double RoundToDecimals(double x, int decimals);

// x rounded to the nearest integer with halves to even, clamped to the int32 range (NaN -> 0).
int32_t RoundToInt32(double x);

// The local wall clock as Unix seconds (UTC seconds plus the local offset). The offset is
// looked up once per quarter hour: zone changes happen on quarter-hour boundaries, and the
// quote path asks for the time for every tick.
int64_t LocalUnixNow();

} // namespace orv
