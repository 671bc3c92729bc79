/*
 * Drives the TGP chart widget through real Qt key and mouse events. Each test starts from a shown,
 * focused 705 × 400 chart at scale 7 holding 1500 random bars and a sample indicator catalogue,
 * rendered once. The helpers add indicators, pick points inside a window, and send drags and hover
 * moves. The tests check indicator windows and their compiled engines, zoom and scroll limits,
 * live prices coalesced into one render per frame, hit testing, the cross hair and keyboard
 * cursor, drawing tools, the object list dialog, template saving and the popup menu.
 */
#include "chart/control/chartfixture.h"
#include "chart/control/tfrmobjectlist.h"
#include "chart/control/tgp.h"
#include "chart/data/chartindtemplate.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace orv;
using orv::testing::FeedChart;
using orv::testing::RandomBars;
using orv::testing::SampleCatalogue;

namespace {

// gtest builds a fresh fixture for every TEST_F, so each test gets a new chart and catalogue and
// no state carries over.
class ChartControl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        catalogue = SampleCatalogue();
        chart = std::make_unique<TGP>();
        chart->resize(705, 400);
        chart->SetScale(7);
        chart->SetTechWindows(1);
        chart->SetIndicatorCatalogue(&catalogue);
        bars = RandomBars(1500);
        FeedChart(*chart, bars);
        chart->show();
        chart->activateWindow();
        chart->setFocus();
        // Key clicks reach only the focused widget, so the window must be active and the chart
        // focused before any test sends keys; QTRY_VERIFY_WITH_TIMEOUT polls for up to 2000 ms.
        ASSERT_TRUE(QTest::qWaitForWindowActive(chart.get()));
        QTRY_VERIFY_WITH_TIMEOUT(chart->hasFocus(), 2000);
        chart->Render();
    }

    // Adds four indicators and rebuilds once; the result is four windows, MA in the main one and
    // MACD, MTM and OSC each in its own.
    void ApplyAll()
    {
        for (const char *name : {"MA", "MACD", "MTM", "OSC"})
            chart->AddIndicator(name, false);
        chart->RebuildIndicators();
    }

    // The vertical middle of a window's rectangle, so the point lands inside that window and never
    // on a border.
    QPoint InWindow(int window, int x = 300) const
    {
        const QRect r = chart->WindowRect(window);
        return QPoint(x, r.top() + r.height() / 2);
    }

    // The move is built by hand so its buttons state carries the held left button, which is what a
    // drag handler sees between press and release.
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(chart.get(), Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, to, chart->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(chart.get(), &move);
        QTest::mouseRelease(chart.get(), Qt::LeftButton, Qt::NoModifier, to);
    }

    // A hover move with no button held: it updates hit testing and the cross hair without starting
    // a drag.
    void MoveMouse(QPoint to)
    {
        QMouseEvent move(QEvent::MouseMove, to, chart->mapToGlobal(to), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(chart.get(), &move);
    }

    // Declared before chart, so members are destroyed in reverse order and the catalogue the chart
    // points to outlives the chart.
    TIndicators catalogue;
    std::unique_ptr<TGP> chart;
    std::vector<TChartData> bars;
};

} // namespace

// At 705 px and scale 7 there are (705 - 55 - 50) / 7 = 85 visible bars, and the view opens with
// the newest bar at the right: LeftBar 1500 - 85 = 1415.
TEST_F(ChartControl, OpensAtTheNewestBarWithEightyFiveBarsAt705Pixels)
{
    EXPECT_EQ(chart->Layout().Last().visible, 85);
    EXPECT_EQ(chart->LeftBar(), 1500 - 85);
    EXPECT_EQ(chart->BarCount(), 1500);
}

