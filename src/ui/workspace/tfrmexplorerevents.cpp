// The main window's behaviour: grids and chart panel creation, the trading-service
// notifications, ticks, gestures and the start-up finish. The layout, actions and menus are
// in tfrmexplorer.cpp.

#include "ui/workspace/tfrmexplorer.h"

#include "app/appdm.h"
#include "app/clientconfig.h"
#include "app/newssource.h"
#include "app/softdistribution.h"
#include "app/sysresources.h"
#include "app/tickannouncer.h"
#include "core/datetime.h"
#include "core/debuglog.h"
#include "model/custbills.h"
#include "model/custhistorys.h"
#include "model/customeritem.h"
#include "model/mails.h"
#include "model/products.h"
#include "model/symbolkey.h"
#include "model/sysparams.h"
#include "model/tickcontainer.h"
#include "net/clienttrading.h"
#include "ui/dialogs/orderdialogs.h"
#include "ui/grids/kvaccountinfogrid.h"
#include "ui/grids/kvhistordergrid.h"
#include "ui/grids/kvordergrids.h"
#include "ui/grids/kvpendordergrids.h"
#include "ui/grids/kvrategrid.h"
#include "ui/grids/kvratepanel.h"
#include "ui/grids/kvrssnewsgrid.h"
#include "ui/kit/uikit.h"
#include "ui/report/accountrptdlg.h"
#include "ui/report/statementwindows.h"
#include "ui/workspace/bankmenus.h"
#include "ui/workspace/desktoptools.h"
#include "ui/workspace/explorertexts.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTime>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

