/*
 * Checks the order rules against one EURUSD quote and one customer record. It covers which entry
 * kind a price gives, how new and closing order records are filled in, and how far stop, limit and
 * entry prices must sit from the market or from the order's own price. Each check returns false
 * and names the failing field in a TPriceRuleFailure, so the tables compare both the verdict and
 * that field.
 */
#include "app/orderrules.h"
#include "model/custbillitem.h"
#include "model/customeritem.h"
#include "model/productitem.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Four digits with a pip of 0.0001 and a two-pip spread, so StopPips 10 means 0.0010, LimitPips 20
// means 0.0020 and HangPips 15 means 0.0015 from the quote.
TProductItem Eur()
{
    TProductItem p;
    p.Symbol = "EURUSD";
    p.Digit = 4;
    p.dUnit = 0.0001;
    p.Bid = 1.2050;
    p.Ask = 1.2052;
    p.StopPips = 10;
    p.LimitPips = 20;
    p.HangPips = 15;
    p.DAmount = 100000;
    p.MRate = 1.2051;
    p.State = 1;
    return p;
}

// With the default unit size of 100000 one lot is one unit, and leverage 100 enters the margin.
TCustomerItem Cust(int unitSize = 100000)
{
    TCustomerItem c;
    c.CustId = "C1";
    c.UnitSize = unitSize;
    c.Leverage = 100;
    return c;
}

} // namespace

TEST(OrderRules, EntryKindFromThePrice)
{
    // A buy above the ask is a stop entry and at or below it a limit entry; a sell mirrors this
    // around the bid, so a sell exactly at the bid counts as a stop entry.
    EXPECT_EQ(EntryKind(true, 1.2060, 1.2050, 1.2052), "ES");
    EXPECT_EQ(EntryKind(true, 1.2052, 1.2050, 1.2052), "EL");
    EXPECT_EQ(EntryKind(true, 1.2000, 1.2050, 1.2052), "EL");
    EXPECT_EQ(EntryKind(false, 1.2060, 1.2050, 1.2052), "EL");
    EXPECT_EQ(EntryKind(false, 1.2050, 1.2050, 1.2052), "ES");
    EXPECT_EQ(EntryKind(false, 1.2000, 1.2050, 1.2052), "ES");
}

TEST(OrderRules, NewOrderRecord)
{
    TCustBillItem o;
    std::string err;
    // Unit factor 0.1: 0.5 lots are 5 units of 10000.
    ASSERT_TRUE(BuildNewOrder(Eur(), Cust(10000), true, 0.5, false, 0, 0, 0, o, err)) << err;
    // A market buy opens at the ask and would close at the bid; itype 1 marks the buy and State 1
    // an open order.
    EXPECT_EQ(o.stype, "MO");
    EXPECT_EQ(o.itype, 1);
    EXPECT_EQ(o.Qty, 5);
    EXPECT_EQ(o.UnitSize, 10000);
    EXPECT_EQ(o.Amount, 50000);
    EXPECT_DOUBLE_EQ(o.OpenPrice, 1.2052);
    EXPECT_DOUBLE_EQ(o.ClosePrice, 1.2050);
    EXPECT_NEAR(o.usedMrg, 602.55, 1e-9); // 50000 / 100 x 1.2051, in cents
    EXPECT_EQ(o.State, 1);
    EXPECT_EQ(o.CustId, "C1");

    // A sell entry at 1.2100 lies above the bid, so it is a limit entry; the entry price becomes
    // OpenPrice, the current bid goes to Price, and State 2 marks it pending.
    ASSERT_TRUE(BuildNewOrder(Eur(), Cust(), false, 2, true, 1.2100, 1.2150, 1.2000, o, err));
    EXPECT_EQ(o.stype, "EL");
    EXPECT_DOUBLE_EQ(o.OpenPrice, 1.2100);
    EXPECT_DOUBLE_EQ(o.Price, 1.2050);
    EXPECT_EQ(o.State, 2);

    // Building fails for a unit size of zero, for a lot size far below one unit and for an
    // absurdly large one.
    EXPECT_FALSE(BuildNewOrder(Eur(), Cust(0), true, 1, false, 0, 0, 0, o, err));
    EXPECT_FALSE(BuildNewOrder(Eur(), Cust(), true, 0.0001, false, 0, 0, 0, o, err));
    EXPECT_FALSE(BuildNewOrder(Eur(), Cust(), true, 1e12, false, 0, 0, 0, o, err));
}

