#pragma once

// One chart tab's content: the chart control joined to a bar container. The frame asks the
// container for a history, turns the bars into the chart's series, forwards live bars and
// passes the chart's trade clicks and bar hints up.

#include "chart/data/chartdatacontainer.h"
#include "model/tradeside.h"

#include <QString>
#include <QWidget>

class QTimer;

#include <functional>
#include <memory>
#include <string>

namespace orv {

class TGP;
class TIndicators;
class TTickContainer;
struct TChartPanelSetup;
struct TTickRecord;

class TfrmStockChart : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmStockChart(QWidget *parent = nullptr);
    ~TfrmStockChart() override;

    TGP *Chart = nullptr;

    std::string DisplayName; // GBK
    std::string Symbol;
    std::string ChartSymbol;
    int Digits = 0;
    int Period = 30;
    int ServerTimeZone = 8;
    bool Loaded = false;
    TTickContainer *TickContainer = nullptr;

    // Chart data server, proxy and day roll of the container.
    void SetConnection(const TChartPanelSetup &setup);
    TChartDataContainer &Container() { return *m_container; }

    // Stores the product and period and requests its history; the chart fills when it comes.
    // Until then the chart shows no bars of another period or symbol, only a line saying that
    // the history is being read, and says so when it cannot be fetched.
    void OpenSymbol(const std::string &name, const std::string &symbol,
                    const std::string &chartSymbol, int digits, int period);
    // Re-opens the chart with another period (nothing when it is the current one).
    void ChangePeriod(int minutes);
    // "name,M30".
    QString TabCaption() const;

    void ZoomIn();
    void ZoomOut();
    // quiet: a refusal (windows full) is not announced (a template applied at opening).
    bool AddIndicator(const std::string &name, bool rebuild, bool quiet = false);
    void SetIndicatorCatalogue(TIndicators *catalogue);
    void RebuildIndicators();
    void BeginDrawTool(int code);
    void CrossHairOn();
    void ShowObjectList();
    void SetKStyle(int style);

    // How long a sent request may go unanswered before the chart says that the history could
    // not be fetched (a later answer is still taken).
    int HistoryTimeoutMs = 15000;
    // The chart's state line for the history ("" once bars are shown).
    QString HistoryStatus() const;

signals:
    // A trade click on the chart's sell or buy box (only once a history is shown).
    void OnSymbolTrade(orv::TfrmStockChart *sender, const std::string &symbol,
                       orv::TTradeSide side);
    // The bar under the chart's cursor; dateTime in days since 1899-12-30.
    void OnSymbolShowKLineEvent(orv::TfrmStockChart *sender, const std::string &symbol,
                                orv::TGP *chart, double dateTime, double o, double h, double l,
                                double c);
    // A history was applied to the chart.
    void OnHistoryShown(orv::TfrmStockChart *sender);
    // The chart's crosshair was switched on or off.
    void OnCrossHairChanged(orv::TfrmStockChart *sender, bool on);

private:
    void HistoryLoaded();
    void BarChanged(const TTickRecord &tick, bool isNew, const TChartData &bar);

    void HistoryMissing(const QString &why);

    std::unique_ptr<TChartDataContainer> m_container;
    QTimer *m_historyTimer = nullptr;
};

} // namespace orv
