/*
 * Makes the hosted chart panel: a tab manager opened with one empty tab.
 */
#include "chart/frame/chartpanelfactory.h"

#include "chart/frame/tkvchartxmng.h"

namespace orv {

TChartPanelBase *CreateChartPanel(QWidget *parent, const TChartPanelSetup &setup)
{
    auto *mng = new TKvChartXMng(setup, parent);
    mng->AddEmptyTab();
    return mng;
}

} // namespace orv