TEST(OrderRules, DistanceChecksOfNewOrders)
{
    const TProductItem p = Eur();
    struct Case
    {
        bool buy, entry;
        double price, stop, limit;
        bool ok;
        TPriceField field;
    };
    const Case cases[] = {
        // Market buy: stop at most Ask - 10 pips, limit at least Ask + 20 pips (inclusive).
        {true, false, 0, 1.2042, 0, true, {}},
        {true, false, 0, 1.2043, 0, false, TPriceField::Stop},
        {true, false, 0, 0, 1.2072, true, {}},
        {true, false, 0, 0, 1.2071, false, TPriceField::Limit},
        // Market sell: stop at least Bid + 10 pips, limit at most Bid - 20 pips.
        {false, false, 0, 1.2060, 1.2030, true, {}},
        {false, false, 0, 1.2059, 0, false, TPriceField::Stop},
        {false, false, 0, 0, 1.2031, false, TPriceField::Limit},
        // Entry sell at the bid: a stop entry that must be 15 pips below it.
        {false, true, 1.2050, 0, 0, false, TPriceField::Price},
        {false, true, 1.2035, 0, 0, true, {}},
        // Entry buy limit at most Ask - 15 pips; stop/limit from the entry price by points.
        {true, true, 1.2037, 0, 0, true, {}},
        {true, true, 1.2038, 0, 0, false, TPriceField::Price},
        {true, true, 1.2037, 1.2036, 0, false, TPriceField::Stop}, // point x 10 = 0.0010 below
        {true, true, 1.2037, 1.2027, 1.2057, true, {}},
        {true, true, 1.2037, 0, 1.2056, false, TPriceField::Limit},
        // Entry buy stop at least Ask + 15 pips.
        {true, true, 1.2067, 0, 0, true, {}},
        {true, true, 1.2066, 0, 0, false, TPriceField::Price},
    };
    // Every case builds without error, so only CheckNewOrder decides; the label prints the inputs
    // when a verdict or field differs.
    for (const Case &c : cases) {
        TCustBillItem o;
        std::string err;
        ASSERT_TRUE(BuildNewOrder(p, Cust(), c.buy, 1, c.entry, c.price, c.stop, c.limit, o, err));
        TPriceRuleFailure f;
        const bool ok = CheckNewOrder(p, o, f);
        const std::string label = std::string(c.buy ? "buy" : "sell") +
                                  (c.entry ? " entry " : " ") + std::to_string(c.price) + " " +
                                  std::to_string(c.stop) + " " + std::to_string(c.limit);
        EXPECT_EQ(ok, c.ok) << label;
        if (!c.ok) {
            EXPECT_EQ(f.field, c.field) << label;
        }
    }
    // HangPips 0: an entry sell at the bid passes.
    TProductItem noHang = p;
    noHang.HangPips = 0;
    TCustBillItem o;
    std::string err;
    ASSERT_TRUE(BuildNewOrder(noHang, Cust(), false, 1, true, 1.2050, 0, 0, o, err));
    TPriceRuleFailure f;
    EXPECT_TRUE(CheckNewOrder(noHang, o, f));
}

