#include "modeltest.h"

#include "model/custbills.h"
#include "model/customeritem.h"
#include "model/products.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::Bill;

class CustomerTest : public ::testing::Test
{
protected:
    CustomerTest()
    {
        cust.CustId = "C1";
        cust.Balance = 10000;
        cust.MC = 100;
        cust.Bills = &open;
        cust.PendBills = &pending;
    }
    TCustBillItem *AddOpen(const char *id, const char *custId, double mtm, double prms,
                           double comm, double mrg, int amount, int closeAmount)
    {
        TCustBillItem *b = open.AppendCopy(Bill(id, "EURUSD", 1, 1.2, amount, 1, custId));
        b->MTMpl = mtm;
        b->Prms = prms;
        b->Comm = comm;
        b->usedMrg = mrg;
        b->CloseAmount = closeAmount;
        b->Qty = amount / 1000;
        b->CloseQty = closeAmount / 1000;
        return b;
    }

    TCustBills open{false};
    TCustBills pending{true};
    TCustomerItem cust;
};

TEST_F(CustomerTest, EmptyAccountHasNoMarginUseAndNoRisk)
{
    cust.Balance = 1000;
    cust.MC = 0;
    cust.Recompute(false);
    EXPECT_EQ(cust.Equity, 1000);
    EXPECT_EQ(cust.usedMrg, 0);
    EXPECT_EQ(cust.usedMrgScale, 0);
    EXPECT_EQ(cust.usblMrg, 1000);
    EXPECT_EQ(cust.usblMrgScale, 100);
    EXPECT_EQ(cust.RiskRatio(), 0);
    EXPECT_EQ(cust.OpenTrades, 0);
    EXPECT_TRUE(cust.Recomputed);
}

// Two positions of this account and one of another: balance 10000, MC 100.
//   M = 500 - 520 = -20, P = -3 - 2 = -5, C = -10 - 10 = -20 -> Netpl -45, Equity 9855
//   U = 1000 + 2000 = 3000 -> usedMrgScale 30.44, usblMrg 6855, usblMrgScale 69.56
//   RiskRatio = 9855 / 3000 x 100 = 328.5
TEST_F(CustomerTest, AccountFiguresFromItsOwnOpenPositions)
{
    AddOpen("B1", "C1", 500, -3, -10, 1000, 100000, 0);
    AddOpen("B2", "c1", -520, -2, -10, 2000, 100000, 40000);
    AddOpen("X1", "C2", 9999, 99, 99, 9999, 500000, 0);
    cust.MinMC = 5;
    cust.Mnmt = 6;
    cust.Recompute(false);

    EXPECT_DOUBLE_EQ(cust.MTMpl, -20);
    EXPECT_DOUBLE_EQ(cust.Prms, -5);
    EXPECT_DOUBLE_EQ(cust.Comm, -20);
    EXPECT_DOUBLE_EQ(cust.Netpl, -45);
    EXPECT_DOUBLE_EQ(cust.Equity, 9855);
    EXPECT_DOUBLE_EQ(cust.usedMrg, 3000);
    EXPECT_DOUBLE_EQ(cust.usedMrgScale, 30.44);
    EXPECT_DOUBLE_EQ(cust.usblMrg, 6855);
    EXPECT_DOUBLE_EQ(cust.usblMrgScale, 69.56);
    EXPECT_DOUBLE_EQ(cust.RiskRatio(), 328.5);
    EXPECT_EQ(cust.Amount, 160000);
    EXPECT_EQ(cust.Qty, 160);
    EXPECT_EQ(cust.OpenTrades, 2);
    EXPECT_EQ(cust.MinMC, 0);
    EXPECT_EQ(cust.Mnmt, 0);
}

TEST_F(CustomerTest, PendingOrdersCountOnlyWhenTheyCarryMargin)
{
    AddOpen("B1", "C1", 0, 0, 0, 1000, 100000, 0);
    TCustBillItem *p = pending.AppendCopy(Bill("P1", "EURUSD", 1, 1.1, 100000, 2, "C1"));
    p->usedMrg = 500;
    TCustBillItem *other = pending.AppendCopy(Bill("P2", "EURUSD", 1, 1.1, 100000, 2, "C2"));
    other->usedMrg = 700;

    cust.Recompute(false);
    EXPECT_EQ(cust.usedMrg, 1000);
    EXPECT_EQ(cust.OpenTrades, 1);

    cust.Recompute(true);
    EXPECT_EQ(cust.usedMrg, 1500);
    EXPECT_EQ(cust.OpenTrades, 2);
    EXPECT_EQ(cust.Amount, 100000); // pending orders add no amount

    cust.PendingUsesMargin = true;
    cust.Recompute(false);
    EXPECT_EQ(cust.usedMrg, 1500);
    EXPECT_EQ(cust.OpenTrades, 2);
}

TEST_F(CustomerTest, RiskRatioRoundsEquityFirst)
{
    cust.usedMrg = 3;
    cust.Equity = 1.004;   // 1.00 / 3 x 100 = 33.33
    EXPECT_DOUBLE_EQ(cust.RiskRatio(), 33.33);
    cust.Equity = -50;
    cust.usedMrg = 200;
    EXPECT_DOUBLE_EQ(cust.RiskRatio(), -25);
}

TEST_F(CustomerTest, NothingIsComputedWithoutBothLists)
{
    AddOpen("B1", "C1", 500, 0, 0, 1000, 100000, 0);
    cust.Equity = 42;
    cust.PendBills = nullptr;
    cust.Recompute(true);
    EXPECT_EQ(cust.Equity, 42);
    EXPECT_FALSE(cust.Recomputed);
    open.Changed = true;
    cust.RecomputeIfChanged();
    EXPECT_EQ(cust.Equity, 42);
}

TEST_F(CustomerTest, RecomputeIfChangedFollowsTheListsFlags)
{
    AddOpen("B1", "C1", 500, 0, 0, 1000, 100000, 0);
    cust.Recomputed = true;
    cust.RecomputeIfChanged();
    EXPECT_FALSE(cust.Recomputed);
    EXPECT_EQ(cust.Equity, 0);

    pending.Changed = true;
    cust.RecomputeIfChanged();
    EXPECT_TRUE(cust.Recomputed);
    EXPECT_DOUBLE_EQ(cust.Equity, 10400);

    pending.Changed = false;
    open.Changed = true;
    open.At(0)->MTMpl = 600;
    cust.RecomputeIfChanged();
    EXPECT_DOUBLE_EQ(cust.Equity, 10500);
}

TEST(Customer, LotsPerUnit)
{
    TCustomerItem c;
    c.UnitSize = 10000;
    EXPECT_DOUBLE_EQ(c.LotsPerUnit(), 0.1);
    c.UnitSize = 100000;
    EXPECT_DOUBLE_EQ(c.LotsPerUnit(), 1);
}

} // namespace
} // namespace orv
