// The sliding window functions against exact recomputations of every window: the standard
// deviations and variances within 1e-12 relative of a two-pass computation in long double, the
// weighted average and the regression helpers within 1e-12 of plain sums, SUMBARS identical to
// the backward sum it stands for. Series are long, so that the running sums have time to drift,
// and of the shapes that hurt running sums: large offsets, trends, steps and flat stretches.

#include "formulatestutil.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace orv::test {
namespace {

using V = std::vector<double>;
using LD = long double;

struct Shape
{
    const char *name;
    V x;
};

V RandomWalk(int n, double start, double step, uint64_t seed)
{
    V v;
    double p = start;
    for (int i = 0; i < n; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        p += step * (double(int64_t(seed >> 33) % 2001 - 1000) / 1000.0);
        v.push_back(p);
    }
    return v;
}

std::vector<Shape> Shapes()
{
    std::vector<Shape> s;
    s.push_back({"walk", RandomWalk(6000, 100, 0.1, 1)});
    // A quote near 1.1 moving by pips: the deviation is tiny next to the level.
    s.push_back({"pips", RandomWalk(6000, 1.1, 0.0001, 2)});
    s.push_back({"offset", RandomWalk(6000, 1e6, 0.01, 3)});
    V trend, steps, flat;
    for (int i = 0; i < 6000; ++i) {
        trend.push_back(0.37 * i + 5);
        steps.push_back((i / 300) % 2 ? 2.5 : 1.25);
        flat.push_back(i < 3000 ? 7.3 : (i % 7 == 0 ? 7.4 : 7.3));
    }
    s.push_back({"trend", trend});
    s.push_back({"steps", steps});
    s.push_back({"flat", flat});
    return s;
}

// Sum of squared deviations of x[i-W+1..i] about their exact mean.
LD ExactDevsq(const V &x, int i, int W)
{
    LD mean = 0;
    for (int k = i - W + 1; k <= i; ++k)
        mean += x[size_t(k)];
    mean /= W;
    LD d = 0;
    for (int k = i - W + 1; k <= i; ++k)
        d += (x[size_t(k)] - mean) * (x[size_t(k)] - mean);
    return d;
}

// Relative difference, with an absolute floor of 1e-12 of the window's squared scale so that a
// window whose exact deviation is 0 may read a rounding residue of the values themselves.
void ExpectClose(LD exact, double got, LD scale, const std::string &where)
{
    const LD diff = std::fabs(LD(got) - exact);
    EXPECT_LE(diff, 1e-12L * std::fabs(exact) + 1e-24L * scale)
        << where << " exact " << double(exact) << " got " << got;
}

TEST(SlidingStatistics, MatchExactTwoPassWithinOnePartInATrillion)
{
    for (const Shape &shape : Shapes()) {
        for (int N : {3, 4, 11, 21, 250, 1001}) {
            Engine e;
            e.Feed("close", shape.x);
            const std::string n = std::to_string(N);
            ASSERT_TRUE(e.Compile("A:STD(C," + n + ");B:STDP(C," + n + ");D:VAR(C," + n +
                                  ");F:VARP(C," + n + ");G:DEVSQ(C," + n + ");"));
            const V a = e.Series("a"), b = e.Series("b"), d = e.Series("d"), f = e.Series("f"),
                    g = e.Series("g");
            const int W = N - 1;
            for (int i = W; i < int(shape.x.size()); ++i) {
                const LD dev = ExactDevsq(shape.x, i, W);
                const LD level = shape.x[size_t(i)];
                const LD scale = level * level * W;
                const std::string where =
                    std::string(shape.name) + " N=" + n + " bar " + std::to_string(i);
                ExpectClose(dev, g[size_t(i)], scale, where + " DEVSQ");
                ExpectClose(dev / (W - 1), d[size_t(i)], scale, where + " VAR");
                ExpectClose(dev / W, f[size_t(i)], scale, where + " VARP");
                ExpectClose(std::sqrt(dev / (W - 1)), a[size_t(i)], std::sqrt(scale),
                            where + " STD");
                ExpectClose(std::sqrt(dev / W), b[size_t(i)], std::sqrt(scale), where + " STDP");
                if (::testing::Test::HasFailure())
                    return;
            }
            // The bars before the first full window take its value.
            for (int i = 0; i < W; ++i)
                ASSERT_EQ(a[size_t(i)], a[size_t(W)]) << shape.name << " N=" << N;
        }
    }
}

// A value whose square overflows spoils the running sums while it is in the window (those
// bars read 0, as any non-finite result does); the windows after it are exact again.
TEST(SlidingStatistics, RecoverOnceAnOverflowingValueLeaves)
{
    V x = RandomWalk(4000, 100, 0.1, 5);
    for (int i = 1000; i < 2500; ++i)
        x[size_t(i)] = i % 3 ? 1e200 : -1e200;
    const int N = 101, W = N - 1;
    Engine e;
    e.Feed("close", x);
    ASSERT_TRUE(e.Compile("A:DEVSQ(C,101);"));
    const V a = e.Series("a");
    for (int i = W; i < int(x.size()); ++i) {
        if (i >= 1000 && i < 2499 + W) { // windows holding a huge value
            EXPECT_EQ(a[size_t(i)], 0.0) << "bar " << i;
            continue;
        }
        const LD dev = ExactDevsq(x, i, W);
        ASSERT_LE(std::fabs(a[size_t(i)] - dev), 1e-12L * dev) << "bar " << i;
    }
}

TEST(SlidingAverages, WmaForecastSlopeMatchPlainSums)
{
    for (const Shape &shape : Shapes()) {
        for (int N : {1, 2, 7, 20, 999}) {
            Engine e;
            e.Feed("close", shape.x);
            const std::string n = std::to_string(N);
            ASSERT_TRUE(e.Compile("W:WMA(C," + n + ");F:FORECAST(C," + n + ");S:SLOPE(C," + n +
                                  ");M:MA(C," + n + ");"));
            const V w = e.Series("w"), f = e.Series("f"), s = e.Series("s"), m = e.Series("m");
            const int64_t fs = (int64_t(N) + 1) / 2;
            int64_t c = 0;
            for (int j = 1; j <= N; ++j)
                c += (fs - j) * (fs - j);
            for (int i = N; i < int(shape.x.size()); ++i) {
                LD ws = 0, ps = 0, prev = 0, abs = 0;
                for (int k = 0; k < N; ++k) {
                    ws += LD(N - k) * shape.x[size_t(i - k)];
                    ps += shape.x[size_t(i - k)];
                    prev += shape.x[size_t(i - 1 - k)];
                    abs += std::fabs(shape.x[size_t(i - k)]);
                }
                const LD wma = ws / (LD(N) * (N + 1) / 2);
                const LD tol = 1e-12L * (abs / N);
                const std::string where =
                    std::string(shape.name) + " N=" + n + " bar " + std::to_string(i);
                EXPECT_LE(std::fabs(w[size_t(i)] - wma), tol) << where << " WMA";
                EXPECT_LE(std::fabs(f[size_t(i)] - (3 * wma - 2 * ps / N)), 8 * tol)
                    << where << " FORECAST";
                const LD slope = c == 0 ? 0 : LD(fs) * prev / LD(c);
                EXPECT_LE(std::fabs(s[size_t(i)] - slope), tol * (c == 0 ? 1 : LD(fs) * N / c))
                    << where << " SLOPE";
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
}

// SUMBARS as the backward sum defines it, bar by bar.
V SumBarsByScan(const V &x, double a)
{
    V y(x.size());
    for (int i = 0; i < int(x.size()); ++i) {
        double s = 0;
        int found = i;
        for (int k = 0; k <= i; ++k) {
            s += x[size_t(i - k)];
            if (s > a) {
                found = k;
                break;
            }
        }
        y[size_t(i)] = found;
    }
    return y;
}

TEST(SumBars, SameAsTheBackwardSumOnEveryBar)
{
    V tenths, mixed, ints;
    uint64_t seed = 7;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const int r = int(int64_t(seed >> 33) % 21) - 10;
        tenths.push_back(0.1 * (r + 11)); // positive, not exact in binary
        mixed.push_back(0.1 * r);         // both signs
        ints.push_back(r + 11);
    }
    const struct
    {
        const char *name;
        const V *x;
        const char *a;
    } cases[] = {
        // 0.3 is reached by 0.1 + 0.2 only within rounding: the ties must go as the sum goes.
        {"tenths 0.3", &tenths, "0.3"},
        {"tenths 10", &tenths, "10"},
        {"tenths 100.1", &tenths, "100.1"},
        {"tenths never", &tenths, "100000000"},
        {"mixed 0.5", &mixed, "0.5"},
        {"mixed 3", &mixed, "3"},
        {"mixed -2", &mixed, "-2"},
        {"ints 55", &ints, "55"},
        {"ints 0", &ints, "0"},
        {"ints never", &ints, "99999999"},
    };
    for (const auto &c : cases) {
        Engine e;
        e.Feed("close", *c.x);
        ASSERT_TRUE(e.Compile(std::string("R:SUMBARS(C,") + c.a + ");")) << c.name;
        const V expected = SumBarsByScan(*c.x, std::stod(c.a));
        const V got = e.Series("r");
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], expected[i]) << c.name << " bar " << i;
    }
}

} // namespace
} // namespace orv::test
