// Opening a chart or switching its period connects to the chart server, and that wait runs the
// event loop: the user may close the tab, or the window may go, before it returns. Nothing may
// touch the freed chart afterwards (under AddressSanitizer each case was a use after free, and
// without it the terminal died with SIGSEGV).

#include "chart/frame/chartpanelfactory.h"
#include "chart/frame/tfrmstockchart.h"
#include "chart/frame/tkvcharttabsheet.h"
#include "chart/frame/tkvchartxmng.h"
#include "net/ipclientbase.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace orv;

namespace {

class ChartWaits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Every chart connects through a SOCKS4 proxy that accepts and never answers: each
        // connect waits until something ends it.
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
        setup.TickCenterHost = "10.1.2.3";
        setup.TickCenterPort = 9;
        setup.Proxy.Type = FirewallSocks4;
        setup.Proxy.Host = "127.0.0.1";
        setup.Proxy.Port = silent.serverPort();
        setup.AppDir = dir.path().toStdString();
        panel.reset(static_cast<TKvChartXMng *>(CreateChartPanel(nullptr, setup)));
        panel->AddEmptyTab(); // two tabs: a new chart opens a third, which may be closed
    }

    // Runs `call` with `during` scheduled inside its wait; false when the call took as long
    // as the connect attempts (the wait was not ended by what happened inside it).
    bool EndsPromptly(const std::function<void()> &call, const std::function<void()> &during)
    {
        QTimer::singleShot(50, during);
        QElapsedTimer clock;
        clock.start();
        call();
        return clock.elapsed() < 4000;
    }

    void CloseTab(int index) { emit panel->Tabs()->tabCloseRequested(index); }

    QTemporaryDir dir;
    QTcpServer silent;
    TChartPanelSetup setup;
    std::unique_ptr<TKvChartXMng> panel;
};

TEST_F(ChartWaits, TabClosedWhileItsChartConnectsIsDeletedAfterTheWait)
{
    TKvChartXMng *mng = panel.get();
    QPointer<TKvChartTabSheet> opening;
    EXPECT_TRUE(EndsPromptly([&] { mng->OpenChart("Euro", "EURUSD", 30, 5, "DEURUSD"); },
                             [&] {
                                 ASSERT_EQ(mng->TabCount(), 3);
                                 opening = mng->Sheet(2);
                                 CloseTab(2);
                                 // Gone from the bar at once; the object lives until the wait
                                 // returns.
                                 EXPECT_EQ(mng->TabCount(), 2);
                                 EXPECT_TRUE(opening);
                             }));
    EXPECT_EQ(mng->TabCount(), 2);
    EXPECT_FALSE(opening) << "the closed tab was never deleted";
    for (int i = 0; i < mng->TabCount(); ++i)
        EXPECT_TRUE(mng->Sheet(i)->KeySymbol.empty());
}

TEST_F(ChartWaits, TabClosedWhileItsPeriodSwitchConnects)
{
    TKvChartXMng *mng = panel.get();
    // A chart whose first connect is given up, so that it has a symbol to switch.
    EXPECT_TRUE(EndsPromptly([&] { mng->OpenChart("Euro", "EURUSD", 30, 5, "DEURUSD"); },
                             [&] { mng->Sheet(2)->Frame()->Container().CancelRequest(); }));
    ASSERT_EQ(mng->TabCount(), 3);
    ASSERT_EQ(mng->Tabs()->currentIndex(), 2);
    QPointer<TKvChartTabSheet> sheet = mng->Sheet(2);
    EXPECT_TRUE(EndsPromptly([&] { mng->SetPeriod(60); }, [&] { CloseTab(2); }));
    EXPECT_EQ(mng->TabCount(), 2);
    EXPECT_FALSE(sheet);
}

TEST_F(ChartWaits, ManagerDestroyedWhileAChartConnects)
{
    TKvChartXMng *mng = panel.get();
    EXPECT_TRUE(EndsPromptly([&] { mng->OpenChart("Euro", "EURUSD", 30, 5, "DEURUSD"); },
                             [&] { panel.reset(); }));
    EXPECT_FALSE(panel);
}

} // namespace
