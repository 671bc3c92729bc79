#pragma once

// One chart tab: its frame, and the symbol and period it was opened with (the key by which an
// open chart is found again, kept when the tab switches periods).

#include <QWidget>

#include <string>

namespace orv {

class TfrmStockChart;

class TKvChartTabSheet : public QWidget
{
    Q_OBJECT
public:
    explicit TKvChartTabSheet(QWidget *parent = nullptr);

    TfrmStockChart *Frame() const { return m_frame; }
    std::string KeySymbol;
    int KeyPeriod = 0;

private:
    TfrmStockChart *m_frame;
};

} // namespace orv
