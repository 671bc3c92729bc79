/*
 * Checks what the position, pending-order, history and account grids show and emit: cell texts and
 * formats, header text and alignment, tick updates, selection and double-click signals, language
 * switches and the popup menu. The fixture makes four positions, one with a lower-case symbol and
 * one whose symbol has no product. Most tests bind products and then bills, and one test binds
 * them in the opposite order on purpose. A QAbstractItemModelTester in fatal mode watches the
 * model while rows and values change underneath it.
 */
#include "gridfixture.h"

#include "app/sysresources.h"
#include "ui/kit/textsource.h"
#include "ui/grids/gridpictures.h"
#include "ui/grids/kvaccountinfogrid.h"
#include "ui/grids/kvaccountmodel.h"
#include "ui/grids/kvcolmodel.h"
#include "ui/grids/kvhistordergrid.h"
#include "ui/grids/kvordergrids.h"
#include "ui/grids/kvpendordergrids.h"

#include <QAbstractItemModelTester>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

using Fatal = QAbstractItemModelTester::FailureReportingMode;

// Lots in the cases below are amount divided by contract size. 100000 / 100000 shows as "1.0", and
// 5 gold units / 100 shows as "0.05", the same as 5000 / 100000.
struct OrderGridTest : ::testing::Test
{
    TProducts products;
    TCustBills bills{false};
    TCustBills pend{true};
    TCustHistorys hist;
    TCustomerItem customer;

    void SetUp() override
    {
        FillDemoProducts(products);
        bills.Products = &products;
        AddBill(bills, "B1001", "EURUSD", 1, 100000, 1.08200, 1.08500, 0, 1.09000, 1085.0, 300.0);
        AddBill(bills, "B1002", "XAUUSD", 0, 5, 2040.00, 2030.50, 2050.0, 0, 101.5, 47.5);
        // The lower-case symbol checks that a bill still matches its product and the EURUSD ticks
        // when the case differs.
        AddBill(bills, "B1003", "eurusd", 0, 5000, 1.08700, 1.08520, 0, 0, 54.26, 9.0);
        // NZDUSD is not among the seed products, so this bill gets a row whose cells stay empty.
        AddBill(bills, "B1004", "NZDUSD", 1, 100000, 0.6, 0.6, 0, 0, 0, 0); // no product
        FillDemoAccount(customer);
    }
};

} // namespace

TEST_F(OrderGridTest, PositionRowsShowTheBills)
{
    TKvOrderGridS grid;
    // The tester is attached before any data arrives, so it also checks the first rebuild.
    QAbstractItemModelTester tester(grid.model(), Fatal::Fatal);
    grid.SetProducts(&products);
    grid.SetBills(&bills);
    const QAbstractItemModel *m = grid.model();
    ASSERT_EQ(grid.DataRowCount(), 4);
    struct Case
    {
        int row, col;
        const char *text;
    };
    // Prices use the product's digits: five for EURUSD and two for gold. A zero stop shows as
    // blank, and margin uses thousands grouping.
    const Case cases[] = {
        {0, int(TKvOrderGridS::Column::BillId), "B1001"},
        {0, int(TKvOrderGridS::Column::Name), "欧元美元"},
        {0, int(TKvOrderGridS::Column::Type), "买入"},
        {1, int(TKvOrderGridS::Column::Type), "卖出"},
        {0, int(TKvOrderGridS::Column::Lots), "1.0"},
        {2, int(TKvOrderGridS::Column::Lots), "0.05"},
        {1, int(TKvOrderGridS::Column::Lots), "0.05"},
        {0, int(TKvOrderGridS::Column::OpenPrice), "1.08200"},
        {0, int(TKvOrderGridS::Column::ClosePrice), "1.08500"},
        {0, int(TKvOrderGridS::Column::Stop), ""},
        {0, int(TKvOrderGridS::Column::Limit), "1.09000"},
        {1, int(TKvOrderGridS::Column::Stop), "2050.00"},
        {0, int(TKvOrderGridS::Column::Margin), "1,085.00"},
        {0, int(TKvOrderGridS::Column::Profit), "300.00"},
        {0, int(TKvOrderGridS::Column::Comm), "1.50"},
        {0, int(TKvOrderGridS::Column::Prms), "-0.25"},
        {0, int(TKvOrderGridS::Column::Time), "2026.12.11 09:30"},
        {3, int(TKvOrderGridS::Column::BillId), ""}, // a bill without a product keeps empty cells
    };
    for (const Case &c : cases)
        EXPECT_EQ(Cell(m, c.row, c.col), QString::fromUtf8(c.text)) << c.row << "," << c.col;
    // Checks the text and the right alignment of header column 4.
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), QStringLiteral("建仓价"));
    EXPECT_EQ(m->headerData(4, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
}

TEST_F(OrderGridTest, PositionTicksShowTheRevaluedBillsOfThatSymbol)
{
    TKvOrderGridS grid;
    QAbstractItemModelTester tester(grid.model(), Fatal::Fatal);
    grid.SetProducts(&products);
    grid.SetBills(&bills);
    std::vector<int> changedRows;
    // Each update is one dataChanged span from the close price column to the profit column,
    // reported once for each row it touches.
    QObject::connect(grid.model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &a, const QModelIndex &b) {
                         EXPECT_EQ(a.column(), int(TKvOrderGridS::Column::ClosePrice));
                         EXPECT_EQ(b.column(), int(TKvOrderGridS::Column::Profit));
                         changedRows.push_back(a.row());
                     });
    // The lists revalue first (as the tick container does), then the grid is told.
    const TTickRecord tick = MakeTick("EURUSD", 1.08600, 1.08620, 1);
    // The order matters: the product and bill lists take the tick before the grid rereads them.
    products.UpdateTick(tick);
    bills.UpdateTick(tick);
    grid.TickArrived(tick);
    // Row 0 (itype 1) now shows the tick's bid, and row 2 (itype 0) shows its ask.
    EXPECT_EQ(Cell(grid.model(), 0, int(TKvOrderGridS::Column::ClosePrice)),
              QStringLiteral("1.08600"));
    EXPECT_EQ(Cell(grid.model(), 2, int(TKvOrderGridS::Column::ClosePrice)),
              QStringLiteral("1.08620"));
    // The changes may arrive later, so the test waits with a bound before comparing the rows.
    EXPECT_TRUE(WaitFor([&] { return changedRows.size() >= 2; }));
    EXPECT_EQ(changedRows, (std::vector<int>{0, 2})); // "eurusd" too; not the gold row
}