namespace orv {

namespace {

// Puts the quote views, the five tab grids and the chart panel into panes that already exist, then
// connects them to the trading service's change notifications and, once start-up finishes, to the
// tick announcer. Each tick reaches the quote grid, the tiles, the chart and then DoTick. DoTick
// marks the account sums and the Sell/Buy captions dirty. A zero-delay single shot and the view
// timer gather a burst of ticks into one revaluation and one repaint in FlushViews. SelectedSymbol
// and SelectedBillId are filled by the grids' selection signals and read by the gesture methods
// that open the order dialogs. CreateGrids must run before WireTrading and WireTicks, because both
// connect to the grid pointers it sets.
void Fill(QWidget *host, QWidget *child)
{
    host->layout()->addWidget(child);
}

} // namespace

void TfrmExplorer::CreateGrids()
{
    TProducts *products = m_dm.Products.get();
    // Read once: the trade connections below are made or skipped for the window's life. The
    // handlers check TradeAllowed again, so a permission lost later blocks the dialogs, but one
    // gained later adds no connections.
    const bool trade = TradeAllowed();

    m_rateGrid = new TKvRateGrid(pnTickGrid);
    m_rateGrid->setObjectName(QStringLiteral("RateGrid"));
    m_rateGrid->ApplyStyle();
    m_rateGrid->SetTexts(m_texts);
    m_rateGrid->SetPopupMenu(pmRate);
    // One selected symbol for both quote views: a choice in one is carried to the other, so
    // the symbol highlighted in whichever view is showing is the one the order keys act on.
    connect(m_rateGrid, &TKvRateGrid::OnSymbolSelected, this, [this](const QString &s) {
        SelectedSymbol = s;
        // The rate grid is created before the tiles, so a selection made during construction finds
        // m_ratePanel still null.
        if (m_ratePanel)
            m_ratePanel->SetSelectedSymbol(s);
    });
    if (trade)
        connect(m_rateGrid, &TKvRateGrid::OnSymbolTrade, this,
                [this](const QString &s, TTradeSide side) { OpenNewOrder(s, side); });
    connect(m_rateGrid, &TKvRateGrid::OnSymbolNewChart, this, &TfrmExplorer::OpenChart);
    m_rateGrid->SetProducts(products);
    m_rateGrid->SetupTitles();
    // Fill needs the pane to own a layout already.
    Fill(pnTickGrid, m_rateGrid);

    m_ratePanel = new TKvRatePanel(pnRatePanel);
    m_ratePanel->setObjectName(QStringLiteral("RatePanel"));
    m_ratePanel->SetTexts(m_texts);
    connect(m_ratePanel, &TKvRatePanel::OnSymbolSelected, this, [this](const QString &s) {
        SelectedSymbol = s;
        // No null check is needed here, because the rate grid exists before the tiles can emit.
        m_rateGrid->SelectSymbol(s);
    });
    if (trade)
        connect(m_ratePanel, &TKvRatePanel::OnSymbolTrade, this,
                [this](const QString &s, TTradeSide side) { OpenNewOrder(s, side); });
    m_ratePanel->SetProducts(products);
    m_ratePanel->SetGrouping(false);
    Fill(pnRatePanel, m_ratePanel);

    // The tabs are taken by index: 0 positions, 1 pending, 2 history, 3 news, 4 account. The panes
    // must be created in that order.
    QWidget *tab = m_tabs->widget(0);
    m_orderGrid = new TKvOrderGridS(tab);
    m_orderGrid->setObjectName(QStringLiteral("OrderGrid"));
    m_orderGrid->ApplyStyle();
    m_orderGrid->SetTexts(m_texts);
    m_orderGrid->SetProducts(products);
    m_orderGrid->SetupTitles();
    if (trade) {
        connect(m_orderGrid, &TKvOrderGridS::OnBillCloseTradeEvent, this,
                [this](const QString &id) {
                    if (TradeAllowed())
                        RunCloseDialog(this, m_dm, Gbk(id));
                });
        // The stop/limit kind is not passed on: the dialog shows both.
        connect(m_orderGrid, &TKvOrderGridS::OnBillStopLimit, this, [this](const QString &id, int) {
            if (TradeAllowed())
                RunModifyStopLimitDialog(this, m_dm, Gbk(id));
        });
    }
    connect(m_orderGrid, &TKvOrderGridS::OnBillSelected, this,
            [this](const QString &id, const QString &) { SelectedBillId = id; });
    m_orderGrid->SetBills(m_dm.Bills.get());
    m_orderGrid->SetCustomer(m_dm.Customer.get());
    m_orderGrid->SetPopupMenu(pmOrderGrid);
    Fill(tab, m_orderGrid);

    tab = m_tabs->widget(1);
    m_pendGrid = new TKvPendOrderGridS(tab);
    m_pendGrid->setObjectName(QStringLiteral("PendGrid"));
    m_pendGrid->SetTexts(m_texts);
    m_pendGrid->SetProducts(products);
    m_pendGrid->ApplyStyle();
    m_pendGrid->SetupTitles();
    if (trade)
        connect(m_pendGrid, &TKvPendOrderGridS::OnBillPendViewEvent, this,
                [this](const QString &id) {
                    if (TradeAllowed())
                        RunPendingDialog(this, m_dm, Gbk(id));
                });
    m_pendGrid->SetBills(m_dm.PendBills.get());
    Fill(tab, m_pendGrid);

    tab = m_tabs->widget(2);
    m_histGrid = new TKvHistOrderGrid(tab);
    m_histGrid->setObjectName(QStringLiteral("HistGrid"));
    m_histGrid->SetTexts(m_texts);
    m_histGrid->ApplyStyle();
    m_histGrid->SetProducts(products);
    m_histGrid->SetHistorys(m_dm.Historys.get());
    m_histGrid->SetupTitles();
    Fill(tab, m_histGrid);

    tab = m_tabs->widget(3);
    m_newsGrid = new TKvRSSNewsGrid(tab);
    m_newsGrid->SetTexts(m_texts);
    m_newsGrid->ApplyStyle();
    m_newsGrid->SetupTitles();
    // SetNewsBase writes into m_newsGrid, so it can run only after the grid exists; a later call
    // replaces this feed address.
    SetNewsBase(NewsBaseOfInstallation(m_dm.AppDir()));
    Fill(tab, m_newsGrid);

    tab = m_tabs->widget(4);
    m_accountGrid = new TKvAccountInfoGrid(tab);
    m_accountGrid->setObjectName(QStringLiteral("AccountGrid"));
    m_accountGrid->ApplyStyle();
    m_accountGrid->SetCustomer(m_dm.Customer.get());
    m_accountGrid->SetTexts(m_texts);
    m_accountGrid->SetupTitles();
    Fill(tab, m_accountGrid);
}

void TfrmExplorer::SetNewsBase(const QString &base)
{
    QString error;
    // A base that fails the check is only logged; the feed address is still built from it.
    if (!CheckNewsBase(base, error))
        WriteLog("news: " + error.toStdString());
    m_newsGrid->SetFeedAddress(NewsFeedUrl(base, m_dm.Resources->LanguageKind()));
}

void TfrmExplorer::CreateChartPanel(TChartPanelFactory &factory)
{
    TChartPanelSetup s;
    const TClientConfig &cfg = *m_dm.Config;
    s.TickCenterHost = cfg.TickCenter_Host;
    s.TickCenterPort = cfg.TickCenter_Port;
    s.Proxy = cfg.Proxy();
    // The time zone is 0 when the system parameters are not loaded.
    s.ServerTimeZone = m_dm.SysParams ? m_dm.SysParams->ServerTimeZone() : 0;
    s.Resources = m_dm.Resources.get();
    s.TickContainer = m_dm.TickContainer.get();
    s.TradeAllowed = TradeAllowed();
    s.AppDir = m_dm.AppDir();
    s.ConfigDir = m_dm.Paths().ConfigDir;
    s.ClientDebug = m_dm.ClientDebug();
    if (factory)
        m_chart = factory(pnChart, s);
    // A missing factory, or one that returns null, falls back to the empty panel. After this
    // m_chart is never null, which DoTick and FinishStartup rely on when they call it unchecked.
    if (!m_chart)
        m_chart = new TEmptyChartPanel(pnChart);
    m_chart->setObjectName(QStringLiteral("ChartMng"));
    pnChart->layout()->addWidget(m_chart);
    // As with the grids, the trade request is connected only when trading was allowed at creation;
    // OpenNewOrder checks again.
    if (s.TradeAllowed)
        connect(m_chart, &TChartPanelBase::TradeRequest, this,
                [this](const QString &symbol, TTradeSide side) { OpenNewOrder(symbol, side); });
    connect(m_chart, &TChartPanelBase::BarHint, this, &TfrmExplorer::OnBarHint);
    connect(m_chart, &TChartPanelBase::ActiveChartChanged, this, &TfrmExplorer::SyncChartState);
}

void TfrmExplorer::WireTrading()
{
    TClientTrading *t = m_dm.Trading.get();
    connect(t, &TClientTrading::OnCustomerChange, this, [this] {
        // A customer change refreshes the title, the account grid and the summary line directly,
        // not through the view timer.
        UpdateTitle();
        m_accountGrid->Fill();
        UpdateSummaryLine();
    });
    connect(t, &TClientTrading::OnProductsChange, m_rateGrid, &TKvRateGrid::Rebuild);
    // The tiles point at the replaced products as well.
    connect(t, &TClientTrading::OnProductsChange, m_ratePanel, &TKvRatePanel::Rebuild);
    connect(t, &TClientTrading::OnBillsChange, m_orderGrid, &TKvOrderGridS::Rebuild);
    // Bill changes update the summary line directly, after the position grid has rebuilt, because
    // that connection was made first.
    connect(t, &TClientTrading::OnBillsChange, this, &TfrmExplorer::UpdateSummaryLine);
    connect(t, &TClientTrading::OnPendBillsChange, m_pendGrid, &TKvPendOrderGridS::Rebuild);
    connect(t, &TClientTrading::OnHistoryChange, m_histGrid, &TKvHistOrderGrid::Rebuild);
    connect(t, &TClientTrading::OnMailsChange, this, &TfrmExplorer::OnMailsChanged);
    connect(t, &TClientTrading::OnForcedLogout, this, &TfrmExplorer::OnForcedLogout);
    connect(t, &TClientTrading::OnSessionRestored, this, &TfrmExplorer::OnSessionRestored);
}

void TfrmExplorer::WireTicks()
{
    // After the model lists took a tick: the quote views and the charts, then the window's
    // own share (account and captions), in this order.
    TTickAnnouncer *ticks = m_dm.TickAnnouncer.get();
    // Qt calls the slots of one signal in connection order, and that order is what gives the
    // sequence described above. FinishStartup's guard keeps these connections from being made
    // twice.
    connect(ticks, &TTickAnnouncer::OnTick, m_rateGrid, &TKvRateGrid::TickArrived);
    connect(ticks, &TTickAnnouncer::OnTick, m_ratePanel, &TKvRatePanel::TickArrived);
    connect(ticks, &TTickAnnouncer::OnTick, m_chart, &TChartPanelBase::DoTick);
    connect(ticks, &TTickAnnouncer::OnTick, this, &TfrmExplorer::DoTick);
}

void TfrmExplorer::OnSessionRestored(bool ok, const std::string &error)
{
    // The notice carries the local wall-clock time of the event, as hours, minutes and seconds.
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    if (ok) {
        WriteLog("Trading link restored: logged in again, account and bills reloaded");
        ShowNotice(time + QLatin1Char(' ') +
                   m_texts.Text("SessionRestored", "连接曾经中断,已重新登录,账户和订单已重新载入"));
        return;
    }
    WriteLog("Trading link restored, but the login failed: " + error);
    // On failure the notice ends with the error text that the trading service reported.
    ShowNotice(time + QLatin1Char(' ') +
               m_texts.Text("SessionRestoreFailed", "连接已恢复,但重新登录失败:") +
               QLatin1Char(' ') + QStr(error));
}

void TfrmExplorer::ShowNotice(const QString &text)
{
    lblNotice->setText(text);
    lblNotice->setToolTip(text);
    // An empty text hides the label, so ShowNotice with an empty string clears the notice.
    lblNotice->setVisible(!text.isEmpty());
}

void TfrmExplorer::ApplyTradePermission()
{
    const bool trade = TradeAllowed();
    // Action is dereferenced unchecked, so each of these names must exist among the built actions.
    for (const char *name : {"actTrade_New", "actTradePend_New", "actTrade_Close", "actTrade_Sell",
                             "actTrade_Buy", "actTrade_StopLimitDel"})
        Action(QString::fromLatin1(name))->setEnabled(trade);
    // The parameter overrides the trade permission for pending entry. OpenNewOrder reads this
    // action's enabled state, so the pending entry page is refused as well.
    if (m_dm.SysParams && m_dm.SysParams->GetBool("DisablePendBill", false))
        Action(QStringLiteral("actTradePend_New"))->setEnabled(false);
}

QString TfrmExplorer::TitleText() const
{
    const TCustomerItem *c = m_dm.Customer.get();
    // Without a customer the title is only the software name.
    if (!c)
        return QStr(m_dm.Distribution->SoftName);
    // itype 0 gives the practice text; any other value gives the live one.
    const QString kind =
        c->itype == 0 ? m_texts.Text("PRACTICE", "模拟账户") : m_texts.Text("LIVE", "真实账户");
    return ExplorerTitle(QStr(m_dm.Distribution->SoftName), kind, QStr(c->CustId),
                         QStr(c->FirstName));
}

void TfrmExplorer::UpdateTitle()
{
    setWindowTitle(TitleText());
}

QString TfrmExplorer::AccountSummaryHtml() const
{
    if (!m_dm.Customer)
        return {};
    // The threshold defaults to 70 when the parameter is missing or the system parameters are
    // absent.
    const int forceSell = m_dm.SysParams ? m_dm.SysParams->GetInt("Account_ForceSell", 70) : 70;
    return orv::AccountSummaryHtml(*m_dm.Customer, forceSell, m_summaryForm);
}

void TfrmExplorer::UpdateSummaryLine()
{
    // The flag is cleared even without a customer, so a dirty mark cannot survive into every later
    // flush.
    m_summaryDirty = false;
    if (!m_dm.Customer)
        return;
    const QString html = AccountSummaryHtml();
    // The rich text is set only when it changed, which spares a re-layout on every coalesced
    // flush.
    if (lblCustInfo->text() != html)
        lblCustInfo->setText(html);
}

void TfrmExplorer::FetchSideTexts()
{
    // The texts are fetched lazily, on the first tick or at start-up. Retranslate clears the flag
    // to force a new fetch.
    if (m_sideTextsFetched)
        return;
    m_sideTextsFetched = true;
    m_sellText = m_texts.Text("Sell", "卖出");
    m_buyText = m_texts.Text("Buy", "买入");
}

void TfrmExplorer::FetchComposedTexts()
{
    // Res is looked up with an empty section, and the built-in form serves as the fallback.
    m_summaryForm = QStr(
        m_texts.Res(std::string(), "AccountSummaryLine", Gbk(DefaultAccountSummaryForm())));
    m_barLabels = QStringList{m_texts.Text("Open", "开"), m_texts.Text("High", "最高"),
                              m_texts.Text("Low", "最低"), m_texts.Text("Close", "收"),
                              m_texts.Text("Date", "时间")};
}

void TfrmExplorer::changeEvent(QEvent *event)
{
    // The window retranslates before the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QMainWindow::changeEvent(event);
}

void TfrmExplorer::Retranslate()
{
    // The captions by name were translated again before this event; here the texts the
    // window composes itself.
    cmbProListType->setItemText(0, m_texts.Text("ProListKindList", "产品列表"));
    cmbProListType->setItemText(1, m_texts.Text("ProListKindTiles", "产品格子"));
    UpdateTitle();
    FetchComposedTexts();
    m_summaryDirty = true;
    if (m_sideTextsFetched) {
        m_sideTextsFetched = false;
        FetchSideTexts();
        // The captions are redrawn only once a price is known: m_btnDigits stays 0 until a tick or
        // a chart switch sets it.
        m_buttonsDirty = m_btnDigits > 0;
    }
    for (TKvColGrid *grid : std::initializer_list<TKvColGrid *>{
             m_rateGrid, m_orderGrid, m_pendGrid, m_histGrid, m_accountGrid, m_newsGrid})
        if (grid)
            grid->Retranslate();
    if (m_ratePanel)
        m_ratePanel->Retranslate();
    if (m_chart)
        m_chart->Retranslate();
    lblChartKHint->clear(); // the next bar under the cursor shows the new names
    // The summary and captions in the new language are pushed at once instead of waiting for the
    // next tick.
    FlushViews();
}

void TfrmExplorer::ScheduleViews()
{
    // The timer starts only when it is idle. While it runs, further ticks join the pending flush
    // instead of pushing it later.
    if (!m_viewTimer->isActive())
        m_viewTimer->start();
}

void TfrmExplorer::FlushViews()
{
    RevalueAccount(); // a batch still open is summed first
    // Stopping the timer keeps a pending timeout from flushing a second time.
    m_viewTimer->stop();
    if (m_summaryDirty)
        UpdateSummaryLine();
    if (m_buttonsDirty) {
        m_buttonsDirty = false;
        Action(QStringLiteral("actTrade_Sell"))
            ->setText(SideCaption(m_sellText, m_btnBid, m_btnDigits));
        Action(QStringLiteral("actTrade_Buy"))
            ->setText(SideCaption(m_buyText, m_btnAsk, m_btnDigits));
    }
}

void TfrmExplorer::DoTick(const TTickRecord &tick)
{
    FetchSideTexts();
    // The position grid takes the tick only when the bill list exists with its Changed flag set
    // and a customer is logged in.
    if (m_dm.Bills && m_dm.Bills->Changed && m_dm.Customer) {
        // The positions are revalued with every tick (the model observers did that); the
        // account's sums wait until the batch of ticks that arrived together is through.
        m_orderGrid->TickArrived(tick);
        if (!m_revaluePending) {
            m_revaluePending = true;
            // A zero-delay shot runs after the ticks already queued in this pass. For example,
            // five ticks arriving together set the flag once and cause one RecomputeAfterTicks.
            QTimer::singleShot(0, this, &TfrmExplorer::RevalueAccount);
        }
    }

    const std::string active = m_chart->ActiveSymbol();
    // Only a tick for the active chart's symbol moves the Sell/Buy captions; ticks for other
    // symbols leave them as they are.
    if (!active.empty() && SameSymbol(tick.SymbolView(), active)) {
        m_btnBid = tick.Bid;
        m_btnAsk = tick.Ask;
        m_btnDigits = m_chart->ActiveDigits();
        m_buttonsDirty = true;
        ScheduleViews();
    }
}

void TfrmExplorer::RevalueAccount()
{
    // The flag makes this a no-op when FlushViews already ran the revaluation before the queued
    // shot arrived.
    if (!m_revaluePending)
        return;
    m_revaluePending = false;
    if (!m_dm.Customer)
        return;
    m_dm.Customer->RecomputeAfterTicks();
    m_accountGrid->RefreshValues();
    m_summaryDirty = true;
    ScheduleViews();
}

void TfrmExplorer::FinishStartup()
{
    // The side texts are fetched before the guard, so even a repeated call leaves them loaded.
    FetchSideTexts();
    // The idle timer is stopped so it fires at most once, also when a test called this first.
    Timer_Idle->stop();
    if (m_startupDone)
        return;
    m_startupDone = true;

    // The announcer comes after the product list and the bill lists, so the window sees
    // every tick after they took it.
    m_dm.RegisterTickObservers();
    WireTicks();
    // The stream is switched on only after the wiring, so no tick is announced before the views
    // listen.
    m_dm.SetQuoteStreamActive(true);
    m_dm.Trading->NotifyReady();
    m_newsGrid->SetActive(true);

    TProductItem first;
    bool haveFirst = false;
    {
        // The first product is copied under the lock, and the lock is released before the chart
        // opens.
        TCollectionEx::LockGuard guard(*m_dm.Products);
        if (m_dm.Products->Count() > 0) {
            first = *m_dm.Products->At(0);
            haveFirst = true;
        }
    }
    if (haveFirst) {
        // Even "USDX" opens here: only the chart action excludes it.
        m_chart->OpenChart(first.sName, first.Symbol, 30, first.Digit, first.DSymbol);
        m_btnBid = first.Bid;
        m_btnAsk = first.Ask;
        m_btnDigits = first.Digit;
        m_buttonsDirty = true;
        // The Sell/Buy captions show the first product's prices at once instead of waiting for its
        // first tick.
        FlushViews();
    }
    // Close-all is hidden at start-up whatever the trade permission is.
    Action(QStringLiteral("actTrade_CloseAll"))->setVisible(false);
}

bool TfrmExplorer::SearchHistory()
{
    if (!m_dm.Customer)
        return false;
    const QDate d0 = m_histFromDate->date(), d1 = m_histToDate->date();
    const QTime t0 = m_histFromTime->time(), t1 = m_histToTime->time();
    // Each bound is a date value plus a time-of-day fraction from the same encoders; the range is
    // passed on without any ordering check.
    const double start = EncodeDate(d0.year(), d0.month(), d0.day()) +
                         EncodeTime(t0.hour(), t0.minute(), t0.second());
    const double end = EncodeDate(d1.year(), d1.month(), d1.day()) +
                       EncodeTime(t1.hour(), t1.minute(), t1.second());
    if (!m_dm.Trading->QueryHistoryRange(m_dm.Customer->CustId, 0, start, end, *m_dm.Historys))
        return false;
    m_histGrid->Rebuild();
    return true;
}

void TfrmExplorer::OpenNewOrder(const QString &symbol, TTradeSide /*side*/, int entryPage)
{
    // The side is not passed on: the dialog opens with its own default and the user picks.
    if (symbol.isEmpty() || !TradeAllowed())
        return;
    const std::string sym = Gbk(symbol);
    {
        TCollectionEx::LockGuard guard(*m_dm.Products);
        TProductItem *p = nullptr;
        // The dialog opens only for a product that is found and has State 1. The lock ends before
        // the dialog's modal loop runs.
        if (!m_dm.Products->FindProduct(sym, p) || !p || p->State != 1)
            return;
    }
    // Any nonzero entryPage counts as the pending entry page and is passed on as true.
    if (entryPage) {
        // The entry page is refused as a whole when the server disables pending orders.
        if (!Action(QStringLiteral("actTradePend_New"))->isEnabled())
            return;
    }
    RunNewOrderDialog(this, m_dm, sym, entryPage != 0);
}

void TfrmExplorer::OpenChart(const QString &symbol)
{
    TProductItem product;
    {
        TCollectionEx::LockGuard guard(*m_dm.Products);
        TProductItem *p = nullptr;
        if (!m_dm.Products->FindProduct(Gbk(symbol), p) || !p)
            return;
        // The product is copied so that the chart is called after the lock is released.
        product = *p;
    }
    m_chart->OpenChart(product.sName, product.Symbol, 30, product.Digit, product.DSymbol);
}

void TfrmExplorer::CloseSelectedBill()
{
    if (!TradeAllowed())
        return;
    std::string id = Gbk(SelectedBillId);
    {
        TCollectionEx::LockGuard guard(*m_dm.Bills);
        TCustBillItem *bill = nullptr;
        // With nothing selected, the first bill is taken. For example, 3 open bills give the first
        // one's id; an empty list opens nothing.
        if (id.empty()) {
            if (m_dm.Bills->Count() == 0)
                return;
            id = m_dm.Bills->At(0)->BillId;
        } else if (!m_dm.Bills->FindBill(id, bill)) {
            return; // closed meanwhile: the first bill is taken only when nothing is selected
        }
    }
    RunCloseDialog(this, m_dm, id);
}

void TfrmExplorer::ModifySelectedBill()
{
    if (!TradeAllowed())
        return;
    std::string id = Gbk(SelectedBillId);
    bool pending = false;
    {
        TCollectionEx::LockGuard guard(*m_dm.Bills);
        TCustBillItem *bill = nullptr;
        if (id.empty()) {
            if (m_dm.Bills->Count() == 0)
                return;
            id = m_dm.Bills->At(0)->BillId;
        } else if (!m_dm.Bills->FindBill(id, bill)) {
            // The pending list is searched only for a selected id that is no longer an open bill;
            // its lock is taken inside the bills lock.
            TCollectionEx::LockGuard pendGuard(*m_dm.PendBills);
            if (!m_dm.PendBills->FindBill(id, bill))
                return;
            pending = true;
        }
    }
    // An id found in the pending list opens the pending dialog; an open bill, including the
    // first-bill fallback, opens the stop/limit dialog.
    if (pending)
        RunPendingDialog(this, m_dm, id);
    else
        RunModifyStopLimitDialog(this, m_dm, id);
}

void TfrmExplorer::closeEvent(QCloseEvent *event)
{
    if (!m_noConfirm) {
        // Every "%s" is replaced by the application title, or by the software name when the title
        // is empty.
        QString text = m_texts.Text("ResSigoffSysConfirmMessage", "你确定退出 %s ?");
        QString title = AppTitle();
        if (title.isEmpty())
            title = QStr(m_dm.Distribution->SoftName);
        text.replace(QLatin1String("%s"), title);
        if (!ConfirmBox(this, text)) {
            // The close is ignored when the user declines, and the window stays open.
            event->ignore();
            return;
        }
    }
    event->accept();
}

void TfrmExplorer::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The summary line is filled on every show, even when no customer or bill change has arrived
    // yet.
    UpdateSummaryLine();
}

