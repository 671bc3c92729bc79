/*
 * Paints an empty black panel and records the last opened chart's symbol and digits.
 */
#include "ui/kit/chartpanel.h"

#include <QPalette>

namespace orv {

TEmptyChartPanel::TEmptyChartPanel(QWidget *parent) : TChartPanelBase(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
}

void TEmptyChartPanel::OpenChart(const std::string &, const std::string &symbol, int, int digits,
                                 const std::string &)
{
    // Name, period and data symbol are dropped; ActiveSymbol and ActiveDigits return these two.
    m_symbol = symbol;
    m_digits = digits;
    emit ActiveChartChanged();
}

} // namespace orv
