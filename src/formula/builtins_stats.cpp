// STD, STDP, VAR, VARP, DEVSQ and AVEDEV over a window of W = N - 1 bars.
//
// The squared deviations slide: the window keeps the sums of x - K and (x - K)^2 about an
// anchor K, each with a compensation term, so a bar costs the same whatever W is. The anchor is
// the window's mean, taken afresh (one pass over the window) when the mean has moved away from
// it by much more than the deviation, so that the subtraction S2 - S1^2 / W never cancels away
// more than a few bits; a window that turns flat is anchored on its own value and reads 0.

#include "formula/builtins.h"

#include "formula/compensatedsum.h"

namespace orv::builtins {

namespace {

enum class StatKind { Std, Stdp, Var, Varp, Devsq, Avedev };

StatKind KindOf(const std::string &fn)
{
    if (fn == "std")
        return StatKind::Std;
    if (fn == "stdp")
        return StatKind::Stdp;
    if (fn == "var")
        return StatKind::Var;
    if (fn == "varp")
        return StatKind::Varp;
    if (fn == "devsq")
        return StatKind::Devsq;
    return StatKind::Avedev;
}

double FromDevsq(StatKind kind, double d, int W)
{
    switch (kind) {
    case StatKind::Std:
        return std::sqrt(d / (W - 1));
    case StatKind::Stdp:
        return std::sqrt(d / W);
    case StatKind::Var:
        return d / (W - 1);
    case StatKind::Varp:
        return d / W;
    default:
        return d;
    }
}

// The mean absolute deviation has no sliding form: each bar walks its window.
void Avedev(const double *v, int n, int W, double *y)
{
    double s = 0;
    for (int i = 0; i < n; ++i) {
        s += v[i];
        if (i < W)
            continue;
        s -= v[i - W];
        const double mean = s / W;
        double a = 0;
        for (int k = i - W + 1; k <= i; ++k)
            a += std::fabs(v[k] - mean);
        y[i] = a / W;
    }
}

// Sum of squared deviations from the mean of v[i-W+1..i], for every i >= W.
void SlidingDevsq(const double *v, int n, int W, double *d)
{
    double K = 0;
    CompensatedSum s1, s2; // sums of x - K and (x - K)^2 over the window
    int sinceAnchor = 0;
    const int minGap = W / 8 > 1 ? W / 8 : 1;
    int64_t anchorWork = 0; // values summed afresh so far: kept within a few per bar
    const double invW = 1.0 / W;
    for (int i = W; i < n; ++i) {
        const int first = i - W + 1;
        if (i > W && sinceAnchor < 16 * W) {
            const double out = v[first - 1] - K, in = v[i] - K;
            s1.Add(in);
            s1.Add(-out);
            s2.Add(in * in);
            s2.Add(-(out * out));
            ++sinceAnchor;
            const double S1 = s1.Value();
            const double shift = S1 * S1 * invW;
            const double dev = s2.Value() - shift;
            // Both sums are kept to about one rounding, so the subtraction loses only what
            // their difference cancels: up to 64 times the deviation costs six bits. A mean that
            // moved further from the anchor gets a new one at once; should a pathological
            // series ask for that on too many bars, at most every W/8 bars.
            const bool withinBudget = anchorWork <= 4 * int64_t(i);
            if (shift <= 64 * dev || (!withinBudget && sinceAnchor < minGap)) {
                d[i] = dev > 0 ? dev : 0.0;
                continue;
            }
        }
        double sum = 0;
        for (int k = first; k <= i; ++k)
            sum += v[k];
        K = sum * invW;
        s1 = CompensatedSum();
        s2 = CompensatedSum();
        for (int k = first; k <= i; ++k) {
            const double t = v[k] - K;
            s1.Add(t);
            s2.Add(t * t);
        }
        sinceAnchor = 0;
        anchorWork += W;
        const double S1 = s1.Value();
        const double dev = s2.Value() - S1 * S1 * invW;
        d[i] = dev > 0 ? dev : 0.0;
    }
}

} // namespace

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
        const StatKind kind = KindOf(fn);
        if (kind == StatKind::Avedev) {
            Avedev(x.data, n, W, y);
        } else {
            SlidingDevsq(x.data, n, W, y);
            if (kind != StatKind::Devsq)
                for (int i = W; i < n; ++i)
                    y[i] = FromDevsq(kind, y[i], W);
        }
        // The bars before the first full window take its value.
        for (int k = 0; k < W; ++k)
            y[k] = y[W];
    }
    gs.CommitResult(result);
    return true;
}

} // namespace orv::builtins
