#pragma once

// The visible texts of the chart windows go through the language table; the chart manager
// hands the table over once, and every chart, menu and dialog asks it with the default text.

#include <QString>

namespace orv {

class TSYSResources;

void SetChartResources(TSYSResources *resources);
TSYSResources *ChartResources();
// The text of `utf8Default` (a key of the empty section) in the current language.
QString ChartText(const char *utf8Default);

} // namespace orv
