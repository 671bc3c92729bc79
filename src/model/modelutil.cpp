#include "model/modelutil.h"

#include <atomic>
#include <cmath>
#include <ctime>
#include <limits>

namespace orv {

double RoundToDecimals(double x, int decimals)
{
    // Powers of ten up to 10^22 are exact doubles; scaling by an exact power and dividing back
    // gives the nearest double to the decimal result, where multiplying by 10^-n would not.
    static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (!std::isfinite(x))
        return x;
    if (decimals < 0) {
        if (decimals < -22)
            return 0;
        const double f = kPow10[-decimals];
        return std::nearbyint(x / f) * f;
    }
    if (decimals > 22)
        return x;
    const double f = kPow10[decimals];
    const double scaled = x * f;
    if (!std::isfinite(scaled))
        return x;
    return std::nearbyint(scaled) / f;
}

int32_t RoundToInt32(double x)
{
    if (std::isnan(x))
        return 0;
    const double r = std::nearbyint(x);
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
    const int64_t slot = int64_t(now) / 900;
    if (cachedSlot.load(std::memory_order_acquire) != slot) {
        std::tm local{};
        localtime_r(&now, &local);
        cachedOffset.store(local.tm_gmtoff, std::memory_order_relaxed);
        cachedSlot.store(slot, std::memory_order_release);
    }
    return int64_t(now) + cachedOffset.load(std::memory_order_relaxed);
}

} // namespace orv
