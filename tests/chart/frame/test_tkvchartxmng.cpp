/*
 * Tests the chart tab manager against a FakeChartServer on a loopback port. Each test gets its own
 * temporary app directory holding the sample catalogue as Chart.ind. The server holds 600 M30 bars
 * and 300 H1 bars, and the test gets a shown 900x500 panel. Tests open charts with OpenChart and
 * wait for the frame's Loaded flag. They then drive period switches, tab closes, ticks and chart
 * events, and check what reaches the main window through QSignalSpy. Some tests change the setup
 * or the catalogue file and build a new panel; template files are written just before the chart is
 * opened.
 */
#include "app/sysresources.h"
#include "chart/control/chartfixture.h"
#include "chart/control/tgp.h"
#include "chart/data/chartindtemplate.h"
#include "chart/frame/chartpanelfactory.h"
#include "chart/frame/fakechartserver.h"
#include "chart/frame/tfrmstockchart.h"
#include "chart/frame/tkvcharttabsheet.h"
#include "chart/frame/tkvchartxmng.h"
#include "model/tickrecord.h"
#include "ui/kit/uikit.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

using namespace orv;
using orv::testing::FakeChartServer;

namespace {

class ChartTabs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Keyed by period in minutes. A period with no entry is answered with an empty bar list,
        // because the server's map lookup inserts one.
        server.BarsByPeriod[30] = orv::testing::RandomBars(600);
        server.BarsByPeriod[60] = orv::testing::RandomBars(300, 11);
        TIndicators cat = orv::testing::SampleCatalogue();
        ASSERT_TRUE(cat.SaveToFile(dir.filePath("Chart.ind").toStdString()));
        setup.TickCenterHost = "127.0.0.1";
        setup.TickCenterPort = server.Port();
        setup.AppDir = dir.path().toStdString();
        // CreateChartPanel returns the base type, and the cast assumes the factory builds a
        // TKvChartXMng.
        panel.reset(static_cast<TKvChartXMng *>(CreateChartPanel(nullptr, setup)));
        panel->resize(900, 500);
        panel->show();
    }

    // A tab without a right-side close button counts as not closable.
    bool CloseVisible(int tab) const
    {
        QWidget *b = panel->Tabs()->tabBar()->tabButton(tab, QTabBar::RightSide);
        return b && b->isVisibleTo(panel.get());
    }

    // Builds the display name "Name X" and the key "DX" from the symbol, with five digits. A tab's
    // text joins the name and the period, for example "Name EURUSD,M30".
    void Open(const char *symbol, int period)
    {
        panel->OpenChart(std::string("Name ") + symbol, symbol, period, 5,
                         std::string("D") + symbol);
    }

    TfrmStockChart *WaitLoaded(TfrmStockChart *frame)
    {
        // EXPECT rather than ASSERT, so that a helper returning a value can still record the
        // failure, and the caller carries on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame->Loaded; }, 5000));
        return frame;
    }

    QTemporaryDir dir;
    FakeChartServer server;
    TChartPanelSetup setup;
    std::unique_ptr<TKvChartXMng> panel;
};

} // namespace

TEST_F(ChartTabs, FirstChartFillsTheStartTabAndLoadsItsHistoryWithTheTemplate)
{
    ASSERT_EQ(panel->TabCount(), 1);
    // The single start tab has no close button until a second tab exists.
    EXPECT_FALSE(CloseVisible(0));
    Open("EURUSD", 30);
    // The first chart fills the start tab instead of opening a second tab.
    ASSERT_EQ(panel->TabCount(), 1);
    TfrmStockChart *frame = WaitLoaded(panel->ActiveFrame());
    EXPECT_EQ(panel->Tabs()->tabText(0), QString("Name EURUSD,M30"));
    EXPECT_EQ(server.LastPeriod(), 30);
    EXPECT_EQ(frame->Chart->BarCount(), 600);
    // No template file was written, yet MA is applied and its series exists. The five digits also
    // give the price format "%7.5f".
    EXPECT_EQ(frame->Chart->AppliedIndicators(), std::vector<std::string>{"MA"});
    EXPECT_NE(frame->Chart->Engine(0).FindSeries("ma1"), nullptr);
    EXPECT_EQ(frame->Chart->FormatStr, "%7.5f");
    EXPECT_EQ(panel->ActiveSymbol(), "EURUSD");
    EXPECT_EQ(panel->ActiveDigits(), 5);
}

