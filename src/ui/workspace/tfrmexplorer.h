#pragma once

// The terminal's main window: quote grid and tiles, chart panel, position, pending, history,
// news and account tabs, the account summary line, all menus and tool bars. It routes the
// user's gestures to the order and account dialogs, every tick and server push to the visible
// parts, and finishes the start-up two seconds after it is shown. Closing it ends the program;
// a forced log-out ends it at once.

#include "ui/kit/chartpanel.h"
#include "ui/kit/textsource.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <string>

class QAction;
class QActionGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTimeEdit;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;

namespace orv {

class TAppDM;
enum class TStatementKind;
class TKvRateGrid;
class TKvRatePanel;
class TKvOrderGridS;
class TKvPendOrderGridS;
class TKvHistOrderGrid;
class TKvAccountInfoGrid;
class TKvRSSNewsGrid;
class TfrmBroadcastDlg;
struct TTickRecord;

class TfrmExplorer : public QMainWindow
{
    Q_OBJECT
public:
    TfrmExplorer(TAppDM &dm, TChartPanelFactory chartFactory, QWidget *parent = nullptr);
    ~TfrmExplorer() override;

    TAppDM &DM() { return m_dm; }

    QString SelectedSymbol;
    QString SelectedBillId;

    // True when the customer's bCanTrade is 1.
    bool TradeAllowed() const;

    // The account summary line as HTML (what lblCustInfo shows), for the current customer.
    QString AccountSummaryHtml() const;
    // "%s (%s) %s(%s)": SoftName, account kind, account id, FirstName.
    QString TitleText() const;

    // The window's own share of a tick: the account revaluation and the Sell/Buy captions.
    // From FinishStartup on, the data module's tick announcer feeds it, after the quote grid,
    // the tiles and the chart panel, which take their ticks from the announcer themselves.
    void DoTick(const TTickRecord &tick);
    // What the idle timer does once, 2000 ms after creation; public so that a caller that
    // needs the stream at once (tests, benchmarks) can run it without waiting.
    void FinishStartup();
    // Runs the history search of the "交易记录" tab with the pickers' range; false on failure.
    bool SearchHistory();

    // Gestures, public for the keyboard, the grids' events and tests.
    void OpenNewOrder(const QString &symbol, TTradeSide side, int entryPage = 0);
    void OpenChart(const QString &symbol);
    void CloseSelectedBill();
    void ModifySelectedBill();

    // Set true to close without the confirmation (the forced log-out and tests).
    void SetCloseWithoutConfirm(bool on) { m_noConfirm = on; }

    // Parts reachable for tests, benchmarks and screenshots.
    TChartPanelBase *ChartPanel() const { return m_chart; }
    TKvRateGrid *RateGrid() const { return m_rateGrid; }
    TKvRatePanel *RatePanel() const { return m_ratePanel; }
    TKvOrderGridS *OrderGrid() const { return m_orderGrid; }
    TKvPendOrderGridS *PendGrid() const { return m_pendGrid; }
    TKvHistOrderGrid *HistGrid() const { return m_histGrid; }
    TKvAccountInfoGrid *AccountGrid() const { return m_accountGrid; }
    TKvRSSNewsGrid *NewsGrid() const { return m_newsGrid; }
    // The news provider (scheme, host, port, path prefix): the installation's unless the
    // command line names another; the list reads the feed of the window's language there.
    void SetNewsBase(const QString &base);
    QAction *Action(const QString &objectName) const;
    TfrmBroadcastDlg *BroadcastDlg() const { return m_broadcast; }
    // The account windows of the menus; the modal ones return when they are closed.
    enum class TAccountWindow { Password, Figures, Dividends };
    void OpenAccountWindow(TAccountWindow which);
    void ShowAbout();
    // "银商转账" (1) and "农行托管" (2).
    void RunBankStep(int which);
    QTabWidget *BottomTabs() const { return m_tabs; }
    QToolButton *SellButton() const { return btnSell; }
    QToolButton *BuyButton() const { return btnBuy; }
    QLabel *CustInfoLabel() const { return lblCustInfo; }
    // The status line's notice: what happened behind the trader's back (the session restored
    // after a dropped link, a damaged language file).
    QLabel *NoticeLabel() const { return lblNotice; }
    void ShowNotice(const QString &text);
    QLabel *ChartHintLabel() const { return lblChartKHint; }
    QComboBox *ListKindBox() const { return cmbProListType; }
    QSplitter *QuoteSplitter() const { return m_hsplit; }
    // The history range pickers: start date and time, end date and time.
    QDateEdit *HistFromDate() const { return m_histFromDate; }
    QTimeEdit *HistFromTime() const { return m_histFromTime; }
    QDateEdit *HistToDate() const { return m_histToDate; }
    QTimeEdit *HistToTime() const { return m_histToTime; }
    bool StartupDone() const { return m_startupDone; }
    // Pushes the coalesced view updates (summary line, Sell/Buy captions) at once.
    void FlushViews();

signals:
    // Raised after a forced log-out asked the application to end.
    void ForcedLogout();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildToolBars();
    void BuildClientArea();
    void BuildStatusStrip();
    void CreateGrids();
    void CreateChartPanel(TChartPanelFactory &factory);
    void WireTrading();
    void WireTicks();
    void ApplyTradePermission();
    void UpdateTitle();
    void UpdateSummaryLine();
    void FetchSideTexts();
    // The account summary form and the bar hint's names in the current language.
    void FetchComposedTexts();
    // After a language change: the texts the window composes itself, the grids and charts.
    void Retranslate();
    void ScheduleViews();
    void OnListKindChanged(int index);
    void OnBarHint(double open, double high, double low, double close, qint64 time);
    // The tool bar, the bar hint and the Sell/Buy buttons show the active chart's state.
    void SyncChartState();
    void OnForcedLogout();
    void OnSessionRestored(bool ok, const std::string &error);
    void OnMailsChanged();
    void StartTool(int tool);
    void NotAvailable(const QString &what);
    // The period dialog, then the statement of that period.
    void AskStatement(TStatementKind kind);
    void ShowNewestMail();
    QAction *MakeAction(const char *name, const char *caption, const char *hint = nullptr);

