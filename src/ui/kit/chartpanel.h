#pragma once

// The seam between the main window and the chart manager. The main window hosts one chart
// panel in pnChart and talks to it only through this interface; the chart layer derives its
// tab manager from it, and the program hands the main window a factory that makes one. Without
// a factory the main window shows TEmptyChartPanel: it keeps the active symbol of the last
// OpenChart so that the Sell/Buy buttons work.

#include "model/proxysettings.h"
#include "model/tradeside.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

namespace orv {

class TSYSResources;
class TTickContainer;
struct TTickRecord;

// What the main window hands the chart manager when it creates it.
struct TChartPanelSetup
{
    std::string TickCenterHost;
    int TickCenterPort = 0;
    TProxySettings Proxy;
    double ServerTimeZone = 0; // hours, the "ServerTimeZone" parameter
    TSYSResources *Resources = nullptr;
    TTickContainer *TickContainer = nullptr;
    bool TradeAllowed = true; // without it the chart raises no trade requests
    std::string AppDir;       // "Chart.ind" and "chartind.dat"; the program's directory when empty
    std::string ConfigDir;    // where "chartind.dat" is written instead, when not empty
    bool ClientDebug = false; // "CntConfig.ini" [Client] Debug: the indicator catalogue is editable
};

class TChartPanelBase : public QWidget
{
    Q_OBJECT
public:
    explicit TChartPanelBase(QWidget *parent = nullptr) : QWidget(parent) {}

    // Opens a chart of the symbol in a tab, or switches to the open one; the empty start-up
    // tab is reused.
    virtual void OpenChart(const std::string &name, const std::string &symbol, int period,
                           int digits, const std::string &dataSymbol) = 0;
    // The active chart's symbol and digits (empty and 0 when there is none).
    virtual std::string ActiveSymbol() const = 0;
    virtual int ActiveDigits() const = 0;
    // The active chart's period in minutes (0 when there is none) and crosshair state: the
    // main window's tool bar shows them.
    virtual int ActivePeriod() const { return 0; }
    virtual bool CrossHairs() const { return false; }
    // A tick from the main window's tick handler.
    virtual void DoTick(const TTickRecord &tick) = 0;

    // The main window's chart actions, applied to the active chart.
    virtual void SetCrossHairs(bool /*on*/) {}
    virtual void ShowObjectList() {}
    virtual void ZoomIn() {}
    virtual void ZoomOut() {}
    virtual void StartDrawTool(int /*toolCode*/, uint32_t /*colorref*/) {}
    virtual void SetBarStyle(int /*style*/) {}
    virtual void ShowIndicatorOptions() {}
    virtual void SetPeriod(int /*minutes*/) {}
    // Re-applies the language table's texts to the open charts.
    virtual void Retranslate() {}

signals:
    // A chart's Buy/Sell gesture: side is 0 sell, 1 buy, 2 either.
    void TradeRequest(const QString &symbol, orv::TTradeSide side);
    // The bar under the cursor of the active chart; time in seconds since 1970 (server clock).
    void BarHint(double open, double high, double low, double close, qint64 time);
    // The active chart or its state changed (another tab, a new chart, a period change, the
    // crosshair switched on or off).
    void ActiveChartChanged();
};

using TChartPanelFactory =
    std::function<TChartPanelBase *(QWidget *parent, const TChartPanelSetup &setup)>;

// The panel shown until charts exist: an empty area that remembers the opened symbol.
class TEmptyChartPanel : public TChartPanelBase
{
    Q_OBJECT
public:
    explicit TEmptyChartPanel(QWidget *parent = nullptr);
    void OpenChart(const std::string &name, const std::string &symbol, int period, int digits,
                   const std::string &dataSymbol) override;
    std::string ActiveSymbol() const override { return m_symbol; }
    int ActiveDigits() const override { return m_digits; }
    void DoTick(const TTickRecord &) override {}

private:
    std::string m_symbol;
    int m_digits = 0;
};

} // namespace orv
