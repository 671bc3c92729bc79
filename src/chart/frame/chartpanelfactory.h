#pragma once

// The chart manager as the main window sees it: main() hands this factory to the main window,
// which calls it once to make the panel it hosts in its chart area.

#include "ui/kit/chartpanel.h"

class QWidget;

namespace orv {

// A new chart tab manager (TKvChartXMng) with one empty start-up tab, set up from `setup`
// (chart data server, proxy, server time zone, language table, tick container). The catalogue
// "Chart.ind" is read from the program's directory. Owned by `parent`.
TChartPanelBase *CreateChartPanel(QWidget *parent, const TChartPanelSetup &setup);

} // namespace orv
