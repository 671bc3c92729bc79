#pragma once

#include <string>

namespace orv {

class TGS;
class TIndicator;
struct TChartSeries;

// Hands the six chart series to an engine whose source series are empty (a new engine or one
// after ClearAll). False with `error` when the engine refuses them.
bool FeedChartSeries(TGS &gs, const TChartSeries &series, std::string &error);

// Compiles an indicator's chart source in `gs` and runs it over the engine's bars. False with
// `error` (UTF-8) when it does not compile or its execution stops at a statement.
bool RunIndicator(TGS &gs, const TIndicator &indicator, std::string &error);

} // namespace orv
