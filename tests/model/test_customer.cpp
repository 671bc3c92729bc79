/*
 * Tests the account figures a customer derives from the open and pending bill lists it points to:
 * totals of result, premium and commission, equity, used and usable margin with their percentages,
 * the risk ratio, open trades, amount and quantity. Only bills whose CustId matches without case
 * count, and pending orders add margin and a trade only when asked for or when PendingUsesMargin
 * is set. Recompute does a full pass and needs both lists; RecomputeIfChanged runs only when a
 * list's Changed flag is set. Randomised and large-book tests check its incremental result against
 * a plain recount over every bill.
 */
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
    // Balance 10000 and MC 100, with MC taken off equity; both lists are linked, since nothing is
    // computed without them.
    CustomerTest()
    {
        cust.CustId = "C1";
        cust.Balance = 10000;
        cust.MC = 100;
        cust.Bills = &open;
        cust.PendBills = &pending;
    }
    // Adds an open buy for custId; Qty and CloseQty are amount / 1000, so 100000 gives 100.
    TCustBillItem *AddOpen(const char *id, const char *custId, double mtm, double prms, double comm,
                           double mrg, int amount, int closeAmount)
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
    // false leaves pending orders out of the pass.
    cust.Recompute(false);
    EXPECT_EQ(cust.Equity, 1000);
    EXPECT_EQ(cust.usedMrg, 0);
    EXPECT_EQ(cust.usedMrgScale, 0);
    EXPECT_EQ(cust.usblMrg, 1000);
    // With no margin used, all equity is usable: 100 percent.
    EXPECT_EQ(cust.usblMrgScale, 100);
    // The risk ratio is 0 when no margin is used.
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
    // c1 matches C1 without case; 40000 of this bill is already closed.
    AddOpen("B2", "c1", -520, -2, -10, 2000, 100000, 40000);
    // Another customer's bill, with large values, must leave every figure untouched.
    AddOpen("X1", "C2", 9999, 99, 99, 9999, 500000, 0);
    // Set so the test sees Recompute reset them to 0.
    cust.MinMC = 5;
    cust.Mnmt = 6;
    cust.Recompute(false);

    EXPECT_DOUBLE_EQ(cust.MTMpl, -20);
    EXPECT_DOUBLE_EQ(cust.Prms, -5);
    EXPECT_DOUBLE_EQ(cust.Comm, -20);
    EXPECT_DOUBLE_EQ(cust.Netpl, -45);
    EXPECT_DOUBLE_EQ(cust.Equity, 9855);
    EXPECT_DOUBLE_EQ(cust.usedMrg, 3000);
    // 3000 / 9855 x 100 = 30.441, kept to two decimals.
    EXPECT_DOUBLE_EQ(cust.usedMrgScale, 30.44);
    EXPECT_DOUBLE_EQ(cust.usblMrg, 6855);
    EXPECT_DOUBLE_EQ(cust.usblMrgScale, 69.56);
    EXPECT_DOUBLE_EQ(cust.RiskRatio(), 328.5);
    // Amount counts only the open part: 100000 + (100000 - 40000) = 160000, and Qty likewise 100 +
    // 60.
    EXPECT_EQ(cust.Amount, 160000);
    EXPECT_EQ(cust.Qty, 160);
    EXPECT_EQ(cust.OpenTrades, 2);
    EXPECT_EQ(cust.MinMC, 0);
    EXPECT_EQ(cust.Mnmt, 0);
}

TEST_F(CustomerTest, PendingOrdersCountOnlyWhenTheyCarryMargin)
{
    AddOpen("B1", "C1", 0, 0, 0, 1000, 100000, 0);
    // A pending order of C1 with margin 500, and one of C2 that must never count.
    TCustBillItem *p = pending.AppendCopy(Bill("P1", "EURUSD", 1, 1.1, 100000, 2, "C1"));
    p->usedMrg = 500;
    TCustBillItem *other = pending.AppendCopy(Bill("P2", "EURUSD", 1, 1.1, 100000, 2, "C2"));
    other->usedMrg = 700;

    cust.Recompute(false);
    // Without pending orders: margin 1000 and one trade.
    EXPECT_EQ(cust.usedMrg, 1000);
    EXPECT_EQ(cust.OpenTrades, 1);

    // true adds C1's pending order: margin 1500 and two trades, but no amount.
    cust.Recompute(true);
    EXPECT_EQ(cust.usedMrg, 1500);
    EXPECT_EQ(cust.OpenTrades, 2);
    EXPECT_EQ(cust.Amount, 100000); // pending orders add no amount

    // PendingUsesMargin brings the pending order in even when Recompute is asked to leave it out.
    cust.PendingUsesMargin = true;
    cust.Recompute(false);
    EXPECT_EQ(cust.usedMrg, 1500);
    EXPECT_EQ(cust.OpenTrades, 2);
}

