/*
 * Drives the dealer's prices and turns each change into a tick record. RandomTicks and SetPrice
 * both set the price through the dealer first and then call MakeTick. MakeTick keeps each symbol's
 * daily high and low, sets the up or down flag and feeds the bar history. Snapshot reports the
 * stored state without changing it.
 */
#include "sim/pricefeed.h"

#include "core/datetime.h"
#include "sim/dealer.h"

#include <algorithm>
#include <cmath>

namespace orv::sim {

PriceFeed::PriceFeed(Dealer &dealer, uint64_t seed) : m_dealer(dealer), m_rng(seed), m_bars(seed)
{
    const uint32_t now = ServerNow();
    for (const TProductItem &p : m_dealer.Products())
        if (p.Bid > 0) {
            // Each product priced at start is anchored at its mid, and the walk in RandomTicks
            // pulls back towards that anchor.
            m_anchor[p.Symbol] = (p.Bid + p.Ask) / 2;
            m_bars.Begin(p.Symbol, p.Bid, p.Digit, now);
        }
}

uint32_t PriceFeed::ServerNow()
{
    return uint32_t(NowUnix());
}

TTickRecord PriceFeed::MakeTick(const std::string &symbol, double prevBid)
{
    const TProductItem *p = m_dealer.FindProduct(symbol);
    TTickRecord t;
    t.SetSymbol(p->Symbol);
    t.Bid = p->Bid;
    t.Ask = p->Ask;
    t.Time = ServerNow();
    // The day number comes from Unix seconds; the first tick of a new day restarts the range at
    // the current bid.
    const int day = int(t.Time / 86400);
    DayRange &r = m_ranges[p->Symbol];
    if (r.day != day) {
        r = {day, p->Bid, p->Bid};
    }
    r.high = std::max(r.high, p->Bid);
    r.low = std::min(r.low, p->Bid);
    t.High = r.high;
    t.Low = r.low;
    t.Flag = p->Bid > prevBid ? 1 : p->Bid < prevBid ? 0xFF : 0; // up, down (-1), unchanged
    // A product priced for the first time gets its past now, ending at its first price.
    m_bars.Begin(p->Symbol, p->Bid, p->Digit, t.Time);
    m_bars.AddTick(p->Symbol, p->Bid, t.Time);
    return t;
}

std::vector<TTickRecord> PriceFeed::RandomTicks(int n)
{
    std::vector<TTickRecord> ticks;
    std::vector<const TProductItem *> priced;
    for (const TProductItem &p : m_dealer.Products())
        if (p.Bid > 0 && p.dUnit > 0)
            priced.push_back(&p);
    if (priced.empty() || n <= 0)
        return ticks;
    std::uniform_int_distribution<size_t> pick(0, priced.size() - 1);
    std::normal_distribution<double> normal(0.0, 1.0);
    for (int i = 0; i < n; ++i) {
        const TProductItem &p = *priced[pick(m_rng)];
        const std::string symbol = p.Symbol;
        // Symbol and previous bid are copied before SetPrice, which may change the product `p`
        // refers to.
        const double prevBid = p.Bid;
        const double point = std::pow(10.0, -p.Digit);
        const double spread = std::max(p.Pips * p.dUnit, point);
        double mid = (p.Bid + p.Ask) / 2;
        const double anchor = m_anchor.count(symbol) ? m_anchor[symbol] : mid;
        // Each step moves 0.2% of the distance towards the anchor and adds normal noise with a
        // standard deviation of 2 dUnit. For example, mid 1.10000, anchor 1.10100 and dUnit 0.0001
        // give a drift of 0.000002 against noise of about 0.0002.
        mid += 0.002 * (anchor - mid) + normal(m_rng) * 2 * p.dUnit;
        // This floor keeps the bid at or above roughly one point; the spread is at least one
        // point.
        mid = std::max(mid, spread + point);
        const double bid = RoundTo(mid - spread / 2, p.Digit);
        const double ask = RoundTo(bid + spread, p.Digit);
        // A price the dealer refuses is skipped, so fewer than n ticks can come back.
        if (!m_dealer.SetPrice(symbol, bid, ask))
            continue;
        ticks.push_back(MakeTick(symbol, prevBid));
    }
    return ticks;
}

bool PriceFeed::SetPrice(const std::string &symbol, double bid, double ask, TTickRecord &tick)
{
    const TProductItem *p = m_dealer.FindProduct(symbol);
    if (!p)
        return false;
    // The product's own symbol is used from here on, so the anchor, range and bar maps are keyed
    // the same way as in RandomTicks.
    const std::string canonical = p->Symbol;
    const double prevBid = p->Bid;
    if (!m_dealer.SetPrice(canonical, bid, ask))
        return false;
    // The first price set for a product without an anchor becomes its anchor.
    if (!m_anchor.count(canonical))
        m_anchor[canonical] = (bid + ask) / 2;
    tick = MakeTick(canonical, prevBid);
    return true;
}

std::vector<TTickRecord> PriceFeed::Snapshot() const
{
    std::vector<TTickRecord> out;
    for (const TProductItem &p : m_dealer.Products()) {
        if (p.Bid <= 0)
            continue;
        TTickRecord t;
        t.SetSymbol(p.Symbol);
        t.Bid = p.Bid;
        t.Ask = p.Ask;
        auto it = m_ranges.find(p.Symbol);
        t.High = it != m_ranges.end() ? it->second.high : p.Bid;
        t.Low = it != m_ranges.end() ? it->second.low : p.Bid;
        // Snapshot ticks leave Flag as constructed and are stamped with the current time rather
        // than the time of the last change.
        t.Time = ServerNow();
        out.push_back(t);
    }
    return out;
}

} // namespace orv::sim
