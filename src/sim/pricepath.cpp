#include "sim/pricepath.h"

#include "core/datetime.h"
#include "sim/dealer.h"

#include <algorithm>
#include <cmath>

namespace orv::sim {

namespace {

constexpr int64_t kDay = 86400;
constexpr double kTradingDaysPerYear = 260;

// A small counter-based generator: the same numbers on every platform and library, and
// cheap to seed for every day and hour that is split.
class Rng
{
public:
    explicit Rng(uint64_t seed) : m_state(seed) {}

    uint64_t Next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Strictly between 0 and 1.
    double Uniform() { return (double(Next() >> 11) + 0.5) * 0x1.0p-53; }
    double Normal()
    {
        if (m_haveSpare) {
            m_haveSpare = false;
            return m_spare;
        }
        const double r = std::sqrt(-2 * std::log(Uniform()));
        const double a = 6.283185307179586 * Uniform(); // 2 pi
        m_spare = r * std::sin(a);
        m_haveSpare = true;
        return r * std::cos(a);
    }

private:
    uint64_t m_state;
    double m_spare = 0;
    bool m_haveSpare = false;
};

uint64_t Mix(uint64_t a, uint64_t b)
{
    return Rng(a ^ (b * 0xD6E8FEB86659FD93ull)).Next();
}

uint64_t TextHash(const std::string &s)
{
    uint64_t h = 1469598103934665603ull; // FNV-1a
    for (unsigned char ch : s)
        h = (h ^ ch) * 1099511628211ull;
    return h;
}

// The highest and lowest value of a Brownian bridge from a to b with total variance `var`,
// drawn from their exact distributions: P(max > m) = exp(-2 (m - a)(m - b) / var).
double BridgeMax(double a, double b, double var, double u)
{
    return (a + b + std::sqrt((a - b) * (a - b) - 2 * var * std::log(u))) / 2;
}

double BridgeMin(double a, double b, double var, double u)
{
    return (a + b - std::sqrt((a - b) * (a - b) - 2 * var * std::log(u))) / 2;
}

// How busy each hour of the server day is: quiet in the Asian morning, busiest while London
// and New York overlap.
double HourWeight(int hour)
{
    static const double w[24] = {0.5, 0.5, 0.55, 0.6, 0.6, 0.65, 0.8,  1.1,  1.3,  1.3,  1.25, 1.2,
                                 1.4, 1.6, 1.6,  1.5, 1.3, 1.0,  0.85, 0.75, 0.65, 0.55, 0.5,  0.5};
    return w[hour];
}

} // namespace

PricePath::Class PricePath::ClassOf(const std::string &symbol)
{
    const std::string s = UpperAscii(symbol);
    if (s.rfind("XA", 0) == 0 || s.rfind("XP", 0) == 0)
        return Class::Metal;
    if (s.find("JPY") != std::string::npos)
        return Class::JpyPair;
    return Class::Fx;
}

uint32_t PricePath::MarketOpening(const std::string &symbol)
{
    const std::string s = UpperAscii(symbol);
    int64_t day = DaysFromCivil(1973, 3, 19); // floating exchange rates
    if (ClassOf(s) == Class::Metal)
        day = DaysFromCivil(1975, 1, 2);
    else if (s.find("EUR") != std::string::npos)
        day = DaysFromCivil(1999, 1, 4);
    else if (s.find("AUD") != std::string::npos || s.find("NZD") != std::string::npos)
        day = DaysFromCivil(1985, 1, 2);
    return uint32_t(day * kDay);
}

bool PricePath::IsTradingDay(int64_t unixDay)
{
    const int64_t weekday = ((unixDay + 4) % 7 + 7) % 7; // 0 = Sunday; 1970-01-01 was a Thursday
    if (weekday == 0 || weekday == 6)
        return false;
    int y, m, d;
    CivilFromDays(unixDay, y, m, d);
    return !((m == 12 && d == 25) || (m == 1 && d == 1));
}

PricePath::PricePath(const std::string &symbol, double price, int digits, uint32_t end,
                     uint64_t seed)
    : m_symbol(UpperAscii(symbol)), m_price(RoundTo(price, digits)), m_digits(digits),
      m_end(end - end % 60), m_seed(Mix(seed, TextHash(m_symbol))), m_class(ClassOf(symbol))
{
    switch (m_class) {
    case Class::Fx:
        m_annualVol = 0.08;
        m_band = 0.12;
        break;
    case Class::JpyPair:
        m_annualVol = 0.10;
        m_band = 0.15;
        break;
    case Class::Metal:
        m_annualVol = 0.17;
        m_band = 0.28;
        break;
    }
}

const std::vector<Bar> &PricePath::Days() const
{
    if (m_built)
        return m_days;
    m_built = true;
    std::vector<int64_t> dayNumbers;
    const int64_t first = MarketOpening(m_symbol) / kDay;
    const int64_t last = m_end > 0 ? (int64_t(m_end) - 1) / kDay : first - 1;
    for (int64_t d = first; d <= last; ++d)
        if (IsTradingDay(d))
            dayNumbers.push_back(d);
    const size_t n = dayNumbers.size();
    if (n == 0 || !(m_price > 0))
        return m_days;

    // Closes: an Ornstein-Uhlenbeck walk of the log price around today's, run backwards from
    // today (a stationary walk looks the same in both directions).
    const double dt = 1 / kTradingDaysPerYear;
    const double theta = m_annualVol * m_annualVol / (2 * m_band * m_band);
    const double keep = std::exp(-theta * dt);
    // The step into a day is as long as the day: today may have begun only minutes ago.
    std::vector<double> shares(n);
    for (size_t i = 0; i < n; ++i)
        shares[i] = std::min<double>(kDay, double(m_end) - double(dayNumbers[i] * kDay)) / kDay;
    Rng walk(Mix(m_seed, 1));
    std::vector<double> closes(n);
    double x = 0;
    for (size_t i = n; i-- > 0;) {
        closes[i] = i + 1 == n ? m_price : RoundTo(m_price * std::exp(x), m_digits);
        const double k = std::pow(keep, shares[i]);
        x = k * x + m_band * std::sqrt(1 - k * k) * walk.Normal();
    }
    double before = m_price * std::exp(x); // the close of the day before the first

    // Opens, highs and lows around the closes: a week (or a holiday) opens with a small gap,
    // and the extremes are those of a bridge with the day's volatility.
    const double point = std::pow(10.0, -m_digits);
    const double dayVol = m_annualVol * std::sqrt(dt);
    Rng shape(Mix(m_seed, 2));
    m_days.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const int64_t d = dayNumbers[i];
        const uint32_t start = uint32_t(d * kDay);
        const double share = shares[i];
        const bool gap = i == 0 || dayNumbers[i - 1] != d - 1;
        const double g = shape.Normal();
        Bar &b = m_days[i];
        b.Time = start;
        b.Open =
            RoundTo(std::max(before * (gap ? std::exp(0.3 * dayVol * g) : 1.0), point), m_digits);
        b.Close = closes[i];
        const double level = (b.Open + b.Close) / 2 * dayVol;
        const double var = level * level * share;
        b.High = RoundTo(BridgeMax(b.Open, b.Close, var, shape.Uniform()), m_digits);
        b.Low = std::max(RoundTo(BridgeMin(b.Open, b.Close, var, shape.Uniform()), m_digits),
                         std::min({point, b.Open, b.Close}));
        before = b.Close;
    }
    return m_days;
}