TEST_F(CustomerTest, RiskRatioRoundsEquityFirst)
{
    cust.usedMrg = 3;
    cust.Equity = 1.004; // 1.00 / 3 x 100 = 33.33
    EXPECT_DOUBLE_EQ(cust.RiskRatio(), 33.33);
    cust.Equity = -50;
    cust.usedMrg = 200;
    // A negative equity gives a negative ratio: -50 / 200 x 100 = -25.
    EXPECT_DOUBLE_EQ(cust.RiskRatio(), -25);
}

TEST_F(CustomerTest, NothingIsComputedWithoutBothLists)
{
    AddOpen("B1", "C1", 500, 0, 0, 1000, 100000, 0);
    cust.Equity = 42;
    // Without the pending list neither Recompute nor RecomputeIfChanged touches the figures, and
    // Recomputed stays false.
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
    // No list is flagged, so nothing is computed: Recomputed is cleared and Equity keeps its 0.
    cust.RecomputeIfChanged();
    EXPECT_FALSE(cust.Recomputed);
    EXPECT_EQ(cust.Equity, 0);

    // A flag on either list triggers a recount: 10000 + 500 - 100 = 10400.
    pending.Changed = true;
    cust.RecomputeIfChanged();
    EXPECT_TRUE(cust.Recomputed);
    EXPECT_DOUBLE_EQ(cust.Equity, 10400);

    pending.Changed = false;
    open.Changed = true;
    // The edit counts because open.Changed is set: 10000 + 600 - 100 = 10500.
    open.At(0)->MTMpl = 600;
    cust.RecomputeIfChanged();
    EXPECT_DOUBLE_EQ(cust.Equity, 10500);
}

