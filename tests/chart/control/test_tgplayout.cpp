/*
 * Tests TGPLayout, the geometry pass that turns an Input (widget size, tab bar, info board,
 * intraday mode, fonts and labels) into tab cells, board rows and boxes, the usable chart height
 * and width, and a HitTest that combines these regions with a TChartLayout's windows. The tests
 * call Compute again after each Input change before reading its results. The last three tests
 * drive a live TGP with the board shown, checking that what it paints and where clicks land follow
 * the same geometry when the board is resized, hovered or the font changes.
 */
#include "chart/control/chartfixture.h"
#include "chart/control/tchartlayout.h"
#include "chart/control/tgp.h"
#include "chart/control/tgplayout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace orv;

namespace {

// Labels of the board's tick section (sell, buy, high, low, time) and bar section (open, high,
// low, close, date, time); the row counts checked below follow their lengths.
const QStringList kTickLabels = {"卖出:", "买入:", "最高:", "最低:", "时间:"};
const QStringList kBarLabels = {"开盘:", "最高:", "最低:", "收盘:", "日期:", "时间:"};

// An Input with the board shown in a fixed font family and size, so label widths and row heights
// depend only on this font.
TGPLayout::Input Board(QSize size, int boardWidth)
{
    TGPLayout::Input in;
    in.size = size;
    in.showBoard = true;
    in.boardWidth = boardWidth;
    in.boardFont = QFont(QStringLiteral("DejaVu Sans"), 9);
    in.tickLabels = kTickLabels;
    in.barLabels = kBarLabels;
    return in;
}

// The result of SetTechWindows is ignored; a count equal to the current one just stays in place.
TChartLayout Windows(int n, int usable)
{
    TChartLayout l;
    l.SetTechWindows(n);
    l.Arrange(usable);
    return l;
}

} // namespace

TEST(ChartGeometry, TabCellsFollowTheirTextsFromTheLeftEdge)
{
    TGPLayout::Input in;
    in.size = QSize(700, 400);
    in.showTab = true;
    in.tabFont = QFont(QStringLiteral("DejaVu Sans"), 9);
    in.tabNames = {"指标", "BOLL", "MACD", "W&R"};
    TGPLayout geo;
    geo.Compute(in);

    // The tab bar takes kTabHeight from the bottom: 400 - 18 = 382 is its top, the same row the
    // cells use.
    EXPECT_EQ(geo.UsableHeight(), 400 - TGPLayout::kTabHeight);
    EXPECT_EQ(geo.TabBar(), QRect(0, 382, 700, 18));
    const QFontMetrics fm(in.tabFont);
    ASSERT_EQ(geo.TabCells().size(), 4u);
    int x = 0;
    for (int i = 0; i < 4; ++i) {
        const QRect cell = geo.TabCells()[size_t(i)];
        // Cells sit side by side from x = 0, each as wide as its text's advance in the tab font
        // plus 9 px.
        EXPECT_EQ(cell, QRect(x, 382, fm.horizontalAdvance(in.tabNames[i]) + 9, 18)) << i;
        EXPECT_EQ(geo.TabAt(cell.center()), i);
        x += cell.width();
    }
    EXPECT_EQ(geo.TabAt(QPoint(x + 5, 390)), -1); // past the last cell
    EXPECT_EQ(geo.TabAt(QPoint(5, 381)), -1);     // above the bar

    // Turning the tab bar off and computing again removes every cell and returns the full height.
    in.showTab = false;
    geo.Compute(in);
    EXPECT_TRUE(geo.TabCells().empty());
    EXPECT_EQ(geo.UsableHeight(), 400);
}

TEST(ChartGeometry, InfoBoardRowsAndBoxesStayInsideTheBoard)
{
    for (const int boardWidth : {150, 200, 320}) {
        TGPLayout geo;
        geo.Compute(Board(QSize(800, 500), boardWidth));
        const QRect board = geo.Board();
        // The board takes the full height at the right edge, and the chart gets the rest of the
        // width.
        EXPECT_EQ(board, QRect(800 - boardWidth, 0, boardWidth, 500));
        EXPECT_EQ(geo.ChartWidth(), 800 - boardWidth);
        ASSERT_EQ(geo.TickRows().size(), 5u);
        ASSERT_EQ(geo.BarRows().size(), 6u);
        // The boxes reach from after their label to 3 px before the board's right edge.
        for (const QRect box : {geo.SellBox(), geo.BuyBox()}) {
            EXPECT_TRUE(board.contains(box)) << boardWidth;
            EXPECT_EQ(box.right() + 1, board.right() + 1 - 3);
        }
        EXPECT_LT(geo.SellBox().bottom(), geo.BuyBox().top());
        // The third tick row, high, has no box.
        EXPECT_TRUE(geo.TickRows()[2].box.isEmpty());
        // Rows never overlap, the separators fall between the sections, the text ends after.
        int previous = geo.BoardName().bottom();
        for (const auto *rows : {&geo.TickRows(), &geo.BarRows()}) {
            for (const TGPLayout::BoardRow &row : *rows) {
                EXPECT_GT(row.value.top(), previous);
                EXPECT_TRUE(board.contains(row.value));
                previous = row.value.bottom();
            }
        }
        ASSERT_EQ(geo.Separators().size(), 3u);
        // Of the three separators, the first lies above the tick rows and the second between the
        // tick and bar sections.
        EXPECT_LT(geo.Separators()[0], geo.TickRows().front().value.top());
        EXPECT_GT(geo.Separators()[1], geo.TickRows().back().value.bottom());
        EXPECT_LT(geo.Separators()[1], geo.BarRows().front().value.top());
        EXPECT_GT(geo.TextBottom(), geo.BarRows().back().value.bottom());
    }
}

