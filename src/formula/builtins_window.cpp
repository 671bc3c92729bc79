// Highest and lowest values over a window, counts and the signal-shaping functions.

#include "formula/builtins.h"

#include <vector>

namespace orv::builtins {

namespace {

bool SeriesAndLength(TGS &gs, const Args &args, TOperand &x, double &length)
{
    return ConstArg(gs, args, 1, length) && SeriesArg(gs, args, 0, x);
}

// For each bar i, the index of the first extreme of x over bars start(i)..i, where start(i)
// never decreases, handed to emit(i, index). A monotonic queue keeps this linear in the number
// of bars.
template <class Better, class Start, class Emit>
void FirstExtremes(const double *x, int n, Better better, Start start, Emit emit)
{
    std::vector<int> queue(size_t(n > 0 ? n : 0));
    size_t head = 0, tail = 0;
    for (int i = 0; i < n; ++i) {
        // Drop queued bars that the new one beats; ties keep the earlier bar in front.
        while (tail > head && better(x[i], x[queue[tail - 1]]))
            --tail;
        queue[tail++] = i;
        const int j0 = start(i);
        while (queue[head] < j0)
            ++head;
        emit(i, queue[head]);
    }
}

} // namespace

// HHV(X,N) / LLV(X,N): the extreme over bars i-N..i once i > N, over bars 0..i before.
bool Extreme(TGS &gs, const std::string &result, const std::string &fn, const Args &args)
{
    TOperand x;
    double length = 0;
    if (!SeriesAndLength(gs, args, x, length))
        return false;
    const int N = WindowLength(length, x.count);
    const int n = x.count;
    double *y = gs.BeginResult(n, N < 0);
    if (N >= 0) {
        auto start = [N](int i) { return i > N ? i - N : 0; };
        const double *v = x.data;
        auto emit = [y, v](int i, int at) { y[i] = v[at]; };
        if (fn == "hhv")
            FirstExtremes(
                v, n, [](double a, double b) { return a > b; }, start, emit);
        else
            FirstExtremes(
                v, n, [](double a, double b) { return a < b; }, start, emit);
    }
    gs.CommitResult(result);
    return true;
}

// HHVBARS(X,N) / LLVBARS(X,N): how many bars ago the first extreme of the window was; the
// window is bars i-N..i once i > N, else (and always for N <= 0) bars 0..i.
bool ExtremeBars(TGS &gs, const std::string &result, const std::string &fn, const Args &args)
{
    TOperand x;
    double length = 0;
    if (!SeriesAndLength(gs, args, x, length))
        return false;
    const int N = WindowLength(length, x.count);
    const int n = x.count;
    double *y = gs.BeginResult(n);
    auto start = [N](int i) { return (i > N && N > 0) ? i - N : 0; };
    auto emit = [y](int i, int at) { y[i] = i - at; };
    if (fn == "hhvbars")
        FirstExtremes(
            x.data, n, [](double a, double b) { return a > b; }, start, emit);
    else
        FirstExtremes(
            x.data, n, [](double a, double b) { return a < b; }, start, emit);
    gs.CommitResult(result);
    return true;
}

bool Count(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    TOperand x;
    double length = 0;
    if (!SeriesAndLength(gs, args, x, length))
        return false;
    const int N = WindowLength(length, x.count);
    const int n = x.count;
    double *y = gs.BeginResult(n);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        count += x.data[i] > 0;
        if (N > 0 && i >= N)
            count -= x.data[i - N] > 0;
        y[i] = count;
    }
    gs.CommitResult(result);
    return true;
}

// BACKSET(X,N): every bar i with X exactly 1 marks bars i-N..i with 1.
bool BackSet(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    TOperand x;
    double length = 0;
    if (!SeriesAndLength(gs, args, x, length))
        return false;
    const int N = WindowLength(length, x.count);
    const int n = x.count;
    double *y = gs.BeginResult(n);
    if (N >= 0) {
        int next = -1; // nearest bar at or after j with X exactly 1
        for (int j = n - 1; j >= 0; --j) {
            if (x.data[j] == 1.0)
                next = j;
            if (next >= 0 && int64_t(next) - j <= N)
                y[j] = 1.0;
        }
    }
    gs.CommitResult(result);
    return true;
}

