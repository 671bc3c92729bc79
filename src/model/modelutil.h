#pragma once

#include <cstdint>
#include <string_view>

namespace orv {

// Small helpers shared by the model's lists.

// Equal ignoring ASCII letter case (symbols, ids and parameter names are ASCII; other bytes,
// such as GBK text, must match exactly). Inline: the quote path compares symbols and account
// ids of every bill for every tick.
inline bool SameText(std::string_view a, std::string_view b)
{
    const size_t n = a.size();
    if (n != b.size())
        return false;
    const char *x = a.data();
    const char *y = b.data();
    for (size_t i = 0; i < n; ++i) {
        unsigned char p = static_cast<unsigned char>(x[i]);
        unsigned char q = static_cast<unsigned char>(y[i]);
        if (p == q)
            continue;
        if (static_cast<unsigned char>((p | 0x20) - 'a') > 'z' - 'a' || (p | 0x20) != (q | 0x20))
            return false;
    }
    return true;
}

// x rounded to `decimals` decimals, halves to even. Decimal halves that are exact in binary
// (0.125 to 2 decimals) go to the even neighbour; NaN and infinities pass through.
double RoundToDecimals(double x, int decimals);

// x rounded to the nearest integer with halves to even, clamped to the int32 range (NaN -> 0).
int32_t RoundToInt32(double x);

// The local wall clock as Unix seconds (UTC seconds plus the local offset). The offset is
// looked up once per quarter hour: zone changes happen on quarter-hour boundaries, and the
// quote path asks for the time for every tick.
int64_t LocalUnixNow();

} // namespace orv