void TfrmExplorer::OnListKindChanged(int index)
{
    QList<int> sizes = m_hsplit->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // The list gets 350 pixels and the tiles 220. For example, a total of 1000 switched to tiles
    // gives {220, 780}; qMax keeps the chart side at least 1 pixel.
    const int width = index == 0 ? 350 : 220;
    m_hsplit->setSizes({width, qMax(total - width, 1)});
    m_quoteStack->setCurrentIndex(index == 0 ? 0 : 1);
    // The symbol selected in the view now shown becomes the selection; an empty one keeps the old
    // value.
    const QString shown = index == 0 ? m_rateGrid->SelectedSymbol() : m_ratePanel->SelectedSymbol();
    if (!shown.isEmpty())
        SelectedSymbol = shown;
}

void TfrmExplorer::OnBarHint(double open, double high, double low, double close, qint64 time)
{
    // The hint stays unchanged while no chart symbol is active.
    if (!m_chart || m_chart->ActiveSymbol().empty())
        return;
    lblChartKHint->setText(
        BarHintHtml(open, high, low, close, time, m_chart->ActiveDigits(), m_barLabels));
}

void TfrmExplorer::SyncChartState()
{
    if (!m_chart)
        return;
    const int period = m_chart->ActivePeriod();
    for (QAction *a : m_periodGroup->actions()) {
        // Period 0 leaves the period actions as they are; otherwise the action whose data equals
        // the period is checked.
        if (period != 0 && a->data().toInt() == period)
            a->setChecked(true);
    }
    if (QAction *cross = Action(QStringLiteral("actChart_CrossHairs"))) {
        const QSignalBlocker quiet(cross); // showing the state is no gesture
        cross->setChecked(m_chart->CrossHairs());
    }
    // Another chart's bar must not stay in the hint; the chart sends its own bar next.
    lblChartKHint->clear();
    // The buttons show the new symbol's last prices at once, not at its next tick.
    // The product list holds the last prices of every symbol (it takes each tick first).
    const std::string active = m_chart->ActiveSymbol();
    if (active.empty() || !m_dm.Products)
        return;
    {
        TCollectionEx::LockGuard guard(*m_dm.Products);
        TProductItem *product = nullptr;
        if (!m_dm.Products->FindProduct(active, product) || !product)
            return;
        // Bid and ask are read under the lock, from the product list, which takes each tick before
        // the announcer passes it on.
        m_btnBid = product->Bid;
        m_btnAsk = product->Ask;
    }
    FetchSideTexts();
    m_btnDigits = m_chart->ActiveDigits();
    m_buttonsDirty = true;
    FlushViews();
}

