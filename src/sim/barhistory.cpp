#include "sim/barhistory.h"

#include "core/datetime.h"
#include "sim/dealer.h"

#include <algorithm>
#include <cmath>

namespace orv::sim {

namespace {

constexpr size_t kMaxMinuteBars = 100000; // about ten weeks of minutes per symbol
constexpr double kWeekAnchor = 40972;     // Sunday 2012-03-04, a week start

} // namespace

bool BarHistory::KnownPeriod(int period)
{
    switch (period) {
    case 1:
    case 5:
    case 15:
    case 30:
    case 60:
    case 240:
    case 1440:
    case 10080:
    case 43200:
        return true;
    default:
        return false;
    }
}

uint32_t BarHistory::BarStart(uint32_t t, int period)
{
    // Periods that divide a day start at whole multiples of their length: days begin at
    // multiples of 86,400 s, as no zone is shifted. This is the path every minute of a history
    // takes, so it stays in integers.
    if (period == 1 || period == 5 || period == 15 || period == 30 || period == 60 ||
        period == 240 || period == 1440)
        return t - t % uint32_t(period * 60);
    const double dt = UnixToDateTime(t);
    DateTimeParts p = DecodeDateTime(dt);
    double start = dt;
    switch (period) {
    case 1:
    case 5:
    case 15:
    case 30:
        start = EncodeDateTime(p.year, p.month, p.day, p.hour, p.minute / period * period, 0);
        break;
    case 60:
    case 240:
        start = EncodeDateTime(p.year, p.month, p.day, (p.hour * 60) / period * period / 60, 0, 0);
        break;
    case 1440:
        start = EncodeDate(p.year, p.month, p.day);
        break;
    case 10080: {
        // Floored, so that weeks before the anchor start on a Sunday too.
        const double d = std::floor(dt);
        start = std::floor((d - kWeekAnchor) / 7) * 7 + kWeekAnchor;
        break;
    }
    case 43200:
        start = EncodeDate(p.year, p.month, 1);
        break;
    default:
        return t;
    }
    return uint32_t(DateTimeToUnix(start));
}

void BarHistory::Begin(const std::string &symbol, double price, int digits, uint32_t start)
{
    Product &p = m_products[UpperAscii(symbol)];
    if (!p.Past && price > 0)
        p.Past = std::make_unique<PricePath>(symbol, price, digits, start, m_seed);
}

bool BarHistory::HasPath(const std::string &symbol) const
{
    auto it = m_products.find(UpperAscii(symbol));
    return it != m_products.end() && it->second.Past;
}

void BarHistory::AddTick(const std::string &symbol, double bid, uint32_t time)
{
    if (!(bid > 0) || !std::isfinite(bid))
        return;
    Product &p = m_products[UpperAscii(symbol)];
    const uint32_t start = time - time % 60;
    if (p.Past && start < p.Past->End())
        return; // the clock went back into the made-up past
    std::deque<Bar> &bars = p.Minutes;
    if (!bars.empty() && bars.back().Time == start) {
        Bar &b = bars.back();
        b.High = std::max(b.High, bid);
        b.Low = std::min(b.Low, bid);
        b.Close = bid;
        return;
    }
    if (!bars.empty() && start < bars.back().Time)
        return; // the clock went back; minutes stay in order
    bars.push_back({start, bid, bid, bid, bid});
    if (bars.size() > kMaxMinuteBars)
        bars.pop_front();
}

std::vector<Bar> BarHistory::Bars(const std::string &symbol, int period, size_t maxBars) const
{
    std::vector<Bar> out;
    auto it = m_products.find(UpperAscii(symbol));
    if (!KnownPeriod(period) || maxBars == 0 || it == m_products.end())
        return out;
    const Product &p = it->second;
    // One pass over the made-up past and then the live minutes, both in time order.
    auto fold = [&](const Bar &m) {
        const uint32_t s = BarStart(m.Time, period);
        if (!out.empty() && out.back().Time == s) {
            Bar &b = out.back();
            b.High = std::max(b.High, m.High);
            b.Low = std::min(b.Low, m.Low);
            b.Close = m.Close;
        } else {
            out.push_back({s, m.Open, m.Low, m.High, m.Close});
        }
    };
    if (p.Past)
        for (const Bar &m : p.Past->Leaves(period, maxBars + 1))
            fold(m);
    for (const Bar &m : p.Minutes)
        fold(m);
    if (out.size() > maxBars)
        out.erase(out.begin(), out.end() - long(maxBars));
    return out;
}

} // namespace orv::sim