TEST(ChartGeometry, HitTestRegionsOfBoardWindowsAndIntraday)
{
    TGPLayout geo;
    geo.Compute(Board(QSize(800, 500), 200));  // board from x = 600
    // Four windows over 500 px have tops 0, 200, 300 and 400.
    const TChartLayout four = Windows(4, 500); // 200, 100, 100, 100
    const int below = geo.TextBottom() + 5;
    // x = 600 and 601 both fall in the board's resize band; y = 490 in the board is its tab area,
    // and below TextBottom is wsFenJia. At y = 199 and y = 300 the border bands around tops 200
    // and 300 win, giving borders 1 and 2, while y = 201 is inside window 1.
    struct Case
    {
        QPoint at;
        TWeiStyle wei;
        int active;
        int border;
    } cases[] = {
        {{600, 100}, TWeiStyle::wsBSize, -1, -1},
        {{601, 100}, TWeiStyle::wsBSize, -1, -1},
        {{700, 490}, TWeiStyle::wsBTab, -1, -1},
        {{700, below}, TWeiStyle::wsFenJia, -1, -1},
        {geo.SellBox().center(), TWeiStyle::wsInfo, -1, -1},
        {{100, 50}, TWeiStyle::wsGS1, 0, -1},
        {{100, 250}, TWeiStyle::wsGS2, 1, -1},
        {{100, 450}, TWeiStyle::wsGS4, 3, -1},
        {{100, 300}, TWeiStyle::wsKSize, -1, 2},
        {{100, 199}, TWeiStyle::wsKSize, -1, 1},
        {{100, 201}, TWeiStyle::wsGS2, 1, -1}, // the window wins from its top + 1
        // The value scale and the board's resize band: 600 - 2 - 55 is the last plot column.
        {{543, 50}, TWeiStyle::wsGS1, 0, -1},
        {{544, 50}, TWeiStyle::wsNone, -1, -1},
    };
    // border is -1 unless the point is on a window border, and active is -1 unless it is inside a
    // window's plot.
    for (const Case &c : cases) {
        const TGPLayout::Hit hit = geo.HitTest(c.at, four);
        EXPECT_EQ(hit.wei, c.wei) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(hit.active, c.active) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(hit.border, c.border) << c.at.x() << "," << c.at.y();
    }

    TGPLayout::Input fs;
    fs.size = QSize(600, 300);
    fs.showFs = true;
    geo.Compute(fs);
    // In intraday mode two windows over 300 px put the border at y = 200; above it is wsFS, below
    // it wsVol, and x = 560 lies in the value scale.
    const TChartLayout two = Windows(2, 300);
    const struct
    {
        QPoint at;
        TWeiStyle wei;
    } intraday[] = {
        {{100, 50}, TWeiStyle::wsFS},
        {{100, 200}, TWeiStyle::wsFSize}, // two thirds of the height
        {{100, 250}, TWeiStyle::wsVol},
        {{560, 50}, TWeiStyle::wsNone},
    };
    for (const auto &c : intraday)
        EXPECT_EQ(geo.HitTest(c.at, two).wei, c.wei) << c.at.y();
}

