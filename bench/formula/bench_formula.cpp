// A typical indicator set (moving averages, MACD, KDJ, RSI, BOLL and crossing signals) over a
// full series of bars: compiling it, executing it, and the same indicators as plain C++ loops
// using the best known algorithm for each (sliding sums, monotonic queues).

#include "benchbars.h"
#include "formula/tformulacompiler.h"
#include "formula/tgs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A series holds at most TGS::kMaxValues values: the bench uses all of them.
constexpr int kBars = orv::TGS::kMaxValues;

// Twenty lines covering every indicator family in the set. BM_CheckAgreement looks up seven of the
// outputs by their lowercased names.
const char *kProgram = "MA5:MA(C,5);\n"
                       "MA10:MA(C,10);\n"
                       "MA20:MA(C,20);\n"
                       "E12:=EMA(C,12);\n"
                       "E26:=EMA(C,26);\n"
                       "DIF:E12-E26;\n"
                       "DEA:EMA(DIF,9);\n"
                       "MACD:(DIF-DEA)*2,COLORSTICK;\n"
                       "RSV:=(C-LLV(L,9))/(HHV(H,9)-LLV(L,9))*100;\n"
                       "K:SMA(RSV,3,1);\n"
                       "D:SMA(K,3,1);\n"
                       "J:3*K-2*D;\n"
                       "LC:=REF(C,1);\n"
                       "RSI:SMA(MAX(C-LC,0),14,1)/SMA(ABS(C-LC),14,1)*100;\n"
                       "MID:MA(C,20);\n"
                       "UPPER:MID+2*STD(C,20);\n"
                       "LOWER:MID-2*STD(C,20);\n"
                       "X1:CROSS(MA5,MA10);\n"
                       "X2:CROSS(DIF,DEA);\n"
                       "X3:CROSS(K,D);\n";

using Bars = orv::bench::TBenchBars;

// Static, so the bars from seed 12345 are built on first use and shared by all benchmarks in this
// file.
const Bars &MakeBars()
{
    static const Bars bars = orv::bench::MakeBenchBars(12345);
    return bars;
}

void Feed(orv::TGS &gs)
{
    orv::bench::FeedBenchBars(gs, MakeBars());
}

void BM_Compile(benchmark::State &state)
{
    // Used only for its function table. No bars are fed, because compiling does not run the
    // program.
    orv::TGS gs; // for the function table
    for (auto _ : state) {
        // A new compiler on every pass times a compile from a fresh state. The predicate accepts a
        // name only if gs's table has a slot for it with a handler.
        orv::TFormulaCompiler compiler([&gs](const std::string &name) {
            const orv::TFuncSlot *slot = gs.Funclist().Lookup(name);
            return slot && slot->handler;
        });
        benchmark::DoNotOptimize(compiler.Compile(kProgram));
        benchmark::DoNotOptimize(compiler.Lines().size());
    }
}
BENCHMARK(BM_Compile);

