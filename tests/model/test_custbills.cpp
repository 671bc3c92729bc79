/*
 * Exercises the bill lists that value open positions and pending orders against product quotes:
 * recalculation of close price, pips and mark-to-market result, tick updates filtered by symbol,
 * merging of pushed bills by their state, case-insensitive lookups and export to an in-memory
 * dataset. A fixture owns one product list and two bill lists and links both lists to the products
 * before any test runs, since revaluation needs a product of the bill's symbol. A template check
 * then holds six list types to their report column layout.
 */
#include "modeltest.h"

#include "core/dataset.h"
#include "model/companys.h"
#include "model/custbills.h"
#include "model/custfunds.h"
#include "model/custfundsumms.h"
#include "model/custhistorys.h"
#include "model/customers.h"
#include "model/products.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

namespace orv {
namespace {

using test::Bill;
using test::Product;
using test::Tick;

// EURUSD at 1.2050 / 1.2052 with a profit factor of 1.
class BillsTest : public ::testing::Test
{
protected:
    // Both products get a rate of 1, so a result in these tests is amount times price move. The
    // lists keep pointers into products, which is declared before them and so outlives them.
    BillsTest()
    {
        eurusd = products.AppendCopy(Product("EURUSD", 1, 4, 0.0001));
        eurusd->Bid = 1.2050;
        eurusd->Ask = 1.2052;
        eurusd->Rate = 1.0;
        gbpusd = products.AppendCopy(Product("GBPUSD", 1, 4, 0.0001));
        gbpusd->Bid = 1.3;
        gbpusd->Ask = 1.3002;
        gbpusd->Rate = 1.0;
        open.Products = &products;
        pending.Products = &products;
    }

