#pragma once

// The chart tab manager: up to five chart tabs at the bottom of the main window's chart area,
// each with a close button while more than one is open. It owns the indicator catalogue shared
// by every chart, opens charts for a product and period, switches periods, hands live ticks to
// every chart and runs the indicator configuration dialog.

#include "chart/data/indicators.h"
#include "ui/kit/chartpanel.h"
#include "ui/kit/textsource.h"

#include <QString>

#include <functional>
#include <string>

class QTabWidget;

namespace orv {

class TfrmStockChart;
class TKvChartTabSheet;

class TKvChartXMng : public TChartPanelBase
{
    Q_OBJECT
public:
    static constexpr int kMaxTabs = 5;

    TKvChartXMng(const TChartPanelSetup &setup, QWidget *parent = nullptr);
    ~TKvChartXMng() override;

    // --- the main window's seam ---
    void OpenChart(const std::string &name, const std::string &symbol, int period, int digits,
                   const std::string &dataSymbol) override;
    std::string ActiveSymbol() const override;
    int ActiveDigits() const override;
    void DoTick(const TTickRecord &tick) override { NewTick(tick); }
    void SetCrossHairs(bool on) override;
    void ShowObjectList() override;
    void ZoomIn() override;
    void ZoomOut() override;
    void StartDrawTool(int toolCode, uint32_t colorref) override;
    void SetBarStyle(int style) override;
    void ShowIndicatorOptions() override { ShowIndicatorsCfg(); }
    void SetPeriod(int minutes) override;
    // Every chart re-reads its texts (pop-up menu, tab bar, info board) and the tab captions
    // are set again; dialogs read the table when they open.
    void Retranslate() override;

    // --- the manager's own operations ---
    // A tab with no symbol (period 30); ignored when five tabs exist.
    void AddEmptyTab();
    void OpenChart(const std::string &name, const std::string &symbol,
                   const std::string &chartSymbol, int digits, int period);
    void NewTick(const TTickRecord &tick);
    // The configuration dialog on the catalogue; on OK the catalogue is saved and every chart
    // rebuilds its indicators. True when confirmed.
    bool ShowIndicatorsCfg();
    // How the dialog runs (tests replace it); the default shows TfrmIndicatorsCfg.
    std::function<bool(TIndicators &catalogue, bool editable)> RunIndicatorsCfg;

    TfrmStockChart *ActiveFrame() const;
    TKvChartTabSheet *Sheet(int index) const;
    int TabCount() const;
    QTabWidget *Tabs() const { return m_tabs; }
    TIndicators &Catalogue() { return m_catalogue; }
    QString TemplatePath() const;
    int ServerTimeZone = 8;
    // What went wrong reading "Chart.ind" (empty when it loaded whole or is missing); every
    // chart opened shows it for a while, the log has the details.
    QString CatalogueProblem() const { return m_catalogueProblem; }
    // The active chart's period and crosshair, for the main window's tool bar.
    int ActivePeriod() const override;
    bool CrossHairs() const override;

signals:
    // The active tab changed: its chart's name and period.
    void ChartActive(const QString &name, int period);

private:
    void SetupFrame(TfrmStockChart *frame);
    void UpdateCloseButtons();
    void CloseTab(int index);
    // Runs `load` (which may wait for the chart server) with the sheet marked busy. False when
    // the sheet or the manager did not outlive the wait; a sheet closed meanwhile is deleted
    // here, once nothing runs on it any more.
    bool LoadOnSheet(TKvChartTabSheet *sheet, const std::function<void()> &load);
    void TabChanged();
    void EmitNewestBarHint();

    TChartPanelSetup m_setup;
    TTextSource m_texts;
    QString m_appDir;
    QTabWidget *m_tabs;
    TIndicators m_catalogue;
    QString m_catalogueProblem;
};

} // namespace orv