TEST(OrderRules, ClosingOrderAndPositionChanges)
{
    TCustBillItem pos;
    pos.BillId = "B1";
    pos.FId = 9;
    pos.itype = 0;
    pos.Qty = 10;
    pos.CloseQty = 4;
    pos.UnitSize = 100000;
    pos.Amount = 1000000;
    pos.CloseAmount = 400000;
    pos.Stop = 1.2100;
    TCustBillItem o;
    std::string err;
    ASSERT_TRUE(BuildCloseOrder(pos, Cust(), 0, o, err)); // everything that is open
    // The open quantity is Qty minus CloseQty, 10 - 4 = 6, and Amount follows as 6 x 100000.
    EXPECT_EQ(o.Qty, 6);
    EXPECT_EQ(o.Amount, 600000);
    // The closing order takes the opposite side and points back to the position through RefBillId.
    // It starts with no BillId, no FId and nothing closed.
    EXPECT_EQ(o.stype, "CT");
    EXPECT_EQ(o.itype, 1);
    EXPECT_EQ(o.RefBillId, "B1");
    EXPECT_EQ(o.BillId, "");
    EXPECT_EQ(o.FId, 0);
    EXPECT_EQ(o.CloseQty, 0);
    EXPECT_EQ(o.CloseAmount, 0);
    ASSERT_TRUE(BuildCloseOrder(pos, Cust(), 2, o, err));
    EXPECT_EQ(o.Qty, 2);
    // Asking to close 7 of the 6 open units fails.
    EXPECT_FALSE(BuildCloseOrder(pos, Cust(), 7, o, err));

    // A sell position: the stop at least Ask + 10 pips, the limit at most Ask - 20 pips.
    const TProductItem p = Eur();
    TPriceRuleFailure f;
    // The bound is inclusive: 1.2062 is exactly 1.2052 + 0.0010 and passes, while one pip less
    // fails.
    EXPECT_TRUE(CheckPositionStopLimit(p, pos, 1.2062, 0, f));
    EXPECT_FALSE(CheckPositionStopLimit(p, pos, 1.2061, 0, f));
    EXPECT_EQ(f.field, TPriceField::Stop);
    EXPECT_TRUE(CheckPositionStopLimit(p, pos, 1.2100, 1.2032, f)); // unchanged stop: no check
    // A zero stop is skipped, so only the limit is tested: 1.2052 - 0.0020 = 1.2032, and 1.2033 is
    // one pip too close.
    EXPECT_FALSE(CheckPositionStopLimit(p, pos, 0, 1.2033, f));
    EXPECT_EQ(f.field, TPriceField::Limit);
}

TEST(OrderRules, PendingOrderBoundaries)
{
    TProductItem p = Eur();
    p.StopPips = 20;
    p.LimitPips = 30;
    TCustBillItem buy;
    buy.itype = 1;
    buy.OpenPrice = 1.2000;
    // For a pending order the bounds come from its OpenPrice, not from the quote: 1.2000 - 20 pips
    // = 1.1980 for the stop and 1.2000 + 30 pips = 1.2030 for the limit.
    const TPendingBounds b = PendingStopLimitBounds(p, buy);
    EXPECT_DOUBLE_EQ(b.stopBound, 1.1980);
    EXPECT_DOUBLE_EQ(b.limitBound, 1.2030);
    TPriceRuleFailure f;
    EXPECT_TRUE(CheckPendingStopLimit(p, buy, 1.1980, 1.2030, f));
    EXPECT_FALSE(CheckPendingStopLimit(p, buy, 1.1981, 0, f));
    EXPECT_FALSE(CheckPendingStopLimit(p, buy, 0, 1.2029, f));
    EXPECT_EQ(f.field, TPriceField::Limit);
    TCustBillItem sell = buy;
    sell.itype = 0;
    // A pending sell mirrors them, with the stop at least 1.2020 and the limit at most 1.1970.
    EXPECT_TRUE(CheckPendingStopLimit(p, sell, 1.2020, 1.1970, f));
    EXPECT_FALSE(CheckPendingStopLimit(p, sell, 1.2019, 0, f));
}