    TProducts products;
    TProductItem *eurusd;
    TProductItem *gbpusd;
    // Built with false, this list values open positions; the one built with true only tracks the
    // entry price of pending orders.
    TCustBills open{false};
    TCustBills pending{true};
};

TEST_F(BillsTest, RecalcValuesBuyAndSellPositions)
{
    // Side 1 buys and closes at the bid, side 0 sells and closes at the ask; the lower-case symbol
    // of the sell still finds EURUSD.
    TCustBillItem buy = Bill("B1", "EURUSD", 1, 1.2000, 100000);
    TCustBillItem sell = Bill("B2", "eurusd", 0, 1.2000, 100000);
    sell.CloseAmount = 40000;
    open.Recalc(buy);
    open.Recalc(sell);
    EXPECT_EQ(buy.ClosePrice, 1.2050);
    // (1.2050 - 1.2000) / 0.0001 = 50 pips, and 100000 x 0.0050 x rate 1 = 500.
    EXPECT_EQ(buy.pips, 50);
    EXPECT_NEAR(buy.MTMpl, 500, 1e-6);
    EXPECT_EQ(sell.ClosePrice, 1.2052);
    // (1.2000 - 1.2052) / 0.0001 = -52; the result uses Amount minus CloseAmount, 60000 x -0.0052
    // = -312.
    EXPECT_EQ(sell.pips, -52);
    EXPECT_NEAR(sell.MTMpl, -312, 1e-6); // only the open 60000 count
    // Revaluing any bill sets the list's Changed flag, which RecomputeIfChanged on a customer
    // follows.
    EXPECT_TRUE(open.Changed);
}

TEST_F(BillsTest, RecalcUsesTheProfitFactorAndHalvesPipsToEven)
{
    // A product with a pip of 0.5 and rate 2: the rate multiplies the result, and a half pip count
    // goes to the even integer.
    TProductItem *p = products.AppendCopy(Product("XAUUSD", 1, 2, 0.5));
    p->Rate = 2;
    struct Case
    {
        double bid;
        int pips;
        double mtm;
    } cases[] = {{11.25, 2, 25}, {11.75, 4, 35}, {8.75, -2, -25}};
    for (const Case &c : cases) {
        p->Bid = c.bid;
        TCustBillItem b = Bill("X", "XAUUSD", 1, 10, 10);
        // The pip count divides by the bill's own dUnit, so it is set to match the product.
        b.dUnit = 0.5;
        open.Recalc(b);
        EXPECT_EQ(b.pips, c.pips) << c.bid;
        EXPECT_DOUBLE_EQ(b.MTMpl, c.mtm) << c.bid;
    }
}

TEST_F(BillsTest, RecalcLeavesBillAloneWithoutProductOrFiniteResult)
{
    // No product has the symbol USDCHF, so the bill keeps its result and the list stays unchanged.
    TCustBillItem b = Bill("B1", "USDCHF", 1, 1.2, 100000);
    b.MTMpl = 7;
    open.Recalc(b);
    EXPECT_EQ(b.MTMpl, 7);
    EXPECT_FALSE(open.Changed);

    // A default-built list has no product list to look symbols up in.
    TCustBills orphan;
    b.Symbol = "EURUSD";
    orphan.Recalc(b); // no product list
    EXPECT_EQ(b.MTMpl, 7);

    // A NaN rate makes the result non-finite; nothing is written then, not even the close price.
    eurusd->Rate = std::numeric_limits<double>::quiet_NaN();
    open.Recalc(b);
    EXPECT_EQ(b.MTMpl, 7);
    EXPECT_EQ(b.ClosePrice, 0);

    eurusd->Rate = 1;
    b.dUnit = 0; // no pip size: no pips, but the result is still valued
    open.Recalc(b);
    EXPECT_EQ(b.pips, 0);
    // The result 100000 x 0.0050 = 500 does not depend on the pip size.
    EXPECT_NEAR(b.MTMpl, 100000 * (1.2050 - 1.2), 1e-6);

    b.dUnit = 1e-300; // pips far beyond the integer range are clamped, not undefined
    open.Recalc(b);
    EXPECT_EQ(b.pips, std::numeric_limits<int32_t>::max());
}

TEST_F(BillsTest, TickRevaluesOpenPositionsOfItsSymbolOnly)
{
    // Both bills are open at 1.2; only the EURUSD one should move on a EURUSD tick.
    TCustBillItem *b1 = open.AppendCopy(Bill("B1", "EURUSD", 1, 1.2, 100000));
    TCustBillItem *b2 = open.AppendCopy(Bill("B2", "GBPUSD", 1, 1.2, 100000));
    // The product bid is set to the tick's bid as well, so product and tick agree on 1.2010.
    eurusd->Bid = 1.2010;
    bool changed = false;
    open.UpdateTick(Tick("eurusd", 1.2010, 1.2012), changed);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(open.Changed);
    // (1.2010 - 1.2) / 0.0001 = 10 pips; the GBPUSD bill is never visited, so its close price
    // stays 0.
    EXPECT_EQ(b1->pips, 10);
    EXPECT_EQ(b2->ClosePrice, 0);

    open.UpdateTick(Tick("USDJPY", 110, 110.02), changed); // no such product
    // A tick that finds nothing resets both the out-parameter and the list's Changed flag, so each
    // tick reports only its own effect.
    EXPECT_FALSE(changed);
    EXPECT_FALSE(open.Changed);

    open.UpdateTick(Tick("XAUUSD", 1, 1), changed);
    EXPECT_FALSE(open.Changed);
    // Once XAUUSD is a product, the tick still changes nothing, because no bill carries that
    // symbol.
    products.AppendCopy(Product("XAUUSD", 1, 2, 0.01));
    open.UpdateTick(Tick("XAUUSD", 1, 1), changed); // a product but no bill
    EXPECT_FALSE(changed);
}

TEST_F(BillsTest, TickMovesPendingOrdersToTheirOpeningPriceOnly)
{
    // State 2 marks pending orders: the buy order takes the ask and the sell order the bid, the
    // reverse of how positions close.
    TCustBillItem *buy = pending.AppendCopy(Bill("P1", "EURUSD", 1, 1.1, 100000, 2));
    TCustBillItem *sell = pending.AppendCopy(Bill("P2", "EURUSD", 0, 1.3, 100000, 2));
    buy->MTMpl = 3;
    buy->pips = 4;
    // Both flags start true to show that a pending tick clears them.
    pending.Changed = true;
    bool changed = true;
    pending.UpdateTick(Tick("EURUSD", 1.2050, 1.2052), changed);
    EXPECT_EQ(buy->ClosePrice, 1.2052);
    EXPECT_EQ(sell->ClosePrice, 1.2050);
    // Pending orders have no result yet: earlier MTMpl and pips stay, and the tick counts as no
    // change even though close prices moved.
    EXPECT_EQ(buy->MTMpl, 3);
    EXPECT_EQ(buy->pips, 4);
    EXPECT_FALSE(changed);
    EXPECT_FALSE(pending.Changed);
}

TEST_F(BillsTest, MergeReplacesAppendsAndRemovesByState)
{
    // Ids match without case, so DUP and dup name the same bill twice.
    open.AppendCopy(Bill("B1", "EURUSD", 1, 1.2, 100000));
    open.AppendCopy(Bill("DUP", "EURUSD", 1, 1.1, 1000));
    open.AppendCopy(Bill("B2", "EURUSD", 0, 1.2, 100000));
    open.AppendCopy(Bill("dup", "EURUSD", 1, 1.15, 2000));

    TCustBills incoming;
    // Matches B1 by id; the incoming copy replaces every field, its lower-case id included.
    TCustBillItem replaced = Bill("b1", "EURUSD", 1, 1.2040, 200000);
    replaced.Stop = 1.19;
    incoming.AppendCopy(replaced);
    incoming.AppendCopy(Bill("DUP", "EURUSD", 1, 0, 0, 3));     // closed: the later one goes
    incoming.AppendCopy(Bill("B3", "GBPUSD", 0, 1.31, 10000));  // new position
    incoming.AppendCopy(Bill("GONE", "EURUSD", 1, 0, 0, 3));    // unknown: ignored
    incoming.AppendCopy(Bill("P9", "EURUSD", 1, 1.1, 1000, 2)); // pending: not a position

    open.Merge(incoming);
    // B1 replaced, the later DUP closed, B3 appended, GONE and P9 dropped: four bills.
    ASSERT_EQ(open.Count(), 4);
    EXPECT_EQ(open.At(0)->BillId, "b1");
    EXPECT_EQ(open.At(0)->Amount, 200000);
    EXPECT_EQ(open.At(0)->Stop, 1.19);
    // Open at 1.2040 against the bid 1.2050 gives 10 pips and 200000 x 0.0010 = 200.
    EXPECT_EQ(open.At(0)->pips, 10); // revalued after the copy
    EXPECT_NEAR(open.At(0)->MTMpl, 200, 1e-6);
    EXPECT_EQ(open.At(1)->OpenPrice, 1.1); // the first DUP stays
    EXPECT_EQ(open.At(2)->BillId, "B2");
    EXPECT_EQ(open.At(3)->BillId, "B3");
    // A sell closes at the GBPUSD ask: 10000 x (1.31 - 1.3002) = 98.
    EXPECT_NEAR(open.At(3)->MTMpl, 10000 * (1.31 - 1.3002), 1e-6);

    // The pending list keeps state 2 and drops what became a position.
    pending.AppendCopy(Bill("P1", "EURUSD", 1, 1.1, 1000, 2));
    TCustBills filled;
    // State 1 means P1 was filled, so the pending list drops it; P2, still state 2, is appended.
    filled.AppendCopy(Bill("P1", "EURUSD", 1, 1.1, 1000, 1));
    filled.AppendCopy(Bill("P2", "EURUSD", 0, 1.3, 1000, 2));
    pending.Merge(filled);
    ASSERT_EQ(pending.Count(), 1);
    EXPECT_EQ(pending.At(0)->BillId, "P2");
}

TEST_F(BillsTest, LookupsAndDeleteFromTheEnd)
{
    open.AppendCopy(Bill("A", "EURUSD", 1, 1.2, 1));
    open.AppendCopy(Bill("B", "EURUSD", 1, 1.2, 2));
    open.AppendCopy(Bill("a", "EURUSD", 1, 1.2, 3));
    // Seeded with 9 so the test sees IndexOfBill write the index.
    int index = 9;
    // The search ignores case and the first match wins: "a" finds "A" at index 0.
    EXPECT_TRUE(open.IndexOfBill("a", index));
    EXPECT_EQ(index, 0);
    TCustBillItem *bill = nullptr;
    EXPECT_TRUE(open.FindBill("b", bill));
    EXPECT_EQ(bill->Amount, 2);
    EXPECT_FALSE(open.FindBill("C", bill));
    // A failed search sets the out-pointer to null rather than leaving its old value.
    EXPECT_EQ(bill, nullptr);
    EXPECT_FALSE(open.IndexOfBill("C", index));

    // Deletion searches from the end, so it removes "a" (amount 3) and leaves A and B.
    open.DeleteBill("A");
    ASSERT_EQ(open.Count(), 2);
    EXPECT_EQ(open.At(1)->Amount, 2);
    // An unknown id is ignored.
    open.DeleteBill("missing");
    EXPECT_EQ(open.Count(), 2);
}

TEST_F(BillsTest, ReportTableTakesFieldsByNameAndLimitUnderItsOwnColumn)
{
    TCustBillItem b = Bill("B1", "EURUSD", 1, 1.2, 100000);
    b.Limit = 1.25;
    b.Stop = 1.15;
    open.AppendCopy(b);

    TMemDataSet ds;
    TCustBills::DefineFields(ds);
    // The record field Limit is written under this extra LIMIT_ column, added next to the defined
    // ones.
    ds.AddColumn("LIMIT_", TFieldType::Float);
    ds.Open();
    ASSERT_TRUE(open.SaveToDataSet(&ds));
    ASSERT_EQ(ds.RecordCount(), 1);
    ds.First();
    EXPECT_EQ(ds.AsString("BillId"), "B1");
    EXPECT_EQ(ds.AsFloat("Stop"), 1.15);
    EXPECT_EQ(ds.AsFloat("LIMIT_"), 1.25);
    // TradeNum is left null rather than filled from a field.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ds.Value("TradeNum")));

    TMemDataSet closed;
    TCustBills::DefineFields(closed);
    // A dataset that was never opened, or no dataset at all, makes the save fail.
    EXPECT_FALSE(open.SaveToDataSet(&closed));
    EXPECT_FALSE(open.SaveToDataSet(nullptr));
}

// Every report column except TradeNum is filled from a record field of the same name, so no
// column name is misspelt; the count and order are those of the statement layout.
template <class List>
void CheckReportColumns(size_t expectedCount, const char *first, const char *last)
{
    // The expected count and the first and last names pin the layout to the statement.
    const auto &cols = List::ReportColumns();
    ASSERT_EQ(cols.size(), expectedCount);
    EXPECT_STREQ(cols.front().Name, first);
    EXPECT_STREQ(cols.back().Name, last);

    List list;
    // AddNew creates the one record the save will write.
    auto *item = list.AddNew();
    // Give every field a value that is not the default.
    for (const FieldDef &f : item->Fields().Declared()) {
        // Each declared field is set through its accessor by kind: a string of 1000 characters to
        // test truncation, 2 for float and integer kinds.
        if (f.kind == FieldKind::String)
            f.access->SetStr(*item, std::string(1000, 'x')); // longer than any column
        else if (IsFloatKind(f.kind))
            f.access->SetFloat(*item, 2);
        else
            f.access->SetInt(*item, 2);
    }
    TMemDataSet ds;
    // A stale column shows that DefineFields starts from an empty definition.
    ds.AddColumn("stale", TFieldType::Integer);
    List::DefineFields(ds);
    ASSERT_EQ(ds.ColumnCount(), int(expectedCount)); // old definitions were cleared
    for (int i = 0; i < ds.ColumnCount(); ++i) {
        EXPECT_EQ(ds.Column(i).name, cols[size_t(i)].Name);
        EXPECT_EQ(ds.Column(i).type, cols[size_t(i)].Type);
        // Only string columns carry a size: a string column has Size above 0, every other column
        // not.
        EXPECT_EQ(cols[size_t(i)].Type == TFieldType::String, cols[size_t(i)].Size > 0);
    }
    ds.Open();
    ASSERT_TRUE(list.SaveToDataSet(&ds));
    ds.First();
    for (int i = 0; i < ds.ColumnCount(); ++i) {
        // Every column except TradeNum must hold a value, which shows that each name found a
        // field.
        const bool empty = std::holds_alternative<std::monostate>(ds.Value(i));
        EXPECT_EQ(empty, ds.Column(i).name == "TradeNum") << ds.Column(i).name;
        // A string column keeps its declared size: the value is cut to it.
        if (!empty && cols[size_t(i)].Type == TFieldType::String) {
            EXPECT_EQ(ds.Column(i).size, cols[size_t(i)].Size) << ds.Column(i).name;
            EXPECT_EQ(ds.AsString(ds.Column(i).name).size(), size_t(cols[size_t(i)].Size))
                << ds.Column(i).name;
        }
    }
}

TEST(ReportColumns, EveryListMapsItsColumnsToRecordFields)
{
    CheckReportColumns<TCustBills>(31, "FId", "TradeNum");
    CheckReportColumns<TCustHistorys>(24, "FId", "TradeNum");
    CheckReportColumns<TCustomers>(43, "CustId", "OpenTrades");
    CheckReportColumns<TCompanys>(21, "CompId", "state");
    CheckReportColumns<TCustFunds>(20, "FId", "Active");
    CheckReportColumns<TCustFundSumms>(21, "iCustId", "MTMpl");
}

} // namespace
} // namespace orv