std::vector<Bar> PricePath::Hours(const Bar &day) const
{
    std::vector<double> weights;
    for (int h = 0; h < 24; ++h) {
        const int64_t start = int64_t(day.Time) + h * 3600;
        if (start >= m_end)
            break;
        const double share = std::min<double>(3600, double(m_end) - start) / 3600;
        weights.push_back(HourWeight(h) * share);
    }
    std::vector<Bar> hours =
        Split(day, weights, Mix(m_seed, 0x100000000ull + day.Time / kDay), UnitVariance(day));
    for (size_t h = 0; h < hours.size(); ++h)
        hours[h].Time = day.Time + uint32_t(h) * 3600;
    return hours;
}

std::vector<Bar> PricePath::FiveMinutes(const Bar &hour) const
{
    std::vector<double> weights;
    for (int64_t start = hour.Time; start < m_end && start < int64_t(hour.Time) + 3600;
         start += 300)
        weights.push_back(std::min<double>(300, double(m_end) - double(start)) / 300);
    const int h = int(hour.Time % kDay / 3600);
    std::vector<Bar> fives = Split(hour, weights, Mix(m_seed, 0x200000000ull + hour.Time / 3600),
                                   UnitVariance(hour) * HourWeight(h) / 12);
    for (size_t i = 0; i < fives.size(); ++i)
        fives[i].Time = hour.Time + uint32_t(i) * 300;
    return fives;
}

std::vector<Bar> PricePath::Minutes(const Bar &five) const
{
    const int64_t slots = std::min<int64_t>(5, (int64_t(m_end) - five.Time) / 60);
    std::vector<Bar> minutes =
        Split(five, std::vector<double>(size_t(std::max<int64_t>(slots, 1)), 1.0),
              Mix(m_seed, 0x300000000ull + five.Time / 300),
              UnitVariance(five) * HourWeight(int(five.Time % kDay / 3600)) / 60);
    for (size_t m = 0; m < minutes.size(); ++m)
        minutes[m].Time = five.Time + uint32_t(m) * 60;
    return minutes;
}