void BM_Execute(benchmark::State &state)
{
    orv::TGS gs;
    Feed(gs);
    // Timing goes ahead only if the program compiled, did not stop while running, and saw all
    // kBars bars. Otherwise the loop would time a program that does no work.
    if (!gs.CompileText(kProgram) || gs.ExecutionStopped() || gs.BarCount() != kBars) {
        state.SkipWithError("program did not run");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(gs.Execute());
    state.counters["bars"] = kBars;
}
BENCHMARK(BM_Execute)->Unit(benchmark::kMicrosecond);

// The same indicators, written directly.
struct Plain
{
    using Vec = std::vector<double>;
    // One full-length vector per intermediate result, so Run writes into existing storage and the
    // timed loop does not resize them.
    Vec ma5, ma10, ma20, e12, e26, dif, dea, macd, llv9, hhv9, rsv, k, d, j, lc, up, ab, smaUp,
        smaAbs, rsi, std20, upper, lower, x1, x2, x3;

    Plain()
    {
        for (Vec *v : {&ma5,    &ma10, &ma20,  &e12,   &e26,   &dif, &dea, &macd, &llv9,
                       &hhv9,   &rsv,  &k,     &d,     &j,     &lc,  &up,  &ab,   &smaUp,
                       &smaAbs, &rsi,  &std20, &upper, &lower, &x1,  &x2,  &x3})
            v->assign(kBars, 0.0);
    }

    // Running sum. Before n bars exist it averages what is there: with n = 5 and i = 2, y[2] = (x0
    // + x1 + x2) / 3.
    static void Ma(const Vec &x, int n, Vec &y)
    {
        double s = 0;
        for (int i = 0; i < kBars; ++i) {
            s += x[i];
            if (i >= n)
                s -= x[i - n];
            y[i] = i < n - 1 ? s / (i + 1) : s / n;
        }
    }
    // Uses weight 2/(i+1) while i < n, then 2/(n+1). With i = 1 the old value gets weight zero, so
    // y[1] = x[1].
    static void Ema(const Vec &x, int n, Vec &y)
    {
        y[0] = x[0];
        for (int i = 1; i < kBars; ++i)
            y[i] = i < n ? (2 * x[i] + (i - 1) * y[i - 1]) / (i + 1)
                         : (2 * x[i] + (n - 1) * y[i - 1]) / (n + 1);
    }
    // Starts from x[0]/n and then mixes m parts of the new value with n - m parts of the previous
    // one. With n = 3 and m = 1, y[0] = x[0]/3 and each step is (x + 2y)/3.
    static void Sma(const Vec &x, int n, double m, Vec &y)
    {
        y[0] = x[0] / n;
        for (int i = 1; i < kBars; ++i)
            y[i] = (m * x[i] + (n - m) * y[i - 1]) / n;
    }
    // Window extremes by a monotonic queue: linear in the bars whatever the window.
    template <class Better>
    static void Extreme(const Vec &x, int n, Better better, Vec &y)
    {
        // Holds bar indices whose values are kept in order by better, with the best value at head.
        // Each index is pushed once and popped at most once, so q never needs more than kBars
        // slots.
        std::vector<int> q(kBars);
        int head = 0, tail = 0;
        for (int i = 0; i < kBars; ++i) {
            // A newer value that beats the tail makes the tail useless, since it leaves the window
            // later. For LLV, a new low of 1.2 removes queued values 1.3 and 1.25.
            while (tail > head && better(x[i], x[q[tail - 1]]))
                --tail;
            q[tail++] = i;
            // Drops indices older than i - n from the front, so head always points inside the
            // window.
            while (q[head] < i - n)
                ++head;
            y[i] = x[q[head]];
        }
    }
    static void Llv(const Vec &x, int n, Vec &y)
    {
        Extreme(
            x, n, [](double a, double b) { return a < b; }, y);
    }
    static void Hhv(const Vec &x, int n, Vec &y)
    {
        Extreme(
            x, n, [](double a, double b) { return a > b; }, y);
    }
    // Sample deviation of the last w = n - 1 bars by add/remove updates of the mean and M2.
    static void Std(const Vec &x, int n, Vec &y)
    {
        const int w = n - 1;
        double mean = 0, m2 = 0;
        for (int i = 0; i < kBars; ++i) {
            if (i < w) {
                const double d = x[i] - mean;
                mean += d / (i + 1);
                m2 += d * (x[i] - mean);
                continue;
            }
            const double in = x[i], out = x[i - w], old = mean;
            mean += (in - out) / w;
            m2 += (in - out) * (in - mean + out - old);
            y[i] = std::sqrt(std::max(m2, 0.0) / (w - 1));
            // Bars before the first full window were skipped by continue. When that window is
            // reached they all take its deviation.
            if (i == w)
                for (int k = 0; k < w; ++k)
                    y[k] = y[i];
        }
    }
    static void Cross(const Vec &a, const Vec &b, Vec &y)
    {
        // Gives 1 only when a was strictly below b on the previous bar and strictly above it now.
        // Equal values on either bar give 0, and bar 0 has no previous bar.
        y[0] = 0;
        for (int i = 1; i < kBars; ++i)
            y[i] = a[i - 1] < b[i - 1] && a[i] > b[i];
    }

    // The order matters: dif needs e12 and e26, dea needs dif, rsv needs llv9 and hhv9, k and d
    // chain from rsv, the bands need ma20 and std20, and the crosses come last.
    void Run(const Bars &b)
    {
        const Vec &c = b.close;
        Ma(c, 5, ma5);
        Ma(c, 10, ma10);
        Ma(c, 20, ma20);
        Ema(c, 12, e12);
        Ema(c, 26, e26);
        for (int i = 0; i < kBars; ++i)
            dif[i] = e12[i] - e26[i];
        Ema(dif, 9, dea);
        for (int i = 0; i < kBars; ++i)
            macd[i] = (dif[i] - dea[i]) * 2;
        Llv(b.low, 9, llv9);
        Hhv(b.high, 9, hhv9);
        for (int i = 0; i < kBars; ++i) {
            const double range = hhv9[i] - llv9[i];
            // When the 9-bar high equals the low, the range is zero. RSV is then set to 0 instead
            // of dividing by zero.
            rsv[i] = range == 0 ? 0 : (c[i] - llv9[i]) / range * 100;
        }
        Sma(rsv, 3, 1, k);
        Sma(k, 3, 1, d);
        for (int i = 0; i < kBars; ++i)
            j[i] = 3 * k[i] - 2 * d[i];
        // The first bar has no previous close, so it uses its own close and gets a change of zero.
        lc[0] = c[0];
        for (int i = 1; i < kBars; ++i)
            lc[i] = c[i - 1];
        for (int i = 0; i < kBars; ++i) {
            up[i] = std::max(c[i] - lc[i], 0.0);
            ab[i] = std::fabs(c[i] - lc[i]);
        }
        Sma(up, 14, 1, smaUp);
        Sma(ab, 14, 1, smaAbs);
        for (int i = 0; i < kBars; ++i)
            rsi[i] = smaAbs[i] == 0 ? 0 : smaUp[i] / smaAbs[i] * 100;
        Std(c, 20, std20);
        for (int i = 0; i < kBars; ++i) {
            upper[i] = ma20[i] + 2 * std20[i];
            lower[i] = ma20[i] - 2 * std20[i];
        }
        Cross(ma5, ma10, x1);
        Cross(dif, dea, x2);
        Cross(k, d, x3);
    }
};

void BM_PlainLoops(benchmark::State &state)
{
    const Bars &b = MakeBars();
    Plain p;
    for (auto _ : state) {
        p.Run(b);
        benchmark::DoNotOptimize(p.x3.data());
        // Makes the vector writes count as observable, so the loop body is not removed.
        benchmark::ClobberMemory();
    }
    state.counters["bars"] = kBars;
}
BENCHMARK(BM_PlainLoops)->Unit(benchmark::kMicrosecond);

// The engine and the plain loops must agree, or the comparison means nothing.
void BM_CheckAgreement(benchmark::State &state)
{
    orv::TGS gs;
    Feed(gs);
    gs.CompileText(kProgram);
    Plain p;
    p.Run(MakeBars());
    double worst = 0;
    // Seven outputs, one from each indicator family, keyed by the names the engine's series carry.
    const std::pair<const char *, const std::vector<double> *> pairs[] = {
        {"ma20", &p.ma20},   {"macd", &p.macd}, {"j", &p.j},  {"rsi", &p.rsi},
        {"upper", &p.upper}, {"x2", &p.x2},     {"x3", &p.x3}};
    for (const auto &[name, plain] : pairs) {
        const orv::Tbian *s = gs.FindSeries(name);
        for (int i = 0; s && i < kBars; ++i)
            worst = std::max(worst, std::fabs(s->At(i) - (*plain)[i]));
        // A missing series sets the difference so large that the check below fails.
        if (!s)
            worst = 1e300;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(worst);
    state.counters["max_abs_diff"] = worst;
    // A gap above 1e-6 marks the run as an error, which shows in the report next to max_abs_diff.
    if (worst > 1e-6)
        state.SkipWithError("engine and plain loops disagree");
}
BENCHMARK(BM_CheckAgreement)->Iterations(1);

} // namespace
