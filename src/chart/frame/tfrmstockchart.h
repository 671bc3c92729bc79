#pragma once

// One chart tab's content: the chart control joined to a bar container. The frame asks the
// container for a history, turns the bars into the chart's series, forwards live bars and
// passes the chart's trade clicks and bar hints up.

#include "chart/data/chartdatacontainer.h"

#include <QString>
#include <QWidget>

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
    void OpenSymbol(const std::string &name, const std::string &symbol,
                    const std::string &chartSymbol, int digits, int period);
    // Re-opens the chart with another period (nothing when it is the current one).
    void ChangePeriod(int minutes);
    // "name,M30".
    QString TabCaption() const;

    void ZoomIn();
    void ZoomOut();
    void AddIndicator(const std::string &name, bool rebuild);
    void SetIndicatorCatalogue(TIndicators *catalogue);
    void RebuildIndicators();
    void BeginDrawTool(int code);
    void CrossHairOn();
    void ShowObjectList();
    void SetKStyle(int style);

    // A trade click on the chart: buy true for the buy box.
    std::function<void(TfrmStockChart *, const std::string &symbol, bool buy)> OnSymbolTrade;
    // The bar under the chart's cursor; dateTime in days since 1899-12-30.
    std::function<void(TfrmStockChart *, const std::string &symbol, TGP *chart, double dateTime,
                       double o, double h, double l, double c)>
        OnSymbolShowKLineEvent;

private:
    void HistoryLoaded();
    void BarChanged(const TTickRecord &tick, bool isNew, const TChartData &bar);

    std::unique_ptr<TChartDataContainer> m_container;
};

} // namespace orv
