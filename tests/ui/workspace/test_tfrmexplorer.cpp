/*
 * Tests drive the main trading window against an offline data module. ExplorerTest seeds three
 * products and builds each window through a factory that hands it a RecordingChart, so a test can
 * read back what the window asked of its chart. It can also add open positions straight into the
 * bill list. Tests emit the trading client's signals, push ticks, trigger actions or send keys and
 * clicks, then check enabled states, captions, grid cells and the status line. A modal dialog
 * would block the test, so many tests run a QTimer probe that polls
 * QApplication::activeModalWidget every 20 ms and closes whatever it finds.
 */
#include "app/clientconfig.h"
#include "app/secretstore.h"
#include "app/sysresources.h"
#include "app/tickannouncer.h"
#include "explorerfixture.h"

#include "model/custbills.h"
#include "model/mailitem.h"
#include "model/mails.h"
#include "net/clienttrading.h"
#include "ui/account/tfrmbroadcastdlg.h"
#include "ui/dialogs/ordernewdlgex.h"
#include "ui/grids/kvaccountinfogrid.h"
#include "ui/grids/kvordergrids.h"
#include "ui/grids/kvrategrid.h"
#include "ui/grids/kvratepanel.h"
#include "ui/grids/kvtickcontrol.h"
#include "ui/workspace/tfrmexplorer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace orv {
namespace {

using wstest::OfflineDM;
using wstest::WaitFor;

// A chart panel that records what the window asks of it.
class RecordingChart : public TEmptyChartPanel
{
public:
    using TEmptyChartPanel::TEmptyChartPanel;
    // Counts DoTick calls, so a test sees how many ticks the window forwarded to the chart,
    // whether or not they were for the active symbol.
    int ticks = 0;
    // Last minutes value given to SetPeriod; stays 0 until the window picks a period, e.g. 60
    // after Ctrl+5.
    int period = 0;
    void DoTick(const TTickRecord &) override { ++ticks; }
    void SetPeriod(int minutes) override { period = minutes; }
    // Counts ZoomIn calls; the Up key must leave it at 0 while the quote grid has the focus and
    // raise it to 1 once the chart panel has it.
    void ZoomIn() override { ++zooms; }
    int zooms = 0;
    // ActivePeriod and CrossHairs only report the public fields activePeriod and cross, which a
    // test sets to stand for the state of the chart that becomes active.
    int ActivePeriod() const override { return activePeriod; }
    bool CrossHairs() const override { return cross; }
    // Only records each request, so a test can check that reflecting the chart's state in the
    // toolbar sent no gesture back to the chart.
    void SetCrossHairs(bool on) override { crossCalls.push_back(on); }
    // Starts at 30, the same period as the M30 action the window starts with checked.
    int activePeriod = 30;
    bool cross = false;
    std::vector<bool> crossCalls;
};

class ExplorerTest : public ::testing::Test
{
protected:
    // Runs before each test, so every window sees the same three products; the trailing 0 on
    // GBPUSD marks it inactive.
    void SetUp() override
    {
        // The second argument (5 here, 2 for XAUUSD) matches the decimals later seen in the
        // side-button captions, e.g. 1.08500 and 2030.00.
        data.AddProduct("EURUSD", 5, 1.08500, 1.08520);
        data.AddProduct("XAUUSD", 2, 2030.00, 2030.50);
        data.AddProduct("GBPUSD", 5, 1.27000, 1.27030, 0); // inactive
    }
    std::unique_ptr<TfrmExplorer> Make()
    {
        // Runs when the window builds its chart panel: it keeps the setup the window passed and a
        // raw pointer to the new chart.
        auto factory = [this](QWidget *parent, const TChartPanelSetup &setup) {
            setupSeen = setup;
            // The chart is parented to a widget of the window, so this pointer is only valid while
            // that window lives and is replaced on every Make().
            chart = new RecordingChart(parent);
            return chart;
        };
        // The window is given *data.dm, so it must be destroyed before the fixture's data module.
        return std::make_unique<TfrmExplorer>(*data.dm, factory);
    }
    // Adds an open position of one lot (Amount 100000). With side 1 and open 1.08520, a bid of
    // 1.09520 gives 0.01 × 100000 = 1000 floating profit, the figure the position tests expect.
    void AddPosition(const std::string &id, const std::string &symbol, int side, double open)
    {
        TCustBillItem *b = data.dm->Bills->AddNew();
        b->BillId = id;
        b->CustId = "DEMO1";
        b->Symbol = symbol;
        b->itype = side;
        b->Amount = 100000;
        b->Qty = 1;
        b->OpenPrice = open;
        b->dUnit = 0.0001;
        b->usedMrg = 1000;
        b->State = 1;
        b->stype = "MO";
        // Called last, after every field has been filled in.
        data.dm->Bills->Modified();
    }

