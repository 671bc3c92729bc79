#pragma once

// Internal to the formula library: the handlers of the built-in functions and the helpers they
// share. Each handler family lives in its own builtins_*.cpp.

#include "formula/tgs.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::builtins {

using Args = std::vector<std::string>;

// Truncation toward zero that saturates instead of overflowing.
inline int64_t Trunc64(double x)
{
    if (!(x == x))
        return 0;
    if (x >= 9.2e18)
        return INT64_MAX;
    if (x <= -9.2e18)
        return INT64_MIN;
    return static_cast<int64_t>(x);
}

inline int TruncInt(double x)
{
    int64_t v = Trunc64(x);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

// A window length argument (N of HHV, FILTER, REF, ...): truncated toward zero, NaN as 0, and
// held within twice the bar count either way. A window longer than the series already covers
// every bar, so the bound changes no result; it keeps index arithmetic such as i + 1 + N and
// N + 1 inside int for huge or infinite lengths.
inline int WindowLength(double x, int bars)
{
    const int64_t cap = INT_MAX / 4;
    int64_t limit = 2 * int64_t(bars > 0 ? bars : 0) + 2;
    if (limit > cap)
        limit = cap;
    const int64_t v = Trunc64(x);
    return static_cast<int>(v > limit ? limit : (v < -limit ? -limit : v));
}

inline const std::string &Arg(const Args &args, size_t i)
{
    static const std::string empty;
    return i < args.size() ? args[i] : empty;
}

// Sets LastError to the argument text followed by "未定义!" and returns false.
bool FailUndefined(TGS &gs, const std::string &argText);
// Reads a constant argument; on failure LastError = arg + "未定义!".
bool ConstArg(TGS &gs, const Args &args, size_t i, double &value);
// Reads a series argument; on failure LastError = arg + "未定义!".
bool SeriesArg(TGS &gs, const Args &args, size_t i, TOperand &op);

// y[i] = f(a[i]) for i < n, with a fast path for full-length series and constants.
template <class F>
void Map1(const TOperand &a, int n, double *y, F f)
{
    if (a.Dense(n)) {
        const double *pa = a.data;
        for (int i = 0; i < n; ++i)
            y[i] = f(pa[i]);
    } else {
        for (int i = 0; i < n; ++i)
            y[i] = f(a.At(i));
    }
}

template <class F>
void Map2(const TOperand &a, const TOperand &b, int n, double *y, F f)
{
    if (a.Dense(n) && b.Dense(n)) {
        const double *pa = a.data, *pb = b.data;
        for (int i = 0; i < n; ++i)
            y[i] = f(pa[i], pb[i]);
    } else if (a.Dense(n) && !b.IsSeries()) {
        const double *pa = a.data;
        const double k = b.constant;
        for (int i = 0; i < n; ++i)
            y[i] = f(pa[i], k);
    } else if (!a.IsSeries() && b.Dense(n)) {
        const double *pb = b.data;
        const double k = a.constant;
        for (int i = 0; i < n; ++i)
            y[i] = f(k, pb[i]);
    } else {
        for (int i = 0; i < n; ++i)
            y[i] = f(a.At(i), b.At(i));
    }
}

// Operators of one compiled line ("+", ">=", "&", ...); false for an unknown operator.
bool ApplyOperator(const std::string &op, const TOperand &a, const TOperand &b, int n, double *y);

// --- handlers (builtins_elementwise.cpp) ---
bool Unary(TGS &, const std::string &, const std::string &, const Args &);
bool BarsCount(TGS &, const std::string &, const std::string &, const Args &);
bool BarsLast(TGS &, const std::string &, const std::string &, const Args &);
bool BarsSince(TGS &, const std::string &, const std::string &, const Args &);
// --- builtins_binary.cpp ---
bool Binary(TGS &, const std::string &, const std::string &, const Args &);
bool Cross(TGS &, const std::string &, const std::string &, const Args &);
bool If(TGS &, const std::string &, const std::string &, const Args &);
bool Between(TGS &, const std::string &, const std::string &, const Args &);
bool Range(TGS &, const std::string &, const std::string &, const Args &);
// --- builtins_scalar.cpp ---
bool Input(TGS &, const std::string &, const std::string &, const Args &);
bool Const(TGS &, const std::string &, const std::string &, const Args &);
bool RefDate(TGS &, const std::string &, const std::string &, const Args &);
bool Rgb(TGS &, const std::string &, const std::string &, const Args &);
bool DynaInfo(TGS &, const std::string &, const std::string &, const Args &);
bool Finance(TGS &, const std::string &, const std::string &, const Args &);
bool DrawRecorder(TGS &, const std::string &, const std::string &, const Args &);
bool NotSupported(TGS &, const std::string &, const std::string &, const Args &);
// --- builtins_average.cpp ---
bool Ma(TGS &, const std::string &, const std::string &, const Args &);
bool Ema(TGS &, const std::string &, const std::string &, const Args &);
bool Sma(TGS &, const std::string &, const std::string &, const Args &);
bool Dma(TGS &, const std::string &, const std::string &, const Args &);
bool Wma(TGS &, const std::string &, const std::string &, const Args &);
bool Xma(TGS &, const std::string &, const std::string &, const Args &);
bool Forecast(TGS &, const std::string &, const std::string &, const Args &);
bool Slope(TGS &, const std::string &, const std::string &, const Args &);
bool Ref(TGS &, const std::string &, const std::string &, const Args &);
bool Sum(TGS &, const std::string &, const std::string &, const Args &);
// --- builtins_window.cpp ---
bool Extreme(TGS &, const std::string &, const std::string &, const Args &); // HHV LLV
bool ExtremeBars(TGS &, const std::string &, const std::string &, const Args &);
bool Count(TGS &, const std::string &, const std::string &, const Args &);
bool BackSet(TGS &, const std::string &, const std::string &, const Args &);
bool Filter(TGS &, const std::string &, const std::string &, const Args &);
bool SumBars(TGS &, const std::string &, const std::string &, const Args &);
// --- builtins_runs.cpp ---
bool BarsLastCount(TGS &, const std::string &, const std::string &, const Args &);
bool UpDownNDay(TGS &, const std::string &, const std::string &, const Args &);
bool NDay(TGS &, const std::string &, const std::string &, const Args &);
bool Exist(TGS &, const std::string &, const std::string &, const Args &);
bool Every(TGS &, const std::string &, const std::string &, const Args &);
bool Last(TGS &, const std::string &, const std::string &, const Args &);
// --- builtins_stats.cpp ---
bool Statistics(TGS &, const std::string &, const std::string &, const Args &);

} // namespace orv::builtins
