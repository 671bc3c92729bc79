/*
 * Tests the quote grid TKvRateGrid against the demo product list: the blank list, rebuilding and
 * first-row selection, tick text and trend, the highlight countdown, painted colours, double-click
 * and keyboard requests, header titles, and how ticks reach the view. Each test runs on the
 * fixture, which fills the products and attaches a fatal model tester before anything else. Most
 * tests must call SetProducts before they read rows. A widget must be shown before visualRect
 * positions can be clicked or painted.
 */
#include "gridfixture.h"

#include "app/sysresources.h"
#include "ui/grids/gridpictures.h"
#include "ui/grids/kvcolmodel.h"
#include "ui/grids/kvrategrid.h"
#include "ui/kit/textsource.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Holds one grid and one product list per test, so no row, countdown or signal state carries over
// between tests.
struct RateGridTest : ::testing::Test
{
    TProducts products;
    TKvRateGrid grid;
    // Created in SetUp before any SetProducts call, so every row reset and dataChanged in the test
    // is checked against the model contract.
    std::unique_ptr<QAbstractItemModelTester> tester;

    void SetUp() override
    {
        FillDemoProducts(products);
        // In Fatal mode, the first breach of the model contract aborts the test instead of only
        // logging a warning.
        tester = std::make_unique<QAbstractItemModelTester>(
            grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        grid.ApplyStyle();
        // Leaves 20 pixels beyond the total column width, so every column lies inside the viewport
        // when a test clicks or grabs it.
        grid.resize(grid.ColumnsWidth() + 20, 400);
    }
    const QAbstractItemModel *model() const { return grid.model(); }
};

} // namespace

TEST_F(RateGridTest, EmptyListShowsOneBlankRowAndSelectsNothing)
{
    QSignalSpy selected(&grid, &TKvRateGrid::OnSymbolSelected);
    TProducts empty;
    grid.SetProducts(&empty);
    EXPECT_EQ(grid.DataRowCount(), 0);
    // An empty list still gives the model one blank row, so DataRowCount, not rowCount, is the
    // product count.
    EXPECT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(Cell(model(), 0, int(TKvRateGrid::Column::Name)), QString());
    EXPECT_EQ(selected.count(), 0);
    // A double click on the blank row does nothing.
    QSignalSpy trade(&grid, &TKvRateGrid::OnSymbolTrade);
    // Showing the grid lays out the viewport, so visualRect returns a real rectangle to click.
    grid.show();
    const QRect r = grid.visualRect(model()->index(0, int(TKvRateGrid::Column::Bid)));
    DoubleClick(grid.viewport(), r.center());
    EXPECT_EQ(trade.count(), 0);
}

TEST_F(RateGridTest, RebuildListsProductsAndSelectsTheFirst)
{
    QSignalSpy selected(&grid, &TKvRateGrid::OnSymbolSelected);
    grid.SetProducts(&products);
    // One data row per demo product, in list order: row 0 is EURUSD, row 7 is gold, and row 9 is
    // USDX.
    ASSERT_EQ(grid.DataRowCount(), int(std::size(kDemoProducts)));
    EXPECT_EQ(Cell(model(), 0, int(TKvRateGrid::Column::Name)), QStringLiteral("欧元美元"));
    EXPECT_EQ(Cell(model(), 7, int(TKvRateGrid::Column::Name)), QStringLiteral("现货黄金"));
    // Prices stay empty until the first tick.
    EXPECT_EQ(Cell(model(), 0, int(TKvRateGrid::Column::Bid)), QString());
    EXPECT_EQ(
        model()->index(0, int(TKvRateGrid::Column::Chart)).data(TKvColModel::PictureRole).toInt(),
        int(TKvPicture::Chart));
    EXPECT_EQ(
        model()->index(9, int(TKvRateGrid::Column::Chart)).data(TKvColModel::PictureRole).toInt(),
        int(TKvPicture::None)); // USDX has no chart
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].toString(), QStringLiteral("EURUSD"));
    EXPECT_EQ(grid.SelectedSymbol(), QStringLiteral("EURUSD"));
    // The lookup ignores case: "xauusd" finds row 7, and an unknown symbol gives -1.
    EXPECT_EQ(grid.FindRow("xauusd"), 7);
    EXPECT_EQ(grid.FindRow("NOPE"), -1);
    // Setting a non-empty list leaves the flicker activity on.
    EXPECT_TRUE(grid.FlickerActive());
}