// Splits a bar into weights.size() consecutive bars whose first open, last close, highest
// high and lowest low are exactly the parent's: a bridge from open to close with the given
// step variances, its extremes mapped onto the parent's by a monotone piecewise-linear map
// that leaves everything between open and close as it is.
double PricePath::UnitVariance(const Bar &bar) const
{
    // A day's variance spread over its hours by their weights.
    double weights = 0;
    for (int h = 0; h < 24; ++h)
        weights += HourWeight(h);
    const double dayVol = m_annualVol / std::sqrt(kTradingDaysPerYear) * (bar.Open + bar.Close) / 2;
    return dayVol * dayVol / weights;
}

std::vector<Bar> PricePath::Split(const Bar &parent, const std::vector<double> &weights,
                                  uint64_t key, double unitVariance) const
{
    const size_t n = weights.size();
    std::vector<Bar> out(n, parent);
    if (n <= 1)
        return out;
    const double O = parent.Open, C = parent.Close, H = parent.High, L = parent.Low;
    if (!(H > L)) {
        for (Bar &b : out)
            b.Open = b.High = b.Low = b.Close = O;
        return out;
    }
    Rng rng(key);
    std::vector<double> cum(n + 1, 0), walk(n + 1, 0);
    for (size_t k = 1; k <= n; ++k) {
        cum[k] = cum[k - 1] + weights[k - 1];
        walk[k] = walk[k - 1] + std::sqrt(weights[k - 1]) * rng.Normal();
    }
    const double total = cum[n];
    // The market's own volatility at this scale; the map below fits the extremes exactly.
    const double sigma = std::sqrt(unitVariance);
    std::vector<double> p(n + 1);
    for (size_t k = 0; k <= n; ++k)
        p[k] = O + (C - O) * cum[k] / total + sigma * (walk[k] - cum[k] / total * walk[n]);
    p[0] = O;
    p[n] = C;

    std::vector<double> hi(n), lo(n);
    size_t jh = 0, jl = 0;
    for (size_t j = 0; j < n; ++j) {
        const double var = sigma * sigma * weights[j];
        hi[j] = BridgeMax(p[j], p[j + 1], var, rng.Uniform());
        lo[j] = BridgeMin(p[j], p[j + 1], var, rng.Uniform());
        if (hi[j] > hi[jh])
            jh = j;
        if (lo[j] < lo[jl])
            jl = j;
    }
    const double top = std::max(O, C), bottom = std::min(O, C);
    const double up = hi[jh] > top ? (H - top) / (hi[jh] - top) : 0;
    const double down = lo[jl] < bottom ? (bottom - L) / (bottom - lo[jl]) : 0;
    auto map = [&](double v) {
        if (v > top)
            v = top + (v - top) * up;
        else if (v < bottom)
            v = bottom - (bottom - v) * down;
        return RoundTo(std::clamp(v, L, H), m_digits);
    };
    for (size_t j = 0; j < n; ++j) {
        Bar &b = out[j];
        b.Open = map(p[j]);
        b.Close = map(p[j + 1]);
        b.High = map(hi[j]);
        b.Low = map(lo[j]);
    }
    out.front().Open = O;
    out.back().Close = C;
    for (Bar &b : out) {
        b.High = std::max({b.High, b.Open, b.Close});
        b.Low = std::min({b.Low, b.Open, b.Close});
    }
    out[jh].High = H;
    out[jl].Low = L;
    return out;
}

std::vector<Bar> PricePath::Leaves(int period, size_t count) const
{
    const std::vector<Bar> &days = Days();
    if (period >= 1440)
        return days;
    const size_t hoursWanted = size_t(count) * size_t(period) / 60 + (period >= 60 ? 48 : 2);
    const size_t daysWanted = hoursWanted / 24 + 2;
    std::vector<Bar> hours;
    for (size_t i = days.size() > daysWanted ? days.size() - daysWanted : 0; i < days.size(); ++i) {
        const std::vector<Bar> h = Hours(days[i]);
        hours.insert(hours.end(), h.begin(), h.end());
    }
    if (period >= 60)
        return hours;
    std::vector<Bar> fives;
    for (size_t i = hours.size() > hoursWanted ? hours.size() - hoursWanted : 0; i < hours.size();
         ++i) {
        const std::vector<Bar> f = FiveMinutes(hours[i]);
        fives.insert(fives.end(), f.begin(), f.end());
    }
    if (period >= 5)
        return fives;
    const size_t fivesWanted = count / 5 + 2;
    std::vector<Bar> minutes;
    for (size_t i = fives.size() > fivesWanted ? fives.size() - fivesWanted : 0; i < fives.size();
         ++i) {
        const std::vector<Bar> m = Minutes(fives[i]);
        minutes.insert(minutes.end(), m.begin(), m.end());
    }
    return minutes;
}

} // namespace orv::sim