    OfflineDM data;
    // Null until Make() runs the chart factory.
    RecordingChart *chart = nullptr;
    TChartPanelSetup setupSeen;
};

// The six actions that follow the trading permission; actTradePend_New also depends on the
// DisablePendBill parameter.
const char *const kTradeActions[] = {"actTrade_New",  "actTradePend_New", "actTrade_Close",
                                     "actTrade_Sell", "actTrade_Buy",     "actTrade_StopLimitDel"};

TEST_F(ExplorerTest, TradingPermissionAndDisablePendBill)
{
    // canTrade 1 with DisablePendBill "0" enables everything, "1" disables only the pending-order
    // action, and canTrade 0 disables every trade action whatever the parameter says.
    struct Case
    {
        int canTrade;
        const char *disablePend;
        bool trade, pend;
    } cases[] = {{1, "0", true, true}, {1, "1", true, false}, {0, "0", false, false}};
    for (const Case &k : cases) {
        data.dm->Customer->bCanTrade = k.canTrade;
        data.SetParam("DisablePendBill", k.disablePend);
        // A new window is built for each case, after the customer flag and the parameter have been
        // set.
        auto w = Make();
        for (const char *name : kTradeActions) {
            const bool expected = std::string(name) == "actTradePend_New" ? k.pend : k.trade;
            EXPECT_EQ(w->Action(name)->isEnabled(), expected) << name << " canTrade " << k.canTrade;
        }
        EXPECT_EQ(w->SellButton()->isEnabled(), k.trade);
        // The permission also reaches the chart through the setup passed to the factory.
        EXPECT_EQ(setupSeen.TradeAllowed, k.trade);
    }
}

TEST_F(ExplorerTest, NoTradeGestureOpensADialogWithoutPermission)
{
    // With bCanTrade 0 every trade path is tried below: F9, OpenNewOrder, the chart's
    // TradeRequest, the quote grid's OnSymbolTrade, and closing and modifying the selected bill.
    data.dm->Customer->bCanTrade = 0;
    auto w = Make();
    w->show();
    // Set by the probe if any modal widget appears; the test expects none of the gestures to open
    // one.
    bool dialogSeen = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            dialogSeen = true;
            m->close();
        }
    });
    probe.start(20);
    w->SelectedSymbol = "EURUSD";
    QTest::keyClick(w.get(), Qt::Key_F9);
    w->OpenNewOrder("EURUSD", TTradeSide::Buy);
    emit w->ChartPanel()->TradeRequest("EURUSD", TTradeSide::Buy);
    emit w->RateGrid()->OnSymbolTrade("EURUSD", TTradeSide::Buy);
    w->CloseSelectedBill();
    w->ModifySelectedBill();
    // 100 ms gives the 20 ms probe several chances to see a dialog that opens late.
    QTest::qWait(100);
    EXPECT_FALSE(dialogSeen);
}