TEST_F(RateGridTest, TicksWritePricesTrendAndHighlight)
{
    grid.SetProducts(&products);
    struct Case
    {
        const char *symbol;
        double bid, ask;
        int flag;
        int row;
        const char *bidText, *askText;
        int trend;
    };
    // The columns are symbol, bid, ask, tick flag, expected row, bid and ask texts, and trend. The
    // texts use the symbol's digits, so 151.2 shows as "151.200" with three. The trend follows the
    // flag: 1 up, -1 down, 0 none.
    const Case cases[] = {
        {"EURUSD", 1.08512, 1.08531, 1, 0, "1.08512", "1.08531", 1},
        {"usdjpy", 151.2, 151.225, -1, 3, "151.200", "151.225", -1},
        {"XAUUSD", 0, 0, 0, 7, "0.00", "", 0}, // zero bid shows, zero ask is blank
    };
    for (const Case &c : cases) {
        grid.TickArrived(MakeTick(c.symbol, c.bid, c.ask, c.flag));
        EXPECT_EQ(Cell(model(), c.row, int(TKvRateGrid::Column::Bid)),
                  QString::fromLatin1(c.bidText));
        EXPECT_EQ(Cell(model(), c.row, int(TKvRateGrid::Column::Ask)),
                  QString::fromLatin1(c.askText));
        EXPECT_EQ(int(grid.Trend(c.row)), c.trend);
        // Every tick restarts its row's highlight at 1200, whatever the flag.
        EXPECT_EQ(grid.Countdown(c.row), 1200);
        // The expression maps every trend other than 1 to TrendDown, so the flat gold tick also
        // expects the down picture.
        EXPECT_EQ(
            model()->index(c.row, int(TKvRateGrid::Column::Trend)).data(TKvColModel::PictureRole),
            int(c.trend == 1 ? TKvPicture::TrendUp : TKvPicture::TrendDown));
        EXPECT_TRUE(model()
                        ->index(c.row, int(TKvRateGrid::Column::Bid))
                        .data(TKvColModel::HighlightRole)
                        .toBool());
    }
    // A symbol that is not in the grid changes nothing.
    grid.TickArrived(MakeTick("NZDUSD", 0.6, 0.61, 1));
    // Row 1 (GBPUSD) stays empty, which shows that the NZDUSD tick did not land on a neighbouring
    // row.
    EXPECT_EQ(Cell(model(), 1, int(TKvRateGrid::Column::Bid)), QString());
    // The inactive USDX row trends as "not tradable".
    EXPECT_EQ(model()->index(9, int(TKvRateGrid::Column::Bid)).data(TKvColModel::TrendRole).toInt(),
              int(TKvTrend::Inactive));
}

TEST_F(RateGridTest, HighlightCountsDownInHalfSecondSteps)
{
    grid.SetProducts(&products);
    grid.TickArrived(MakeTick("EURUSD", 1.0851, 1.0853, 1));
    grid.TickArrived(MakeTick("GBPUSD", 1.2701, 1.2704, 0));
    auto lit = [&](int row) {
        return model()
            ->index(row, int(TKvRateGrid::Column::Bid))
            .data(TKvColModel::HighlightRole)
            .toBool();
    };
    // Each pass subtracts 500 from a moving row, so EURUSD goes from 1200 to 700 and stays lit. A
    // flag-0 row drops straight to 0.
    grid.HighlightTimerPass();
    EXPECT_EQ(grid.Countdown(0), 700);
    EXPECT_TRUE(lit(0));
    EXPECT_EQ(grid.Countdown(1), 0); // no move: the highlight ends at the first pass
    EXPECT_FALSE(lit(1));
    grid.HighlightTimerPass();
    // At 200 the highlight is off, so the lit state needs a countdown above 200.
    EXPECT_EQ(grid.Countdown(0), 200);
    EXPECT_FALSE(lit(0));
    // A third pass leaves 200 as it is, so 200 is the floor for a row that has moved.
    grid.HighlightTimerPass();
    EXPECT_EQ(grid.Countdown(0), 200);
    // A new tick restarts the countdown.
    grid.TickArrived(MakeTick("EURUSD", 1.0850, 1.0852, -1));
    EXPECT_EQ(grid.Countdown(0), 1200);
    // The real timer ends the highlight by itself.
    EXPECT_TRUE(WaitFor([&] { return grid.Countdown(0) == 200; }, 3000));
}

