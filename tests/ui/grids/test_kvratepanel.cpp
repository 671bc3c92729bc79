#include "gridfixture.h"

#include "app/sysresources.h"
#include "ui/grids/kvratepanel.h"
#include "ui/grids/kvtickcontrol.h"
#include "ui/kit/textsource.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

struct RatePanelTest : ::testing::Test
{
    TProducts products;
    TKvRatePanel panel;

    void SetUp() override
    {
        FillDemoProducts(products);
        panel.resize(420, 600);
        panel.SetProducts(&products);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
    // Column and row of a tile from its position.
    QPoint cell(int index) const
    {
        const QPoint p = panel.Tile(index)->pos();
        return {(p.x() - 3) / TKvRatePanel::kTileStepX, (p.y() - 3) / TKvRatePanel::kTileStepY};
    }
};

} // namespace

TEST_F(RatePanelTest, OneTilePerSymbolAndTheFirstIsSelected)
{
    TKvTickControl *copy = nullptr;
    products.AddNew()->Symbol = "eurusd"; // the same symbol again: no second tile
    panel.Rebuild();
    EXPECT_EQ(panel.TileCount(), int(std::size(kDemoProducts)));
    EXPECT_EQ(panel.SelectedSymbol(), QStringLiteral("EURUSD"));
    EXPECT_EQ(panel.FindTile("xagusd"), 8);
    EXPECT_EQ(panel.FindTile("NZDUSD"), -1);
    copy = panel.Tile(0);
    EXPECT_EQ(copy->Title(), QStringLiteral("欧元美元"));
    EXPECT_EQ(double(copy->Tick().Low), 1.085); // the bid stands for high and low before a tick
    EXPECT_FALSE(panel.Tile(9)->Tradable());
}

TEST_F(RatePanelTest, LayoutFollowsTheWidthAndGrouping)
{
    struct Case
    {
        int width;
        bool grouping;
        QPoint usdx, xag; // cells of the inactive USDX and of the 9th (tradable) tile
    };
    const Case cases[] = {
        {600, true, {0, 3}, {2, 2}},  // three columns: list order, row by row
        {400, false, {1, 4}, {0, 4}}, // two columns without grouping: list order
        {400, true, {1, 0}, {0, 8}},  // two columns grouped: others on the right
        {197, true, {0, 9}, {0, 8}},  // narrower than a tile: one column from the top
        {250, true, {0, 9}, {0, 8}},  // one column: tradable first
    };
    for (const Case &c : cases) {
        panel.SetGrouping(c.grouping);
        // The layout uses the viewport width; make it exactly the case's width.
        panel.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        panel.resize(c.width, 600);
        panel.Layout();
        SCOPED_TRACE(testing::Message() << c.width << " grouping " << c.grouping);
        EXPECT_EQ(cell(9), c.usdx);
        EXPECT_EQ(cell(8), c.xag);
        EXPECT_EQ(cell(0), QPoint(0, 0));
    }
    EXPECT_EQ(panel.Tile(1)->pos(), QPoint(3, 116)); // 3 + 113 in the one-column case
}

TEST_F(RatePanelTest, PricesSplitIntoHeadBigAndRaisedDigit)
{
    struct Case
    {
        double price;
        int digits;
        const char *head, *big, *small;
    };
    const Case cases[] = {
        {1.23456, 5, "1.23", "45", "6"},
        {151.225, 3, "151.", "22", "5"},
        {2030.5, 2, "2030", ".5", "0"},
        {1234.5, 1, "1234", ".5", ""},
        {7, 0, "", "7", ""},
    };
    for (const Case &c : cases) {
        const auto s = TKvTickControl::SplitPrice(c.price, c.digits);
        EXPECT_EQ(s.Head, QString::fromLatin1(c.head)) << c.price;
        EXPECT_EQ(s.Big, QString::fromLatin1(c.big)) << c.price;
        EXPECT_EQ(s.Small, QString::fromLatin1(c.small)) << c.price;
    }
}

TEST_F(RatePanelTest, ClicksAskForOrdersChartsAndSelection)
{
    QSignalSpy trade(&panel, &TKvRatePanel::OnSymbolTrade);
    QSignalSpy chart(&panel, &TKvRatePanel::OnSymbolNewChart);
    QSignalSpy selected(&panel, &TKvRatePanel::OnSymbolSelected);
    struct Case
    {
        int tile;
        QPoint at;
        int trades;
        TTradeSide side;
        int charts, selections;
    };
    const Case cases[] = {
        {3, {40, 50}, 1, TTradeSide::Sell, 0, 0},    // left price button
        {3, {150, 50}, 1, TTradeSide::Buy, 0, 0},    // right price button
        {3, {188, 10}, 0, TTradeSide::Either, 1, 0}, // icon
        {3, {60, 10}, 0, TTradeSide::Either, 0, 1},  // title
        {9, {40, 50}, 0, TTradeSide::Either, 0, 0},  // USDX cannot be traded
        {9, {188, 10}, 0, TTradeSide::Either, 0, 0}, // nor charted
        {9, {60, 10}, 0, TTradeSide::Either, 0, 1},  // but selected
        {3, {100, 95}, 0, TTradeSide::Either, 0, 0}, // the low/high strip does nothing
    };
    for (const Case &c : cases) {
        trade.clear();
        chart.clear();
        selected.clear();
        QTest::mouseClick(panel.Tile(c.tile), Qt::LeftButton, {}, c.at);
        SCOPED_TRACE(testing::Message()
                     << "tile " << c.tile << " at " << c.at.x() << "," << c.at.y());
        ASSERT_EQ(trade.count(), c.trades);
        EXPECT_EQ(chart.count(), c.charts);
        EXPECT_EQ(selected.count(), c.selections);
        const QString symbol = QString::fromLatin1(kDemoProducts[c.tile].symbol);
        if (c.trades) {
            EXPECT_EQ(trade[0][0].toString(), symbol);
            EXPECT_EQ(trade[0][1].value<TTradeSide>(), c.side);
        }
        if (c.selections) {
            EXPECT_EQ(panel.SelectedSymbol(), symbol);
        }
    }
    // The hand cursor shows over the buttons of a tradable tile only.
    QTest::mouseMove(panel.Tile(3), QPoint(40, 50));
    EXPECT_EQ(panel.Tile(3)->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(panel.Tile(9), QPoint(40, 50));
    EXPECT_EQ(panel.Tile(9)->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(RatePanelTest, TicksReachTheirTileAndRepaintIt)
{
    TKvTickControl *tile = panel.Tile(7);
    QImage before = tile->grab().toImage();
    panel.TickArrived(MakeTick("xauusd", 2031.25, 2031.75, 1, 3600 * 9 + 61));
    EXPECT_EQ(double(tile->Tick().Bid), 2031.25);
    EXPECT_EQ(tile->Tick().Flag, 1);
    // The red picture after an up-tick: the buy button's body is red.
    const QImage after = tile->grab().toImage();
    const QColor button(after.pixel(180, 27));
    EXPECT_GT(button.red(), 150);
    EXPECT_LT(button.green(), 100);
    const QColor old(before.pixel(180, 27));
    EXPECT_GT(old.green(), old.red());
    // Labels come from the language table in the panel's section.
    TSYSResources res;
    res.SetRes("TKvRatePanel", "Bid", true, "Sell");
    panel.SetTexts(TTextSource(&res));
    panel.Retranslate();
    EXPECT_EQ(double(tile->Tick().Bid), 2031.25); // the last tick survives a language switch
}
