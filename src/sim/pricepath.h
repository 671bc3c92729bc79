#pragma once

#include "sim/simwire.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv::sim {

// The made-up past of one product: one price path from the day its market opened up to the
// minute the simulator started, ending there at the product's price.
//
// The path is built top-down so that every level is the exact aggregate of the one below:
// trading days come from a mean-reverting walk of the log price (bounded volatility per
// product class), each day is split into hours, hours into five minutes and those into
// minutes on demand, and a split always reproduces its parent's open, high, low and close.
// Only the days are kept
// (a few hundred kilobytes per product); hours and minutes are regenerated from their seed
// when a history asks for them, so memory and start-up stay small whatever the depth.
//
// Markets trade Monday 00:00 to Friday 24:00 of the server clock, except 25 December and
// 1 January; nothing trades on the other days, and a week opens with a small gap.
class PricePath
{
public:
    enum class Class { Fx, JpyPair, Metal };

    // `end` is Unix seconds of the server clock; the path's last minute ends before the
    // minute that holds it. `price` is rounded to `digits`.
    PricePath(const std::string &symbol, double price, int digits, uint32_t end, uint64_t seed);

    // The bars of the finest level a history of `period` minutes needs, oldest first: days for
    // D1 and longer, hours for H1 and H4, five minutes for M5 to M30, minutes for M1; enough
    // for `count` bars of the period.
    std::vector<Bar> Leaves(int period, size_t count) const;

    // Every trading day, oldest first (built on first use).
    const std::vector<Bar> &Days() const;
    // The hours of a trading day (a bar of Days()), the five minutes of an hour, and the
    // minutes of five minutes.
    std::vector<Bar> Hours(const Bar &day) const;
    std::vector<Bar> FiveMinutes(const Bar &hour) const;
    std::vector<Bar> Minutes(const Bar &five) const;

    uint32_t End() const { return m_end; }
    Class Kind() const { return m_class; }

    static Class ClassOf(const std::string &symbol);
    // The first trading day of the made-up past: where a real market of that kind would start
    // (euro pairs 1999, Australian and New Zealand dollar 1985, metals 1975, other pairs 1973).
    static uint32_t MarketOpening(const std::string &symbol);
    static bool IsTradingDay(int64_t unixDay);

private:
    // Splits into weights.size() bars, step variances unitVariance times the weights.
    std::vector<Bar> Split(const Bar &parent, const std::vector<double> &weights, uint64_t key,
                           double unitVariance) const;
    // The variance of an hour of weight 1 at the price of `bar`.
    double UnitVariance(const Bar &bar) const;

    std::string m_symbol;
    double m_price;
    int m_digits;
    uint32_t m_end;
    uint64_t m_seed; // the simulator's seed mixed with the symbol
    Class m_class;
    double m_annualVol = 0.08; // of the log price
    double m_band = 0.12;      // standard deviation of the log price around today's
    mutable std::vector<Bar> m_days;
    mutable bool m_built = false;
};

} // namespace orv::sim