// The order keys act on the symbol highlighted in the quote view the trader sees: a title click
// on the tiles, a switch back to the list and a click on the still-highlighted row open the
// order for that row, not for the tile clicked before.
TEST_F(ExplorerTest, F9OrdersTheSymbolHighlightedInTheVisibleView)
{
    data.AddProduct("AUDUSD", 5, 0.66000, 0.66020);
    data.AddProduct("USDJPY", 3, 151.200, 151.220);
    auto w = Make();
    w->resize(1200, 800);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    std::string opened;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // Records the symbol of the new-order dialog and rejects it, so each F9 press returns
        // control to the test.
        if (auto *d = qobject_cast<TfrmOrderNewDlgEx *>(QApplication::activeModalWidget())) {
            opened = d->Symbol();
            d->reject();
        }
    });
    probe.start(20);
    auto *kind = w->findChild<QComboBox *>(QStringLiteral("cmbProListType"));
    ASSERT_NE(kind, nullptr);
    TKvRateGrid *grid = w->RateGrid();
    auto clickRow = [&](const char *symbol) {
        // Clicks the centre of column 1 of the symbol's row, making that row current in the list.
        const QRect r = grid->visualRect(grid->model()->index(grid->FindRow(symbol), 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    };
    auto pressF9 = [&] {
        opened.clear();
        // After a dialog closes, the main window may no longer be active; F9 is only sent once it
        // is active again.
        QApplication::setActiveWindow(w.get()); // back from the last dialog
        (void)QTest::qWaitForWindowActive(w.get(), 2000);
        QTest::keyClick(w.get(), Qt::Key_F9);
        // pressF9 clears opened first, so a missing dialog yields an empty string and fails the
        // comparison instead of repeating the last symbol.
        EXPECT_TRUE(WaitFor([&] { return !opened.empty(); }, 3000));
        return opened;
    };
    clickRow("AUDUSD");
    EXPECT_EQ(pressF9(), "AUDUSD");
    // Index 1 of cmbProListType shows the tiles, index 0 the list, as the later calls show.
    kind->setCurrentIndex(1);
    TKvRatePanel *tiles = w->RatePanel();
    // QPoint(60, 10) is near the top of the tile, the title click the comment above describes.
    QTest::mouseClick(tiles->Tile(tiles->FindTile("USDJPY")), Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_EQ(pressF9(), "USDJPY");
    kind->setCurrentIndex(0);
    // The list now highlights what the tiles chose.
    EXPECT_EQ(grid->currentIndex().row(), grid->FindRow("USDJPY"));
    EXPECT_EQ(pressF9(), "USDJPY");
    clickRow("AUDUSD");
    EXPECT_EQ(pressF9(), "AUDUSD");
    // A click on the row that is already current must still make it the order's symbol.
    clickRow("AUDUSD"); // the current row once more
    EXPECT_EQ(pressF9(), "AUDUSD");
}

TEST_F(ExplorerTest, TitleFollowsAccountKindAndCustomerUpdates)
{
    auto w = Make();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("奥凡特交易终端 (模拟账户) DEMO1(张三)"));
    // itype 1 switches the account kind shown in the title; the emitted OnCustomerChange is what
    // makes the window rebuild the title.
    data.dm->Customer->itype = 1;
    data.dm->Customer->FirstName = GbkLit("李四");
    emit data.dm->Trading->OnCustomerChange();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("奥凡特交易终端 (真实账户) DEMO1(李四)"));
}