TEST_F(OrderGridTest, PositionRebuildReportsTheFirstBill)
{
    TKvOrderGridS grid;
    grid.SetProducts(&products);
    QSignalSpy selected(&grid, &TKvOrderGridS::OnBillSelected);
    TCustBills none{false};
    // An empty list still leaves one model row and selects no bill.
    grid.SetBills(&none);
    EXPECT_EQ(grid.model()->rowCount(), 1);
    EXPECT_EQ(selected.count(), 0);
    // Binding a list that has rows reports its first bill, B1001 with stype "MO". The click then
    // reports B1003 and the rebuild reports B1001 again, which makes three signals.
    grid.SetBills(&bills);
    grid.show();
    const QRect r = grid.visualRect(grid.model()->index(2, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
    grid.Rebuild();
    ASSERT_EQ(selected.count(), 3);
    EXPECT_EQ(selected[0][0].toString(), QStringLiteral("B1001"));
    EXPECT_EQ(selected[0][1].toString(), QStringLiteral("MO"));
    EXPECT_EQ(selected[1][0].toString(), QStringLiteral("B1003"));
    EXPECT_EQ(selected[2][0].toString(), QStringLiteral("B1001"));
}

TEST_F(OrderGridTest, PositionDoubleClicksAskToCloseOrProtect)
{
    struct Case
    {
        int col;
        bool stopLimitHandler;
        int closes, stopLimits, pendType;
    };
    // Columns other than stop and limit ask for a close. Stop and limit ask for protection with
    // tpStop or tpLimit. When nothing is connected to the stop-limit signal, neither signal fires.
    const Case cases[] = {
        {int(TKvOrderGridS::Column::BillId), true, 1, 0, 0},
        {int(TKvOrderGridS::Column::Profit), true, 1, 0, 0},
        {int(TKvOrderGridS::Column::Stop), true, 0, 1, tpStop},
        {int(TKvOrderGridS::Column::Limit), true, 0, 1, tpLimit},
        {int(TKvOrderGridS::Column::Stop), false, 0, 0, 0}, // no handler: no close dialog either
    };
    for (const Case &c : cases) {
        // A fresh grid per case means each pair of spies counts only that case's double click.
        TKvOrderGridS grid;
        grid.SetProducts(&products);
        grid.SetBills(&bills);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy close(&grid, &TKvOrderGridS::OnBillCloseTradeEvent);
        std::unique_ptr<QSignalSpy> stopLimit;
        if (c.stopLimitHandler)
            stopLimit = std::make_unique<QSignalSpy>(&grid, &TKvOrderGridS::OnBillStopLimit);
        // Scrolls the cell into view first, because its column may lie beyond the visible width.
        grid.scrollTo(grid.model()->index(1, c.col));
        DoubleClick(grid.viewport(), grid.visualRect(grid.model()->index(1, c.col)).center());
        // Failures from here on are tagged with the column of the case.
        SCOPED_TRACE(c.col);
        EXPECT_EQ(close.count(), c.closes);
        if (c.closes) {
            EXPECT_EQ(close[0][0].toString(), QStringLiteral("B1002"));
        }
        if (stopLimit) {
            ASSERT_EQ(stopLimit->count(), c.stopLimits);
            if (c.stopLimits) {
                EXPECT_EQ((*stopLimit)[0][0].toString(), QStringLiteral("B1002"));
                EXPECT_EQ((*stopLimit)[0][1].toInt(), c.pendType);
            }
        }
    }
}

TEST_F(OrderGridTest, PendingRowsShowTheEntryKinds)
{
    AddBill(pend, "P1", "EURUSD", 1, 100000, 1.09, 0, 1.08, 0, 0, 0, "ES");
    AddBill(pend, "P2", "EURUSD", 1, 100000, 1.07, 0, 0, 1.10, 0, 0, "EL");
    // P3 and P4 are itype 0. P5 has stype "MO", which is not an entry kind, so its kind cell is
    // blank.
    AddBill(pend, "P3", "USDJPY", 0, 200000, 152.5, 0, 0, 0, 0, 0, "ES");
    AddBill(pend, "P4", "USDJPY", 0, 200000, 150.5, 0, 0, 0, 0, 0, "EL");
    AddBill(pend, "P5", "USDJPY", 0, 200000, 150.5, 0, 0, 0, 0, 0, "MO");
    TKvPendOrderGridS grid;
    QAbstractItemModelTester tester(grid.model(), Fatal::Fatal);
    grid.SetProducts(&products);
    QSignalSpy selected(&grid, &TKvPendOrderGridS::OnBillSelected);
    grid.SetBills(&pend);
    EXPECT_EQ(selected.count(), 0); // a pending rebuild selects nothing
    // One rule in every window: an entry limit is a "限价" order (the language table's text),
    // whether or not a table is bound; "止盈" belongs to a position's take-profit.
    const char *kinds[] = {"买入止损", "买入限价", "卖出止损", "卖出限价", ""};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Cell(grid.model(), i, 2), QString::fromUtf8(kinds[i])) << i;
    EXPECT_EQ(Cell(grid.model(), 0, 4), QStringLiteral("1.09000"));
    EXPECT_EQ(Cell(grid.model(), 0, 6), QStringLiteral("1.08000"));
    // 200000 / 100000 contract gives "2.0" lots.
    EXPECT_EQ(Cell(grid.model(), 2, 3), QStringLiteral("2.0"));
    for (int col = 8; col <= 11; ++col)
        EXPECT_EQ(Cell(grid.model(), 0, col), QString());
    EXPECT_EQ(Cell(grid.model(), 0, 5), QString());
    // Column 12 keeps at least 120 pixels even when its contents are narrower.
    EXPECT_GE(grid.columnWidth(12), 120); // the column's own width is the least it gets

    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy view(&grid, &TKvPendOrderGridS::OnBillPendViewEvent);
    // Row 3 is P4, and any cell of the row opens the pending view.
    DoubleClick(grid.viewport(), grid.visualRect(grid.model()->index(3, 1)).center());
    ASSERT_EQ(view.count(), 1);
    EXPECT_EQ(view[0][0].toString(), QStringLiteral("P4"));
}

TEST_F(OrderGridTest, HistoryRowsUseMoneyTextsAndProfitArrows)
{
    auto add = [&](const char *id, const char *symbol, int type, int amount, double open,
                   double close, double pl) {
        TCustHistoryItem *h = hist.AddNew();
        h->OPENBILLID = id;
        h->SYMBOL = symbol;
        h->ITYPE = type;
        h->AMOUNT = amount;
        h->OPENPRICE = open;
        h->CLOSEPRICE = close;
        h->MTMPL = pl;
        h->Comm = 0;
        h->OPENDT = EncodeDateTime(2026, 12, 10, 14, 5, 0);
        // A time with no date part shows only hours and minutes.
        h->CLOSEDT = EncodeTime(16, 45, 0); // a bare time shows as hh:nn
    };
    add("H1", "XAUUSD", 1, 123450, 2031.25, 2035.75, 450.0);
    add("H2", "EURUSD", 0, 5000, 1.0851, 1.0861, -5.0);
    add("H3", "EURUSD", 1, 100000, 1.0851, 1.0851, 0.0);
    TKvHistOrderGrid grid;
    QAbstractItemModelTester tester(grid.model(), Fatal::Fatal);
    grid.SetProducts(&products);
    grid.SetHistorys(&hist);
    const QAbstractItemModel *m = grid.model();
    // 123450 units / 100 gold contract = 1234.5 lots, shown as "1,234.5". 5000 / 100000 gives
    // "0.05".
    EXPECT_EQ(Cell(m, 0, int(TKvHistOrderGrid::Column::Lots)), QStringLiteral("1,234.5"));
    EXPECT_EQ(Cell(m, 1, int(TKvHistOrderGrid::Column::Lots)), QStringLiteral("0.05"));
    EXPECT_EQ(Cell(m, 0, int(TKvHistOrderGrid::Column::OpenPrice)), QStringLiteral("2,031.25"));
    EXPECT_EQ(Cell(m, 0, int(TKvHistOrderGrid::Column::OpenTime)),
              QStringLiteral("2026.12.10 14:05"));
    EXPECT_EQ(Cell(m, 0, int(TKvHistOrderGrid::Column::CloseTime)), QStringLiteral("16:45"));
    EXPECT_EQ(Cell(m, 1, int(TKvHistOrderGrid::Column::Profit)), QStringLiteral("-5.00"));
    // Unlike the account grid, the history grid leaves a zero commission blank.
    EXPECT_EQ(Cell(m, 1, int(TKvHistOrderGrid::Column::Comm)), QString()); // zero is blank
    EXPECT_EQ(Cell(m, 1, int(TKvHistOrderGrid::Column::Type)), QStringLiteral("卖出"));
    // A profit of 450 gets the up arrow, -5 the down arrow, and 0 the up arrow.
    const int arrows[] = {int(TKvPicture::ArrowUp), int(TKvPicture::ArrowDown),
                          int(TKvPicture::ArrowUp)}; // a zero result gets the up arrow
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m->index(i, 0).data(TKvColModel::PictureRole).toInt(), arrows[i]) << i;
}

