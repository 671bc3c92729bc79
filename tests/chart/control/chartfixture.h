#pragma once

// Shared by the chart tests: a catalogue of four indicators written in the formula language
// and a deterministic random walk of M30 bars fed into a chart the way the frame feeds it.

#include "chart/control/tgp.h"
#include "chart/data/chartdata.h"
#include "chart/data/indicators.h"

#include <cmath>
#include <random>
#include <vector>

namespace orv::testing {

inline TIndicator MakeIndicator(const char *group, const char *name, bool mainWin,
                                const char *program, std::vector<TIndPara> params)
{
    TIndicator ind;
    ind.GroupName = group;
    ind.SName = name;
    ind.STitle = std::string(name) + " title";
    ind.MainWin = mainWin;
    ind.SProgram = program;
    ind.Remark = "*test\r\n";
    ind.Parameters = std::move(params);
    return ind;
}

inline TIndPara Param(const char *name, const char *value)
{
    return TIndPara{name, name, "1", "300", value, value, ""};
}

// MA on the price window; MACD, MTM and OSC below it. Groups are GBK.
inline TIndicators SampleCatalogue()
{
    TIndicators cat;
    cat.Append(MakeIndicator(indgroup::Other, "MA", true,
                             "MA1:MA(CLOSE,P1);\r\nMA2:MA(CLOSE,P2);\r\n",
                             {Param("P1", "5"), Param("P2", "20")}));
    cat.Append(MakeIndicator(indgroup::Trend, "MACD", false,
                             "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);\r\nDEA:EMA(DIF,MID);\r\n"
                             "MACD:(DIF-DEA)*2,COLORSTICK;\r\n",
                             {Param("SHORT", "12"), Param("LONG", "26"), Param("MID", "9")}));
    cat.Append(MakeIndicator(indgroup::Energy, "MTM", false,
                             "MTM:CLOSE-REF(CLOSE,N);\r\nMTMMA:MA(MTM,M);\r\n",
                             {Param("N", "12"), Param("M", "6")}));
    cat.Append(MakeIndicator(indgroup::AntiTrend, "OSC", false,
                             "OSC:100*(CLOSE-MA(CLOSE,N));\r\nMAOSC:EMA(OSC,M);\r\n",
                             {Param("N", "10"), Param("M", "6")}));
    cat.Append(MakeIndicator(indgroup::PressSupport, "BOLL", true,
                             "MID:MA(CLOSE,N);\r\nUPPER:MID+2*STD(CLOSE,N);\r\n"
                             "LOWER:MID-2*STD(CLOSE,N);\r\n",
                             {Param("N", "20")}));
    return cat;
}

// `count` M30 bars of a random walk around 1.3 (five digits), oldest first.
inline std::vector<TChartData> RandomBars(int count, unsigned seed = 7)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> step(0.0, 0.0012);
    std::uniform_real_distribution<double> wick(0.0, 0.0009);
    std::vector<TChartData> bars;
    double price = 1.3;
    uint32_t t = 1700000000u - 1700000000u % 1800u;
    for (int i = 0; i < count; ++i) {
        TChartData b;
        b.time = t;
        b.open = price;
        price += step(rng) + 0.00002 * std::sin(i / 60.0);
        b.close = price;
        b.high = std::max(b.open, b.close) + wick(rng);
        b.low = std::min(b.open, b.close) - wick(rng);
        bars.push_back(b);
        t += 1800;
    }
    return bars;
}

// Feeds bars the way the frame does: five series without recalc, "close" with recalc.
inline void FeedChart(TGP &chart, const std::vector<TChartData> &bars)
{
    chart.ClearChart();
    const TChartSeries s = MakeChartSeries(bars, bars.size());
    for (const auto &[name, values] : s.Named())
        chart.SetSeries(name, values->data(), int(values->size()), std::string(name) == "close");
}

} // namespace orv::testing