TEST_F(ChartControl, RebuildMakesOneWindowPerSubWindowIndicatorAndCompilesThem)
{
    ApplyAll();
    ASSERT_EQ(chart->TechWindows(), 4);
    EXPECT_NE(chart->Engine(0).FindSeries("ma1"), nullptr) << chart->Engine(0).LastError;
    EXPECT_NE(chart->Engine(1).ComputedSeries.Find("dif"), nullptr) << chart->Engine(1).LastError;
    EXPECT_NE(chart->Engine(2).ComputedSeries.Find("mtm"), nullptr);
    EXPECT_NE(chart->Engine(3).ComputedSeries.Find("osc"), nullptr);
    // Four windows over 400 px are five shares of 80, two of them for the main window.
    EXPECT_EQ(chart->Layout().Height(0), 2 * (400 / 5));

    // Four windows: a further indicator of either kind is ignored, and the chart says why
    // (quietly while a template is applied).
    EXPECT_FALSE(chart->AddIndicator("BOLL", true, true));
    EXPECT_TRUE(chart->Notice().isEmpty());
    EXPECT_FALSE(chart->AddIndicator("BOLL", true));
    EXPECT_FALSE(chart->AddIndicator("XYZ", true));
    // The refused calls leave both the four applied indicators and the window count unchanged.
    EXPECT_EQ(chart->AppliedIndicators().size(), 4u);
    EXPECT_EQ(chart->TechWindows(), 4);
    // The notice says at most four windows are shown and an indicator must be removed first.
    EXPECT_EQ(chart->Notice(), QStringLiteral("最多显示四个窗口，请先删除一个指标"));
    // The notice is painted over the main window and passes.
    const QImage shown = chart->Offscreen().copy();
    chart->ShowNotice(QString(), 0);
    EXPECT_NE(chart->Offscreen(), shown);
    // A notice given a duration clears itself; the wait allows up to 2000 ms for Notice to become
    // empty.
    chart->ShowNotice(QStringLiteral("x"), 20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return chart->Notice().isEmpty(); }, 2000));
}

TEST_F(ChartControl, NameMissingFromCatalogueIsSkippedAndBrokenFormulaLeavesChartUsable)
{
    // The chart keeps a pointer to the catalogue, so editing the MTM entry after SetUp changes the
    // formula the next AddIndicator compiles.
    catalogue.Items(2).SProgram = "MTM:CLOSE-REF(CLOSE,N;\r\n"; // unbalanced
    chart->AddIndicator("nosuch", false);
    // Lower-case mtm still finds its catalogue entry and gets a window, while nosuch adds nothing.
    chart->AddIndicator("mtm", false);
    chart->AddIndicator("MACD", true);
    EXPECT_EQ(chart->TechWindows(), 3);
    // Main window plus MTM plus MACD makes three; the failed compile leaves MTM's engine with no
    // compiled lines, while the MACD engine after it still computes dif.
    EXPECT_TRUE(chart->Engine(1).CompiledLines.empty()); // MTM failed to compile
    EXPECT_NE(chart->Engine(2).ComputedSeries.Find("dif"), nullptr);
    chart->Render();
    // Rendering with a broken engine still produces a full-size offscreen image.
    EXPECT_EQ(chart->Offscreen().size(), chart->size());
}

TEST_F(ChartControl, ZoomKeysKeepTheRightEdgeAndStopAtTheirLimits)
{
    // right is one past the bar at the right edge; every zoom step must keep it.
    const int right = chart->LeftBar() + chart->Layout().Last().visible;
    // Each Up doubles the scale: 7, 14, 28, 56, 112, after which further presses leave it at 112.
    QTest::keyClick(chart.get(), Qt::Key_Up);
    EXPECT_EQ(chart->Scale(), 14);
    EXPECT_EQ(chart->LeftBar() + chart->Layout().Last().visible, right);
    QTest::keyClick(chart.get(), Qt::Key_Up);
    QTest::keyClick(chart.get(), Qt::Key_Up);
    EXPECT_EQ(chart->Scale(), 56);
    QTest::keyClick(chart.get(), Qt::Key_Up); // 112 * 6 >= 705: refused
    EXPECT_EQ(chart->Scale(), 112);
    QTest::keyClick(chart.get(), Qt::Key_Up);
    EXPECT_EQ(chart->Scale(), 112);

    // Each Down halves the scale until it stops at 1, and the right edge is still the same bar.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(chart.get(), Qt::Key_Down);
    EXPECT_EQ(chart->Scale(), 1);
    EXPECT_EQ(chart->LeftBar() + chart->Layout().Last().visible, right);
}

TEST_F(ChartControl, DragScrollsOneBarPerPixelAndStopsAtBarZero)
{
    const int left = chart->LeftBar();
    // Dragging right by 30 px scrolls 30 bars into the past, one bar per pixel.
    Drag(InWindow(0, 300), InWindow(0, 330));
    EXPECT_EQ(chart->LeftBar(), left - 30);
    // Dragging back 20 px moves forward 20 bars from there: left - 30 + 20.
    Drag(InWindow(0, 300), InWindow(0, 280));
    EXPECT_EQ(chart->LeftBar(), left - 10);
    Drag(InWindow(0, 300), InWindow(0, 200)); // not past the newest bar
    EXPECT_EQ(chart->LeftBar(), left);

    chart->SetLeftBar(10);
    // From LeftBar 10 a 300 px drag to the right would reach -290; it stops at bar 0.
    Drag(InWindow(0, 100), InWindow(0, 400));
    EXPECT_EQ(chart->LeftBar(), 0);
}

