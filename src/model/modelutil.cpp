/*
 * Implements decimal rounding by a power-of-ten factor, rounding to a clamped int32, and a
 * local-time clock that caches the UTC offset per quarter hour in two atomics.
 */
#include "model/modelutil.h"

#include <atomic>
#include <cmath>
#include <ctime>
#include <limits>

namespace orv {

double RoundToDecimals(double x, int decimals)
{
    // f = 10^-n as a double, then (x / f, halves to even) * f: this exact arithmetic decides
    // halves such as 1.00155 at 4 decimals (1.0015), so prices agree with the dealer's.
    static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    static const double kPow10Neg[] = {1e-0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                       1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                       1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};
    if (!std::isfinite(x))
        return x;
    if (decimals < -22)
        return 0;
    if (decimals > 22)
        return x;
    // A negative count rounds to tens, hundreds and so on. For example, decimals -2 picks f = 100,
    // and 1234 becomes 12.34, then 12, then 1200.
    const double f = decimals >= 0 ? kPow10Neg[decimals] : kPow10[-decimals];
    const double scaled = x / f;
    // Dividing by a tiny f can overflow, as with 1e300 at 22 decimals; x is then returned
    // unchanged.
    if (!std::isfinite(scaled))
        return x;
    // nearbyint follows the current rounding mode, which rounds halves to even under the default
    // mode.
    return std::nearbyint(scaled) * f;
}

int32_t RoundToInt32(double x)
{
    if (std::isnan(x))
        return 0;
    const double r = std::nearbyint(x);
    // Compared as doubles so that values at or beyond either end of the int32 range clamp instead
    // of overflowing the cast.
    if (r >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (r <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(r);
}

int64_t LocalUnixNow()
{
    static std::atomic<int64_t> cachedSlot{-1};
    static std::atomic<int64_t> cachedOffset{0};
    const time_t now = std::time(nullptr);
    // 900 seconds per slot. For example, now = 1800 and now = 2699 both fall in slot 2, so the
    // second call reuses the cached offset.
    const int64_t slot = int64_t(now) / 900;
    if (cachedSlot.load(std::memory_order_acquire) != slot) {
        std::tm local{};
        localtime_r(&now, &local);
        cachedOffset.store(local.tm_gmtoff, std::memory_order_relaxed);
        // The offset is stored before the slot is released, so a thread whose acquire load sees
        // this slot also sees its offset. tm_gmtoff is the offset east of UTC in seconds.
        cachedSlot.store(slot, std::memory_order_release);
    }
    return int64_t(now) + cachedOffset.load(std::memory_order_relaxed);
}

} // namespace orv