TEST_F(ChartTabs, SameSymbolAndPeriodActivatesOtherPeriodOpensAndFiveIsTheLimit)
{
    Open("EURUSD", 30);
    Open("GBPUSD", 30);
    ASSERT_EQ(panel->TabCount(), 2);
    EXPECT_TRUE(CloseVisible(0));
    EXPECT_TRUE(CloseVisible(1));
    // Symbols match without regard to case, so "eurusd" at M30 activates tab 0. The same symbol at
    // another period opens a new tab.
    Open("eurusd", 30);
    EXPECT_EQ(panel->TabCount(), 2);
    EXPECT_EQ(panel->Tabs()->currentIndex(), 0);
    Open("EURUSD", 60);
    Open("USDJPY", 30);
    Open("XAUUSD", 30);
    ASSERT_EQ(panel->TabCount(), 5);
    EXPECT_TRUE(panel->ActiveFrame()->Chart->Notice().isEmpty());
    // The sixth chart is refused. The active tab stays on the last one opened, and that chart
    // shows the limit message.
    Open("AUDUSD", 30); // a sixth: refused, and the chart says why
    EXPECT_EQ(panel->TabCount(), 5);
    EXPECT_EQ(panel->Tabs()->currentIndex(), 4);
    EXPECT_EQ(panel->ActiveFrame()->Chart->Notice(),
              QStringLiteral("最多同时打开 5 个图表，请先关闭一个"));
    Open("GBPUSD", 30); // an open chart is still shown: that is no sixth chart
    EXPECT_EQ(panel->TabCount(), 5);
    EXPECT_EQ(panel->Tabs()->currentIndex(), 1);

    // Closing back to one tab hides the close button again.
    for (int i = 0; i < 4; ++i)
        emit panel->Tabs()->tabCloseRequested(0);
    EXPECT_EQ(panel->TabCount(), 1);
    EXPECT_FALSE(CloseVisible(0));
    emit panel->Tabs()->tabCloseRequested(0); // never the last one
    EXPECT_EQ(panel->TabCount(), 1);
}

TEST_F(ChartTabs, PeriodSwitchReloadsKeepsIndicatorsDropsDrawingsAndKeepsTheKey)
{
    Open("EURUSD", 30);
    TfrmStockChart *frame = WaitLoaded(panel->ActiveFrame());
    // Adds one drawing and a sub-window indicator, so the switch can show that drawings are
    // dropped and indicators kept.
    frame->Chart->Engine(0).Lines.push_back(XXLine{});
    frame->AddIndicator("MACD", true);
    const int requests = server.Requests();

    // Switching to the period already shown sends no request. The 50 ms wait gives a stray request
    // time to arrive.
    panel->SetPeriod(30); // already shown: no request
    QTest::qWait(50);
    EXPECT_EQ(server.Requests(), requests);

    panel->SetPeriod(60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Chart->BarCount() == 300; }, 5000));
    EXPECT_EQ(server.LastPeriod(), 60);
    EXPECT_EQ(panel->Tabs()->tabText(0), QString("Name EURUSD,H1"));
    EXPECT_TRUE(frame->Chart->Engine(0).Lines.empty());
    EXPECT_EQ(frame->Chart->AppliedIndicators(), (std::vector<std::string>{"MA", "MACD"}));
    // MA plus MACD gives two windows.
    EXPECT_EQ(frame->Chart->TechWindows(), 2);

    // The tab is still found by the period it was opened with.
    Open("GBPUSD", 30);
    // The tab now shows H1, but it is still found by the M30 it was opened with, so no third tab
    // opens.
    Open("EURUSD", 30);
    EXPECT_EQ(panel->TabCount(), 2);
    EXPECT_EQ(panel->Tabs()->currentIndex(), 0);
}