TEST_F(RateGridTest, HighlightedAndPlainPriceCellsPaintTheirColours)
{
    grid.SetProducts(&products);
    grid.show();
    grid.TickArrived(MakeTick("EURUSD", 1.0851, 1.0853, 1));  // up: red
    grid.TickArrived(MakeTick("GBPUSD", 1.2699, 1.2702, -1)); // down: green
    // View updates are coalesced, so pending changes are pushed to the view before the viewport is
    // grabbed.
    grid.ColModel()->FlushChanges();
    // Samples two pixels inside the cell's top-left corner, to hit the background rather than the
    // text.
    auto pixel = [&](int row, int col) {
        const QImage img = grid.viewport()->grab().toImage();
        const QRect r = grid.visualRect(model()->index(row, col));
        return QColor(img.pixel(r.left() + 2, r.top() + 2));
    };
    // BgrColor(255) is red, as the colour test in the kit tests shows.
    EXPECT_EQ(pixel(0, int(TKvRateGrid::Column::Bid)), BgrColor(255));
    EXPECT_EQ(pixel(1, int(TKvRateGrid::Column::Ask)), BgrColor(32768));
    // Row 2 had no tick, so these are the plain bid and ask backgrounds.
    EXPECT_EQ(pixel(2, int(TKvRateGrid::Column::Bid)), BgrColor(16508616));
    EXPECT_EQ(pixel(2, int(TKvRateGrid::Column::Ask)), BgrColor(15263999));
    // Two passes take the countdown from 1200 to 200, which ends the highlight, so row 0 returns
    // to the plain bid colour.
    grid.HighlightTimerPass();
    grid.HighlightTimerPass();
    grid.ColModel()->FlushChanges();
    EXPECT_EQ(pixel(0, int(TKvRateGrid::Column::Bid)), BgrColor(16508616));
}

TEST_F(RateGridTest, DoubleClicksAskForTradesAndCharts)
{
    struct Case
    {
        int row, col;
        bool chartHandler;
        int trades;
        TTradeSide side;
        int charts;
    };
    // Bid asks to Sell, Ask asks to Buy, and Name asks with Either. Chart asks for a chart, or for
    // an order when no chart handler is connected. The inactive row 9 asks for nothing.
    const Case cases[] = {
        {0, int(TKvRateGrid::Column::Bid), true, 1, TTradeSide::Sell, 0},
        {0, int(TKvRateGrid::Column::Ask), true, 1, TTradeSide::Buy, 0},
        {0, int(TKvRateGrid::Column::Name), true, 1, TTradeSide::Either, 0},
        {0, int(TKvRateGrid::Column::Chart), true, 0, TTradeSide::Either, 1},
        {0, int(TKvRateGrid::Column::Chart), false, 1, TTradeSide::Either,
         0}, // no chart handler: an order
        {9, int(TKvRateGrid::Column::Chart), true, 0, TTradeSide::Either, 0}, // USDX: nothing
        {9, int(TKvRateGrid::Column::Bid), true, 0, TTradeSide::Either, 0},   // state 0: no order
    };
    for (const Case &c : cases) {
        // A fresh grid per case, so the connection made by one case's chart spy cannot change how
        // the next case's double click is routed.
        TKvRateGrid g;
        g.SetProducts(&products);
        g.resize(grid.ColumnsWidth() + 20, 400);
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        // A spy is a handler too: the chart event is watched only where it is handled.
        QSignalSpy trade(&g, &TKvRateGrid::OnSymbolTrade);
        std::unique_ptr<QSignalSpy> chartSpy;
        if (c.chartHandler)
            chartSpy = std::make_unique<QSignalSpy>(&g, &TKvRateGrid::OnSymbolNewChart);
        // When no chart spy exists, this reference points at the trade spy only so that it can
        // bind. It is read only when chartSpy is set.
        QSignalSpy &chart = chartSpy ? *chartSpy : trade;
        const QRect r = g.visualRect(g.model()->index(c.row, c.col));
        DoubleClick(g.viewport(), r.center());
        SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col);
        // ASSERT stops the case here, so trade[0] below is only read when the expected count
        // matched.
        ASSERT_EQ(trade.count(), c.trades);
        if (chartSpy) {
            EXPECT_EQ(chart.count(), c.charts);
        }
        if (c.trades) {
            EXPECT_EQ(trade[0][0].toString(), QString::fromLatin1(kDemoProducts[c.row].symbol));
            EXPECT_EQ(trade[0][1].value<TTradeSide>(), c.side);
        }
        if (c.charts) {
            EXPECT_EQ(chart[0][0].toString(), QStringLiteral("EURUSD"));
        }
    }
}