namespace {

// The live control with its info board: what it paints is where its clicks land.
class ChartGeometryControl : public ::testing::Test
{
protected:
    // The bid and ask in LastTick give the sell and buy boxes their prices; every OnTradeEvent is
    // recorded with its symbol and side.
    void SetUp() override
    {
        chart = std::make_unique<TGP>();
        chart->resize(800, 420);
        chart->SetShowBoard(true);
        orv::testing::FeedChart(*chart, orv::testing::RandomBars(300));
        chart->StkLabel = "EURUSD"; // after the history, which starts a chart afresh
        chart->LastTick.Time = 1700000000;
        chart->LastTick.Bid = 1.0812;
        chart->LastTick.Ask = 1.0815;
        QObject::connect(chart.get(), &TGP::OnTradeEvent,
                         [this](TGP *, const std::string &symbol, TTradeSide side) {
                             trades.emplace_back(symbol, side);
                         });
        chart->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chart.get()));
        chart->Render();
    }

    void MoveMouse(QPoint to)
    {
        QMouseEvent move(QEvent::MouseMove, to, chart->mapToGlobal(to), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(chart.get(), &move);
    }

    std::unique_ptr<TGP> chart;
    std::vector<std::pair<std::string, TTradeSide>> trades;
};

} // namespace

TEST_F(ChartGeometryControl, BoxClicksFollowTheBoardWhenItIsResized)
{
    for (const int width : {200, 320}) {
        // Resizing the board moves the boxes, so they are read again for each width before
        // clicking.
        chart->SetBoradWidth(width);
        trades.clear();
        const QRect sell = chart->SellBox();
        const QRect buy = chart->BuyBox();
        ASSERT_EQ(chart->BoardRect().left(), 800 - width);
        ASSERT_TRUE(chart->BoardRect().contains(sell));
        QTest::mouseClick(chart.get(), Qt::LeftButton, Qt::NoModifier, sell.center());
        QTest::mouseClick(chart.get(), Qt::LeftButton, Qt::NoModifier, buy.center());
        // 6 px below the buy box is the high row, which has no box, so exactly two trades, sell
        // then buy, must result.
        QTest::mouseClick(chart.get(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(buy.center().x(), buy.bottom() + 6)); // the high row: no box
        const std::vector<std::pair<std::string, TTradeSide>> want = {{"EURUSD", TTradeSide::Sell},
                                                                      {"EURUSD", TTradeSide::Buy}};
        EXPECT_EQ(trades, want) << width;
    }
}

TEST_F(ChartGeometryControl, HoverHighlightComesFromMouseMovesNotTheScreenCursor)
{
    const QRect sell = chart->SellBox();
    const QColor highlight(254, 199, 120);
    // Looks for the highlight colour on the line one pixel inside the sell box's top, skipping 4
    // px at each end.
    auto highlighted = [&] {
        const QImage &img = chart->Offscreen();
        // The second outline runs one pixel inside the box; sample its top edge.
        for (int x = sell.left() + 4; x < sell.right() - 4; ++x) {
            if (QColor(img.pixel(x, sell.top() + 1)) == highlight)
                return true;
        }
        return false;
    };
    EXPECT_FALSE(highlighted());
    // A synthetic move sets HoverPos and the highlight without moving the screen cursor.
    MoveMouse(sell.center());
    EXPECT_EQ(chart->HoverPos(), sell.center());
    EXPECT_TRUE(highlighted());
    // Leave resets HoverPos to (-1, -1), and the repaint drops the highlight.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(chart.get(), &leave);
    EXPECT_EQ(chart->HoverPos(), QPoint(-1, -1));
    EXPECT_FALSE(highlighted());
}

TEST_F(ChartGeometryControl, TabBarCellsFollowTheFontAndAddTheirIndicator)
{
    TIndicators catalogue = orv::testing::SampleCatalogue();
    chart->SetIndicatorCatalogue(&catalogue);
    // With the board hidden and the tab bar shown, there is one cell per DefaultIndicators entry.
    chart->SetShowBoard(false);
    chart->SetShowTab(true);
    const std::vector<QRect> before = chart->Geometry().TabCells();
    ASSERT_EQ(before.size(), TGP::DefaultIndicators().size());
    QFont bigger = chart->font();
    bigger.setPointSize(bigger.pointSize() + 6);
    // The chart's geometry follows its font: after setFont, cell 1 must be wider than before.
    chart->setFont(bigger);
    const std::vector<QRect> after = chart->Geometry().TabCells();
    EXPECT_GT(after[1].width(), before[1].width());

    const auto macd = std::find(TGP::DefaultIndicators().begin(), TGP::DefaultIndicators().end(),
                                std::string("MACD"));
    ASSERT_NE(macd, TGP::DefaultIndicators().end());
    // The cell at MACD's index in DefaultIndicators adds MACD; cell 0 is the caption cell and adds
    // nothing.
    const QRect cell = after[size_t(macd - TGP::DefaultIndicators().begin())];
    QTest::mouseClick(chart.get(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(chart->AppliedIndicators(), std::vector<std::string>{"MACD"});
    QTest::mouseClick(chart.get(), Qt::LeftButton, Qt::NoModifier, after[0].center());
    EXPECT_EQ(chart->AppliedIndicators().size(), 1u); // the caption cell adds nothing
}