TEST_F(OrderGridTest, AccountGridShowsLabelsThenTheCustomersFigures)
{
    TKvAccountInfoGrid grid;
    QAbstractItemModelTester tester(grid.model(), Fatal::Fatal);
    TSYSResources res;
    // Only title 1 is overridden, so row 1 reads "Balance" while row 7 keeps its built-in label.
    res.SetRes("TKvAccountInfoGrid", "TKvAccountInfoGrid_GridTitle(1)", true, "Balance");
    grid.SetTexts(TTextSource(&res));
    // The texts are set before ApplyStyle and SetupTitles, so the titles are read from the source.
    grid.ApplyStyle();
    grid.SetupTitles();
    const QAbstractItemModel *m = grid.model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("基本信息资料"));
    EXPECT_EQ(Cell(m, 1, 0), QStringLiteral("Balance"));
    EXPECT_EQ(Cell(m, 7, 0), QStringLiteral("风险率"));
    EXPECT_EQ(Cell(m, 0, 0), QString());
    EXPECT_EQ(Cell(m, 1, 1), QString()); // no customer yet: labels only
    // Risk is equity over used margin: 10234.567 / 2169.7 = 4.71704, shown as "471.70%".
    customer.Equity = 10234.567;
    grid.SetCustomer(&customer);
    EXPECT_EQ(Cell(m, 0, 0), QStringLiteral("DEMO1"));
    EXPECT_EQ(Cell(m, 0, 1), QStringLiteral("张三"));
    EXPECT_EQ(Cell(m, 1, 1), QStringLiteral("10,000.00"));
    // A zero shows as "0.00" here, not as blank.
    EXPECT_EQ(Cell(m, 3, 1), QStringLiteral("0.00"));
    EXPECT_EQ(Cell(m, 7, 1), QStringLiteral("471.70%"));
    // The label cells in column 0 are bold.
    EXPECT_TRUE(m->index(1, 0).data(TKvColModel::BoldRole).toBool());
    // After a tick the values are read anew; the views hear of column 1 only.
    customer.MTMpl = -12.5;
    int changes = 0;
    QObject::connect(m, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &a, const QModelIndex &b) {
                         EXPECT_EQ(a.column(), 1);
                         EXPECT_EQ(b.column(), 1);
                         ++changes;
                     });
    grid.RefreshValues();
    EXPECT_EQ(Cell(m, 4, 1), QStringLiteral("-12.50"));
    // There is one dataChanged per account row, Row::Count in all, each limited to column 1.
    EXPECT_TRUE(WaitFor([&] { return changes == int(TKvAccountModel::Row::Count); }));
}