TEST_F(ExplorerTest, LayoutCaptionsMenusAndShortcuts)
{
    auto w = Make();
    w->resize(1280, 800);
    w->show();
    QStringList menus;
    for (QAction *a : w->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus,
              (QStringList{"文件", "在线交易", "资金管理", "账户报表", "交易工具", "关于平台"}));
    // Four toolbars are expected among the window's children.
    EXPECT_EQ(w->findChildren<QToolBar *>().size(), 4);
    QStringList tabs;
    for (int i = 0; i < w->BottomTabs()->count(); ++i)
        tabs << w->BottomTabs()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"持仓订单", "委托订单", "交易记录", "市场新闻", "账户信息"}));
    EXPECT_EQ(w->BottomTabs()->tabPosition(), QTabWidget::South);
    EXPECT_EQ(w->Action("actTrade_New")->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(w->Action("actChart_Zoomin")->shortcut(), QKeySequence(Qt::Key_Up));
    EXPECT_TRUE(w->Action("actChart_period_M30")->isChecked());
    EXPECT_TRUE(w->Action("actChart_StockBar")->isChecked());
    EXPECT_EQ(w->Action("actChart_FibonacciRetracements")->data().toInt(), 11);
    // Hidden when there is no custody page.
    EXPECT_FALSE(w->findChild<QAction *>("miPay2")->isVisible()); // no custody page
    EXPECT_EQ(w->SellButton()->width(), 88);
    EXPECT_EQ(w->HistFromTime()->time(), QTime(0, 0, 0));
    EXPECT_EQ(w->HistToTime()->time(), QTime(23, 59, 59));
    EXPECT_EQ(w->HistToDate()->date(), QDate::currentDate());
    // The quote panel starts 400 pixels wide; the list kind moves it to 220 and back to 350.
    EXPECT_EQ(w->QuoteSplitter()->sizes().value(0), 400);
    w->ListKindBox()->setCurrentIndex(1);
    EXPECT_EQ(w->QuoteSplitter()->sizes().value(0), 220);
    w->ListKindBox()->setCurrentIndex(0);
    EXPECT_EQ(w->QuoteSplitter()->sizes().value(0), 350);
    // Ctrl+5 picks H1 for the active chart from the keyboard.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // The key goes to whichever widget has the focus, or to the window itself if none has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_5,
                    Qt::ControlModifier);
    // Ctrl+5 maps to 60 minutes and checks the H1 action.
    EXPECT_EQ(chart->period, 60);
    EXPECT_TRUE(w->Action("actChart_period_H1")->isChecked());
    // Up moves the quote grid's row; it zooms the chart only when the chart has the focus.
    w->RateGrid()->setFocus();
    // Row 1 is made current first, so Up has a row above it to move to.
    w->RateGrid()->setCurrentIndex(
        w->RateGrid()->model()->index(1, int(TKvRateGrid::Column::Name)));
    QTest::keyClick(w->RateGrid(), Qt::Key_Up);
    EXPECT_EQ(w->RateGrid()->currentIndex().row(), 0);
    EXPECT_EQ(chart->zooms, 0);
    // The panel is given StrongFocus so that setFocus actually moves the keyboard focus to it.
    w->ChartPanel()->setFocusPolicy(Qt::StrongFocus);
    w->ChartPanel()->setFocus();
    QTest::keyClick(w->ChartPanel(), Qt::Key_Up);
    EXPECT_EQ(chart->zooms, 1);
}

TEST_F(ExplorerTest, IdleFinishRegistersAfterModelObserversAndSetsSideCaptions)
{
    auto w = Make();
    // Nothing listens before the idle timer; the announcer is the container's only observer.
    EXPECT_EQ(data.dm->TickAnnouncer->ListenerCount(), 0);
    EXPECT_EQ(data.dm->TickContainer->ObserverCount(), 1);
    ASSERT_TRUE(WaitFor([&] { return w->StartupDone(); }, 5000)); // the 2000 ms idle timer
    // The container's observer count goes from 1 to 4 once startup finishes.
    EXPECT_EQ(data.dm->TickContainer->ObserverCount(), 4);        // the lists, then the announcer
    // The quote grid, the tiles, the chart panel and the window's own share.
    EXPECT_EQ(data.dm->TickAnnouncer->ListenerCount(), 4);
    // After startup the chart opens on EURUSD, and the side buttons show its seeded bid and ask.
    EXPECT_EQ(chart->ActiveSymbol(), "EURUSD");
    EXPECT_EQ(w->SellButton()->text(), QStringLiteral("卖出 1.08500"));
    EXPECT_EQ(w->BuyButton()->text(), QStringLiteral("买入 1.08520"));
    EXPECT_FALSE(w->Action("actTrade_CloseAll")->isVisible());
}

