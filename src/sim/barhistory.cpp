#include "sim/barhistory.h"

#include "core/datetime.h"
#include "sim/dealer.h"

#include <algorithm>
#include <cmath>
#include <random>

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
        const double d = std::floor(dt);
        start = std::trunc((d - kWeekAnchor) / 7) * 7 + kWeekAnchor;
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

void BarHistory::AddTick(const std::string &symbol, double bid, uint32_t time)
{
    if (!(bid > 0))
        return;
    std::deque<Bar> &bars = m_minutes[UpperAscii(symbol)];
    const uint32_t start = time - time % 60;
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

std::vector<Bar> BarHistory::Bars(const std::string &symbol, int period, double currentBid,
                                  int digits, double pipSize, uint32_t now, size_t maxBars) const
{
    std::vector<Bar> out;
    if (!KnownPeriod(period) || !(currentBid > 0) || maxBars == 0)
        return out;
    const std::string key = UpperAscii(symbol);

    // Live part: the minute bars folded into bars of the period.
    std::vector<Bar> live;
    if (auto it = m_minutes.find(key); it != m_minutes.end()) {
        for (const Bar &m : it->second) {
            const uint32_t s = BarStart(m.Time, period);
            if (!live.empty() && live.back().Time == s) {
                Bar &b = live.back();
                b.High = std::max(b.High, m.High);
                b.Low = std::min(b.Low, m.Low);
                b.Close = m.Close;
            } else {
                live.push_back({s, m.Open, m.Low, m.High, m.Close});
            }
        }
    }
    const uint32_t current = BarStart(now, period);
    if (live.empty() || live.back().Time < current)
        live.push_back({current, currentBid, currentBid, currentBid, currentBid});
    else
        live.back().Close = currentBid;

    // Older part: a walk backwards from the first live open, seeded per symbol and period so
    // that every request sees the same past.
    const uint32_t cutoff = now > 5u * 365 * 86400 ? now - (5u * 365 - 7) * 86400 : 0;
    std::seed_seq seq{uint32_t(m_seed), uint32_t(m_seed >> 32), uint32_t(period),
                      uint32_t(std::hash<std::string>{}(key))};
    std::mt19937_64 rng(seq);
    std::normal_distribution<double> normal(0.0, 1.0);
    const double unit = pipSize > 0 ? pipSize : std::pow(10.0, -digits);
    const double step = unit * 3 * std::sqrt(double(std::min(period, 1440)));

    std::vector<Bar> past;
    double close = live.front().Open;
    uint32_t t = live.front().Time;
    const size_t wanted = maxBars > live.size() ? maxBars - live.size() : 0;
    while (past.size() < wanted && t > 0) {
        const uint32_t prev = BarStart(t - 1, period);
        if (prev < cutoff || prev >= t)
            break;
        t = prev;
        Bar b;
        b.Time = t;
        b.Close = close;
        b.Open = std::max(close + normal(rng) * step, unit);
        b.High = std::max(b.Open, b.Close) + std::fabs(normal(rng)) * step / 2;
        b.Low = std::max(std::min(b.Open, b.Close) - std::fabs(normal(rng)) * step / 2, unit);
        for (double *v : {&b.Open, &b.High, &b.Low, &b.Close})
            *v = RoundTo(*v, digits);
        past.push_back(b);
        close = b.Open;
    }
    std::reverse(past.begin(), past.end());
    out = std::move(past);
    if (live.size() > maxBars)
        live.erase(live.begin(), live.end() - long(maxBars));
    out.insert(out.end(), live.begin(), live.end());
    return out;
}

} // namespace orv::sim
