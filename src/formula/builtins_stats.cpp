// STD, STDP, VAR, VARP, DEVSQ and AVEDEV over a window of W = N - 1 bars.
//
// The squared deviations slide: the window keeps the sums of x - K and (x - K)^2 about an
// anchor K, each with a compensation term, so a bar costs the same whatever W is. The anchor is
// the window's mean, taken afresh (one pass over the window) once the mean has moved from it by
// more than about three deviations; until then S2 - S1^2 / W is formed with S1^2 / W to twice
// double precision whenever it cancels more than a bit. Results come within a few roundings of
// an exact two-pass computation; a window that turns flat is anchored on its own value and
// reads 0.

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

// Adds sign * t^2 to s.
[[gnu::always_inline]] inline void AddSquare(CompensatedSum &s, double t, double sign)
{
    s.Add(sign * (t * t));
}

// S2 - S1^2 / W from the kept sums; where that cancels more than a bit, S1^2 / W is carried to
// twice double precision so that the subtraction adds no rounding of its own. Also returns
// S1^2 / W.
[[gnu::always_inline]] inline double Devsq(const CompensatedSum &s1, const CompensatedSum &s2,
                                           double W, double invW, double &shift)
{
    const double S1 = s1.Value();
    const double q = S1 * S1 * invW;
    const double quick = s2.Value() - q;
    // A mean close to the anchor cancels little: the plain subtraction is good to a few
    // roundings of the result.
    if (q <= quick) {
        shift = q;
        return quick;
    }
    const double a = s1.sum, b = s1.carry;
    const double hi = a * a;
    const double lo = ProductError(a, a, hi) + 2 * a * b;
    // hi / W to about a rounding, and the remainder hi - qh * W taken exactly for the low
    // part: no division needed.
    const double qh = hi * invW;
    const double prod = qh * W;
    const double prodErr = ProductError(qh, W, prod);
    const double ql = (((hi - prod) - prodErr) + lo) * invW;
    shift = qh;
    return (s2.sum - qh) + (s2.carry - ql);
}

// Windows this short are cheaper to walk than to slide: two passes over each, the mean from the
// window's own sum.
constexpr int kShortWindow = 12;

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

void TwoPass(const double *v, int n, int W, StatKind kind, double *y)
{
    for (int i = W; i < n; ++i) {
        // Measured from the bar's own value, which is exact for values within a factor of two
        // of it, so that a large level does not swamp the deviations.
        const double K = v[i];
        double s = 0;
        for (int k = i - W + 1; k <= i; ++k)
            s += v[k] - K;
        const double mean = s / W;
        double d = 0;
        for (int k = i - W + 1; k <= i; ++k) {
            const double dev = (v[k] - K) - mean;
            d += dev * dev;
        }
        y[i] = FromDevsq(kind, d, W);
    }
}

// finish(sum of squared deviations from the mean of v[i-W+1..i]) into y[i], for every i >= W.
template <class Finish>
void SlidingDevsq(const double *v, int n, int W, double *y, Finish finish)
{
    double K = 0;
    CompensatedSum s1, s2; // sums of x - K and (x - K)^2 over the window
    int sinceAnchor = 0;
    const int minGap = W / 8 > 1 ? W / 8 : 1;
    int64_t anchorWork = 0; // values summed afresh so far: kept within a few per bar
    const double invW = 1.0 / W;
    for (int i = W; i < n; ++i) {
        const int first = i - W + 1;
        double shift = 0;
        if (i > W && sinceAnchor < 16 * W) {
            const double out = v[first - 1] - K, in = v[i] - K;
            s1.Add(in);
            s1.Add(-out);
            AddSquare(s2, in, 1);
            AddSquare(s2, out, -1);
            ++sinceAnchor;
            const double dev = Devsq(s1, s2, W, invW, shift);
            // x - K is exact while x is within a factor of two of K, and the sums are kept to
            // about one rounding; a mean far from the anchor (S1^2 / W over eight deviations)
            // gets a new anchor, as the squares' roundings then grow next to the result. When
            // a pathological series asks for that on too many bars, at most every W/8 bars.
            const bool withinBudget = anchorWork <= 4 * int64_t(i);
            // Sums that overflowed (a value near the top of the double range passed through)
            // stay unusable until the window is summed afresh, whatever the budget says.
            const bool finite = dev - dev == 0;
            if (finite && (shift <= 8 * dev || (!withinBudget && sinceAnchor < minGap))) {
                y[i] = finish(dev > 0 ? dev : 0.0);
                continue;
            }
        }
        double sum = 0;
        for (int k = first; k <= i; ++k)
            sum += v[k];
        K = sum / W;
        s1 = CompensatedSum();
        s2 = CompensatedSum();
        for (int k = first; k <= i; ++k) {
            const double t = v[k] - K;
            s1.Add(t);
            AddSquare(s2, t, 1);
        }
        sinceAnchor = 0;
        anchorWork += W;
        const double dev = Devsq(s1, s2, W, invW, shift);
        y[i] = finish(dev > 0 ? dev : 0.0);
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
        } else if (W <= kShortWindow) {
            TwoPass(x.data, n, W, kind, y);
        } else if (kind == StatKind::Std) {
            SlidingDevsq(x.data, n, W, y, [W](double d) { return std::sqrt(d / (W - 1)); });
        } else if (kind == StatKind::Stdp) {
            SlidingDevsq(x.data, n, W, y, [W](double d) { return std::sqrt(d / W); });
        } else if (kind == StatKind::Var) {
            SlidingDevsq(x.data, n, W, y, [W](double d) { return d / (W - 1); });
        } else if (kind == StatKind::Varp) {
            SlidingDevsq(x.data, n, W, y, [W](double d) { return d / W; });
        } else {
            SlidingDevsq(x.data, n, W, y, [](double d) { return d; });
        }
        // The bars before the first full window take its value.
        for (int k = 0; k < W; ++k)
            y[k] = y[W];
    }
    gs.CommitResult(result);
    return true;
}

} // namespace orv::builtins
