// Functions over runs of bars: how long a condition has held, and whether it held for a span.

#include "formula/builtins.h"
#include "formula/formulatexts.h"

namespace orv::builtins {

namespace {

// Reads "X, N": the series first, then the length.
bool SeriesThenLength(TGS &gs, const Args &args, TOperand &x, int &N)
{
    double v = 0;
    if (!SeriesArg(gs, args, 0, x) || !ConstArg(gs, args, 1, v))
        return false;
    N = WindowLength(v, x.count);
    return true;
}

} // namespace

bool BarsLastCount(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    TOperand x;
    if (!SeriesArg(gs, args, 0, x))
        return false;
    const int n = x.count;
    double *y = gs.BeginResult(n);
    double run = 0;
    for (int i = 0; i < n; ++i) {
        run = x.data[i] != 0.0 ? run + 1 : 0;
        y[i] = run;
    }
    gs.CommitResult(result);
    return true;
}

// UPNDAY(X,N) / DOWNNDAY(X,N): 1 once X has risen (fallen) on at least N bars in a row.
bool UpDownNDay(TGS &gs, const std::string &result, const std::string &fn, const Args &args)
{
    TOperand x;
    int N = 0;
    if (!SeriesThenLength(gs, args, x, N))
        return false;
    const bool up = fn == "upnday";
    const int n = x.count;
    double *y = gs.BeginResult(n);
    int64_t run = 0;
    for (int i = 1; i < n; ++i) {
        const bool moved = up ? x.data[i] > x.data[i - 1] : x.data[i] < x.data[i - 1];
        run = moved ? run + 1 : 0;
        y[i] = run >= N ? 1.0 : 0.0;
    }
    gs.CommitResult(result);
    return true;
}

// NDAY(X,Y,N): 1 when X > Y on each of the last N bars.
bool NDay(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    TOperand x, yv;
    double v = 0;
    if (!SeriesArg(gs, args, 0, x) || !SeriesArg(gs, args, 1, yv) || !ConstArg(gs, args, 2, v))
        return false;
    const int N = WindowLength(v, x.count);
    const int n = x.count;
    double *y = gs.BeginResult(n);
    int64_t count = 0; // bars with X > Y among i-N+1..i (bars before 0 read 0, never count)
    for (int i = 0; i < n; ++i) {
        count += x.At(i) > yv.At(i);
        if (N > 0 && i >= N)
            count -= x.At(i - N) > yv.At(i - N);
        const int64_t window = N > 0 ? count : 0;
        y[i] = window == N ? 1.0 : 0.0;
    }
    gs.CommitResult(result);
    return true;
}

bool Exist(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    TOperand x;
    int N = 0;
    if (!SeriesThenLength(gs, args, x, N))
        return false;
    if (N < 1) {
        gs.LastError = Text(FText::ExistBadN);
        return false;
    }
    const int n = x.count;
    double *y = gs.BeginResult(n);
    float s = 0; // kept in single precision
    for (int i = 0; i < n; ++i) {
        s += x.data[i];
        if (i >= N)
            s -= x.data[i - N];
        y[i] = s > 0 ? 1.0 : 0.0;
    }
    gs.CommitResult(result);
    return true;
}

// EVERY(X,N): 1 on the bar where a run of bars with X exactly 1 reaches N bars.
bool Every(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    TOperand x;
    int N = 0;
    if (!SeriesThenLength(gs, args, x, N))
        return false;
    const int n = x.count;
    double *y = gs.BeginResult(n);
    int64_t run = 0;
    for (int i = 0; i < n; ++i) {
        run = x.data[i] == 1.0 ? run + 1 : 0;
        y[i] = (i >= N && run == N) ? 1.0 : 0.0;
    }
    gs.CommitResult(result);
    return true;
}

// LAST(X,A,B): 1 where the run of bars with X exactly 1 is exactly A-B long; only A > B > 0.
bool Last(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    TOperand x;
    double av = 0, bv = 0;
    if (!SeriesArg(gs, args, 0, x) || !ConstArg(gs, args, 1, av) || !ConstArg(gs, args, 2, bv))
        return false;
    const int A = TruncInt(av), B = TruncInt(bv);
    const int n = x.count;
    double *y = gs.BeginResult(n);
    if (A > B && B > 0) {
        int64_t run = 0;
        for (int i = 0; i < n; ++i) {
            run = x.data[i] == 1.0 ? run + 1 : 0;
            y[i] = (i >= A && run == int64_t(A) - B) ? 1.0 : 0.0;
        }
    }
    gs.CommitResult(result);
    return true;
}

} // namespace orv::builtins