TEST_F(ChartTabs, PeriodSwitchKeepsLabelAndBarsTogetherAndSaysWhenNoHistoryCame)
{
    Open("EURUSD", 30);
    TfrmStockChart *frame = WaitLoaded(panel->ActiveFrame());
    EXPECT_TRUE(frame->HistoryStatus().isEmpty());
    // With a 200 ms limit and a server that never answers, the no-answer message appears well
    // within the three-second wait below.
    frame->HistoryTimeoutMs = 200;
    server.Silent = true;
    panel->SetPeriod(240);
    // No M30 bars under the H4 label: the chart is empty and says it is reading.
    EXPECT_EQ(panel->Tabs()->tabText(0), QString("Name EURUSD,H4"));
    EXPECT_EQ(frame->Chart->BarCount(), 0);
    EXPECT_EQ(frame->Chart->Week, GbkLit("4小时"));
    EXPECT_EQ(frame->HistoryStatus(), QStringLiteral("正在读取历史数据..."));
    // Live ticks are not folded into bars of another period meanwhile.
    TTickRecord tick;
    tick.SetSymbol("EURUSD");
    tick.Bid = 1.31;
    // The tick is 60 s after the last M30 bar and falls while H4 is awaited. It must add no bar to
    // the chart or to its container.
    tick.Time = server.BarsByPeriod[30].back().time + 60;
    panel->DoTick(tick);
    EXPECT_EQ(frame->Chart->BarCount(), 0);
    EXPECT_EQ(frame->Container().Count(), 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return frame->HistoryStatus() == QStringLiteral("图表服务器没有应答，无法读取历史数据");
        },
        3000))
        << frame->HistoryStatus().toStdString();
    // A timed-out load leaves Loaded false.
    EXPECT_FALSE(frame->Loaded);

    // The next answer fills the chart and clears the line.
    server.Silent = false;
    panel->SetPeriod(60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Chart->BarCount() == 300; }, 5000));
    EXPECT_TRUE(frame->HistoryStatus().isEmpty());
    // A period the server has no bars for says so instead of showing a bare black chart.
    panel->SetPeriod(1440);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Loaded; }, 5000));
    EXPECT_EQ(frame->HistoryStatus(), QStringLiteral("图表服务器没有该周期的历史数据"));
}

TEST_F(ChartTabs, UnreachableChartServerIsShownInTheChart)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    setup.TickCenterPort = closed.serverPort();
    // The port was free a moment ago and nothing listens on it now, so every connect is refused.
    closed.close(); // nothing listens there now: every connect is refused
    panel.reset(static_cast<TKvChartXMng *>(CreateChartPanel(nullptr, setup)));
    panel->resize(900, 500);
    panel->show();
    Open("EURUSD", 30);
    TfrmStockChart *frame = panel->ActiveFrame();
    // This is checked right after Open, without waiting: the refusal has been reported by the time
    // OpenChart returns.
    EXPECT_EQ(frame->HistoryStatus(), QStringLiteral("无法连接图表服务器，无法读取历史数据"));
    EXPECT_EQ(frame->Chart->BarCount(), 0);
    EXPECT_EQ(panel->Tabs()->tabText(0), QString("Name EURUSD,M30"));
    // The text is painted in the chart's own area: the black chart is no longer all black.
    frame->Chart->Render();
    const QImage shot = frame->Chart->Offscreen();
    const QRect plot = frame->Chart->WindowRect(0);
    int lit = 0;
    // Samples every second pixel of the first window, leaving out its 60 rightmost columns. More
    // than 50 non-black samples show that the message was painted.
    for (int y = plot.top(); y < plot.bottom(); y += 2)
        for (int x = plot.left(); x < plot.right() - 60; x += 2)
            lit += shot.pixelColor(x, y) != QColor(Qt::black);
    EXPECT_GT(lit, 50);
}