TEST_F(RateGridTest, ClickingARowSelectsItsSymbol)
{
    grid.SetProducts(&products);
    grid.show();
    QSignalSpy selected(&grid, &TKvRateGrid::OnSymbolSelected);
    const QRect r = grid.visualRect(model()->index(3, int(TKvRateGrid::Column::Name)));
    // The click lands on row 3, so USDJPY becomes the selected symbol.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].toString(), QStringLiteral("USDJPY"));
    // Keyboard: down arrow moves on, Enter asks for an order on the current cell.
    QSignalSpy trade(&grid, &TKvRateGrid::OnSymbolTrade);
    // The current cell moves to row 4 (USDCHF), still in the Name column.
    QTest::keyClick(grid.viewport(), Qt::Key_Down);
    EXPECT_EQ(grid.SelectedSymbol(), QStringLiteral("USDCHF"));
    // Return on a Name cell sends a trade request. Its side is not checked here.
    QTest::keyClick(grid.viewport(), Qt::Key_Return);
    ASSERT_EQ(trade.count(), 1);
    EXPECT_EQ(trade[0][0].toString(), QStringLiteral("USDCHF"));
}

TEST_F(RateGridTest, TitlesComeFromTheLanguageTable)
{
    TSYSResources res;
    res.SetRes("TKvRateGrid", "TKvRateGrid_GridTitle(1)", true, "Symbol");
    res.SetRes("TKvRateGrid", "TKvRateGrid_GridTitle(2)", true, "Bid");
    // Before SetTexts is called, the headers use the grid's built-in titles.
    grid.SetupTitles();
    EXPECT_EQ(model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("商品"));
    // Setting texts does not relabel the headers by itself. SetupTitles must run again.
    grid.SetTexts(TTextSource(&res));
    grid.SetupTitles();
    EXPECT_EQ(model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Symbol"));
    EXPECT_EQ(model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Bid"));
    // Column 3 has no entry in the table, so it keeps its built-in title.
    EXPECT_EQ(model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("买价"));
    EXPECT_EQ(model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignCenter);
    // The screen's widths (16, 90, 50, 50, 25) are the least; a wider face widens them.
    const int least[] = {16, 90, 50, 50, 25};
    // Starts at 2 because ColumnsWidth counts two pixels beyond the sum of the five column widths.
    int sum = 2;
    for (int col = 0; col < 5; ++col) {
        EXPECT_GE(grid.columnWidth(col), least[col]) << col;
        sum += grid.columnWidth(col);
    }
    // The first column never widens and stays at exactly 16.
    EXPECT_EQ(grid.columnWidth(0), 16);
    EXPECT_EQ(grid.ColumnsWidth(), sum);
}

TEST_F(RateGridTest, TicksReachTheViewCoalescedPerRow)
{
    grid.SetProducts(&products);
    int changes = 0;
    QObject::connect(model(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
    // The last tick has i = 999, so its bid is 1.08 + 0.00999 = 1.08999.
    for (int i = 0; i < 1000; ++i)
        grid.TickArrived(MakeTick("EURUSD", 1.08 + i * 1e-5, 1.0802 + i * 1e-5, 1));
    EXPECT_EQ(changes, 0); // the model is exact at once, the views hear of it later
    EXPECT_EQ(Cell(model(), 0, int(TKvRateGrid::Column::Bid)), QStringLiteral("1.08999"));
    // Only the event loop delivers the pending change. The 1000 ticks on row 0 arrive as a single
    // dataChanged.
    EXPECT_TRUE(WaitFor([&] { return changes > 0; }));
    EXPECT_EQ(changes, 1);
}
