#pragma once

#include "sim/simwire.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace orv::sim {

// The bars the chart-history endpoint serves. Live ticks are kept as one-minute bars since
// the simulator started; older bars are made up by a seeded random walk that runs backwards
// from the first live price, so that a history always ends in the current bar, agrees with
// the ticks the quote stream sent, and is the same on every request.
class BarHistory
{
public:
    explicit BarHistory(uint64_t seed = 1) : m_seed(seed) {}

    // Folds one tick (bid, Unix seconds of the server clock) into the minute bars.
    void AddTick(const std::string &symbol, double bid, uint32_t time);

    // Up to `maxBars` bars of `period` minutes ending with the bar that holds `now`, oldest
    // first, none older than five years. Empty for a period the system does not know.
    std::vector<Bar> Bars(const std::string &symbol, int period, double currentBid, int digits,
                          double pipSize, uint32_t now, size_t maxBars = kMaxChartBars) const;

    // Start of the bar of `period` minutes that holds `t` (Unix seconds, no zone shift).
    static uint32_t BarStart(uint32_t t, int period);
    static bool KnownPeriod(int period);

private:
    uint64_t m_seed;
    std::map<std::string, std::deque<Bar>> m_minutes; // per upper-case symbol
};

} // namespace orv::sim