    TAppDM &m_dm;
    TTextSource m_texts; // the data module's language table
    TChartPanelBase *m_chart = nullptr;
    TKvRateGrid *m_rateGrid = nullptr;
    TKvRatePanel *m_ratePanel = nullptr;
    TKvOrderGridS *m_orderGrid = nullptr;
    TKvPendOrderGridS *m_pendGrid = nullptr;
    TKvHistOrderGrid *m_histGrid = nullptr;
    TKvAccountInfoGrid *m_accountGrid = nullptr;
    TKvRSSNewsGrid *m_newsGrid = nullptr;

    QSplitter *m_vsplit = nullptr; // upper / lower
    QSplitter *m_hsplit = nullptr; // quote panel / chart panel
    QWidget *pnQuote = nullptr;
    QComboBox *cmbProListType = nullptr;
    QLabel *lblTickHint = nullptr;
    QStackedWidget *m_quoteStack = nullptr;
    QWidget *pnTickGrid = nullptr;
    QWidget *pnRatePanel = nullptr;
    QWidget *pnChart = nullptr;
    QLabel *lblChartKHint = nullptr;
    QToolButton *btnSell = nullptr;
    QToolButton *btnBuy = nullptr;
    QTabWidget *m_tabs = nullptr;
    QDateEdit *m_histFromDate = nullptr;
    QTimeEdit *m_histFromTime = nullptr;
    QDateEdit *m_histToDate = nullptr;
    QTimeEdit *m_histToTime = nullptr;
    QLabel *lblCustInfo = nullptr;
    QLabel *lblNotice = nullptr;
    QToolButton *m_btnRefresh = nullptr;
    QTimer *Timer_Idle = nullptr;
    QMenu *pmRate = nullptr;
    QMenu *pmOrderGrid = nullptr;
    QAction *miPay = nullptr;
    QAction *miPay2 = nullptr;
    QActionGroup *m_periodGroup = nullptr;
    QActionGroup *m_barStyleGroup = nullptr;

    QTimer *m_viewTimer = nullptr; // coalesces view updates of fast tick bursts
    TfrmBroadcastDlg *m_broadcast = nullptr;

    QString m_summaryForm;
    QStringList m_barLabels;
    QString m_sellText;
    QString m_buyText;
    bool m_sideTextsFetched = false;
    bool m_summaryDirty = false;
    bool m_buttonsDirty = false;
    bool m_revaluePending = false; // the account waits for the end of the tick batch
    void RevalueAccount();
    double m_btnBid = 0, m_btnAsk = 0;
    int m_btnDigits = 0;
    bool m_noConfirm = false;
    bool m_startupDone = false;
};

} // namespace orv
