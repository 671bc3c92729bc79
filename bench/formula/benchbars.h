#pragma once

// The synthetic bar history both formula benchmarks run over: a random walk from 100 with
// steps of at most ±0.1, as many bars as an engine holds; the newest bar is fed as the current
// value, the rest as history.

#include "formula/tgs.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace orv::bench {

constexpr int kBenchBars = TGS::kMaxValues;

struct TBenchBars
{
    std::vector<double> open, high, low, close;
};

inline TBenchBars MakeBenchBars(uint64_t seed)
{
    TBenchBars b;
    double price = 100;
    for (int i = 0; i < kBenchBars; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const double step = double(int64_t(seed >> 33) % 2001 - 1000) / 10000.0;
        const double o = price;
        price = std::max(1.0, price + step);
        b.open.push_back(o);
        b.close.push_back(price);
        b.high.push_back(std::max(o, price) + 0.05);
        b.low.push_back(std::min(o, price) - 0.05);
    }
    return b;
}

inline void FeedBenchBars(TGS &gs, const TBenchBars &b)
{
    const std::pair<const char *, const std::vector<double> *> series[] = {
        {"open", &b.open}, {"high", &b.high}, {"low", &b.low}, {"close", &b.close}};
    for (const auto &[name, values] : series) {
        gs.SetSeries(name, values->data(), kBenchBars - 1);
        gs.PutValue(name, true, values->back());
    }
}

} // namespace orv::bench
