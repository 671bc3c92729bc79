/*
 * Connects the chart to the formula engine: the chart series are fed in first, then an indicator's
 * chart source is compiled and its run is checked. The engine's GBK error text is turned into
 * UTF-8 for the caller.
 */
#include "chart/data/indicatorrun.h"

#include "chart/data/chartdata.h"
#include "chart/data/indicator.h"
#include "core/textcodec.h"
#include "formula/tgs.h"

namespace orv {

bool FeedChartSeries(TGS &gs, const TChartSeries &series, std::string &error)
{
    for (const auto &[name, values] : series.Named()) {
        // Stops at the first series the engine refuses; the series set before it stay in the
        // engine.
        if (!gs.SetSeries(name, values->data(), int(values->size()))) {
            error = std::string(name) + ": " + GbkToUtf8(gs.LastError);
            return false;
        }
    }
    return true;
}

bool RunIndicator(TGS &gs, const TIndicator &indicator, std::string &error)
{
    const std::string name = GbkToUtf8(indicator.SName);
    if (!gs.CompileText(indicator.ChartSource())) {
        error = name + ": " + GbkToUtf8(gs.LastError);
        return false;
    }
    if (gs.ExecutionStopped()) {
        // The stopped line is counted from 0 and shown counting from 1.
        const int line = gs.StoppedLine();
        error = name + ": execution stopped at compiled line " + std::to_string(line + 1) + " (" +
                GbkToUtf8(gs.CompiledLines.at(size_t(line))) + ")";
        if (!gs.LastError.empty())
            error += ": " + GbkToUtf8(gs.LastError);
        return false;
    }
    return true;
}

} // namespace orv
