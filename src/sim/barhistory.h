#pragma once

#include "sim/pricepath.h"
#include "sim/simwire.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orv::sim {

// The bars the chart-history endpoint serves: one price path per product, every period
// aggregated from it. The path is made up (PricePath) up to the minute the product got its
// first price, and continues with the live ticks folded into one-minute bars, so a history
// fetched at any time agrees with the ticks the quote stream sent. A bar exists only where a
// price was: there is no bar for a period without ticks, and none is invented for "now".
class BarHistory
{
public:
    explicit BarHistory(uint64_t seed = 1) : m_seed(seed) {}

    // Starts the path of `symbol`: its made-up past ends at `price` just before the minute of
    // `start` (Unix seconds of the server clock). Later calls for the same symbol do nothing.
    void Begin(const std::string &symbol, double price, int digits, uint32_t start);
    bool HasPath(const std::string &symbol) const;

    // Folds one tick (bid, Unix seconds of the server clock) into the minute bars.
    void AddTick(const std::string &symbol, double bid, uint32_t time);

    // Up to `maxBars` bars of `period` minutes, the newest ones, oldest first. Empty for a
    // period the system does not know or a symbol without prices.
    std::vector<Bar> Bars(const std::string &symbol, int period,
                          size_t maxBars = kMaxChartBars) const;

    // Start of the bar of `period` minutes that holds `t` (Unix seconds, no zone shift).
    static uint32_t BarStart(uint32_t t, int period);
    static bool KnownPeriod(int period);

private:
    struct Product
    {
        std::unique_ptr<PricePath> Past;
        std::deque<Bar> Minutes; // live, oldest first
    };

    uint64_t m_seed;
    std::map<std::string, Product> m_products; // per upper-case symbol
};

} // namespace orv::sim