TEST_F(ExplorerTest, TicksReachQuoteGridChartAndSideButtons)
{
    auto w = Make();
    // Called directly, so the test does not wait for the idle timer.
    w->FinishStartup();
    data.Tick("EURUSD", 1.08600, 1.08630);
    data.Tick("XAUUSD", 2040.00, 2040.50); // not the active chart: buttons keep EURUSD
    // Both ticks reach the chart even though only EURUSD is its active symbol.
    EXPECT_EQ(chart->ticks, 2);
    // The product list took the tick before the window's handler.
    EXPECT_DOUBLE_EQ(data.dm->Products->At(0)->Bid, 1.08600);
    const int row = w->RateGrid()->FindRow("EURUSD");
    ASSERT_GE(row, 0);
    EXPECT_EQ(w->RateGrid()->GetCell(int(TKvRateGrid::Column::Bid), row),
              QStringLiteral("1.08600"));
    // Waited for, since the button caption may update after the tick handler returns.
    EXPECT_TRUE(WaitFor([&] { return w->SellButton()->text() == QStringLiteral("卖出 1.08600"); }));
    EXPECT_EQ(w->BuyButton()->text(), QStringLiteral("买入 1.08630"));
    // The active chart's symbol is compared without regard to case.
    w->ChartPanel()->OpenChart("Gold", "xauusd", 30, 2, "XAUUSD");
    data.Tick("XAUUSD", 2041.25, 2041.75);
    w->FlushViews();
    EXPECT_EQ(w->SellButton()->text(), QStringLiteral("卖出 2041.25"));
}

TEST_F(ExplorerTest, PositionTicksRecomputeAccountAndSummaryLine)
{
    AddPosition("B1", "EURUSD", 1, 1.08520);
    // Recompute runs before the window is built, so the window starts from a summed account.
    data.dm->Customer->Recompute(false);
    auto w = Make();
    w->show();
    w->FinishStartup();
    data.Tick("EURUSD", 1.09520, 1.09540); // +100 pips on 1 lot
    w->FlushViews();
    // 1.09520 − 1.08520 = 0.01, × 100000 = 1000.
    EXPECT_NEAR(data.dm->Customer->MTMpl, 1000, 1e-6);
    const QString line = w->CustInfoLabel()->text();
    EXPECT_TRUE(line.contains(QStringLiteral("浮动盈亏 <B>1,000.00</B>"))) << line.toStdString();
    // The label shows exactly the HTML the window builds for the account summary.
    EXPECT_EQ(line, w->AccountSummaryHtml());
    const int col = int(TKvOrderGridS::Column::ClosePrice);
    EXPECT_EQ(w->OrderGrid()->GetCell(col, 0), QStringLiteral("1.09520"));
    // A large loss pushes the risk rate below 90 %: the line turns red.
    data.Tick("EURUSD", 0.99000, 0.99020);
    w->FlushViews();
    EXPECT_TRUE(w->CustInfoLabel()->text().startsWith(QStringLiteral("<font color=\"#FF0000\">")))
        << data.dm->Customer->RiskRatio();
}

// A burst of ticks handled in one go: the account is summed after the burst, with the
// last price, without anyone flushing the views.
TEST_F(ExplorerTest, ATickBurstLeavesTheAccountAtTheLastPrice)
{
    AddPosition("B1", "EURUSD", 1, 1.08520);
    data.dm->Customer->Recompute(false);
    auto w = Make();
    w->show();
    w->FinishStartup();
    // 1000 ticks cycle through 50 bids from 1.08000 to 1.08049; only the final tick at 1.09520 may
    // decide the result.
    for (int i = 0; i < 1000; ++i)
        data.Tick("EURUSD", 1.08000 + 0.00001 * (i % 50), 1.08020 + 0.00001 * (i % 50));
    data.Tick("EURUSD", 1.09520, 1.09540); // +100 pips on 1 lot
    // Polled rather than flushed: the account must be summed once the burst has been handled.
    EXPECT_TRUE(WaitFor([&] { return std::abs(data.dm->Customer->MTMpl - 1000) < 1e-6; }))
        << data.dm->Customer->MTMpl;
    EXPECT_TRUE(WaitFor([&] {
        return w->CustInfoLabel()->text().contains(QStringLiteral("浮动盈亏 <B>1,000.00</B>"));
    })) << w->CustInfoLabel()->text().toStdString();
}

