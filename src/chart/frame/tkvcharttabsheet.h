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
    // Loading a history connects to the chart server, and that wait runs the event loop: the
    // tab may be closed meanwhile. A tab closed while Waits > 0 is only hidden and marked
    // Closed; the manager deletes it when the last wait returns.
    int Waits = 0;
    bool Closed = false;

private:
    TfrmStockChart *m_frame;
};

} // namespace orv