TEST(Customer, LotsPerUnit)
{
    TCustomerItem c;
    c.UnitSize = 10000;
    // LotsPerUnit is UnitSize / 100000, so 10000 gives 0.1.
    EXPECT_DOUBLE_EQ(c.LotsPerUnit(), 0.1);
    c.UnitSize = 100000;
    EXPECT_DOUBLE_EQ(c.LotsPerUnit(), 1);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// Account figures straight from the definition, for comparison with the incremental path.
struct Reference
{
    // The recount compares only result, margin, equity, trade count and amount.
    double equity = 0, margin = 0, mtm = 0;
    int trades = 0, amount = 0;
};

// Sums every bill of c by exact CustId, adds pending orders only when PendingUsesMargin is set,
// and forms equity as Balance + Prms + Comm + MTMpl - MC; the random test writes only C1 and C2,
// so the exact comparison of ids suffices.
Reference Expected(const TCustomerItem &c, const TCustBills &open, const TCustBills &pending)
{
    Reference r;
    double p = 0, k = 0;
    for (int i = 0; i < open.Count(); ++i) {
        const TCustBillItem *b = open.At(i);
        if (b->CustId != c.CustId)
            continue;
        ++r.trades;
        r.mtm += b->MTMpl;
        p += b->Prms;
        k += b->Comm;
        r.margin += b->usedMrg;
        // Amount counts only the part not closed.
        r.amount += b->Amount - b->CloseAmount;
    }
    if (c.PendingUsesMargin) {
        for (int i = 0; i < pending.Count(); ++i) {
            if (pending.At(i)->CustId == c.CustId) {
                ++r.trades;
                r.margin += pending.At(i)->usedMrg;
            }
        }
    }
    r.equity = c.Balance + p + k + r.mtm - c.MC;
    return r;
}

// Ticks, pushes, list rebuilds and in-place edits in a random mix: after each tick the
// incremental recomputation agrees with the definition.
TEST(CustomerIncremental, AgreesWithFullComputationUnderRandomChanges)
{
    TProducts products;
    const char *symbols[] = {"EURUSD", "GBPUSD", "USDJPY", "XAUUSD"};
    for (const char *s : symbols) {
        TProductItem *p = products.AppendCopy(test::Product(s, 1, 4, 0.0001));
        p->Rate = 1;
    }
    TCustBills open(false), pending(true);
    open.Products = &products;
    pending.Products = &products;
    TCustomerItem cust;
    cust.CustId = "C1";
    cust.Balance = 5000;
    cust.MC = 10;
    cust.Bills = &open;
    cust.PendBills = &pending;

    // A fixed seed with a linear congruential step makes every run draw the same sequence; the low
    // bits of such a step have short periods, so the value is shifted by 8 first.
    uint32_t seed = 12345;
    auto rnd = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    int nextId = 0;
    auto newBill = [&](int state) {
        // One bill in five belongs to C2; open price 1.00 to 1.99, amount 1000 to 50000, margin
        // below 1000.
        TCustBillItem b = test::Bill("B" + std::to_string(nextId++), symbols[rnd(4)], int(rnd(2)),
                                     1 + rnd(100) / 100.0, 1000 * int(1 + rnd(50)), state,
                                     rnd(5) == 0 ? "C2" : "C1");
        b.usedMrg = rnd(1000);
        b.Prms = -double(rnd(10));
        b.Comm = -double(rnd(10));
        return b;
    };
    // 40 open and 10 pending bills to start.
    for (int i = 0; i < 40; ++i)
        open.AppendCopy(newBill(1));
    for (int i = 0; i < 10; ++i)
        pending.AppendCopy(newBill(2));
    cust.Recompute(false);

    for (int step = 0; step < 3000; ++step) {
        // Draws 0 to 4 pick a change; the other seven of twelve are ticks, the only step that
        // checks the figures.
        switch (rnd(12)) {
        // A push and case 1 each add one bill and remove one, so the open list keeps 40 bills and
        // the bound given to rnd stays above zero.
        case 0: { // a push: new, replaced and closed bills
            TCustBills incoming;
            incoming.AppendCopy(newBill(1));
            TCustBillItem changed = *open.At(int(rnd(uint32_t(open.Count()))));
            changed.usedMrg += 5;
            incoming.AppendCopy(changed);
            TCustBillItem closed = *open.At(int(rnd(uint32_t(open.Count()))));
            closed.State = 3;
            incoming.AppendCopy(closed);
            open.Merge(incoming);
            break;
        }
        case 1: // a list replaced item by item
            open.Delete(int(rnd(uint32_t(open.Count()))));
            open.AppendCopy(newBill(1));
            break;
        case 2: { // edited in place and announced
            TCustBillItem *b = open.At(int(rnd(uint32_t(open.Count()))));
            // Moving a bill to the other customer and changing its premium is announced with
            // Modified, which the next recompute must pick up.
            b->CustId = b->CustId == "C1" ? "C2" : "C1";
            b->Prms -= 1;
            open.Modified();
            break;
        }
        case 3:
            // Only the setting changes and no list is marked, so the next recompute after a tick
            // must already use it.
            cust.PendingUsesMargin = !cust.PendingUsesMargin;
            break;
        case 4:
            pending.AppendCopy(newBill(2));
            break;
        default: {
            const char *s = symbols[rnd(4)];
            const double bid = 1 + rnd(1000) / 1000.0;
            // The product is updated first so the lists revalue against the new quote; figures are
            // checked only when RecomputeIfChanged actually recomputed.
            products.UpdateTick(test::Tick(s, bid, bid + 0.0002));
            open.UpdateTick(test::Tick(s, bid, bid + 0.0002));
            pending.UpdateTick(test::Tick(s, bid, bid + 0.0002));
            cust.RecomputeIfChanged();
            if (!cust.Recomputed)
                break;
            const Reference r = Expected(cust, open, pending);
            ASSERT_NEAR(cust.Equity, r.equity, 1e-6) << "step " << step;
            ASSERT_NEAR(cust.MTMpl, r.mtm, 1e-6) << "step " << step;
            ASSERT_NEAR(cust.usedMrg, r.margin, 1e-6) << "step " << step;
            ASSERT_EQ(cust.OpenTrades, r.trades) << "step " << step;
            ASSERT_EQ(cust.Amount, r.amount) << "step " << step;
        }
        }
    }
}

TEST(CustomerIncremental, PendingMarginOfAnExplicitRecomputeDoesNotLinger)
{
    TProducts products;
    products.AppendCopy(test::Product("EURUSD", 1, 4, 0.0001))->Rate = 1;
    TCustBills open(false), pending(true);
    open.Products = &products;
    TCustomerItem cust;
    cust.CustId = "C1";
    cust.Bills = &open;
    cust.PendBills = &pending;
    open.AppendCopy(test::Bill("B1", "EURUSD", 1, 1.2, 1000))->usedMrg = 100;
    pending.AppendCopy(test::Bill("P1", "EURUSD", 1, 1.1, 1000, 2))->usedMrg = 50;

    // An explicit true counts the pending order: 100 + 50.
    cust.Recompute(true);
    EXPECT_EQ(cust.usedMrg, 150);
    products.UpdateTick(test::Tick("EURUSD", 1.21, 1.2102));
    open.UpdateTick(test::Tick("EURUSD", 1.21, 1.2102));
    // The follow-up recompute goes by PendingUsesMargin, which is false, so the pending margin
    // drops out: 100 and one trade, with a result of 1000 x (1.21 - 1.2) = 10.
    cust.RecomputeIfChanged();
    EXPECT_TRUE(cust.Recomputed);
    EXPECT_EQ(cust.usedMrg, 100);
    EXPECT_EQ(cust.OpenTrades, 1);
    EXPECT_NEAR(cust.MTMpl, 10, 1e-9);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// A large book whose bills are edited in place: announced edits count at the next tick,
// unannounced ones within one pass of the comparison over all bills.
TEST(CustomerIncremental, InPlaceEditsAreNoticed)
{
    TProducts products;
    products.AppendCopy(test::Product("EURUSD", 1, 4, 0.0001))->Rate = 1;
    products.AppendCopy(test::Product("GBPUSD", 1, 4, 0.0001))->Rate = 1;
    TCustBills open(false), pending(true);
    open.Products = &products;
    pending.Products = &products;
    // Odd indices are EURUSD and even ones GBPUSD, all buys of 1000 at 1 for C1.
    for (int i = 0; i < 1000; ++i)
        open.AppendCopy(
            test::Bill("B" + std::to_string(i), i % 2 ? "EURUSD" : "GBPUSD", 1, 1, 1000));
    TCustomerItem cust;
    cust.CustId = "C1";
    cust.Bills = &open;
    cust.PendBills = &pending;
    cust.Recompute(false);
    ASSERT_EQ(cust.OpenTrades, 1000);

    // Each tick moves only EURUSD and must leave the customer recomputed.
    auto tick = [&] {
        products.UpdateTick(test::Tick("EURUSD", 1.1, 1.1002));
        open.UpdateTick(test::Tick("EURUSD", 1.1, 1.1002));
        cust.RecomputeIfChanged();
        ASSERT_TRUE(cust.Recomputed);
    };
    tick();
    const double before = cust.Prms;

    open.At(998)->Prms -= 7; // a GBPUSD bill: no tick touches it
    open.Modified();
    tick();
    EXPECT_DOUBLE_EQ(cust.Prms, before - 7);

    open.At(500)->Prms -= 3; // not announced
    open.At(700)->CustId = "C2";
    int ticks = 0;
    // Unannounced edits are found only by comparing bills over successive ticks; the loop runs
    // until bill 700's move to C2 shows as 999 trades, and the cap of 100 only ends a failing run.
    while (cust.OpenTrades != 999 && ticks < 100) {
        tick();
        ++ticks;
    }
    // The bound is 1000 / 32 + 1 = 32 ticks.
    EXPECT_LE(ticks, 1000 / 32 + 1);
    // The premium falls by the 7 and the 3 of bills 998 and 500, both still C1's.
    EXPECT_DOUBLE_EQ(cust.Prms, before - 10);

    // A symbol changed in place is no longer revalued with its old product's price and is
    // regrouped before the next tick of its own symbol.
    TCustBillItem *moved = open.At(1); // EURUSD
    moved->Symbol = "GBPUSD";
    const double mtm = moved->MTMpl;
    tick();
    // A EURUSD tick no longer revalues the moved bill.
    EXPECT_EQ(moved->MTMpl, mtm);
    products.UpdateTick(test::Tick("GBPUSD", 1.5, 1.5002));
    open.UpdateTick(test::Tick("GBPUSD", 1.5, 1.5002));
    // The GBPUSD tick does: 1000 x (1.5 - 1) = 500.
    EXPECT_NEAR(moved->MTMpl, 500, 1e-6);
}

} // namespace
} // namespace orv
