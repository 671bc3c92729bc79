/*
 * Builds a chart tab as a vertical layout without margins that holds the single TfrmStockChart the
 * sheet owns as its child.
 */
#include "chart/frame/tkvcharttabsheet.h"

#include "chart/frame/tfrmstockchart.h"

#include <QVBoxLayout>

namespace orv {

TKvChartTabSheet::TKvChartTabSheet(QWidget *parent)
    : QWidget(parent), m_frame(new TfrmStockChart(this))
{
    setObjectName(QStringLiteral("TKvChartTabSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
}

} // namespace orv