TEST_F(OrderGridTest, LanguageSwitchRereadsTitlesAndTexts)
{
    TKvOrderGridS grid;
    grid.SetProducts(&products);
    grid.SetBills(&bills);
    EXPECT_EQ(Cell(grid.model(), 0, int(TKvOrderGridS::Column::Type)), QStringLiteral("买入"));
    TSYSResources res;
    // Only the buy text gets an entry, so sell rows keep their built-in text after the switch.
    res.SetRes("", "Buy", true, "Buy");
    res.SetRes("TKvOrderGridS", "TKvOrderGridS_GridTitle(9)", true, "Profit");
    grid.SetTexts(TTextSource(&res));
    // SetTexts alone does not change the cells; Retranslate rereads the titles and texts.
    grid.Retranslate();
    EXPECT_EQ(Cell(grid.model(), 0, int(TKvOrderGridS::Column::Type)), QStringLiteral("Buy"));
    EXPECT_EQ(Cell(grid.model(), 1, int(TKvOrderGridS::Column::Type)), QStringLiteral("卖出"));
    EXPECT_EQ(grid.model()->headerData(9, Qt::Horizontal).toString(), QStringLiteral("Profit"));
}

TEST_F(OrderGridTest, PopupMenuOpensOnTheRowUnderTheMouse)
{
    TKvOrderGridS grid;
    grid.SetProducts(&products);
    grid.SetBills(&bills);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QMenu menu;
    menu.addAction(QStringLiteral("平仓"));
    grid.SetPopupMenu(&menu);
    QSignalSpy selected(&grid, &TKvOrderGridS::OnBillSelected);
    const QPoint at = grid.visualRect(grid.model()->index(2, 1)).center();
    // The context menu event is sent straight to the viewport, with the mouse as its reason.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid.viewport(), &event);
    EXPECT_TRUE(WaitFor([&] { return menu.isVisible(); }));
    // Row 2 holds B1003, which becomes the selected bill before the menu opens.
    ASSERT_EQ(selected.count(), 1); // the row under the mouse becomes the selected bill
    EXPECT_EQ(selected[0][0].toString(), QStringLiteral("B1003"));
    menu.hide();
    // Clearing the menu also turns off the grid's context menu.
    grid.SetPopupMenu(nullptr);
    EXPECT_EQ(grid.contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(OrderGridTest, RowsKeepTheirBillsUntilTheNextRebuild)
{
    TKvOrderGridS grid;
    QAbstractItemModelTester tester(grid.model(), Fatal::Fatal);
    // Without products the rows exist, but their names stay empty until SetProducts.
    grid.SetBills(&bills); // before the products: rows without names yet
    EXPECT_EQ(Cell(grid.model(), 0, int(TKvOrderGridS::Column::Name)), QString());
    grid.SetProducts(&products);
    EXPECT_EQ(Cell(grid.model(), 0, int(TKvOrderGridS::Column::Name)), QStringLiteral("欧元美元"));
    // The list changes before the rebuild that follows: the rows still show what they showed,
    // and a tick does not move another bill's values into a row.
    bills.Delete(0);
    bills.At(1)->ClosePrice = 9.99; // "eurusd" B1003 now sits at index 1
    const TTickRecord tick = MakeTick("EURUSD", 1.086, 1.0862, 1);
    // Row 0 still shows B1001's old 1.08500, and row 2 does not take the 9.99 now stored at list
    // index 1.
    grid.TickArrived(tick);
    EXPECT_EQ(grid.DataRowCount(), 4);
    EXPECT_EQ(grid.BillIdAt(0), QStringLiteral("B1001"));
    EXPECT_EQ(Cell(grid.model(), 0, int(TKvOrderGridS::Column::ClosePrice)),
              QStringLiteral("1.08500"));
    EXPECT_EQ(Cell(grid.model(), 2, int(TKvOrderGridS::Column::ClosePrice)),
              QStringLiteral("1.08520"));
    // After the rebuild there are three rows. B1003 is row 1 and shows 9.99 with five digits.
    grid.Rebuild();
    EXPECT_EQ(grid.DataRowCount(), 3);
    EXPECT_EQ(grid.BillIdAt(1), QStringLiteral("B1003"));
    EXPECT_EQ(Cell(grid.model(), 1, int(TKvOrderGridS::Column::ClosePrice)),
              QStringLiteral("9.99000"));
}