void TfrmExplorer::OnForcedLogout()
{
    // The server ended the session: end the application at once, without asking, also when a
    // modal dialog runs its own event loop (exit leaves every loop of the thread).
    WriteLog("Forced logout: the server ended the session");
    // Set first, so that a close caused by the exit asks nothing.
    m_noConfirm = true;
    emit ForcedLogout();
    // The exit is queued, so the receivers of ForcedLogout finish before the event loops are left.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void TfrmExplorer::StartTool(int tool)
{
    // Tool 0 is the calculator; any other value is the text editor.
    const TDesktopTool kind = tool == 0 ? TDesktopTool::Calculator : TDesktopTool::TextEditor;
    QString tried;
    if (StartDesktopTool(kind, tried))
        return;
    QString text = tool == 0
                       ? m_texts.Text("NoCalculator", "没有找到计算器程序，请安装其中之一: %s")
                       : m_texts.Text("NoTextEditor", "没有找到文本编辑器，请安装其中之一: %s");
    // The programs that were tried replace "%s" in the message.
    InfoBox(this, text.replace(QLatin1String("%s"), tried));
}

void TfrmExplorer::AskStatement(TStatementKind kind)
{
    double start = 0, end = 0;
    TfrmAccountRpt dlg(m_dm, this);
    // A cancelled period dialog shows no statement.
    if (dlg.Execute(start, end))
        ShowStatementOf(m_dm, this, kind, start, end);
}

void TfrmExplorer::NotAvailable(const QString &what)
{
    QString text = m_texts.Text("FunctionNotAvailable", "此版本尚未提供该功能: %s");
    // Every "%s" in the message is replaced by the name of the function that was asked for.
    InfoBox(this, text.replace(QLatin1String("%s"), what));
}

} // namespace orv
