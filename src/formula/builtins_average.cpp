// Moving averages, references, sums and the regression helpers. Window lengths are the
// constant argument truncated toward zero; a length that would divide by zero (or by a
// negative count) gives 0 on every bar.

#include "formula/builtins.h"
#include "formula/compensatedsum.h"
#include "formula/formulatexts.h"

#include <vector>

namespace orv::builtins {

namespace {

void MaInto(const double *x, int n, int N, double *y)
{
    if (N <= 0)
        return;
    double s = 0;
    for (int i = 0; i < n; ++i) {
        s += x[i];
        if (i < N - 1) {
            y[i] = s / (i + 1);
        } else {
            if (i >= N)
                s -= x[i - N];
            y[i] = s / N;
        }
    }
}

void WmaInto(const double *x, int n, int N, double *y)
{
    if (N <= 0)
        return;
    const double norm = double(int64_t(N) * (int64_t(N) + 1) / 2);
    double head = 0;   // sum of (j+1)*x[j] over bars 0..i while i < N
    CompensatedSum ws; // the weighted sum of the window ending at the last bar
    CompensatedSum ps; // the plain sum of that window
    int sinceExact = 0;
    for (int i = 0; i < n; ++i) {
        if (i < N) {
            head += double(int64_t(i) + 1) * x[i];
            const int64_t w = (int64_t(i) + 1) * (int64_t(i) + 2) / 2;
            y[i] = head / double(w);
        } else if (i == N || sinceExact >= N) {
            // Every N bars the window is summed afresh, which bounds the drift of the running
            // sums and costs one bar's worth of work per bar.
            double s = 0;
            ps = CompensatedSum();
            for (int m = 0; m < N; ++m) {
                s += double(int64_t(N) - m) * x[i - m];
                ps.Add(x[i - m]);
            }
            ws = CompensatedSum();
            ws.Add(s);
            sinceExact = 0;
            y[i] = s / norm;
        } else {
            // Moving one bar on adds N*x[i] and takes off the previous window's plain sum.
            const double p = double(N) * x[i];
            ws.Add(p);
            ws.Add(ProductError(double(N), x[i], p));
            ws.Add(-ps.sum);
            ws.Add(-ps.carry);
            ps.Add(x[i]);
            ps.Add(-x[i - N]);
            ++sinceExact;
            y[i] = ws.Value() / norm;
        }
    }
}

// Sum of (f - j)^2 for j = a..b, in integers.
int64_t SumSquaredOffsets(int64_t f, int64_t a, int64_t b)
{
    auto sumTo = [](int64_t k) { return k * (k + 1) / 2; };              // 0..k
    auto sqTo = [](int64_t k) { return k * (k + 1) * (2 * k + 1) / 6; }; // 0..k
    const int64_t cnt = b - a + 1;
    const int64_t sj = sumTo(b) - sumTo(a - 1);
    const int64_t sjj = sqTo(b) - sqTo(a - 1);
    return cnt * f * f - 2 * f * sj + sjj;
}

// Reads "X, N": the length first, then the series (an unreadable one names itself).
bool SeriesAndLength(TGS &gs, const Args &args, TOperand &x, int &N)
{
    double nv = 0;
    if (!ConstArg(gs, args, 1, nv) || !SeriesArg(gs, args, 0, x))
        return false;
    N = WindowLength(nv, x.count);
    return true;
}

} // namespace

bool Ma(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    TOperand x;
    int N = 0;
    if (!SeriesAndLength(gs, args, x, N))
        return false;
    MaInto(x.data, x.count, N, gs.BeginResult(x.count, N <= 0));
    gs.CommitResult(result);
    return true;
}

bool Ema(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    TOperand x;
    int N = 0;
    if (!SeriesAndLength(gs, args, x, N))
        return false;
    const int n = x.count;
    double *y = gs.BeginResult(n, N < 1);
    if (N >= 1 && n > 0) {
        const double *v = x.data;
        y[0] = v[0];
        // The warm-up bars and the rest in two loops, so that the steady one carries no test;
        // the arithmetic is the same as one loop with the test.
        const int warm = N < n ? N : n;
        double prev = y[0];
        for (int i = 1; i < warm; ++i) {
            prev = (2 * v[i] + (i - 1) * prev) / (i + 1);
            y[i] = prev;
        }
        const int a = N - 1, d = N + 1;
        for (int i = warm; i < n; ++i) {
            prev = (2 * v[i] + a * prev) / d;
            y[i] = prev;
        }
    }
    gs.CommitResult(result);
    return true;
}

bool Sma(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    const std::string &xa = Arg(args, 0);
    Tbian *xs = xa.empty() ? nullptr : gs.ResolveSeries(xa);
    if (!xs)
        return false;
    double nv = 0, m = 0;
    for (size_t k = 1; k <= 2; ++k) {
        if (!gs.ResolveNumber(Arg(args, k), k == 1 ? nv : m)) {
            gs.LastError = Arg(args, k) + Text(FText::NotDefined);
            return false;
        }
    }
    const int N = TruncInt(nv);
    const int n = xs->Count();
    const double *x = xs->Data();
    double *y = gs.BeginResult(n, N == 0);
    if (N != 0 && n > 0) {
        y[0] = x[0] / N;
        for (int i = 1; i < n; ++i)
            y[i] = (m * x[i] + (N - m) * y[i - 1]) / N;
    }
    gs.CommitResult(result);
    return true;
}

bool Dma(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    TOperand x;
    double a = 0;
    if (!ConstArg(gs, args, 1, a) || !SeriesArg(gs, args, 0, x))
        return false;
    const int n = x.count;
    double *y = gs.BeginResult(n, false);
    if (n > 0) {
        y[0] = x.data[0];
        for (int i = 1; i < n; ++i)
            y[i] = a * x.data[i] + (1 - a) * y[i - 1];
    }
    gs.CommitResult(result);
    return true;
}

bool Wma(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    TOperand x;
    int N = 0;
    if (!SeriesAndLength(gs, args, x, N))
        return false;
    WmaInto(x.data, x.count, N, gs.BeginResult(x.count));
    gs.CommitResult(result);
    return true;
}

bool Xma(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    TOperand x;
    int N = 0;
    if (!SeriesAndLength(gs, args, x, N))
        return false;
    const int n = x.count;
    double *y = gs.BeginResult(n);
    if (N > 0 && n > 0) {
        const int h = N - (N / 2 + 1);
        std::vector<long double> prefix(size_t(n) + 1, 0.0L);
        for (int i = 0; i < n; ++i)
            prefix[size_t(i) + 1] = prefix[size_t(i)] + x.data[i];
        for (int i = 0; i < n; ++i) {
            const int lo = i - h < 0 ? 0 : i - h;
            const int hi = int64_t(i) + h > n - 1 ? n - 1 : i + h;
            y[i] = double((prefix[size_t(hi) + 1] - prefix[size_t(lo)]) / (hi - lo + 1));
        }
    }
    gs.CommitResult(result);
    return true;
}

bool Forecast(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    TOperand x;
    int N = 0;
    if (!SeriesAndLength(gs, args, x, N))
        return false;
    const int n = x.count;
    std::vector<double> wma(size_t(n), 0.0), ma(size_t(n), 0.0);
    WmaInto(x.data, n, N, wma.data());
    MaInto(x.data, n, N, ma.data());
    double *y = gs.BeginResult(n);
    for (int i = 0; i < n; ++i)
        y[i] = 3 * wma[size_t(i)] - 2 * ma[size_t(i)];
    gs.CommitResult(result);
    return true;
}

bool Slope(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    TOperand x;
    int N = 0;
    if (!SeriesAndLength(gs, args, x, N))
        return false;
    const int n = x.count;
    double *y = gs.BeginResult(n);
    if (N > 0) {
        double head = 0;  // sum of bars 0..i while i < N
        CompensatedSum b; // sum of the N bars before bar i, once i >= N
        int sinceExact = 0;
        const int64_t f = (int64_t(N) + 1) / 2;
        const int64_t c = SumSquaredOffsets(f, 1, N);
        for (int i = 0; i < n; ++i) {
            if (i < N) {
                head += x.data[i];
                const int64_t fh = (int64_t(i) + 2) / 2;
                const int64_t ch = SumSquaredOffsets(fh, 0, i);
                y[i] = ch == 0 ? 0.0 : double(fh) * head / double(ch);
                continue;
            }
            double sum;
            if (i == N || sinceExact >= N) {
                // Summed afresh every N bars, in the order of the plain sum.
                sum = 0;
                for (int j = 1; j <= N; ++j)
                    sum += x.data[i - j];
                b = CompensatedSum();
                b.Add(sum);
                sinceExact = 0;
            } else {
                b.Add(x.data[i - 1]);
                b.Add(-x.data[i - 1 - N]);
                ++sinceExact;
                sum = b.Value();
            }
            y[i] = c == 0 ? 0.0 : double(f) * sum / double(c);
        }
    }
    gs.CommitResult(result);
    return true;
}

bool Ref(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    TOperand x;
    int N = 0;
    if (!SeriesAndLength(gs, args, x, N))
        return false;
    const int n = x.count;
    double *y = gs.BeginResult(n, false);
    for (int i = 0; i < n; ++i) {
        const int64_t j = i < N ? 0 : int64_t(i) - N; // N < 0 refers to later bars
        y[i] = j < n ? x.data[j] : 0.0;
    }
    gs.CommitResult(result);
    return true;
}

bool Sum(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    TOperand x;
    int N = 0;
    if (!SeriesAndLength(gs, args, x, N))
        return false;
    const int n = x.count;
    double *y = gs.BeginResult(n, false);
    double s = 0;
    for (int i = 0; i < n; ++i) {
        s += x.data[i];
        if (N > 0 && i >= N)
            s -= x.data[i - N];
        y[i] = s;
    }
    gs.CommitResult(result);
    return true;
}

} // namespace orv::builtins