// FILTER(X,N): a bar with X > 0 gives 1 and silences the N bars after it.
bool Filter(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    TOperand x;
    double length = 0;
    if (!SeriesAndLength(gs, args, x, length))
        return false;
    const int N = WindowLength(length, x.count);
    const int n = x.count;
    double *y = gs.BeginResult(n);
    for (int64_t i = 0; i < n;) {
        if (x.data[i] > 0) {
            y[i] = 1.0;
            i += 1 + (N > 0 ? N : 0);
        } else {
            ++i;
        }
    }
    gs.CommitResult(result);
    return true;
}

// SUMBARS(X,A): how many bars back the running sum of X first exceeds A (i when it never does).
namespace {

// Bars back from i (0 = bar i alone) until the sum of bars i-k..i, added from bar i backward,
// first exceeds a; i when it never does.
constexpr int kDirectBars = 16;

int SumBarsScan(const double *x, int i, double a)
{
    double s = 0;
    for (int k = 0; k <= i; ++k) {
        s += x[i - k];
        if (s > a)
            return k;
    }
    return i;
}

} // namespace

// SUMBARS(X,A). The sum of bars j..i is P[i+1] - P[j] with prefix sums P, so the answer is
// i - j for the largest j with P[j] < P[i+1] - A. Only the prefix minima seen from the right
// can be that j; they form a stack with P increasing towards bar i, searched by halving: the
// whole series costs n log n. The prefix sums are long double. Where a window's sum comes
// within rounding of A, the bar is scanned as the plain backward sum does, so that every result
// is the one of that sum.
bool SumBars(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    TOperand x;
    double a = 0;
    if (!SeriesAndLength(gs, args, x, a))
        return false;
    const int n = x.count;
    double *y = gs.BeginResult(n);
    std::vector<long double> P(size_t(n) + 1, 0.0L);
    std::vector<double> absP(size_t(n) + 1, 0.0); // only for error bounds
    for (int i = 0; i < n; ++i) {
        P[size_t(i) + 1] = P[size_t(i)] + x.data[i];
        absP[size_t(i) + 1] = absP[size_t(i)] + std::fabs(x.data[i]);
    }
    std::vector<int> stack;
    stack.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        while (!stack.empty() && P[size_t(stack.back())] >= P[size_t(i)])
            stack.pop_back();
        stack.push_back(i);
        // Most thresholds are passed within a few bars: those bars are summed as they are.
        {
            double s = 0;
            int k = 0;
            const int limit = i < kDirectBars ? i : kDirectBars;
            for (; k <= limit; ++k) {
                s += x.data[i - k];
                if (s > a)
                    break;
            }
            if (k <= limit) {
                y[i] = k;
                continue;
            }
            if (limit == i) {
                y[i] = i;
                continue;
            }
        }
        const long double top = P[size_t(i) + 1];
        const long double t = top - a;
        // First stack position whose prefix sum is not below t. The answer is usually a few
        // bars back, so the search gallops down from the top before it halves.
        size_t lo = 0, hi = stack.size();
        for (size_t step = 1; step <= hi;) {
            const size_t probe = hi - step;
            if (P[size_t(stack[probe])] < t) {
                lo = probe + 1;
                break;
            }
            hi = probe;
            step *= 2;
            if (step > hi) {
                step = hi;
                if (step == 0)
                    break;
            }
        }
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (P[size_t(stack[mid])] < t)
                lo = mid + 1;
            else
                hi = mid;
        }
        const int j = lo > 0 ? stack[lo - 1] : -1; // -1: never exceeds
        const int found = j >= 0 ? i - j : i;
        // How far the double backward sum can stray from the exact one over these bars, and
        // the long double prefix sums from theirs; the window's absolute sum is taken from
        // double prefix sums, so it is raised by their own rounding, and the whole doubled.
        const int from = j >= 0 ? j : 0;
        const double total = absP[size_t(i) + 1];
        const double windowAbs = (total - absP[size_t(from)]) + double(i + 2) * 0x1p-52 * total;
        const double err =
            2 * (double(i - from + 2) * 0x1p-52 * windowAbs + double(i + 2) * 0x1p-62 * total);
        bool close = false;
        if (j >= 0 && (top - P[size_t(j)]) - a <= err)
            close = true;
        // The largest sum of fewer bars than the answer: from the next prefix minimum.
        if (lo < stack.size() && a - (top - P[size_t(stack[lo])]) <= err)
            close = true;
        y[i] = close ? SumBarsScan(x.data, i, a) : found;
    }
    gs.CommitResult(result);
    return true;
}

} // namespace orv::builtins