TEST_F(ChartTabs, DamagedCatalogueKeepsWhatWasReadableAndEveryChartSaysSo)
{
    const std::string whole = orv::testing::SampleCatalogue().ToXml();
    // Skips the 13 characters of the first "</TIndicator>" and then 20 more. The file is cut off
    // 20 bytes into the second entry, so only the first entry can be read.
    const size_t cut = whole.find("</TIndicator>") + 13 + 20; // inside the second entry
    const struct
    {
        std::string text;
        int kept;
        const char *message;
    } cases[] = {
        {whole.substr(0, cut), 1, "指标库文件 Chart.ind 已损坏，只读入了 1 个指标"},
        {"\x89PNG\r\n garbage", 0, "指标库文件 Chart.ind 已损坏，无法读入指标"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        QFile file(dir.filePath("Chart.ind"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text.data(), qint64(c.text.size()));
        file.close();
        // A new panel reads the damaged file. The count and the message must come from that read,
        // not from an earlier panel.
        panel.reset(static_cast<TKvChartXMng *>(CreateChartPanel(nullptr, setup)));
        panel->resize(900, 500);
        panel->show();
        EXPECT_EQ(panel->Catalogue().Count(), c.kept);
        EXPECT_EQ(panel->CatalogueProblem(), QString::fromUtf8(c.message));
        Open("EURUSD", 30);
        // Every chart opened from this panel repeats the catalogue problem as its notice.
        EXPECT_EQ(panel->ActiveFrame()->Chart->Notice(), QString::fromUtf8(c.message));
        // The damaged file is left as it was.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Reading the damaged file must not rewrite or repair it.
        EXPECT_EQ(file.readAll().toStdString(), c.text);
        file.close();
    }
}

TEST_F(ChartTabs, TabChangeAndCrossHairTellTheMainWindowTheActiveChartsState)
{
    Open("EURUSD", 30);
    TfrmStockChart *first = WaitLoaded(panel->ActiveFrame());
    Open("GBPUSD", 60);
    TfrmStockChart *second = WaitLoaded(panel->ActiveFrame());
    EXPECT_EQ(panel->ActivePeriod(), 60);
    // Spies are attached after both charts are loaded, so they see only the signals caused by the
    // tab change.
    QSignalSpy changed(panel.get(), &TChartPanelBase::ActiveChartChanged);
    QSignalSpy hints(panel.get(), &TChartPanelBase::BarHint);

    panel->Tabs()->setCurrentIndex(0);
    EXPECT_EQ(panel->ActivePeriod(), 30);
    ASSERT_GE(changed.count(), 1);
    // The hint line gets the newly shown chart's newest bar at once, not the old chart's.
    ASSERT_EQ(hints.count(), 1);
    const TChartData &newest = server.BarsByPeriod[30].back();
    // BarHint carries the close at argument 3 and the bar time at argument 4. Right after the
    // change, they belong to the newest M30 bar of the chart now shown.
    EXPECT_DOUBLE_EQ(hints[0][3].toDouble(), newest.close);
    EXPECT_EQ(hints[0][4].toLongLong(), qint64(newest.time));

    // Switching the crosshair of the active chart, by any gesture, is reported; another
    // tab's chart is not the tool bar's business.
    changed.clear();
    EXPECT_FALSE(panel->CrossHairs());
    // Turning on the first chart's crosshair reports one change while that chart is active. The
    // second chart's crosshair, in a hidden tab, reports nothing.
    first->Chart->SetShowCursor(true);
    EXPECT_TRUE(panel->CrossHairs());
    EXPECT_EQ(changed.count(), 1);
    second->Chart->SetShowCursor(true);
    EXPECT_EQ(changed.count(), 1);
    panel->Tabs()->setCurrentIndex(1);
    first->Chart->SetShowCursor(false);
    // After tab 1 becomes active, CrossHairs follows the second chart, whose crosshair is still
    // on. Turning the first chart's off does not change it.
    EXPECT_TRUE(panel->CrossHairs());
}

TEST_F(ChartTabs, TemplateWithFiveSubWindowIndicatorsFillsFourWindows)
{
    // Of these six template names, the applied list ends up as MACD, MTM and OSC. The window count
    // is 4, as MA with MACD gives 2 elsewhere in this file.
    ASSERT_TRUE(SaveChartTemplate(dir.filePath("chartind.dat").toStdString(),
                                  {"MACD", "MTM", "OSC", "MACD", "XX", "BOLL"}));
    Open("EURUSD", 30);
    TfrmStockChart *frame = WaitLoaded(panel->ActiveFrame());
    EXPECT_EQ(frame->Chart->AppliedIndicators(), (std::vector<std::string>{"MACD", "MTM", "OSC"}));
    EXPECT_EQ(frame->Chart->TechWindows(), 4);
}

TEST_F(ChartTabs, LiveTicksGrowTheLastBarAndOpenNewOnes)
{
    Open("EURUSD", 30);
    TfrmStockChart *frame = WaitLoaded(panel->ActiveFrame());
    const TChartData last = server.BarsByPeriod[30].back();
    TTickRecord tick;
    tick.SetSymbol("EURUSD");
    tick.Bid = last.high + 0.01;
    tick.Ask = tick.Bid + 0.0002;
    // 60 s after the last bar's time, the tick folds into bar 599. That bar's high becomes the
    // bid, and the bar count stays 600.
    tick.Time = last.time + 60;
    panel->DoTick(tick);
    const Tbian *high = frame->Chart->Engine(0).FindSeries("high");
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(frame->Chart->BarCount(), 600);
    EXPECT_DOUBLE_EQ(high->At(599), tick.Bid);
    EXPECT_DOUBLE_EQ(frame->Chart->LastTick.Bid, tick.Bid);

    // 1805 s after the last bar is past its half-hour span, so bar 600 opens with the tick's bid
    // as its close.
    tick.Time = last.time + 1800 + 5; // the next half hour
    tick.Bid = last.close;
    panel->DoTick(tick);
    EXPECT_EQ(frame->Chart->BarCount(), 601);
    EXPECT_DOUBLE_EQ(frame->Chart->Engine(0).FindSeries("close")->At(600), last.close);

    TTickRecord other;
    other.SetSymbol("GBPUSD");
    other.Bid = 9;
    other.Time = tick.Time + 10;
    // A tick for a symbol no open chart shows changes nothing.
    panel->DoTick(other);
    EXPECT_EQ(frame->Chart->BarCount(), 601);
}

TEST_F(ChartTabs, TradeClicksAndBarHintsReachTheMainWindow)
{
    Open("EURUSD", 30);
    TfrmStockChart *frame = WaitLoaded(panel->ActiveFrame());
    QSignalSpy trades(panel.get(), &TChartPanelBase::TradeRequest);
    QSignalSpy hints(panel.get(), &TChartPanelBase::BarHint);
    // Trade clicks raised by the chart are forwarded as TradeRequest, with the symbol and the
    // side, in the order they were made.
    emit frame->Chart->OnTradeEvent(frame->Chart, "EURUSD", TTradeSide::Buy);
    emit frame->Chart->OnTradeEvent(frame->Chart, "EURUSD", TTradeSide::Sell);
    ASSERT_EQ(trades.count(), 2);
    EXPECT_EQ(trades[0][0].toString(), QString("EURUSD"));
    EXPECT_EQ(trades[0][1].value<TTradeSide>(), TTradeSide::Buy);
    EXPECT_EQ(trades[1][1].value<TTradeSide>(), TTradeSide::Sell);

    frame->Chart->SetShowCursor(true);
    frame->Chart->setFocus();
    // With the crosshair on, the Left key moves it from the newest bar, 599, to bar 598. The last
    // hint carries that bar's close and time.
    QTest::keyClick(frame->Chart, Qt::Key_Left);
    ASSERT_GT(hints.count(), 0);
    const TChartData &bar = server.BarsByPeriod[30][598];
    const QList<QVariant> hint = hints.last();
    EXPECT_DOUBLE_EQ(hint[3].toDouble(), bar.close);
    EXPECT_EQ(hint[4].toLongLong(), qint64(bar.time));
}

TEST_F(ChartTabs, ConfirmedIndicatorOptionsAreSavedAndRebuildEveryChart)
{
    Open("EURUSD", 30);
    TfrmStockChart *frame = WaitLoaded(panel->ActiveFrame());
    // The hook stands in for the dialog. The manager opens it non-editable, and returning true
    // means the changed catalogue is accepted.
    panel->RunIndicatorsCfg = [](TIndicators &cat, bool editable) {
        EXPECT_FALSE(editable);
        cat.Find("MA")->FindParameter("P1")->Value = "7";
        return true;
    };
    ASSERT_TRUE(panel->ShowIndicatorsCfg());
    TIndicators reread;
    // The accepted catalogue is saved to Chart.ind, and reading the file back shows the new P1.
    ASSERT_TRUE(reread.LoadFromFile(dir.filePath("Chart.ind").toStdString()));
    EXPECT_EQ(reread.Find("MA")->FindParameter("P1")->Value, "7");
    const Tbian *ma = frame->Chart->Engine(0).FindSeries("ma1");
    const Tbian *close = frame->Chart->Engine(0).FindSeries("close");
    ASSERT_TRUE(ma && close);
    double sum = 0;
    // With P1 = 7, ma1 at bar 599 must be the mean of the closes of bars 593 to 599, which is
    // seven values.
    for (int i = 593; i < 600; ++i)
        sum += close->At(i);
    EXPECT_NEAR(ma->At(599), sum / 7, 1e-9);

    // A declined dialog returns false.
    panel->RunIndicatorsCfg = [](TIndicators &, bool) { return false; };
    EXPECT_FALSE(panel->ShowIndicatorsCfg());
}

TEST_F(ChartTabs, TwoTabsWithMaAndMacdRenderTheActiveChart)
{
    ASSERT_TRUE(SaveChartTemplate(dir.filePath("chartind.dat").toStdString(), {"MA", "MACD"}));
    Open("GBPUSD", 30);
    Open("EURUSD", 30);
    TfrmStockChart *frame = WaitLoaded(panel->ActiveFrame());
    ASSERT_EQ(frame->Chart->TechWindows(), 2);
    // A chart loaded in a hidden tab keeps its pitch once shown.
    TfrmStockChart *hidden = panel->Sheet(0)->Frame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hidden->Loaded; }, 5000));
    panel->Tabs()->setCurrentIndex(0);
    QTest::qWait(20);
    EXPECT_EQ(hidden->Chart->Scale(), 7);
    EXPECT_EQ(hidden->Chart->Layout().Last().visible, (hidden->Chart->width() - 105) / 7);
    panel->Tabs()->setCurrentIndex(1);
    QTest::qWait(20);
    EXPECT_EQ(frame->Chart->Scale(), 7);
    const QImage shot = panel->grab().toImage();
    // The chart fills the page above the tab bar: its price window is drawn.
    const QRect page = panel->Tabs()->currentWidget()->geometry();
    EXPECT_GT(page.height(), 400);
    // The chart's offscreen image matches its widget size after the tab switch.
    EXPECT_EQ(frame->Chart->Offscreen().size(), frame->Chart->size());
    const QString shots = qEnvironmentVariable("ORV_CHART_SHOTS");
    if (!shots.isEmpty())
        shot.save(QDir(shots).filePath("chart-tabs.png"));
}