// A proxy password that no keyring keeps is lost at the next start: the status line says so.
TEST_F(ExplorerTest, AProxyPasswordKeptForThisRunOnlyIsSaidInTheStatusLine)
{
    TClientConfig &cfg = *data.dm->Config;
    // The test store keeps secrets in memory only, so a saved proxy password cannot outlive the
    // run.
    ASSERT_FALSE(cfg.Secrets().Persistent()); // the tests' store lives in memory
    auto quiet = Make();
    // With no proxy password set, the notice stays hidden.
    EXPECT_TRUE(quiet->NoticeLabel()->isHidden());
    // The first window is destroyed before the password is saved, so only the second window sees
    // it.
    quiet.reset();
    cfg.ProxyPassword = "pr0xy";
    ASSERT_TRUE(cfg.Save());
    auto w = Make();
    w->show();
    EXPECT_TRUE(w->NoticeLabel()->isVisible());
    EXPECT_TRUE(w->NoticeLabel()->text().contains(QStringLiteral("代理密码")))
        << w->NoticeLabel()->text().toStdString();
}

TEST_F(ExplorerTest, ChartBarHintAndChartActionRules)
{
    auto w = Make();
    w->FinishStartup();
    // The arguments are open, high, low, close and a bar time; the open of 1.1 is shown with five
    // decimals.
    emit w->ChartPanel()->BarHint(1.1, 1.2, 1.0, 1.15, 1709647620);
    EXPECT_TRUE(w->ChartHintLabel()->text().startsWith(QStringLiteral("开:<b>1.10000</B>")));
    // The chart action refuses "USDX"; gestures on unknown products open nothing.
    data.AddProduct("USDX", 3, 104.1, 104.2);
    w->RateGrid()->Rebuild();
    w->OpenChart("NOSUCH");
    // An unknown symbol leaves the active chart unchanged.
    EXPECT_EQ(chart->ActiveSymbol(), "EURUSD");
    // Lower-case input still opens the XAUUSD chart.
    w->OpenChart("xauusd");
    EXPECT_EQ(chart->ActiveSymbol(), "XAUUSD");
}

TEST_F(ExplorerTest, ToolBarHintAndSideButtonsFollowTheActiveChart)
{
    auto w = Make();
    w->FinishStartup();
    // State left by another tab: M5 pressed there, its crosshair on, its bar in the hint.
    w->Action("actChart_period_M5")->trigger();
    w->Action("actChart_CrossHairs")->setChecked(true);
    emit w->ChartPanel()->BarHint(1.1, 1.2, 1.0, 1.15, 1709647620);
    ASSERT_FALSE(w->ChartHintLabel()->text().isEmpty());
    // Cleared so the checks below only see calls made by the chart switch.
    chart->crossCalls.clear();

    // The gold chart becomes active (M30, no crosshair) before any gold tick arrived.
    chart->activePeriod = 30;
    chart->cross = false;
    // Switching charts must take the period and crosshair from the chart, clear the hint, and show
    // gold's seeded prices on the buttons, since no gold tick has arrived.
    w->ChartPanel()->OpenChart("Gold", "XAUUSD", 30, 2, "XAUUSD");
    EXPECT_TRUE(w->Action("actChart_period_M30")->isChecked());
    EXPECT_FALSE(w->Action("actChart_period_M5")->isChecked());
    EXPECT_FALSE(w->Action("actChart_CrossHairs")->isChecked());
    EXPECT_TRUE(chart->crossCalls.empty()) << "showing the state sends no gesture back";
    EXPECT_TRUE(w->ChartHintLabel()->text().isEmpty());
    EXPECT_EQ(w->SellButton()->text(), QStringLiteral("卖出 2030.00"));
    EXPECT_EQ(w->BuyButton()->text(), QStringLiteral("买入 2030.50"));

    // The chart switched its crosshair on by itself (a double click).
    chart->cross = true;
    // The crosshair action follows the chart's own state without calling SetCrossHairs.
    emit w->ChartPanel()->ActiveChartChanged();
    EXPECT_TRUE(w->Action("actChart_CrossHairs")->isChecked());
    EXPECT_TRUE(chart->crossCalls.empty());
}

