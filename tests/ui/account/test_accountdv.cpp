/*
 * Tests the dividend window against the running simulator. The simulator's control channel books
 * the records, and the grid, total and rate labels are then checked after the window's own first
 * search and after clicked or direct searches. The fixture starts the simulator and bounds trading
 * requests to 3000 ms, and FirstSearchDone waits for the search the window starts by itself. Cell
 * gives an empty text for a cell with no item.
 */
#include "accountfixture.h"

#include "model/custfunds.h"
#include "net/clienttrading.h"
#include "ui/account/tfrmaccountdv.h"

#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace orv {
namespace {

using acctest::SimDM;
using acctest::WaitFor;
using Col = TfrmAccountDV::Column;

QString Cell(const TfrmAccountDV &d, int row, Col col)
{
    const QTableWidgetItem *item = d.Grid()->item(row, int(col));
    return item ? item->text() : QString();
}

class AccountDVSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.Start()) << data.error;
        data.dm->Trading->RequestTimeout = 3000;
    }

    // Waits for the search the window runs by itself.
    static bool FirstSearchDone(const TfrmAccountDV &d)
    {
        return WaitFor([&] { return !d.FirstQueryPending() && d.SearchButton()->isEnabled(); });
    }

    SimDM data;
};

TEST_F(AccountDVSim, FirstSearchRunsByItselfAndListsOnlyDividends)
{
    // One deposit and three dividends are booked, and only the three dividend rows are expected,
    // in booking order.
    ASSERT_EQ(data.sim.Control("deposit DEMO1 300"), "ok");
    ASSERT_EQ(data.sim.Control("dividend DEMO1 12.5 每日红利"), "ok");
    ASSERT_EQ(data.sim.Control("dividend DEMO1 1234567.25 Year end"), "ok");
    ASSERT_EQ(data.sim.Control("dividend DEMO1 -0.75"), "ok");

    TfrmAccountDV d(*data.dm);
    d.show();
    // The default period runs from yesterday at 00:00:00 to today at 23:59:59.
    EXPECT_EQ(d.FromDate()->date(), QDate::currentDate().addDays(-1));
    EXPECT_EQ(d.ToDate()->date(), QDate::currentDate());
    EXPECT_EQ(d.FromTime()->time(), QTime(0, 0, 0));
    EXPECT_EQ(d.ToTime()->time(), QTime(23, 59, 59));
    EXPECT_TRUE(d.FirstQueryPending());
    // Before the first search answers, the grid already holds its two empty rows.
    EXPECT_EQ(d.Grid()->rowCount(), 2);
    ASSERT_TRUE(FirstSearchDone(d));

    ASSERT_EQ(d.Grid()->rowCount(), 3);
    EXPECT_EQ(Cell(d, 0, Col::Row), QStringLiteral("1"));
    EXPECT_EQ(Cell(d, 2, Col::Row), QStringLiteral("3"));
    EXPECT_EQ(Cell(d, 0, Col::Amount), QStringLiteral("12.50"));
    EXPECT_EQ(Cell(d, 1, Col::Amount), QStringLiteral("1234567.25")); // price text: no grouping
    EXPECT_EQ(Cell(d, 2, Col::Amount), QStringLiteral("-0.75"));
    EXPECT_EQ(Cell(d, 0, Col::Description), QStringLiteral("每日红利"));
    // A dividend booked without text shows Dividend.
    EXPECT_EQ(Cell(d, 2, Col::Description), QStringLiteral("Dividend"));
    const QString when = Cell(d, 0, Col::Date);
    EXPECT_TRUE(QDateTime::fromString(when, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
        << when.toStdString();
    // The total is 12.50 + 1234567.25 - 0.75 = 1234579.00, ungrouped like the cells.
    EXPECT_EQ(d.TotalLabel()->text(), QStringLiteral("红利收益： 1234579.00"));
    EXPECT_EQ(d.RateLabel()->text(), QStringLiteral("收益率(日)：万分之0.012"));
    acctest::Shot(&d, "dividends");

    // A period without dividends: two empty rows, no total.
    d.FromDate()->setDate(QDate::currentDate().addDays(-30));
    d.ToDate()->setDate(QDate::currentDate().addDays(-20));
    // The checks follow the click with no wait, so the search is expected to finish within the
    // click.
    QTest::mouseClick(d.SearchButton(), Qt::LeftButton);
    EXPECT_EQ(d.Grid()->rowCount(), 2);
    EXPECT_EQ(Cell(d, 0, Col::Amount), QString());
    EXPECT_EQ(d.TotalLabel()->text(), QStringLiteral("红利收益： "));
}

TEST_F(AccountDVSim, OneRecordStillShowsTwoRows)
{
    ASSERT_EQ(data.sim.Control("dividend DEMO1 3.5"), "ok");
    TfrmAccountDV d(*data.dm);
    ASSERT_TRUE(FirstSearchDone(d));
    ASSERT_EQ(d.Grid()->rowCount(), 2);
    EXPECT_EQ(Cell(d, 0, Col::Amount), QStringLiteral("3.50"));
    // The grid keeps at least two rows. With one record the second row has no items, so Cell gives
    // empty texts.
    EXPECT_EQ(Cell(d, 1, Col::Row), QString());
    EXPECT_EQ(Cell(d, 1, Col::Amount), QString());
}

TEST_F(AccountDVSim, FailedQueryLeavesTwoEmptyRowsAndAnEmptyTotal)
{
    ASSERT_EQ(data.sim.Control("dividend DEMO1 3.5"), "ok");
    TfrmAccountDV d(*data.dm);
    ASSERT_TRUE(FirstSearchDone(d));
    ASSERT_EQ(Cell(d, 0, Col::Amount), QStringLiteral("3.50"));
    data.sim.Stop();
    // With the simulator stopped, Search returns false and resets the grid to two empty rows and
    // the total to its bare prefix, and the button is enabled again.
    EXPECT_FALSE(d.Search());
    EXPECT_EQ(d.Grid()->rowCount(), 2);
    EXPECT_EQ(Cell(d, 0, Col::Amount), QString());
    EXPECT_EQ(d.TotalLabel()->text(), QStringLiteral("红利收益： "));
    EXPECT_TRUE(d.SearchButton()->isEnabled());
}

} // namespace
} // namespace orv
