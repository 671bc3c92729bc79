#pragma once

#include "model/tickrecord.h"
#include "sim/barhistory.h"

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace orv::sim {

class Dealer;

// The quote source: a seeded random walk for every product, each step a few pips, with the
// product's spread (Pips x dUnit) and digits. Every price goes through the dealer first (so
// triggers fire before the tick is sent) and into the bar history.
class PriceFeed
{
public:
    PriceFeed(Dealer &dealer, uint64_t seed);

    // `n` random ticks, each for a product picked at random; the caller sends them as one
    // batch.
    std::vector<TTickRecord> RandomTicks(int n);
    // Sets a price from outside (control port) and returns its tick; false for an unknown
    // symbol or an impossible price.
    bool SetPrice(const std::string &symbol, double bid, double ask, TTickRecord &tick);
    // The current price of every product that has one (sent to a new quote connection).
    std::vector<TTickRecord> Snapshot() const;

    const BarHistory &Bars() const { return m_bars; }
    // The clock of ticks and bars: Unix seconds of the local wall clock.
    static uint32_t ServerNow();

private:
    struct DayRange
    {
        int day = -1;
        double high = 0, low = 0;
    };
    TTickRecord MakeTick(const std::string &symbol, double prevBid);

    Dealer &m_dealer;
    std::mt19937_64 m_rng;
    BarHistory m_bars;
    std::map<std::string, DayRange> m_ranges;
    std::map<std::string, double> m_anchor; // the walk drifts back towards the first price
};

} // namespace orv::sim
