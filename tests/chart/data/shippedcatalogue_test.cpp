// The shipped "Chart.ind": every entry loads, compiles and runs, and computes what its
// textbook definition says. The references below are written from the definitions, in plain
// C++, independently of the formula functions.
#include "chart/data/chartdata.h"
#include "chart/data/indicatorrun.h"
#include "chart/data/indicators.h"
#include "core/textcodec.h"
#include "formula/tgs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace orv {
namespace {

using Series = std::vector<double>;
using Outputs = std::map<std::string, Series>;

// Path of the catalogue under the source root given by the ORV_SOURCE_ROOT macro, so the tests
// read the file kept in the source tree.
std::string CatalogueFile()
{
    return std::string(ORV_SOURCE_ROOT) + "/data/Chart.ind";
}

// One synthetic bar set in two index-aligned forms: column vectors o/h/l/c read by the reference
// functions, and raw TChartData records fed to the formula engine.
struct Bars
{
    Series o, h, l, c;
    std::vector<TChartData> raw;
};

// Seeded random walk, so every run sees the same prices: each open is the previous close moved by
// a quarter of a normal step (sd 0.8%), the close moves one full step from the open, and high and
// low are pushed outside max/min(open, close) by up to 0.6%, so low <= open, close <= high on
// every bar. Example: close 100 and a step draw of 0.004 give open 100 * 1.001 = 100.1.
Bars MakeBars(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> step(0.0, 0.008);
    std::uniform_real_distribution<double> wick(0.0, 0.006);
    Bars b;
    double close = 100;
    for (int i = 0; i < n; ++i) {
        const double open = close * (1 + step(rng) / 4);
        close = open * (1 + step(rng));
        TChartData d;
        // Times rise by a fixed amount per bar, so every bar has its own increasing time.
        d.time = 1765000000u + uint32_t(i) * 1800u;
        d.open = open;
        d.close = close;
        d.high = std::max(open, close) * (1 + wick(rng));
        d.low = std::min(open, close) * (1 - wick(rng));
        b.raw.push_back(d);
        b.o.push_back(d.open);
        b.h.push_back(d.high);
        b.l.push_back(d.low);
        b.c.push_back(d.close);
    }
    return b;
}

// --- textbook building blocks (index i, window of n bars ending at i) ---

double Mean(const Series &x, int i, int n)
{
    // Sums x[i-n+1..i] with no bounds check; callers must keep i-n+1 >= 0 and i < size. Example:
    // Mean(x, 4, 5) averages x[0..4].
    double s = 0;
    for (int k = i - n + 1; k <= i; ++k)
        s += x[size_t(k)];
    return s / n;
}

double Sum(const Series &x, int i, int n)
{
    // The sum is rebuilt from the mean, so it follows the same window rule; the multiply-back may
    // differ from a direct sum in the last bits, far below the test tolerance.
    return Mean(x, i, n) * n;
}

double Highest(const Series &x, int i, int n)
{
    // The iterator pair covers exactly n elements, the same window as Mean.
    return *std::max_element(x.begin() + (i - n + 1), x.begin() + i + 1);
}

double Lowest(const Series &x, int i, int n)
{
    return *std::min_element(x.begin() + (i - n + 1), x.begin() + i + 1);
}

double PopStd(const Series &x, int i, int n)
{
    // Population deviation: the squared distances are divided by n, not n-1.
    const double m = Mean(x, i, n);
    double d = 0;
    for (int k = i - n + 1; k <= i; ++k)
        d += (x[size_t(k)] - m) * (x[size_t(k)] - m);
    return std::sqrt(d / n);
}

double MeanAbsDev(const Series &x, int i, int n)
{
    // Average absolute distance from the window mean, the dispersion CCI divides by.
    const double m = Mean(x, i, n);
    double d = 0;
    for (int k = i - n + 1; k <= i; ++k)
        d += std::fabs(x[size_t(k)] - m);
    return d / n;
}

// Moving mean as a whole series (NaN where the window is incomplete).
Series MovingMean(const Series &x, int n)
{
    // Bars 0..n-2 stay NaN; with n = 5 the first value sits at index 4.
    Series out(x.size(), NAN);
    for (int i = n - 1; i < int(x.size()); ++i)
        out[size_t(i)] = Mean(x, i, n);
    return out;
}

// Exponential average with smoothing 2/(n+1), started at the first value.
Series Ema(const Series &x, int n)
{
    // Seeded with x[0] rather than a simple average, and x must not be empty. With n = 12 the
    // weight is 2/13, about 0.154.
    Series y(x.size());
    const double a = 2.0 / (n + 1);
    y[0] = x[0];
    for (size_t i = 1; i < x.size(); ++i)
        y[i] = a * x[i] + (1 - a) * y[i - 1];
    return y;
}

// Wilder's smoothing: y = y' + (x - y')/n, started at the first value.
Series Wilder(const Series &x, int n)
{
    // Same recursion as an exponential average with weight 1/n; with n = 14 each bar moves 1/14 of
    // the way toward the new value. A series from PerBar starts this at 0.
    Series y(x.size());
    y[0] = x[0];
    for (size_t i = 1; i < x.size(); ++i)
        y[i] = y[i - 1] + (x[i] - y[i - 1]) / n;
    return y;
}

// Bar-by-bar helpers over i >= 1 (bar 0 has no previous bar and is left at 0).
Series PerBar(size_t n, const std::function<double(size_t)> &f)
{
    // Bar 0 is 0, not NaN, so recursive smoothers started on it begin at 0 instead of carrying NaN
    // forever.
    Series y(n, 0.0);
    for (size_t i = 1; i < n; ++i)
        y[i] = f(i);
    return y;
}

Series Windowed(const Series &x, int n, double (*fn)(const Series &, int, int))
{
    Series y(x.size(), NAN);
    // Starting at n rather than n-1 makes the first window bars 1..n, so the placeholder 0 at bar
    // 0 is never averaged. Example n = 9: first value at bar 9, over bars 1..9.
    for (int i = n; i < int(x.size()); ++i) // from n: the window never reaches bar 0
        y[size_t(i)] = fn(x, i, n);
    return y;
}

double Ratio(double a, double b)
{
    // A zero denominator yields 0 instead of infinity or NaN, e.g. at bar 0 where smoothed ranges
    // are still 0.
    return b == 0 ? 0 : a / b;
}

Series TrueRange(const Bars &b)
{
    // Largest of the bar's own range and its two gaps to the previous close; bar 0 stays 0.
    return PerBar(b.c.size(), [&](size_t i) {
        return std::max(
            {b.h[i] - b.l[i], std::fabs(b.h[i] - b.c[i - 1]), std::fabs(b.l[i] - b.c[i - 1])});
    });
}

// --- the indicators by their definitions ---

using Reference = std::function<Outputs(const Bars &)>;

Outputs RefMA(const Bars &b)
{
    // Keys must match the output names the catalogue entry draws; the test looks each one up in
    // the engine.
    return {{"MA1", MovingMean(b.c, 5)},
            {"MA2", MovingMean(b.c, 10)},
            {"MA3", MovingMean(b.c, 20)},
            {"MA4", MovingMean(b.c, 60)}};
}

Outputs RefEXPMA(const Bars &b)
{
    return {{"EXP1", Ema(b.c, 12)}, {"EXP2", Ema(b.c, 50)}};
}

Outputs RefBBI(const Bars &b)
{
    // Each average is NaN until its own window fills and NaN spreads through the sum, so BBI is
    // NaN before bar 23.
    const Series a = MovingMean(b.c, 3), c = MovingMean(b.c, 6), d = MovingMean(b.c, 12),
                 e = MovingMean(b.c, 24);
    Series y(b.c.size());
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = (a[i] + c[i] + d[i] + e[i]) / 4;
    return {{"BBI", y}};
}

Outputs RefMACD(const Bars &b)
{
    // Both averages start at the first close, so DIF starts at 0 and DEA, seeded with DIF[0], also
    // starts at 0.
    const Series fast = Ema(b.c, 12), slow = Ema(b.c, 26);
    Series dif(b.c.size());
    for (size_t i = 0; i < dif.size(); ++i)
        dif[i] = fast[i] - slow[i];
    const Series dea = Ema(dif, 9);
    Series macd(dif.size());
    for (size_t i = 0; i < dif.size(); ++i)
        macd[i] = 2 * (dif[i] - dea[i]);
    return {{"DIF", dif}, {"DEA", dea}, {"MACD", macd}};
}

Outputs RefDMI(const Bars &b)
{
    const size_t n = b.c.size();
    const Series tr = TrueRange(b);
    const Series up = PerBar(n, [&](size_t i) {
        // A rise counts only when it is positive and beats the drop in the low; equal moves give 0
        // to both sides, e.g. hd = ld = 0.3.
        const double hd = b.h[i] - b.h[i - 1], ld = b.l[i - 1] - b.l[i];
        return hd > 0 && hd > ld ? hd : 0.0;
    });
    const Series down = PerBar(n, [&](size_t i) {
        const double hd = b.h[i] - b.h[i - 1], ld = b.l[i - 1] - b.l[i];
        return ld > 0 && ld > hd ? ld : 0.0;
    });
    // All three start from bar 0's value 0, which is why Ratio must guard atr below.
    const Series atr = Wilder(tr, 14), sUp = Wilder(up, 14), sDown = Wilder(down, 14);
    Series pdi(n), mdi(n), dx(n);
    for (size_t i = 0; i < n; ++i) {
        pdi[i] = 100 * Ratio(sUp[i], atr[i]);
        mdi[i] = 100 * Ratio(sDown[i], atr[i]);
        // When both PDI and MDI are 0 the denominator is 0 and Ratio returns 0.
        dx[i] = 100 * Ratio(std::fabs(pdi[i] - mdi[i]), pdi[i] + mdi[i]);
    }
    const Series adx = Wilder(dx, 14);
    Series adxr(n, NAN);
    // ADXR averages ADX with its value 14 bars earlier; bars 0..13 stay NaN.
    for (size_t i = 14; i < n; ++i)
        adxr[i] = (adx[i] + adx[i - 14]) / 2;
    return {{"PDI", pdi}, {"MDI", mdi}, {"ADX", adx}, {"ADXR", adxr}};
}

Outputs RefTRIX(const Bars &b)
{
    const Series tr = Ema(Ema(Ema(b.c, 12), 12), 12);
    const Series trix =
        PerBar(tr.size(), [&](size_t i) { return (tr[i] - tr[i - 1]) / tr[i - 1] * 100; });
    return {{"TRIX", trix}, {"MATRIX", Windowed(trix, 9, Mean)}};
}

Outputs RefDMA(const Bars &b)
{
    const Series a = MovingMean(b.c, 10), s = MovingMean(b.c, 50);
    Series dif(b.c.size());
    for (size_t i = 0; i < dif.size(); ++i)
        dif[i] = a[i] - s[i];
    Series difma(dif.size(), NAN);
    // DIF is finite from bar 49, so from 60 every 10-bar window lies on finite values.
    for (int i = 60; i < int(dif.size()); ++i)
        difma[size_t(i)] = Mean(dif, i, 10);
    return {{"DIF", dif}, {"DIFMA", difma}};
}

Outputs RefASI(const Bars &b)
{
    const Series si = PerBar(b.c.size(), [&](size_t i) {
        const double c1 = b.c[i - 1], o1 = b.o[i - 1];
        const double aa = std::fabs(b.h[i] - c1), bb = std::fabs(b.l[i] - c1);
        const double cc = std::fabs(b.h[i] - b.l[i - 1]), dd = std::fabs(c1 - o1);
        double r;
        // The largest of aa, bb, cc picks the range; ties fall through, e.g. aa == bb > cc takes
        // the last branch, r = cc + dd/4. Example aa 0.5, bb 0.2, cc 0.3 gives r = 0.6 + dd/4.
        if (aa > bb && aa > cc)
            r = aa + bb / 2 + dd / 4;
        else if (bb > cc && bb > aa)
            r = bb + aa / 2 + dd / 4;
        else
            r = cc + dd / 4;
        const double x = (b.c[i] - c1) + (b.c[i] - b.o[i]) / 2 + (c1 - o1);
        return 16 * Ratio(x, r) * std::max(aa, bb);
    });
    // A 26-bar sum starting at bar 26, over bars 1..26.
    const Series asi = Windowed(si, 26, Sum);
    Series asit(asi.size(), NAN);
    // ASI is finite from bar 26, so every 10-bar window from 40 on is finite.
    for (int i = 40; i < int(asi.size()); ++i)
        asit[size_t(i)] = Mean(asi, i, 10);
    return {{"ASI", asi}, {"ASIT", asit}};
}

Outputs RefDPO(const Bars &b)
{
    const Series ma = MovingMean(b.c, 20);
    Series dpo(b.c.size(), NAN);
    // ma[i-11] is finite from i = 30; starting at 40 stays well inside that.
    for (size_t i = 40; i < dpo.size(); ++i)
        dpo[i] = b.c[i] - ma[i - 11]; // shifted back 20/2+1 bars
    Series madpo(dpo.size(), NAN);
    for (int i = 50; i < int(dpo.size()); ++i)
        madpo[size_t(i)] = Mean(dpo, i, 6);
    return {{"DPO", dpo}, {"MADPO", madpo}};
}

Outputs RefKDJ(const Bars &b)
{
    const size_t n = b.c.size();
    // K and D hold 50 on bars 0..8 and pass it into bar 9's recursion; J stays NaN there.
    Series k(n, 50), d(n, 50), j(n, NAN);
    for (size_t i = 9; i < n; ++i) {
        const double hh = Highest(b.h, int(i), 9), ll = Lowest(b.l, int(i), 9);
        const double rsv = (b.c[i] - ll) / (hh - ll) * 100;
        // K keeps two thirds of its last value and takes a third of RSV: previous K 50 and RSV 80
        // give 60.
        k[i] = (2 * k[i - 1] + rsv) / 3;
        d[i] = (2 * d[i - 1] + k[i]) / 3;
        j[i] = 3 * k[i] - 2 * d[i];
    }
    return {{"K", k}, {"D", d}, {"J", j}};
}

Outputs RefWR(const Bars &b)
{
    auto wr = [&](int n) {
        Series y(b.c.size(), NAN);
        for (int i = n; i < int(y.size()); ++i) {
            const double hh = Highest(b.h, i, n), ll = Lowest(b.l, i, n);
            // 0 when the close is the highest high, 100 at the lowest low: hh 101, ll 99, close
            // 100.5 gives 25.
            y[size_t(i)] = 100 * (hh - b.c[size_t(i)]) / (hh - ll);
        }
        return y;
    };
    return {{"WR1", wr(14)}, {"WR2", wr(28)}};
}

Outputs RefBIAS(const Bars &b)
{
    Outputs out;
    const int lens[] = {6, 12, 24};
    for (int k = 0; k < 3; ++k) {
        const Series ma = MovingMean(b.c, lens[k]);
        Series y(b.c.size());
        for (size_t i = 0; i < y.size(); ++i)
            y[i] = (b.c[i] - ma[i]) / ma[i] * 100;
        out["BIAS" + std::to_string(k + 1)] = y;
    }
    return out;
}

Outputs RefCCI(const Bars &b)
{
    Series typ(b.c.size()), cci(b.c.size(), NAN);
    for (size_t i = 0; i < typ.size(); ++i)
        typ[i] = (b.h[i] + b.l[i] + b.c[i]) / 3;
    for (int i = 14; i < int(typ.size()); ++i)
        cci[size_t(i)] = (typ[size_t(i)] - Mean(typ, i, 14)) / (0.015 * MeanAbsDev(typ, i, 14));
    return {{"CCI", cci}};
}

Outputs RefRSI(const Bars &b)
{
    const size_t n = b.c.size();
    const Series gain = PerBar(n, [&](size_t i) { return std::max(b.c[i] - b.c[i - 1], 0.0); });
    const Series move = PerBar(n, [&](size_t i) { return std::fabs(b.c[i] - b.c[i - 1]); });
    Outputs out;
    const int lens[] = {7, 14, 21};
    for (int k = 0; k < 3; ++k) {
        // The smoothed gain over the smoothed absolute move equals the usual gain/(gain + loss)
        // form, because each move is either a gain or a loss.
        const Series g = Wilder(gain, lens[k]), m = Wilder(move, lens[k]);
        Series y(n);
        for (size_t i = 0; i < n; ++i)
            y[i] = 100 * Ratio(g[i], m[i]);
        out["RSI" + std::to_string(k + 1)] = y;
    }
    return out;
}

Outputs RefROC(const Bars &b)
{
    Series roc(b.c.size(), NAN);
    for (size_t i = 12; i < roc.size(); ++i)
        roc[i] = (b.c[i] - b.c[i - 12]) / b.c[i - 12] * 100;
    Series ma(roc.size(), NAN);
    // ROC is finite from bar 12; a 6-bar mean from 20 only sees finite values.
    for (int i = 20; i < int(roc.size()); ++i)
        ma[size_t(i)] = Mean(roc, i, 6);
    return {{"ROC", roc}, {"MAROC", ma}};
}

Outputs RefMTM(const Bars &b)
{
    Series mtm(b.c.size(), NAN);
    for (size_t i = 12; i < mtm.size(); ++i)
        mtm[i] = b.c[i] - b.c[i - 12];
    Series ma(mtm.size(), NAN);
    for (int i = 20; i < int(mtm.size()); ++i)
        ma[size_t(i)] = Mean(mtm, i, 6);
    return {{"MTM", mtm}, {"MTMMA", ma}};
}

Outputs RefOSC(const Bars &b)
{
    const Series ma = MovingMean(b.c, 10);
    // Zeros, not NaN, on bars 0..8: the 6-bar average of osc is recursive and one NaN would spoil
    // every later value.
    Series osc(b.c.size(), 0.0);
    for (size_t i = 9; i < osc.size(); ++i)
        osc[i] = 100 * (b.c[i] - ma[i]);
    return {{"OSC", osc}, {"MAOSC", Ema(osc, 6)}};
}

Outputs RefCMO(const Bars &b)
{
    const size_t n = b.c.size();
    const Series up = PerBar(n, [&](size_t i) { return std::max(b.c[i] - b.c[i - 1], 0.0); });
    const Series dn = PerBar(n, [&](size_t i) { return std::max(b.c[i - 1] - b.c[i], 0.0); });
    Series cmo(n, NAN);
    for (int i = 20; i < int(n); ++i) {
        // Window bars 1..20 at i = 20, so bar 0 is never counted; the result lies between -100 and
        // 100.
        const double su = Sum(up, i, 20), sd = Sum(dn, i, 20);
        cmo[size_t(i)] = (su - sd) / (su + sd) * 100;
    }
    return {{"CMO", cmo}};
}

Outputs RefCR(const Bars &b)
{
    const size_t n = b.c.size();
    // Midpoint of the previous bar; bar 0 has none, so mid, up and dn stay 0 there.
    const Series mid = PerBar(n, [&](size_t i) { return (b.h[i - 1] + b.l[i - 1]) / 2; });
    Series up(n, 0.0), dn(n, 0.0), cr(n, NAN);
    for (size_t i = 1; i < n; ++i) {
        up[i] = std::max(0.0, b.h[i] - mid[i]);
        dn[i] = std::max(0.0, mid[i] - b.l[i]);
    }
    for (int i = 26; i < int(n); ++i)
        cr[size_t(i)] = Sum(up, i, 26) / Sum(dn, i, 26) * 100;
    // The value at i is the m-bar CR mean ending shift bars earlier. For MA1 (m 10, shift 5) the
    // first value at bar 41 averages CR over bars 27..36.
    auto shifted = [&](int m, int shift) {
        Series y(n, NAN);
        for (int i = 26 + m + shift; i < int(n); ++i)
            y[size_t(i)] = Mean(cr, i - shift, m);
        return y;
    };
    return {{"CR", cr}, {"MA1", shifted(10, 5)}, {"MA2", shifted(20, 9)}};
}

Outputs RefPSY(const Bars &b)
{
    const Series rise =
        PerBar(b.c.size(), [&](size_t i) { return b.c[i] > b.c[i - 1] ? 1.0 : 0.0; });
    Series psy(b.c.size(), NAN);
    for (int i = 12; i < int(psy.size()); ++i)
        psy[size_t(i)] = Sum(rise, i, 12) / 12 * 100;
    Series ma(psy.size(), NAN);
    for (int i = 20; i < int(psy.size()); ++i)
        ma[size_t(i)] = Mean(psy, i, 6);
    return {{"PSY", psy}, {"PSYMA", ma}};
}

Outputs RefBRAR(const Bars &b)
{
    const size_t n = b.c.size();
    // BR measures against the previous close, while AR below uses each bar's own open.
    const Series bu = PerBar(n, [&](size_t i) { return std::max(0.0, b.h[i] - b.c[i - 1]); });
    const Series bd = PerBar(n, [&](size_t i) { return std::max(0.0, b.c[i - 1] - b.l[i]); });
    Series au(n), ad(n), br(n, NAN), ar(n, NAN);
    for (size_t i = 0; i < n; ++i) {
        au[i] = b.h[i] - b.o[i];
        ad[i] = b.o[i] - b.l[i];
    }
    for (int i = 26; i < int(n); ++i) {
        // Both ratios start at 26 so their 26-bar windows cover bars 1..26.
        br[size_t(i)] = Sum(bu, i, 26) / Sum(bd, i, 26) * 100;
        ar[size_t(i)] = Sum(au, i, 26) / Sum(ad, i, 26) * 100;
    }
    return {{"BR", br}, {"AR", ar}};
}

Outputs RefBOLL(const Bars &b)
{
    Series mid = MovingMean(b.c, 20), ub(b.c.size(), NAN), lb(b.c.size(), NAN);
    // Bar 19 is the first full 20-bar window; the bands sit two population deviations from the
    // mean.
    for (int i = 19; i < int(b.c.size()); ++i) {
        ub[size_t(i)] = mid[size_t(i)] + 2 * PopStd(b.c, i, 20);
        lb[size_t(i)] = mid[size_t(i)] - 2 * PopStd(b.c, i, 20);
    }
    return {{"BOLL", mid}, {"UB", ub}, {"LB", lb}};
}

Outputs RefENV(const Bars &b)
{
    // A band of 3 per mille: currency and metal prices move a fraction of a percent a day.
    const Series ma = MovingMean(b.c, 20);
    Series up(ma.size()), lo(ma.size());
    for (size_t i = 0; i < ma.size(); ++i) {
        // NaN times a factor stays NaN, so the bands are NaN before bar 19 like the average.
        up[i] = ma[i] * 1.003;
        lo[i] = ma[i] * 0.997;
    }
    return {{"UPPER", up}, {"LOWER", lo}};
}

Outputs RefMIKE(const Bars &b)
{
    const size_t n = b.c.size();
    Outputs out;
    // All six lines start as NaN so bars 0..8 stay undefined.
    for (const char *k : {"WR", "MR", "SR", "WS", "MS", "SS"})
        out[k] = Series(n, NAN);
    for (int i = 9; i < int(n); ++i) {
        const size_t u = size_t(i);
        const double typ = (b.h[u] + b.l[u] + b.c[u]) / 3;
        // With typ 100, hh 102, ll 97 the lines come to WR 103, MR 105, SR 107, WS 98, MS 95, SS
        // 92.
        const double hh = Highest(b.h, i, 10), ll = Lowest(b.l, i, 10);
        out["WR"][u] = 2 * typ - ll;
        out["MR"][u] = typ + hh - ll;
        out["SR"][u] = 2 * hh - ll;
        out["WS"][u] = 2 * typ - hh;
        out["MS"][u] = typ - (hh - ll);
        out["SS"][u] = 2 * ll - hh;
    }
    return out;
}

Outputs RefATR(const Bars &b)
{
    const Series tr = TrueRange(b);
    // MTR is the raw true range, and ATR its 14-bar Wilder smoothing; both are 0 at bar 0.
    return {{"MTR", tr}, {"ATR", Wilder(tr, 14)}};
}

Outputs RefMASS(const Bars &b)
{
    Series hl(b.c.size());
    for (size_t i = 0; i < hl.size(); ++i)
        hl[i] = b.h[i] - b.l[i];
    // Double smoothing of the bar range; the ratio of the single to the double average is summed
    // over 25 bars starting at bar 25.
    const Series e1 = Ema(hl, 9), e2 = Ema(e1, 9);
    Series ratio(hl.size());
    for (size_t i = 0; i < hl.size(); ++i)
        ratio[i] = e1[i] / e2[i];
    const Series mass = Windowed(ratio, 25, Sum);
    Series ma(mass.size(), NAN);
    // MASS is finite from bar 25, so 6-bar windows from 40 are finite.
    for (int i = 40; i < int(mass.size()); ++i)
        ma[size_t(i)] = Mean(mass, i, 6);
    return {{"MASS", mass}, {"MAMASS", ma}};
}

struct Case
{
    const char *name;
    Reference reference;
};

// The first test requires the catalogue's entry count to equal the number of rows, so every
// catalogue entry needs a row here.
const Case kCases[] = {
    {"MA", RefMA},     {"EXPMA", RefEXPMA}, {"BBI", RefBBI}, {"MACD", RefMACD}, {"DMI", RefDMI},
    {"TRIX", RefTRIX}, {"DMA", RefDMA},     {"ASI", RefASI}, {"DPO", RefDPO},   {"KDJ", RefKDJ},
    {"W&R", RefWR},    {"BIAS", RefBIAS},   {"CCI", RefCCI}, {"RSI", RefRSI},   {"ROC", RefROC},
    {"MTM", RefMTM},   {"OSC", RefOSC},     {"CMO", RefCMO}, {"CR", RefCR},     {"PSY", RefPSY},
    {"BRAR", RefBRAR}, {"BOLL", RefBOLL},   {"ENV", RefENV}, {"MIKE", RefMIKE}, {"ATR", RefATR},
    {"MASS", RefMASS},
};

// The catalogue is loaded once for the suite and shared by all tests; the load result is stored so
// each test can assert on it and print LastError instead of failing inside setup.
class ShippedCatalogue : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_catalogue = new TIndicators;
        s_loaded = s_catalogue->LoadFromFile(CatalogueFile());
    }
    static void TearDownTestSuite() { delete s_catalogue; }

    static TIndicators *s_catalogue;
    static bool s_loaded;
};
TIndicators *ShippedCatalogue::s_catalogue = nullptr;
bool ShippedCatalogue::s_loaded = false;

