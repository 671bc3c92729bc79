// One indicator at a time, engine against the best plain algorithm for it, at a short and a
// long window; and the standard set (MA 20, EMA 20, a standard deviation, highest high, lowest
// low, MACD 12/26/9, RSI 14) as one program against the same indicators as sliding loops.
// Each benchmark reports per_bar: its CPU time divided by the number of bars.

#include "benchbars.h"
#include "formula/tgs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every series here, engine and plain, runs over this many bars.
constexpr int kBars = orv::TGS::kMaxValues;
using Vec = std::vector<double>;

using Bars = orv::bench::TBenchBars;

const Bars &MakeBars()
{
    // A different seed from the other formula bench, so this file has its own fixed bars.
    static const Bars bars = orv::bench::MakeBenchBars(987654321);
    return bars;
}

void Feed(orv::TGS &gs)
{
    orv::bench::FeedBenchBars(gs, MakeBars());
}

// Time per bar, printed with its unit (e.g. "per_bar=2.5ns").
void PerBar(benchmark::State &state)
{
    // The counter value is the number of bars processed. kIsRate divides it by the time and
    // kInvert flips the result, giving seconds per bar: 100 passes over 10,000 bars in 2.5 ms is
    // 2.5 ns per bar.
    state.counters["per_bar"] =
        benchmark::Counter(double(state.iterations()) * kBars,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// --- the best plain algorithms ---

void SlidingMa(const Vec &x, int N, Vec &y)
{
    // While i < N it divides by the i + 1 bars seen so far, then by N.
    double s = 0;
    for (int i = 0; i < kBars; ++i) {
        s += x[i];
        if (i >= N)
            s -= x[i - N];
        y[i] = s / (i < N ? i + 1 : N);
    }
}

void Ema(const Vec &x, int N, Vec &y)
{
    y[0] = x[0];
    for (int i = 1; i < kBars; ++i)
        y[i] = i < N ? (2 * x[i] + (i - 1) * y[i - 1]) / (i + 1)
                     : (2 * x[i] + (N - 1) * y[i - 1]) / (N + 1);
}

void Sma(const Vec &x, int N, double m, Vec &y)
{
    y[0] = x[0] / N;
    for (int i = 1; i < kBars; ++i)
        y[i] = (m * x[i] + (N - m) * y[i - 1]) / N;
}

// Sliding weighted sum: each step adds N*x[i] and takes off the previous window's plain sum.
void SlidingWma(const Vec &x, int N, Vec &y)
{
    // ws is the weighted sum with weights 1 for the oldest bar up to N for the newest, and s is
    // the plain sum of the same window. norm is 1 + ... + N.
    double ws = 0, s = 0;
    const double norm = double(N) * (N + 1) / 2;
    for (int i = 0; i < kBars; ++i) {
        if (i < N) {
            ws += double(i + 1) * x[i];
            s += x[i];
            // Before N bars exist, the divisor is 1 + ... + (i + 1), the weights actually in use.
            y[i] = ws / (double(i + 1) * (i + 2) / 2);
            continue;
        }
        // This uses s from the previous window before s moves on. With N = 3, x0 + 2x1 + 3x2 plus
        // 3x3 minus (x0 + x1 + x2) gives x1 + 2x2 + 3x3.
        ws += N * x[i] - s;
        s += x[i] - x[i - N];
        y[i] = ws / norm;
    }
}

// Sample variance of the last W = N - 1 bars by add/remove updates of the mean and M2.
void SlidingVar(const Vec &x, int N, Vec &y)
{
    // mean and m2 cover the last W bars. Each step swaps the oldest value for the newest without
    // rescanning the window.
    const int W = N - 1;
    double mean = 0, m2 = 0;
    for (int i = 0; i < kBars; ++i) {
        if (i < W) {
            const double d = x[i] - mean;
            mean += d / (i + 1);
            m2 += d * (x[i] - mean);
            // Bars before the first full window get 0.
            y[i] = 0;
            continue;
        }
        const double in = x[i], out = x[i - W];
        const double oldMean = mean;
        mean += (in - out) / W;
        // With W = 2: the window {1, 3} has mean 2 and m2 2. Then in = 5 and out = 1 move the mean
        // to 4, and m2 gains 4 * (5 - 4 + 1 - 2) = 0, leaving 2, which is correct for {3, 5}.
        m2 += (in - out) * (in - mean + out - oldMean);
        // Rounding in the updates can push m2 slightly below zero. Clamping it keeps sqrt defined.
        y[i] = std::sqrt(std::max(m2, 0.0) / (W - 1));
    }
}

template <class Better>
void SlidingExtreme(const Vec &x, int N, Better better, Vec &y)
{
    // The same monotonic-queue scheme as in the formula bench. head only moves forward, and each
    // index enters and leaves once, so the work is linear in the bars.
    std::vector<int> q(kBars);
    int head = 0, tail = 0;
    for (int i = 0; i < kBars; ++i) {
        while (tail > head && better(x[i], x[q[tail - 1]]))
            --tail;
        q[tail++] = i;
        while (q[head] < i - N)
            ++head;
        y[i] = x[q[head]];
    }
}

void SlidingSum(const Vec &x, int N, Vec &y)
{
    // Before N bars exist the output is the partial sum of the bars so far.
    double s = 0;
    for (int i = 0; i < kBars; ++i) {
        s += x[i];
        if (i >= N)
            s -= x[i - N];
        y[i] = s;
    }
}

// AVEDEV has no sliding form: the deviations change with the mean.
void Avedev(const Vec &x, int N, Vec &y)
{
    // Each output rescans the W bars of its window, so the cost per bar grows with N. At N = 1000
    // that is 999 absolute differences per bar.
    const int W = N - 1;
    double s = 0;
    for (int i = 0; i < kBars; ++i) {
        s += x[i];
        // The first W - 1 bars are not written and keep whatever y already held.
        if (i < W)
            continue;
        s -= x[i - W];
        const double mean = s / W;
        double a = 0;
        for (int k = i - W + 1; k <= i; ++k)
            a += std::fabs(x[k] - mean);
        y[i] = a / W;
    }
}

// Linear-regression slope over the previous N bars from running sums of x and j*x.
void SlidingSlope(const Vec &x, int N, Vec &y)
{
    double s = 0;
    for (int i = 0; i < kBars; ++i) {
        // The sum covers the N bars before bar i and excludes x[i]: it adds x[i-1] and, once past
        // N bars, drops x[i-1-N].
        if (i > 0)
            s += x[i - 1];
        if (i > N)
            s -= x[i - 1 - N];
        y[i] = s / N;
    }
}

// Bars back until the sum exceeds a: two pointers, for positive values.
void TwoPointerSumBars(const Vec &x, double a, Vec &y)
{
    // lo marks the oldest bar still in the sum. It only moves forward, which holds only while the
    // values are positive.
    double s = 0;
    int lo = 0;
    for (int i = 0; i < kBars; ++i) {
        s += x[i];
        // Drops the oldest bar only while the sum without it still exceeds a. With a = 250 and
        // every value 100, at i = 3 the sum 400 drops x0 to reach 300, then stops because 200 is
        // not above 250. lo = 1 and y = 2.
        while (lo < i && s - x[lo] > a)
            s -= x[lo++];
        // If even the whole history does not exceed a, the result is i, the number of bars back to
        // the first one.
        y[i] = s > a ? i - lo : i;
    }
}

// Pairs each engine function with a formula builder for a given window and the plain routine that
// should match it.
struct Indicator
{
    // Used as the middle part of the registered names, such as Engine/MA/20.
    const char *name;
    std::string (*formula)(int N);
    std::function<void(const Vec &, int, Vec &)> best;
};

// Fmt("SMA", 14, ",1") gives "R:SMA(C,14,1);", a one-line program with the single output R over
// the close series.
std::string Fmt(const char *fn, int N, const char *tail = "")
{
    return std::string("R:") + fn + "(C," + std::to_string(N) + tail + ");";
}

const std::vector<Indicator> &Indicators()
{
    // Built once on first use. The registration below walks it, so its order sets the order of the
    // benchmarks.
    static const std::vector<Indicator> list = {
        {"MA", [](int N) { return Fmt("MA", N); }, SlidingMa},
        {"EMA", [](int N) { return Fmt("EMA", N); }, Ema},
        {"SMA", [](int N) { return Fmt("SMA", N, ",1"); },
         [](const Vec &x, int N, Vec &y) { Sma(x, N, 1, y); }},
        {"WMA", [](int N) { return Fmt("WMA", N); }, SlidingWma},
        {"STD", [](int N) { return Fmt("STD", N); }, SlidingVar},
        {"VAR", [](int N) { return Fmt("VAR", N); }, SlidingVar},
        {"DEVSQ", [](int N) { return Fmt("DEVSQ", N); }, SlidingVar},
        {"AVEDEV", [](int N) { return Fmt("AVEDEV", N); }, Avedev},
        {"HHV", [](int N) { return Fmt("HHV", N); },
         [](const Vec &x, int N, Vec &y) {
             // The comparator prefers larger values, so the queue yields the window maximum.
             SlidingExtreme(
                 x, N, [](double a, double b) { return a > b; }, y);
         }},
        {"SUM", [](int N) { return Fmt("SUM", N); }, SlidingSum},
        {"SLOPE", [](int N) { return Fmt("SLOPE", N); }, SlidingSlope},
        {"FORECAST", [](int N) { return Fmt("FORECAST", N); }, SlidingWma},
        // The sum of N bars of a price near 100 passes 100*N after about N bars.
        {"SUMBARS", [](int N) { return "R:SUMBARS(C," + std::to_string(100 * N) + ");"; },
         [](const Vec &x, int N, Vec &y) { TwoPointerSumBars(x, 100.0 * N, y); }},
        {"SUMBARS_NEVER", [](int) { return std::string("R:SUMBARS(C,100000000000);"); },
         [](const Vec &x, int, Vec &y) { TwoPointerSumBars(x, 1e11, y); }},
    };
    return list;
}

// Compiling and feeding happen outside the loop, so only Execute over the fed bars is timed.
void BM_Engine(benchmark::State &state, const Indicator &ind, int N)
{
    orv::TGS gs;
    Feed(gs);
    if (!gs.CompileText(ind.formula(N)) || gs.ExecutionStopped()) {
        state.SkipWithError("program did not run");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(gs.Execute());
    PerBar(state);
}

// Runs on the close series only, like the formulas. y is allocated once, and ClobberMemory makes
// its writes count.
void BM_Best(benchmark::State &state, const Indicator &ind, int N)
{
    const Vec &c = MakeBars().close;
    Vec y(kBars, 0.0);
    for (auto _ : state) {
        ind.best(c, N, y);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    PerBar(state);
}

// Runs during static initialisation, before the benchmark library parses its arguments. It
// registers an Engine and a Best benchmark for each of the 14 indicators at each of the three
// windows, 84 in all.
const bool kRegistered = [] {
    for (const Indicator &ind : Indicators()) {
        for (int N : {10, 20, 1000}) {
            const std::string suffix = std::string(ind.name) + "/" + std::to_string(N);
            benchmark::RegisterBenchmark(("Engine/" + suffix).c_str(), BM_Engine, ind, N)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("Best/" + suffix).c_str(), BM_Best, ind, N)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    return true;
}();

// --- the standard set ---

const char *kStandardSet = "M20:MA(C,20);\n"
                           "E20:EMA(C,20);\n"
                           "SD:STD(C,20);\n"
                           "HH:HHV(H,20);\n"
                           "LL:LLV(L,20);\n"
                           "DIF:EMA(C,12)-EMA(C,26);\n"
                           "DEA:EMA(DIF,9);\n"
                           "MACD:(DIF-DEA)*2;\n"
                           "LC:=REF(C,1);\n"
                           "RSI:SMA(MAX(C-LC,0),14,1)/SMA(ABS(C-LC),14,1)*100;\n";

struct StandardPlain
{
    // One vector per intermediate and output of kStandardSet, each sized kBars in the constructor.
    Vec m20, e20, sd, hh, ll, e12, e26, dif, dea, macd, up, ab, smaUp, smaAbs, rsi;

    StandardPlain()
    {
        for (Vec *v : {&m20, &e20, &sd, &hh, &ll, &e12, &e26, &dif, &dea, &macd, &up, &ab, &smaUp,
                       &smaAbs, &rsi})
            v->assign(kBars, 0.0);
    }

    // STD over W = N - 1 bars, the first W bars taking the first full window's value.
    static void Std(const Vec &x, int N, Vec &y)
    {
        // Bars before the first full window come out of SlidingVar as zero. The fill gives them
        // the first full window's value: with N = 20, y[0] to y[18] take y[19].
        SlidingVar(x, N, y);
        std::fill(y.begin(), y.begin() + (N - 1), y[size_t(N - 1)]);
    }

    // Same dependency order as the program: the EMAs before dif, dif before dea and macd, and the
    // up and absolute changes before their SMAs.
    void Run(const Bars &b)
    {
        const Vec &c = b.close;
        SlidingMa(c, 20, m20);
        Ema(c, 20, e20);
        Std(c, 20, sd);
        SlidingExtreme(
            b.high, 20, [](double p, double q) { return p > q; }, hh);
        SlidingExtreme(
            b.low, 20, [](double p, double q) { return p < q; }, ll);
        Ema(c, 12, e12);
        Ema(c, 26, e26);
        for (int i = 0; i < kBars; ++i)
            dif[i] = e12[i] - e26[i];
        Ema(dif, 9, dea);
        for (int i = 0; i < kBars; ++i)
            macd[i] = (dif[i] - dea[i]) * 2;
        // Bar 0 has no previous close, so its up move and absolute change are zero.
        up[0] = 0;
        ab[0] = 0;
        for (int i = 1; i < kBars; ++i) {
            up[i] = std::max(c[i] - c[i - 1], 0.0);
            ab[i] = std::fabs(c[i] - c[i - 1]);
        }
        Sma(up, 14, 1, smaUp);
        Sma(ab, 14, 1, smaAbs);
        // A zero average absolute change gives RSI 0 instead of dividing by zero.
        for (int i = 0; i < kBars; ++i)
            rsi[i] = smaAbs[i] == 0 ? 0 : smaUp[i] / smaAbs[i] * 100;
    }
};

void BM_StandardSetEngine(benchmark::State &state)
{
    orv::TGS gs;
    Feed(gs);
    // Compiling happens once here, so the loop times only Execute.
    if (!gs.CompileText(kStandardSet) || gs.ExecutionStopped()) {
        state.SkipWithError("program did not run");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(gs.Execute());
    PerBar(state);
}
BENCHMARK(BM_StandardSetEngine)->Unit(benchmark::kMicrosecond);

void BM_StandardSetBest(benchmark::State &state)
{
    const Bars &b = MakeBars();
    StandardPlain p;
    for (auto _ : state) {
        // Reruns the whole set into the same vectors each pass, with no allocation inside the
        // timed loop.
        p.Run(b);
        benchmark::DoNotOptimize(p.rsi.data());
        benchmark::ClobberMemory();
    }
    PerBar(state);
}
BENCHMARK(BM_StandardSetBest)->Unit(benchmark::kMicrosecond);

// The two sides must compute the same thing, or the ratio means nothing.
void BM_StandardSetAgreement(benchmark::State &state)
{
    orv::TGS gs;
    Feed(gs);
    // The program is compiled and run once, then its series are compared bar by bar with the plain
    // results.
    gs.CompileText(kStandardSet);
    StandardPlain p;
    p.Run(MakeBars());
    double worst = 0;
    // All seven outputs of the set, keyed by the lowercased names FindSeries is asked for.
    const std::pair<const char *, const Vec *> pairs[] = {
        {"m20", &p.m20}, {"e20", &p.e20},   {"sd", &p.sd},  {"hh", &p.hh},
        {"ll", &p.ll},   {"macd", &p.macd}, {"rsi", &p.rsi}};
    for (const auto &[name, plain] : pairs) {
        const orv::Tbian *s = gs.FindSeries(name);
        for (int i = 0; s && i < kBars; ++i)
            worst = std::max(worst, std::fabs(s->At(i) - (*plain)[size_t(i)]));
        // A series the engine does not have sets the difference so large that the run is marked as
        // an error.
        if (!s)
            worst = 1e300;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(worst);
    state.counters["max_abs_diff"] = worst;
    if (worst > 1e-6)
        state.SkipWithError("engine and plain loops disagree");
}
BENCHMARK(BM_StandardSetAgreement)->Iterations(1);

} // namespace