TEST_F(ExplorerTest, CloseAsksAndNoKeepsTheWindowOpen)
{
    auto w = Make();
    w->show();
    // First answers No, then Yes; after No the window must stay visible.
    for (bool yes : {false, true}) {
        QString question;
        // The single shot fires inside the modal loop that close() starts; it reads the question
        // and clicks the chosen button.
        QTimer::singleShot(50, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // A failed ASSERT here only returns from the lambda, and the box is then left open.
            ASSERT_NE(box, nullptr);
            question = box->text();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        w->close();
        EXPECT_TRUE(question.startsWith(QStringLiteral("你确定退出 "))) << question.toStdString();
        EXPECT_TRUE(question.endsWith(QStringLiteral(" ?")));
        EXPECT_EQ(w->isVisible(), !yes);
    }
}

TEST_F(ExplorerTest, CloseAndModifyPickTheSelectedOrFirstBill)
{
    AddPosition("B1", "EURUSD", 1, 1.08520);
    auto w = Make();
    w->show();
    // Each case: the selected bill id, whether "平仓" and "修改或删除订单" open a dialog.
    struct Case
    {
        const char *selected;
        bool opens;
    } cases[] = {{"", true}, {"B1", true}, {"GONE", false}};
    for (const Case &k : cases) {
        for (bool modify : {false, true}) {
            w->SelectedBillId = QString::fromLatin1(k.selected);
            bool opened = false;
            QTimer probe;
            QObject::connect(&probe, &QTimer::timeout, [&] {
                if (QWidget *m = QApplication::activeModalWidget()) {
                    opened = true;
                    m->close();
                }
            });
            probe.start(20);
            if (modify)
                w->ModifySelectedBill();
            else
                w->CloseSelectedBill();
            // 60 ms gives the 20 ms probe time to see a dialog.
            QTest::qWait(60);
            EXPECT_EQ(opened, k.opens) << "selected '" << k.selected << "' modify " << modify;
        }
    }
}

TEST_F(ExplorerTest, BroadcastShowsTheNewestMessageInOneReusedWindow)
{
    auto w = Make();
    w->show();
    TfrmBroadcastDlg *dlg = w->BroadcastDlg();
    ASSERT_NE(dlg, nullptr);
    // With no mails, the signal must not show the dialog.
    emit data.dm->Trading->OnMailsChange(); // empty list: nothing
    EXPECT_FALSE(dlg->isVisible());
    for (const char *subject : {"第一条", "第二条"}) {
        TMailItem *m = data.dm->Mails->AddNew();
        m->subject = GbkLit(subject);
        m->content = GbkLit("内容");
        emit data.dm->Trading->OnMailsChange();
    }
    // Two messages reuse one dialog, which shows the newer subject.
    EXPECT_EQ(w->findChildren<TfrmBroadcastDlg *>().size(), 1);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->isModal()); // never blocks the quotes
    EXPECT_EQ(dlg->SubjectEdit()->text(), QStringLiteral("第二条"));
    dlg->close();
    // Reopened through the menu, the dialog shows Index 1, the position of the second message
    // added.
    w->Action(QStringLiteral("actSysMessages"))->trigger();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->Index(), 1);
}