TEST_F(ShippedCatalogue, HoldsTheDefaultListAndMoreInTheirGroups)
{
    ASSERT_TRUE(s_loaded) << s_catalogue->LastError();
    const TIndicators &cat = *s_catalogue;
    for (const char *name :
         {"BOLL", "DMI", "KDJ", "W&R", "BIAS", "MACD", "CCI", "CR", "MA", "RSI", "ROC", "PSY"})
        EXPECT_GE(cat.IndexOf(name), 0) << name;
    EXPECT_GE(cat.Count(), 24);
    EXPECT_EQ(cat.Count(), int(std::size(kCases))) << "every entry has a reference test";
    const std::string groups[] = {indgroup::Trend, indgroup::AntiTrend, indgroup::Energy,
                                  indgroup::PressSupport, indgroup::Other};
    for (const TIndicator &ind : cat.All()) {
        SCOPED_TRACE(ind.SName);
        EXPECT_NE(std::find(std::begin(groups), std::end(groups), ind.GroupName), std::end(groups));
        EXPECT_FALSE(ind.STitle.empty());
        ASSERT_FALSE(ind.Remark.empty());
        std::vector<std::string> lines;
        // Walks the remark one line at a time: every line, the last included, must end in CR LF
        // and start with '*'.
        for (size_t at = 0; at < ind.Remark.size();) {
            const size_t end = ind.Remark.find("\r\n", at);
            ASSERT_NE(end, std::string::npos) << "remark lines end in CR LF";
            EXPECT_EQ(ind.Remark[at], '*');
            at = end + 2;
        }
        EXPECT_FALSE(ind.Parameters.empty());
        for (const TIndPara &p : ind.Parameters) {
            // Range and default must be whole numbers; std::stoi throws on text without a leading
            // number, which gtest reports as a failure.
            const int lo = std::stoi(p.VRangeS), hi = std::stoi(p.VRangeE);
            const int def = std::stoi(p.VDefault);
            EXPECT_LE(lo, def);
            EXPECT_LE(def, hi);
            // Shipped entries keep each parameter at its default value.
            EXPECT_EQ(p.Value, p.VDefault);
            EXPECT_EQ(p.STitle, p.SName);
        }
        // The dialogs' text gives the same entry back.
        TIndicator copy;
        // Parsing the entry's full source must rebuild an equal entry.
        copy.ParseSource(ind.FullSource());
        EXPECT_EQ(copy, ind);
    }
    for (const char *name : {"MA", "EXPMA", "BBI", "BOLL", "ENV", "MIKE"})
        EXPECT_TRUE(cat.Find(name)->MainWin) << name;
    for (const char *name : {"MACD", "KDJ", "RSI", "DMI", "CR"})
        EXPECT_FALSE(cat.Find(name)->MainWin) << name;
}

