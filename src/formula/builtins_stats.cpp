// STD, STDP, VAR, VARP, DEVSQ and AVEDEV over a window of W = N - 1 bars.

#include "formula/builtins.h"

namespace orv::builtins {

bool Statistics(TGS &gs, const std::string &result, const std::string &fn, const Args &args)
{
    TOperand x;
    double length = 0;
    if (!ConstArg(gs, args, 1, length) || !SeriesArg(gs, args, 0, x))
        return false;
    const int N = WindowLength(length, x.count);
    const int n = x.count;
    // N <= 2 leaves at most one bar in the window and nothing to divide by: all 0. So does a
    // series of no more than W bars.
    const bool computed = N > 2 && n > N - 1;
    double *y = gs.BeginResult(n, !computed);
    if (computed) {
        const int W = N - 1;
        const double *v = x.data;
        double s = 0;
        for (int i = 0; i < n; ++i) {
            s += v[i];
            if (i < W)
                continue;
            s -= v[i - W];
            const double mean = s / W;
            double d = 0, a = 0;
            for (int k = i - W + 1; k <= i; ++k) {
                const double dev = v[k] - mean;
                d += dev * dev;
                a += std::fabs(dev);
            }
            double value;
            if (fn == "std")
                value = std::sqrt(d / (W - 1));
            else if (fn == "stdp")
                value = std::sqrt(d / W);
            else if (fn == "var")
                value = d / (W - 1);
            else if (fn == "varp")
                value = d / W;
            else if (fn == "devsq")
                value = d;
            else
                value = a / W; // avedev: the mean absolute deviation
            y[i] = value;
            if (i == W)
                for (int k = 0; k < W; ++k)
                    y[k] = value;
        }
    }
    gs.CommitResult(result);
    return true;
}

} // namespace orv::builtins