TEST_F(ChartControl, LiveUpdateReturnsTheViewToTheNewestBar)
{
    Drag(InWindow(0, 100), InWindow(0, 500));
    ASSERT_LT(chart->LeftBar(), 1500 - 85);
    // Only close is put with true as the third argument, as the last value of each tick is in the
    // next test; the view returns with the next frame, so the check waits up to 2000 ms.
    chart->PutValue("close", false, true, bars.back().close + 0.001);
    // With the next frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return chart->LeftBar() == 1500 - 85; }, 2000))
        << chart->LeftBar();
}

// Thousands of live prices between two frames: every value is stored at once, the formulas
// run and the chart paints once, with the last price.
TEST_F(ChartControl, ATickStormIsDrawnOncePerFrameWithTheLastPrice)
{
    ApplyAll();
    // Flushes pending events so the render count is taken with no frame outstanding.
    QCoreApplication::processEvents();
    const int renders = chart->RenderCount();
    double price = bars.back().close;
    // The final price is close + 0.00001 * (1999 % 97) = close + 0.00059.
    for (int i = 0; i < 2000; ++i) {
        price = bars.back().close + 0.00001 * (i % 97);
        chart->PutValue("high", false, false, std::max(bars.back().high, price));
        chart->PutValue("low", false, false, std::min(bars.back().low, price));
        chart->PutValue("close", false, true, price);
    }
    const Tbian *close = chart->Engine(0).FindSeries("close");
    ASSERT_NE(close, nullptr);
    // Values are stored at once: the newest close already holds the final price before any frame
    // is drawn.
    EXPECT_DOUBLE_EQ(close->At(1499), price);
    // Nothing has been rendered yet and an update is pending; when it runs, exactly one render
    // follows.
    EXPECT_EQ(chart->RenderCount(), renders);
    EXPECT_TRUE(chart->LiveUpdatePending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chart->LiveUpdatePending(); }, 2000));
    EXPECT_EQ(chart->RenderCount(), renders + 1);

    // MA's period comes from the catalogue's P1 parameter; ma1 at the newest bar must equal the
    // mean of the last period closes, showing the formulas ran with the final price.
    const int period = std::stoi(catalogue.Find("MA")->FindParameter("P1")->Value);
    double sum = 0;
    for (int i = 1500 - period; i < 1500; ++i)
        sum += close->At(i);
    const Tbian *ma = chart->Engine(0).FindSeries("ma1");
    ASSERT_NE(ma, nullptr);
    EXPECT_NEAR(ma->At(1499), sum / period, 1e-9);
}

TEST_F(ChartControl, BorderDragMovesTheBorderAndRefusesThinWindows)
{
    // Two windows over 400 px give 266 and 134, so the border is at y = 266.
    chart->SetTechWindows(2); // 266, 134
    const int border = chart->Layout().Top(1);
    Drag(QPoint(200, border), QPoint(200, border + 40));
    EXPECT_EQ(chart->Layout().Height(0), 306);
    EXPECT_EQ(chart->Layout().Height(1), 94);
    const int border2 = chart->Layout().Top(1);
    // Moving 80 more would leave 94 - 80 = 14 px, which is 20 or less, so the drag is refused and
    // the lower height stays 94.
    Drag(QPoint(200, border2), QPoint(200, border2 + 80)); // would leave 14 px
    EXPECT_EQ(chart->Layout().Height(1), 94);
}

TEST_F(ChartControl, HitTestFindsWindowsAndBorders)
{
    // Window tops are 0, 160, 240 and 320; y = 160 lies on the border between windows 0 and 1,
    // reported as wsKSize with no active window.
    chart->SetTechWindows(4); // 160, 80, 80, 80
    const struct
    {
        QPoint at;
        TWeiStyle wei;
        int active;
    } cases[] = {
        {{100, 50}, TWeiStyle::wsGS1, 0},    {{100, 200}, TWeiStyle::wsGS2, 1},
        {{100, 360}, TWeiStyle::wsGS4, 3},   {{100, 160}, TWeiStyle::wsKSize, -1},
        {{690, 200}, TWeiStyle::wsNone, -1}, // on the value scale
    };
    for (const auto &c : cases) {
        MoveMouse(c.at);
        EXPECT_EQ(chart->WeiStyle(), c.wei) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(chart->ActiveWindow(), c.active);
    }
    // A click makes the window under it current: y = 280 lies in window 2, which spans 240 to 319.
    QTest::mouseClick(chart.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 280));
    EXPECT_EQ(chart->CurrentWindow(), 2);
}