TEST_F(ShippedCatalogue, EveryEntryMatchesItsDefinition)
{
    ASSERT_TRUE(s_loaded) << s_catalogue->LastError();
    constexpr int kBars = 1000;
    // Example: for EXP2 the start value's weight after 700 bars is (49/51)^700, about e^-28, far
    // below the tolerance.
    constexpr int kFrom = 700; // recursive averages have forgotten their start by then
    const Bars bars = MakeBars(kBars, 20261213);
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const TIndicator *ind = s_catalogue->Find(c.name);
        ASSERT_NE(ind, nullptr);
        // A fresh engine for each case, so series from one indicator cannot satisfy another's
        // lookups.
        TGS gs;
        std::string error;
        ASSERT_TRUE(FeedChartSeries(gs, MakeChartSeries(bars.raw, bars.raw.size()), error))
            << error;
        ASSERT_TRUE(RunIndicator(gs, *ind, error)) << error;
        const Outputs expected = c.reference(bars);
        // Every output line is checked; reference levels ("syline=80::...") are no outputs.
        size_t drawn = 0;
        for (const std::string &cmd : gs.DrawCommands) {
            // A line whose text after "syline=" (index 7) starts with a digit or minus is a fixed
            // level such as syline=80, not an output; only the remaining syline commands are
            // counted.
            const bool level =
                cmd.size() > 7 &&
                (std::isdigit(static_cast<unsigned char>(cmd[7])) != 0 || cmd[7] == '-');
            drawn += cmd.rfind("syline=", 0) == 0 && !level;
        }
        // Matching counts, together with the per-name lookups below, tie every drawn output to a
        // reference.
        EXPECT_EQ(drawn, expected.size()) << "every output is checked";
        for (const auto &[name, values] : expected) {
            const Tbian *s = gs.FindSeries(name);
            ASSERT_NE(s, nullptr) << name;
            ASSERT_EQ(s->Count(), kBars) << name;
            int bad = 0;
            for (int i = kFrom; i < kBars; ++i) {
                const double want = values[size_t(i)];
                // The reference must itself be finite from kFrom on, so a window left NaN there is
                // caught, not compared.
                ASSERT_TRUE(std::isfinite(want)) << name << " reference at " << i;
                // Relative above 1, absolute below: want 250 gives 2.5e-5, want 0.3 gives 1e-7.
                const double tol = 1e-7 * std::max(1.0, std::fabs(want));
                // Only the first three mismatches per output are printed, but every bar is still
                // checked.
                if (std::fabs(s->At(i) - want) > tol && ++bad <= 3)
                    ADD_FAILURE() << name << "[" << i << "] = " << s->At(i) << ", want " << want;
            }
        }
    }
}