TEST_F(ChartTabs, RetranslateRereadsTheMenuTextsOfEveryChart)
{
    TSYSResources table;
    // Gives the two menu captions English texts, and the panel reads the table through setup.
    table.SetRes("", GbkLit("删除指标"), true, "Remove indicator");
    table.SetRes("", GbkLit("趋向类指标"), true, "Trend");
    setup.Resources = &table;
    panel.reset(static_cast<TKvChartXMng *>(CreateChartPanel(nullptr, setup)));
    // The table outlives the panel.
    struct Detach
    {
        std::unique_ptr<TKvChartXMng> &panel;
        ~Detach() { panel.reset(); }
    } detach{panel};
    panel->resize(900, 500);
    panel->show();
    Open("EURUSD", 30);
    Open("GBPUSD", 60);
    WaitLoaded(panel->ActiveFrame());

    // Lists the captions of the menu's non-separator entries. After "Trend-2" it adds the number
    // of entries in that submenu, so a rebuilt submenu can be compared with the old one.
    auto texts = [](TGP *chart) {
        QStringList out;
        for (QAction *a : chart->PopupMenu()->actions()) {
            if (!a->isSeparator())
                out << a->text();
            if (a->menu() && a->text() == "Trend-2")
                out << QString::number(a->menu()->actions().size());
        }
        return out;
    };
    TGP *first = panel->Sheet(0)->Frame()->Chart;
    ASSERT_EQ(texts(first).front(), "Remove indicator");
    // Counts the entries in the first translation's Trend submenu. -1 means the submenu was not
    // found, which the next assertion rejects.
    const int entries = [&] {
        for (QAction *a : first->PopupMenu()->actions())
            if (a->menu() && a->text() == "Trend")
                return int(a->menu()->actions().size());
        return -1;
    }();
    ASSERT_GT(entries, 0);

    table.SetRes("", GbkLit("删除指标"), true, "Remove indicator-2");
    table.SetRes("", GbkLit("趋向类指标"), true, "Trend-2");
    // Retranslate must reach both charts, including the one in the hidden tab, and must leave the
    // tab texts as they were.
    panel->Retranslate();
    for (int i = 0; i < 2; ++i) {
        const QStringList now = texts(panel->Sheet(i)->Frame()->Chart);
        EXPECT_EQ(now.front(), "Remove indicator-2") << i;
        // The group submenu has its new caption and still every indicator of the group.
        EXPECT_TRUE(now.contains("Trend-2")) << i;
        EXPECT_EQ(now.at(now.indexOf("Trend-2") + 1), QString::number(entries)) << i;
    }
    EXPECT_EQ(panel->Tabs()->tabText(0), QString("Name EURUSD,M30"));
    EXPECT_EQ(panel->Tabs()->tabText(1), QString("Name GBPUSD,H1"));

    // The new menu's entries act on their chart.
    TGP *active = panel->ActiveFrame()->Chart;
    // Triggers the entry with this caption in the rebuilt menu. The entry must still change its
    // own chart's candle style.
    for (QAction *a : active->PopupMenu()->actions())
        if (a->text() == QString::fromUtf8("美国线"))
            a->trigger();
    EXPECT_EQ(active->Engine(0).Display.KStyle, TKStyple::ksAmericia);
}

// A template of 40,000 lines (a damaged or hostile file): the chart opens with the first
// names of it applied.
TEST_F(ChartTabs, ATemplateOfFortyThousandLinesOpensWithItsFirstIndicators)
{
    // MA and MACD come first, then 40,000 unknown names, for 40,002 lines in all.
    std::string text = "MA\r\nMACD\r\n";
    for (int i = 0; i < 40000; ++i)
        text += "UNKNOWN" + std::to_string(i) + "\r\n";
    std::ofstream(dir.filePath("chartind.dat").toStdString(), std::ios::binary) << text;
    Open("EURUSD", 30);
    TfrmStockChart *frame = WaitLoaded(panel->ActiveFrame());
    const std::vector<std::string> applied = frame->Chart->AppliedIndicators();
    ASSERT_GE(applied.size(), 2u);
    EXPECT_EQ(applied[0], "MA");
    EXPECT_EQ(applied[1], "MACD");
    // Only the first names are applied, and no more than kMaxTemplateNames of them.
    EXPECT_LE(applied.size(), kMaxTemplateNames);
    EXPECT_EQ(frame->Chart->TechWindows(), 2);
}