TEST_F(ChartControl, AltDigitSetsTheWindowCountZeroMeaningTen)
{
    // Alt plus a digit sets the window count, Alt+0 meaning ten.
    QTest::keyClick(chart.get(), Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(chart->TechWindows(), 3);
    QTest::keyClick(chart.get(), Qt::Key_0, Qt::AltModifier);
    EXPECT_EQ(chart->TechWindows(), 10);
    QTest::keyClick(chart.get(), Qt::Key_1, Qt::AltModifier);
    // Going back to one window resets the current window to 0.
    EXPECT_EQ(chart->TechWindows(), 1);
    EXPECT_EQ(chart->CurrentWindow(), 0);
}

TEST_F(ChartControl, CrossHairFollowsTheMouseAndReportsTheBarUnderIt)
{
    double hintClose = 0;
    int hints = 0;
    QObject::connect(chart.get(), &TGP::OnShowKLineEvent,
                     [&](TGP *, double, double, double, double, double c) {
                         hintClose = c;
                         ++hints;
                     });
    // A double click turns the cross hair on; the next double click turns it off.
    QTest::mouseDClick(chart.get(), Qt::LeftButton, Qt::NoModifier, InWindow(0, 300));
    ASSERT_TRUE(chart->ShowCursor());
    MoveMouse(InWindow(0, 351));
    const int plotLeft = chart->Engine(0).Result.PlotLeft;
    // The bar under x is LeftBar plus the whole bar pitches from the plot's left edge;
    // OnShowKLineEvent reports that bar's close as its last argument.
    const int bar = chart->LeftBar() + (351 - plotLeft) / chart->Scale();
    EXPECT_EQ(chart->Engine(0).Result.CursorBar, bar);
    ASSERT_GT(hints, 0);
    EXPECT_DOUBLE_EQ(hintClose, bars[size_t(bar)].close);

    QTest::mouseDClick(chart.get(), Qt::LeftButton, Qt::NoModifier, InWindow(0, 300));
    EXPECT_FALSE(chart->ShowCursor());
}

TEST_F(ChartControl, EveryWayOfSwitchingTheCrossHairIsReported)
{
    std::vector<bool> reported;
    QObject::connect(chart.get(), &TGP::OnCrossHairChanged,
                     [&](TGP *, bool on) { reported.push_back(on); });
    QTest::mouseDClick(chart.get(), Qt::LeftButton, Qt::NoModifier, InWindow(0, 300));
    QTest::mouseDClick(chart.get(), Qt::LeftButton, Qt::NoModifier, InWindow(0, 300));
    QTest::keyClick(chart.get(), Qt::Key_Left);
    // Reports come only on a change: on, off, on by the arrow key, off by SetShowCursor; the
    // repeated key and the repeated SetShowCursor(false) add nothing.
    QTest::keyClick(chart.get(), Qt::Key_Left); // already on: no report
    chart->SetShowCursor(false);
    chart->SetShowCursor(false);
    EXPECT_EQ(reported, (std::vector<bool>{true, false, true, false}));
}

TEST_F(ChartControl, ArrowKeysWalkTheKeyboardCursor)
{
    // With the cursor off, the first Left turns it on at bar 1498, one left of the newest bar
    // 1499.
    QTest::keyClick(chart.get(), Qt::Key_Left);
    EXPECT_TRUE(chart->ShowCursor());
    EXPECT_EQ(chart->CursorPos(), QPoint(1498, -2)); // the second-newest bar
    EXPECT_EQ(chart->Engine(0).Result.CursorBar, 1498);
    QTest::keyClick(chart.get(), Qt::Key_Left);
    EXPECT_EQ(chart->Engine(0).Result.CursorBar, 1497);

    chart->SetShowCursor(false);
    QTest::keyClick(chart.get(), Qt::Key_Right); // from LeftBar, one forward
    EXPECT_EQ(chart->CursorPos().x(), chart->LeftBar() + 1);

    // Walking left past LeftBar scrolls one bar back.
    chart->SetShowCursor(false);
    const int left = chart->LeftBar();
    // Right starts the cursor at LeftBar + 1; the first Left reaches LeftBar and the second steps
    // past it, scrolling back one bar.
    QTest::keyClick(chart.get(), Qt::Key_Right);
    QTest::keyClick(chart.get(), Qt::Key_Left);
    QTest::keyClick(chart.get(), Qt::Key_Left);
    EXPECT_EQ(chart->LeftBar(), left - 1);
}

TEST_F(ChartControl, TrendLineStartsOnlyInTheMainWindowAndAnchorsToBars)
{
    chart->AddIndicator("MACD", true);
    // Arms drawing tool 2 with a colour; the tool stays armed until a line is finished in the main
    // window.
    chart->BeginDrawTool(2, 0x00C0C0C0);
    Drag(InWindow(1, 200), InWindow(1, 300)); // the MACD window: nothing starts
    EXPECT_EQ(chart->ArmedTool(), 2);
    EXPECT_TRUE(chart->Engine(0).Lines.empty());

    const TPaneResult r = chart->Engine(0).Result;
    // PlotLeft + 7 * 10 + 3 is 3 px into the eleventh 7-px column, so it anchors to LeftBar + 10;
    // b likewise anchors to LeftBar + 50.
    const QPoint a(r.PlotLeft + 7 * 10 + 3, r.PlotTop + 40);
    const QPoint b(r.PlotLeft + 7 * 50 + 3, r.PlotTop + 120);
    Drag(a, b);
    // Finishing one line disarms the tool.
    EXPECT_EQ(chart->ArmedTool(), 0);
    ASSERT_EQ(chart->Engine(0).Lines.size(), 1u);
    const XXLine &line = chart->Engine(0).Lines[0];
    EXPECT_EQ(line.type, 2);
    EXPECT_EQ(line.bar1, chart->LeftBar() + 10);
    EXPECT_EQ(line.bar2, chart->LeftBar() + 50);
    const double span = r.PlotBottom - r.PlotTop;
    // Price is linear in y, ScaleMax at PlotTop falling to ScaleMin at PlotBottom, so a point 40
    // px below the top is priced above one 120 px below, hence price1 > price2.
    EXPECT_NEAR(line.price1, r.ScaleMax - 40 * (r.ScaleMax - r.ScaleMin) / span, 1e-5);
    EXPECT_GT(line.price1, line.price2);

    chart->ClearDrawings();
    EXPECT_TRUE(chart->Engine(0).Lines.empty());
}

TEST_F(ChartControl, OutlineIsDrawnWhileDraggingAndClippedToThePlot)
{
    // A black background keeps the yellow outline distinct from the background in the sampled
    // pixels.
    chart->SetColor(Qt::black);
    chart->BeginDrawTool(10, 0x0000FFFF); // golden section in yellow
    const TPaneResult r = chart->Engine(0).Result;
    const QPoint a(r.PlotLeft + 50, r.PlotBottom - 20);
    const QPoint b(r.PlotLeft + 300, r.PlotTop + 150);
    QTest::mousePress(chart.get(), Qt::LeftButton, Qt::NoModifier, a);
    // Press and move without release: the outline is painted into the offscreen image while the
    // drag is still open.
    MoveMouse(b);
    const QImage img = chart->Offscreen();
    const QRgb yellow = qRgb(255, 255, 0);
    // The outline draws horizontal lines at both drag ends; at x = PlotLeft + 200 both are yellow,
    // yet nothing yellow appears past PlotRight.
    EXPECT_EQ(img.pixel(r.PlotLeft + 200, a.y()), yellow);
    EXPECT_EQ(img.pixel(r.PlotLeft + 200, b.y()), yellow);
    EXPECT_NE(img.pixel(r.PlotRight + 5, a.y()), yellow); // not over the value scale
    QTest::mouseRelease(chart.get(), Qt::LeftButton, Qt::NoModifier, b);
    // Only the release stores the line.
    EXPECT_EQ(chart->Engine(0).Lines.size(), 1u);
}

TEST_F(ChartControl, ObjectListRemovesUncheckedIndicators)
{
    ApplyAll();
    ASSERT_EQ(chart->TechWindows(), 4);
    // ShowObjectList runs a modal dialog that blocks; the zero-delay timer fires inside its event
    // loop, finds it as the active modal widget, unchecks all four rows and accepts. An ASSERT
    // inside the lambda only leaves the lambda.
    QTimer::singleShot(0, [] {
        auto *dlg = qobject_cast<TfrmObjectList *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        ASSERT_EQ(dlg->List()->topLevelItemCount(), 4);
        EXPECT_EQ(dlg->List()->topLevelItem(1)->text(1), QString("MACD title"));
        for (int i = 0; i < 4; ++i)
            dlg->List()->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        dlg->accept();
    });
    chart->ShowObjectList();
    // Accepting with every row unchecked removes all indicators, drops back to one window and
    // clears the main engine's compiled lines.
    EXPECT_TRUE(chart->AppliedIndicators().empty());
    EXPECT_EQ(chart->TechWindows(), 1);
    EXPECT_TRUE(chart->Engine(0).CompiledLines.empty());
}

TEST_F(ChartControl, SaveTemplateWritesTheAppliedNames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("chartind.dat");
    chart->SetTemplatePath(path);
    // With nothing applied, reading the saved file through ChartTemplateOrDefault gives {"MA"}.
    ASSERT_TRUE(chart->SaveTemplate());
    EXPECT_EQ(ChartTemplateOrDefault(path.toStdString()), std::vector<std::string>{"MA"});
    // The lower-case name is saved in the catalogue's spelling, and names keep the order they were
    // added in.
    chart->AddIndicator("macd", false);
    chart->AddIndicator("MA", false);
    ASSERT_TRUE(chart->SaveTemplate());
    EXPECT_EQ(LoadChartTemplate(path.toStdString()), (std::vector<std::string>{"MACD", "MA"}));
}

TEST_F(ChartControl, PopupMenuGroupsTheCatalogue)
{
    QMenu *menu = chart->PopupMenu();
    ASSERT_NE(menu, nullptr);
    QStringList groups;
    QMap<QString, QStringList> entries;
    // Only actions that carry a submenu count as groups; the submenu's actions are its entries.
    for (QAction *a : menu->actions()) {
        if (a->menu()) {
            groups << a->text();
            for (QAction *e : a->menu()->actions())
                entries[a->text()] << e->text();
        }
    }
    // The drawing tools come first, then the common indicators and the catalogue groups; one
    // indicator may be listed in more than one group, as MACD is.
    EXPECT_EQ(groups, (QStringList{"画线", "常用指标", "趋向类指标", "反趋向类指标", "能量类指标",
                                   "压力支撑指标", "其他指标"}));
    // Each entry reads as the name, a space and the title.
    EXPECT_EQ(entries["常用指标"],
              (QStringList{"BOLL BOLL title", "MACD MACD title", "MA MA title"}));
    EXPECT_EQ(entries["趋向类指标"], QStringList{"MACD MACD title"});
    EXPECT_EQ(entries["能量类指标"], QStringList{"MTM MTM title"});
    // The top level holds 21 actions, the group submenus among them.
    EXPECT_EQ(menu->actions().size(), 21);

    // An entry adds its indicator to the chart under the mouse.
    MoveMouse(InWindow(0));
    // The right click in window 0 fixes where a menu entry adds its indicator; triggering the
    // first energy entry then adds MTM in a second window.
    QTest::mousePress(chart.get(), Qt::RightButton, Qt::NoModifier, InWindow(0));
    QTest::mouseRelease(chart.get(), Qt::RightButton, Qt::NoModifier, InWindow(0));
    for (QAction *a : menu->actions()) {
        if (a->menu() && a->text() == "能量类指标")
            a->menu()->actions().front()->trigger();
    }
    EXPECT_EQ(chart->AppliedIndicators(), std::vector<std::string>{"MTM"});
    EXPECT_EQ(chart->TechWindows(), 2);
}

TEST(ChartMenu, AmpersandInANameIsShownNotTakenAsAMnemonic)
{
    TIndicators cat;
    cat.Append(orv::testing::MakeIndicator(indgroup::AntiTrend, "W&R", false, "WR:CLOSE;\r\n", {}));
    TGP chart;
    chart.SetIndicatorCatalogue(&cat);
    QStringList texts;
    for (QAction *a : chart.PopupMenu()->actions())
        if (a->menu())
            for (QAction *e : a->menu()->actions())
                if (e->property("menuTag").toInt() >= 8000) // indicator entries
                    texts << e->text();
    // "&&" is how a menu shows one "&"; a lone "&" would vanish and underline the "R".
    EXPECT_EQ(texts, (QStringList{"W&&R W&&R title", "W&&R W&&R title"}));
}