TEST_F(ShippedCatalogue, ParametersChangeTheComputation)
{
    ASSERT_TRUE(s_loaded) << s_catalogue->LastError();
    // Works on a copy so the shared catalogue stays unchanged for the other tests; the lowercase
    // name finds the "MA" entry.
    TIndicator ma = *s_catalogue->Find("ma");
    std::string error;
    // "m1" sets the parameter later read back as "M1".
    ASSERT_TRUE(ma.SetParameter("m1", "7", error)) << error;
    EXPECT_FALSE(ma.SetParameter("M1", "301", error)); // above its bound
    EXPECT_NE(error.find("outside"), std::string::npos) << error;
    // Non-integers and unknown names are rejected.
    EXPECT_FALSE(ma.SetParameter("M1", "2.5", error));
    EXPECT_FALSE(ma.SetParameter("Q", "3", error));
    // The rejected calls left the accepted value 7 in place.
    EXPECT_EQ(ma.FindParameter("M1")->Value, "7");

    const Bars bars = MakeBars(200, 7);
    TGS gs;
    ASSERT_TRUE(FeedChartSeries(gs, MakeChartSeries(bars.raw, bars.raw.size()), error));
    ASSERT_TRUE(RunIndicator(gs, ma, error)) << error;
    const Series want = MovingMean(bars.c, 7);
    // From bar 10 the 7-bar window is full; matching it against a 7-bar mean, not RefMA's 5, shows
    // the parameter drives MA1.
    for (int i = 10; i < 200; ++i)
        ASSERT_NEAR(gs.FindSeries("ma1")->At(i), want[size_t(i)], 1e-9) << i;
}

} // namespace
} // namespace orv