TEST_F(ExplorerTest, AccountMenusOpenTheirWindows)
{
    auto w = Make();
    w->show();
    struct Case
    {
        const char *action;
        const char *window;
    } cases[] = {
        {"actAccountPwd", "orv::TfrmAccountPwd"},
        {"actAccountInfo", "orv::TfrmAccountDlgX"},
        {"actAccountRpt3", "orv::TfrmAccountDV"},
        {"actSysAbout", "orv::TfrmAbout"},
    };
    for (const Case &c : cases) {
        QString seen;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (QWidget *m = QApplication::activeModalWidget()) {
                // Only the first modal's class name is kept, so a dialog opened later cannot
                // overwrite the one the action opened.
                if (seen.isEmpty())
                    seen = QString::fromLatin1(m->metaObject()->className());
                m->close();
            }
        });
        probe.start(20);
        w->Action(QString::fromLatin1(c.action))->trigger();
        EXPECT_EQ(seen, QString::fromLatin1(c.window)) << c.action;
    }
}

TEST_F(ExplorerTest, DestroyedWindowLeavesNoListenerBehind)
{
    {
        auto w = Make();
        w->FinishStartup();
        // Four listeners while the window lives, none after it is destroyed.
        EXPECT_EQ(data.dm->TickAnnouncer->ListenerCount(), 4);
    }
    EXPECT_EQ(data.dm->TickAnnouncer->ListenerCount(), 0);
    // The tick and every signal below must not reach the destroyed window; the test passes if none
    // of them crashes.
    data.Tick("EURUSD", 1.1, 1.2); // no window left to reach
    TClientTrading &t = *data.dm->Trading;
    emit t.OnCustomerChange();
    emit t.OnProductsChange();
    emit t.OnBillsChange();
    emit t.OnPendBillsChange();
    emit t.OnHistoryChange();
    emit t.OnMailsChange();
    emit t.OnSessionRestored(false, "gone");
}

// What happened behind the trader's back is said in the status line, in the table's language:
// a language file that did not load whole, and the session restored (or not) after a drop.
TEST_F(ExplorerTest, StatusLineNoticesForDamagedLanguageFileAndRestoredSession)
{
    // A small English table holding only the SessionRestored entry is written to disk first.
    const std::string lng = data.dir.filePath("English.lng").toStdString();
    {
        TSYSResources english;
        english.Clear();
        english.SetRes("", "SessionRestored", true, "Session restored, account reloaded");
        english.FileName = lng;
        ASSERT_TRUE(english.SaveToFile());
    }
    {
        auto w = Make();
        // An intact language file leaves the notice empty.
        EXPECT_TRUE(w->NoticeLabel()->text().isEmpty()) << w->NoticeLabel()->text().toStdString();
    }
    // Three bytes are appended after the saved data, so the file no longer loads whole.
    std::ofstream(lng, std::ios::binary | std::ios::app) << std::string("\x05\x00\x00", 3);
    data.dm->Resources->FileName = lng;
    data.dm->Resources->LoadFromFile();
    auto w = Make();
    // The notice names the damaged file.
    EXPECT_TRUE(w->NoticeLabel()->text().startsWith(QString::fromUtf8("语言文件已损坏")))
        << w->NoticeLabel()->text().toStdString();
    EXPECT_TRUE(w->NoticeLabel()->text().contains(QStringLiteral("English.lng")));

    TClientTrading &t = *data.dm->Trading;
    // A successful restore appends the table's SessionRestored text after the damage notice.
    emit t.OnSessionRestored(true, "");
    EXPECT_TRUE(
        w->NoticeLabel()->text().endsWith(QStringLiteral("Session restored, account reloaded")))
        << w->NoticeLabel()->text().toStdString();
    // A failed restore ends the notice with the reason given in the signal.
    emit t.OnSessionRestored(false, GbkLit("密码错误"));
    EXPECT_TRUE(w->NoticeLabel()->text().endsWith(QString::fromUtf8("密码错误")))
        << w->NoticeLabel()->text().toStdString();
}

} // namespace
} // namespace orv
