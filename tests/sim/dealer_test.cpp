// The dealing desk: fills, refusals, triggers, partial closes, modify/cancel rules, margin,
// stop-out, bookings and statements.
#include "core/toolsutils.h"
#include "simtestutil.h"

#include <QTemporaryDir>

using namespace orv;
using namespace orv::sim;
using namespace orv::sim::test;

namespace {

// Returns the one bill the account has in the given state, recording a failure when there are none
// or several; an empty item comes back when there is none, so the caller's later checks fail
// instead of reading past the end.
TCustBillItem OnlyBill(Dealer &d, const std::string &cust, int state)
{
    const auto bills = d.BillsOf(cust, state);
    EXPECT_EQ(bills.size(), 1u);
    return bills.empty() ? TCustBillItem{} : bills.front();
}

} // namespace

// State 1 marks an open position, 2 a pending entry order and 3 a closed bill throughout these
// tests; direction 1 is a buy and 0 a sell.
TEST(Dealer, MarketOrdersFillAtTheirSideWithMarginFromAmountLeverageAndFactor)
{
    Desk k;
    // The buy fills at the ask, 1.2002; the push order is the bill list first, then the customer
    // record.
    const TradeResult buy = k.dealer.Open("A1", Order("A1", "EURUSD", 1, 1));
    ASSERT_TRUE(buy.Done()) << buy.MsgCode;
    EXPECT_DOUBLE_EQ(buy.Price, 1.2002);
    EXPECT_EQ(Codes(k.dealer.TakePushes()),
              (std::vector<int16_t>{code::BillsPush, code::Customer}));

    const TCustBillItem pos = OnlyBill(k.dealer, "A1", 1);
    EXPECT_EQ(pos.BillId, buy.BillId);
    EXPECT_EQ(pos.Amount, 100000);
    EXPECT_EQ(pos.State, 1);
    EXPECT_NEAR(pos.usedMrg, 100000 / 100.0 * 1.2001, 1e-6); // amount / leverage x margin factor
    EXPECT_DOUBLE_EQ(pos.ClosePrice, 1.2000);
    // A buy is valued at the bid: (1.2000 - 1.2002) / 0.0001 = -2 pips, and 100000 x -0.0002 = -20
    // of floating result.
    EXPECT_EQ(pos.pips, -2);
    EXPECT_NEAR(pos.MTMpl, -20, 1e-9);

    // The lower-case account id finds the same customer, so account lookup ignores case.
    const TCustomerItem view = k.dealer.CustomerView("a1");
    // Equity is the 10000 balance plus the -20 floating result; used margin is the one position's
    // 1200.1.
    EXPECT_NEAR(view.Equity, 9980, 1e-9);
    EXPECT_NEAR(view.usedMrg, 1200.1, 1e-9);
    EXPECT_EQ(view.OpenTrades, 1);

    const TradeResult sell = k.dealer.Open("A1", Order("A1", "EURUSD", 0, 1));
    ASSERT_TRUE(sell.Done());
    // A sell fills at the bid, two pips below the buy's fill.
    EXPECT_DOUBLE_EQ(sell.Price, 1.2000);
}

// Each order here is rejected before anything is written, so the checks after the loop prove that
// no bill, push or stored row came from any of the cases.
TEST(Dealer, RefusedOrdersChangeNothing)
{
    struct Case
    {
        const char *what;
        std::string session;
        TCustBillItem order;
        // The reply code the dealer must give for this order.
        int code;
    } cases[] = {
        {"unknown product", "A1", Order("A1", "NOPE", 1, 1), rc::BadProduct},
        {"closed for opening", "A1", Order("A1", "HALTED", 1, 1), rc::TradingStopped},
        {"bad direction", "A1", Order("A1", "EURUSD", 2, 1), rc::UnknownTradeType},
        {"bad kind", "A1", Order("A1", "EURUSD", 1, 1, "XX"), rc::UnknownTradeType},
        {"no quantity", "A1", Order("A1", "EURUSD", 1, 0), rc::BadQuantity},
        {"amount overflows", "A1", Order("A1", "EURUSD", 1, 30000), rc::BadQuantity},
        {"buy stop too close", "A1", Order("A1", "EURUSD", 1, 1, "MO", 0, 1.1993), rc::BadOrder},
        {"buy limit too close", "A1", Order("A1", "EURUSD", 1, 1, "MO", 0, 0, 1.2021),
         rc::BadOrder},
        {"sell stop too close", "A1", Order("A1", "EURUSD", 0, 1, "MO", 0, 1.2009), rc::BadOrder},
        {"buy stop entry too close", "A1", Order("A1", "EURUSD", 1, 1, "ES", 1.2006), rc::BadOrder},
        {"buy limit entry too close", "A1", Order("A1", "EURUSD", 1, 1, "EL", 1.1998),
         rc::BadOrder},
        {"sell stop entry too close", "A1", Order("A1", "EURUSD", 0, 1, "ES", 1.1996),
         rc::BadOrder},
        {"sell limit entry too close", "A1", Order("A1", "EURUSD", 0, 1, "EL", 1.2004),
         rc::BadOrder},
        {"entry stop on the wrong side", "A1", Order("A1", "EURUSD", 1, 1, "ES", 1.2010, 1.2005),
         rc::BadOrder},
        {"another account's order", "A1", Order("A2", "EURUSD", 1, 1), rc::BadAccount},
        {"product not for the company", "A2", Order("A2", "XAUUSD", 1, 1), rc::BadProduct},
        {"margin", "A2", Order("A2", "EURUSD", 1, 1), rc::NoMargin},
        {"disabled account", "OFF", Order("OFF", "EURUSD", 1, 1), rc::Rejected},
    };
    // One desk serves every case, so a case that did write something would also change what later
    // cases see.
    Desk k;
    for (const Case &c : cases) {
        const TradeResult r = k.dealer.Open(c.session, c.order);
        EXPECT_FALSE(r.Done()) << c.what;
        EXPECT_EQ(r.MsgCode, c.code) << c.what;
    }
    // Rejections push nothing, neither a bill list nor a customer record.
    EXPECT_TRUE(k.dealer.TakePushes().empty());
    EXPECT_TRUE(k.dealer.BillsOf("A1", 1).empty());
    EXPECT_TRUE(k.dealer.BillsOf("A1", 2).empty());
    // Counts the rows of the stored bill table, not only what the dealer holds in memory.
    EXPECT_EQ(k.store.Bills().Count(), 0);
}

TEST(Dealer, DistanceBoundariesAreInclusive)
{
    // Distances equal to the minimum are accepted: a stop 10 pips below the ask of 1.2002 is
    // 1.1992, a limit 20 pips above is 1.2022, and the matching refused cases sit one pip closer.
    Desk k;
    // Exactly ask - 10 pips, ask + 20 pips, ask + 5 pips.
    EXPECT_TRUE(k.dealer.Open("A1", Order("A1", "EURUSD", 1, 1, "MO", 0, 1.1992, 1.2022)).Done());
    // A buy stop entry 5 pips above the ask, 1.2007, is accepted; 1.2006 is refused above.
    EXPECT_TRUE(k.dealer.Open("A1", Order("A1", "EURUSD", 1, 1, "ES", 1.2007)).Done());
    // A sell limit entry 5 pips above the bid, 1.2005, is accepted; 1.2004 is refused above.
    EXPECT_TRUE(k.dealer.Open("A1", Order("A1", "EURUSD", 0, 1, "EL", 1.2005)).Done());
}

TEST(Dealer, StopAndLimitTriggeredByPriceCloseIntoHistoryAndFunds)
{
    Desk k;
    // The buy opens at 1.2002 with its stop at 1.1990.
    const TradeResult buy = k.dealer.Open("A1", Order("A1", "EURUSD", 1, 1, "MO", 0, 1.1990));
    ASSERT_TRUE(buy.Done());
    k.dealer.TakePushes();

    ASSERT_TRUE(k.dealer.SetPrice("EURUSD", 1.1991, 1.1993)); // above the stop: nothing
    EXPECT_EQ(k.dealer.BillsOf("A1", 1).size(), 1u);
    EXPECT_TRUE(k.dealer.TakePushes().empty());

    // Moves the desk's clock forward before the triggering quote.
    k.now += 0.01;
    // The bid falls below the stop, so the position closes at that bid, 1.1985, not at the stop
    // price.
    ASSERT_TRUE(k.dealer.SetPrice("EURUSD", 1.1985, 1.1987));
    EXPECT_EQ(Codes(k.dealer.TakePushes()),
              (std::vector<int16_t>{code::BillsPush, code::HistoryPush, code::Customer}));
    EXPECT_TRUE(k.dealer.BillsOf("A1", 1).empty());
    const auto closed = k.dealer.BillsOf("A1", 3);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].BillId, buy.BillId);

    const auto hist = k.dealer.History("A1", 0, 0);
    ASSERT_EQ(hist.size(), 1u);
    EXPECT_EQ(hist[0].OPENBILLID, buy.BillId);
    EXPECT_DOUBLE_EQ(hist[0].CLOSEPRICE, 1.1985);
    // (1.1985 - 1.2002) / 0.0001 = -17 pips, and 100000 x -0.0017 = -170.
    EXPECT_EQ(hist[0].PIPS, -17);
    EXPECT_NEAR(hist[0].MTMPL, -170, 1e-9);
    EXPECT_NEAR(hist[0].Netpl, -170, 1e-9);
    // The loss is booked into the balance: 10000 - 170 = 9830.
    EXPECT_NEAR(k.dealer.FindCustomer("A1")->Balance, 9830, 1e-9);

    const auto funds = k.dealer.Funds("A1", 0, 0);
    // The ledger holds the opening deposit first, then one PL movement that carries the balance
    // before and after the booking.
    ASSERT_EQ(funds.size(), 2u); // opening deposit, then the loss
    EXPECT_EQ(funds[1].FUNDTYPE, "PL");
    EXPECT_NEAR(funds[1].BEFAMOUNT, 10000, 1e-9);
    EXPECT_NEAR(funds[1].LASTAMOUNT, 9830, 1e-9);

    // A sell position's limit is hit when the ask falls to it.
    const TradeResult sell = k.dealer.Open("A1", Order("A1", "EURUSD", 0, 1, "MO", 0, 0, 1.1960));
    ASSERT_TRUE(sell.Done()) << sell.MsgCode;
    // The sell opened at the bid of 1.1985; an ask of 1.1960 reaches its limit and closes it with
    // a gain of 100000 x 0.0025 = 250.
    ASSERT_TRUE(k.dealer.SetPrice("EURUSD", 1.1958, 1.1960));
    EXPECT_TRUE(k.dealer.BillsOf("A1", 1).empty());
    EXPECT_NEAR(k.dealer.FindCustomer("A1")->Balance, 9830 + 100000 * (1.1985 - 1.1960), 1e-6);
}

// Each partial close books its own history record, and the remainder keeps its bill id.
TEST(Dealer, PartialClosesKeepTheRestOpen)
{
    Desk k;
    // Five lots give an amount of 500000.
    ASSERT_TRUE(k.dealer.Open("A1", Order("A1", "EURUSD", 1, 5)).Done());
    const TCustBillItem pos = OnlyBill(k.dealer, "A1", 1);
    const double margin = pos.usedMrg;

    // CloseOf takes the bill as it was at opening plus the lots to close, so the later calls still
    // refer to the same bill.
    const TradeResult part = k.dealer.Close("A1", CloseOf(pos, 2));
    ASSERT_TRUE(part.Done());
    EXPECT_EQ(part.BillId, pos.BillId);
    // Closing a buy fills at the bid.
    EXPECT_DOUBLE_EQ(part.Price, 1.2000);
    const TCustBillItem rest = OnlyBill(k.dealer, "A1", 1);
    EXPECT_EQ(rest.CloseQty, 2);
    EXPECT_EQ(rest.CloseAmount, 200000);
    // Margin is released in proportion to the lots: three of five lots stay open.
    EXPECT_NEAR(rest.usedMrg, margin * 3 / 5, 0.01);
    EXPECT_NEAR(rest.MTMpl, 300000 * -0.0002, 1e-6);
    // The two closed lots realise 200000 x -0.0002 = -40.
    EXPECT_NEAR(k.dealer.FindCustomer("A1")->Balance, 10000 - 40, 1e-9);

    // Only three lots remain, so closing four is refused and changes nothing.
    EXPECT_EQ(k.dealer.Close("A1", CloseOf(pos, 4)).MsgCode, rc::BadQuantity);
    EXPECT_EQ(k.dealer.Close("A2", CloseOf(pos, 1)).MsgCode, rc::BadAccount);
    // Closing exactly the rest empties the open list.
    ASSERT_TRUE(k.dealer.Close("A1", CloseOf(pos, 3)).Done());
    EXPECT_TRUE(k.dealer.BillsOf("A1", 1).empty());
    // A bill that is fully closed rejects any further close.
    EXPECT_EQ(k.dealer.Close("A1", CloseOf(pos, 1)).MsgCode, rc::PositionClosed);

    // History records follow the order of the closes, two lots and then three.
    const auto hist = k.dealer.History("A1", 0, 0);
    ASSERT_EQ(hist.size(), 2u);
    EXPECT_EQ(hist[0].QTY, 2);
    EXPECT_EQ(hist[1].QTY, 3);
    EXPECT_EQ(hist[1].AMOUNT, 300000);
}

// A pending order waits while the price has not crossed it, then becomes a position filled at the
// current market price.
TEST(Dealer, EntryOrdersWaitAndFillWhenThePriceCrosses)
{
    Desk k;
    // Entry orders reply with their entry price and push the pending list, not the open one.
    const TradeResult buyStop = k.dealer.Open("A1", Order("A1", "EURUSD", 1, 1, "ES", 1.2010));
    const TradeResult sellLimit = k.dealer.Open("A1", Order("A1", "EURUSD", 0, 1, "EL", 1.2012));
    ASSERT_TRUE(buyStop.Done());
    ASSERT_TRUE(sellLimit.Done());
    EXPECT_DOUBLE_EQ(buyStop.Price, 1.2010);
    EXPECT_EQ(Codes(k.dealer.TakePushes()),
              (std::vector<int16_t>{code::PendBillsPush, code::Customer, code::PendBillsPush,
                                    code::Customer}));
    EXPECT_EQ(k.dealer.BillsOf("A1", 2).size(), 2u);

    // The ask of 1.2007 is below the buy stop and the bid of 1.2005 below the sell limit, so both
    // orders keep waiting.
    ASSERT_TRUE(k.dealer.SetPrice("EURUSD", 1.2005, 1.2007));
    EXPECT_EQ(k.dealer.BillsOf("A1", 2).size(), 2u);

    // The ask, 1.2011, now reaches the buy stop at 1.2010.
    ASSERT_TRUE(k.dealer.SetPrice("EURUSD", 1.2009, 1.2011)); // the buy stop is reached
    const auto pushes = k.dealer.TakePushes();
    EXPECT_EQ(Codes(pushes),
              (std::vector<int16_t>{code::BillsPush, code::PendBillsPush, code::Customer}));
    const TCustBillItem filled = OnlyBill(k.dealer, "A1", 1);
    EXPECT_EQ(filled.BillId, buyStop.BillId);
    // The fill takes the ask of that quote, 1.2011, not the entry price.
    EXPECT_DOUBLE_EQ(filled.OpenPrice, 1.2011); // filled at the market
    // The pending-list push carries the bill as a position, which takes it off that list.
    std::vector<TCustBillItem> pend;
    // Decodes the pending-list push to check the state it carries for the bill that just filled.
    ASSERT_TRUE(DecodeRecords(pushes[1].Payload.data(), pushes[1].Payload.size(), pend));
    ASSERT_EQ(pend.size(), 1u);
    EXPECT_EQ(pend[0].State, 1);

    // The bid of 1.2012 reaches the sell limit at 1.2012.
    ASSERT_TRUE(k.dealer.SetPrice("EURUSD", 1.2012, 1.2014)); // the sell limit is reached
    EXPECT_TRUE(k.dealer.BillsOf("A1", 2).empty());
    EXPECT_EQ(k.dealer.BillsOf("A1", 1).size(), 2u);
}

// Modify checks only the values that differ from the stored bill, against the current quote for a
// position or against the entry price for a pending order.
TEST(Dealer, ModifyAndCancelFollowTheDistanceRules)
{
    Desk k;
    ASSERT_TRUE(k.dealer.Open("A1", Order("A1", "EURUSD", 1, 1)).Done());
    const TCustBillItem pos = OnlyBill(k.dealer, "A1", 1);
    TCustBillItem m = pos;

    m.Stop = 1.1995; // a buy position's stop must be at most bid - 10 pips = 1.1990
    EXPECT_EQ(k.dealer.Modify("A1", m).MsgCode, rc::BadOrder);
    m.Stop = 1.1990;
    ASSERT_TRUE(k.dealer.Modify("A1", m).Done());
    m.Limit = 1.2015; // at least bid + 20 pips = 1.2020
    EXPECT_EQ(k.dealer.Modify("A1", m).MsgCode, rc::BadOrder);
    m.Limit = 1.2020;
    ASSERT_TRUE(k.dealer.Modify("A1", m).Done());
    EXPECT_DOUBLE_EQ(OnlyBill(k.dealer, "A1", 1).Stop, 1.1990);
    EXPECT_DOUBLE_EQ(OnlyBill(k.dealer, "A1", 1).Limit, 1.2020);
    // An unchanged value is not measured again, even after the market moved towards it.
    ASSERT_TRUE(k.dealer.SetPrice("EURUSD", 1.1995, 1.1997));
    // Only the limit changes here, to 0, so the stop, now 5 pips from the bid of 1.1995, is not
    // checked again and the change is accepted.
    m.Limit = 0;
    EXPECT_TRUE(k.dealer.Modify("A1", m).Done());
    EXPECT_EQ(k.dealer.Modify("A2", m).MsgCode, rc::BadAccount);
    // Only pending orders can be cancelled; an open position is refused.
    EXPECT_EQ(k.dealer.Cancel("A1", pos).MsgCode, rc::CannotCancel);

    const TradeResult entry = k.dealer.Open("A1", Order("A1", "EURUSD", 1, 1, "ES", 1.2010));
    ASSERT_TRUE(entry.Done());
    TCustBillItem pend = OnlyBill(k.dealer, "A1", 2);
    // Measured from the entry 1.2010, a stop may be at most 1.2000.
    pend.Stop = 1.2005; // pending: at most entry - 10 points
    EXPECT_EQ(k.dealer.Modify("A1", pend).MsgCode, rc::BadOrder);
    pend.Stop = 1.2000;
    ASSERT_TRUE(k.dealer.Modify("A1", pend).Done());
    k.dealer.TakePushes();
    ASSERT_TRUE(k.dealer.Cancel("A1", pend).Done());
    EXPECT_EQ(Codes(k.dealer.TakePushes()),
              (std::vector<int16_t>{code::PendBillsPush, code::Customer}));
    EXPECT_TRUE(k.dealer.BillsOf("A1", 2).empty());
    // Once cancelled, the pending order is gone for both cancel and modify.
    EXPECT_EQ(k.dealer.Cancel("A1", pend).MsgCode, rc::PendingGone);
    EXPECT_EQ(k.dealer.Modify("A1", pend).MsgCode, rc::PendingGone);

    // Closes the whole position so that changing it afterwards is refused with PositionClosed.
    ASSERT_TRUE(k.dealer.Close("A1", CloseOf(pos, 1)).Done());
    EXPECT_EQ(k.dealer.Modify("A1", m).MsgCode, rc::PositionClosed);
}

// Risk is equity over used margin in percent; below the line, 70 here, the dealer closes the
// position with the largest loss first, then the next, until risk is at or above the line.
TEST(Dealer, StopOutClosesTheWorstPositionsUntilTheRiskRecovers)
{
    Desk k;
    // Three lots: a spread loss of 300000 x 0.0002 = 60 and a margin of 3600.30.
    ASSERT_TRUE(k.dealer.Open("A1", Order("A1", "EURUSD", 1, 3)).Done());
    ASSERT_TRUE(k.dealer.Open("A1", Order("A1", "XAUUSD", 1, 1)).Done());
    // Equity 10000 - 60 - 50 - 5 commission against 3600.30 + 2000.25 margin.
    EXPECT_NEAR(k.dealer.Figures("A1").Equity, 9885, 1e-9);

    // EURUSD loses 300000 x 0.0152 = 4560, so equity is about 5385 against 5600.55 of margin,
    // about 96 %.
    ASSERT_TRUE(k.dealer.SetPrice("EURUSD", 1.1850, 1.1852)); // risk about 96 %: kept
    EXPECT_EQ(k.dealer.BillsOf("A1", 1).size(), 2u);

    // The loss grows to 6060; equity of about 3885 is about 69 % of the margin, so the EURUSD
    // position, the worse one, is closed.
    ASSERT_TRUE(k.dealer.SetPrice("EURUSD", 1.1800, 1.1802)); // risk about 69 % < 70
    const auto open = k.dealer.BillsOf("A1", 1);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].Symbol, "XAUUSD");
    // The closed EURUSD lots book 300000 x (1.1800 - 1.2002) = -6060.
    EXPECT_NEAR(k.dealer.FindCustomer("A1")->Balance, 10000 - 300000 * 0.0202, 1e-6);
    // With only the gold margin of 2000.25 left, risk is about 194 %, back above the line.
    EXPECT_GE(k.dealer.Figures("A1").Risk, 70);

    // Raising the line through the parameter applies at once.
    ASSERT_TRUE(k.dealer.SetParam("Account_ForceSell", "500"));
    // About 194 % is below a line of 500, so the gold position closes as well.
    EXPECT_TRUE(k.dealer.BillsOf("A1", 1).empty());
}

// Cross products convert results and margin into the account currency through other quotes; metal
// products have their own contract size and a commission per side.
TEST(Dealer, CrossAndMetalProductsUseTheirFactorsAndCommissions)
{
    Desk k;
    const TProductItem *cross = k.dealer.FindProduct("EURJPY");
    // The rate turns a result in the quote currency into the account currency.
    EXPECT_NEAR(k.dealer.ProfitRate(*cross), 0.01, 1e-12); // 1 / USDJPY ask, 4 decimals
    EXPECT_NEAR(k.dealer.MarginRate(*cross), 1.20, 1e-12); // EURUSD middle, 2 decimals
    ASSERT_TRUE(k.dealer.Open("A1", Order("A1", "EURJPY", 1, 1)).Done());
    // 100000 / 100 x 1.20 = 1200.
    EXPECT_NEAR(OnlyBill(k.dealer, "A1", 1).usedMrg, 1200, 1e-9);
    ASSERT_TRUE(k.dealer.SetPrice("EURJPY", 121.04, 121.08));
    ASSERT_TRUE(k.dealer.Close("A1", CloseOf(OnlyBill(k.dealer, "A1", 1), 1)).Done());
    // 1000 of profit in account currency is 100000 x 1.00 x 0.01 at the rate above.
    EXPECT_NEAR(k.dealer.FindCustomer("A1")->Balance, 11000, 1e-6);

    ASSERT_TRUE(k.dealer.Open("A1", Order("A1", "XAUUSD", 1, 1)).Done());
    const TCustBillItem gold = OnlyBill(k.dealer, "A1", 1);
    EXPECT_EQ(gold.Amount, 100);
    // The opening side's commission is charged as soon as the order fills.
    EXPECT_NEAR(gold.Comm, -5, 1e-9);
    EXPECT_NEAR(gold.usedMrg, 100 / 100.0 * 2000.25, 1e-9);
    ASSERT_TRUE(k.dealer.Close("A1", CloseOf(gold, 1)).Done());
    const auto hist = k.dealer.History("A1", 0, 0);
    ASSERT_EQ(hist.size(), 2u);
    // The closing record carries both sides' commission, -10, on top of the -50 price result.
    EXPECT_NEAR(hist[1].MTMPL, -50, 1e-9);
    EXPECT_NEAR(hist[1].Comm, -10, 1e-9);
    EXPECT_NEAR(hist[1].Netpl, -60, 1e-9);
    // 11000 - 60 = 10940.
    EXPECT_NEAR(k.dealer.FindCustomer("A1")->Balance, 10940, 1e-6);
    const auto funds = k.dealer.Funds("A1", 0, 0);
    ASSERT_GE(funds.size(), 2u);
    // The commission is booked as a CF movement of its own, after the price result.
    EXPECT_EQ(funds.back().FUNDTYPE, "CF");
    EXPECT_NEAR(funds.back().AMOUNT, -10, 1e-9);
}

// Changing a product field updates the dealer at once, pushes the product list and is written to
// the store.
TEST(Dealer, ProductChangesApplyAndArePushed)
{
    Desk k;
    std::string err;
    // The symbol is matched without regard to case; err receives the reason when a change is
    // refused.
    ASSERT_TRUE(k.dealer.SetProductField("eurusd", "bCanOpen", "0", err)) << err;
    EXPECT_EQ(Codes(k.dealer.TakePushes()), (std::vector<int16_t>{code::Products}));
    EXPECT_EQ(k.dealer.Open("A1", Order("A1", "EURUSD", 1, 1)).MsgCode, rc::TradingStopped);
    ASSERT_TRUE(k.dealer.SetProductField("EURUSD", "StopPips", "50", err));
    ASSERT_TRUE(k.dealer.SetProductField("EURUSD", "bCanOpen", "1", err));
    // A stop at 1.1960 is 42 pips under the ask of 1.2002: enough for the old 10, too close for
    // the new 50.
    EXPECT_EQ(k.dealer.Open("A1", Order("A1", "EURUSD", 1, 1, "MO", 0, 1.1960)).MsgCode,
              rc::BadOrder); // now 50 pips
    EXPECT_EQ(k.store.Products().LoadAs<TProductItem>("\"Symbol\"='EURUSD'")[0].StopPips, 50);
    // The symbol itself cannot be changed.
    EXPECT_FALSE(k.dealer.SetProductField("EURUSD", "Symbol", "X", err));
    EXPECT_FALSE(k.dealer.SetProductField("EURUSD", "NoSuchField", "1", err));
    // A value that does not fit the field's number type is refused.
    EXPECT_FALSE(k.dealer.SetProductField("EURUSD", "Digit", "1e400", err));
    EXPECT_FALSE(k.dealer.SetProductField("NOPE", "Digit", "1", err));
}

// The summary adds up the ledger movements inside the period and takes the balances at its two
// ends.
TEST(Dealer, FundSummaryOfAPeriodAddsUpToTheLedger)
{
    Desk k;
    // The clock sits inside the period from 45001 to 45002 that is summarised below.
    k.now = 45001.5;
    ASSERT_TRUE(k.dealer.Open("A1", Order("A1", "EURUSD", 1, 1)).Done());
    ASSERT_EQ(k.dealer.Deposit("A1", 500, "Deposit"), 0);
    ASSERT_EQ(k.dealer.Deposit("A1", -200, "Withdrawal"), 0);
    ASSERT_TRUE(k.dealer.SetPrice("EURUSD", 1.2100, 1.2102));
    ASSERT_TRUE(k.dealer.Close("A1", CloseOf(OnlyBill(k.dealer, "A1", 1), 1)).Done());

    // The positive deposit counts as DP and the negative one as WH.
    const TCustFundSummItem day = k.dealer.FundSummary("A1", 45001, 45002);
    EXPECT_NEAR(day.Balance_Start, 10000, 1e-9); // the opening deposit was the day before
    EXPECT_NEAR(day.Amount_DP, 500, 1e-9);
    EXPECT_NEAR(day.Amount_WH, -200, 1e-9);
    // The close at the bid of 1.2100 against the fill at 1.2002 yields 980.
    EXPECT_NEAR(day.Amount_PL, 100000 * (1.2100 - 1.2002), 1e-6);
    EXPECT_NEAR(day.Balance_End, k.dealer.FindCustomer("A1")->Balance, 1e-6);
    EXPECT_NEAR(day.Balance, day.Balance_End, 1e-9);
    EXPECT_EQ(day.HBillQty, 1);
    EXPECT_EQ(day.CompName, "Desk one");

    // The opening deposit lies in this earlier period, which starts from nothing.
    const TCustFundSummItem before = k.dealer.FundSummary("A1", 0, 45001);
    EXPECT_NEAR(before.Balance_Start, 0, 1e-9);
    EXPECT_NEAR(before.Amount_DP, 10000, 1e-9);
    EXPECT_NEAR(before.Balance_End, 10000, 1e-9);

    // A withdrawal above the balance and an unknown account are both refused.
    EXPECT_NE(k.dealer.Deposit("A1", -1e9, "too much"), 0);
    EXPECT_NE(k.dealer.Deposit("NOPE", 1, "x"), 0);
}

// Dividends are booked as DV movements, either sign allowed, and Funds can return only that kind.
TEST(Dealer, DividendsAreFundMovementsOfTheirOwnKindAndCanBeAskedForAlone)
{
    Desk k;
    k.now = 45001.5;
    ASSERT_EQ(k.dealer.Deposit("A1", 500, "Deposit"), 0);
    ASSERT_EQ(k.dealer.PayDividend("A1", 1.25, "Daily dividend"), 0);
    ASSERT_EQ(k.dealer.PayDividend("a1", -0.5, "Charge"), 0);
    // A zero dividend is refused.
    EXPECT_NE(k.dealer.PayDividend("A1", 0, "nothing"), 0);
    // A charge that would take more than the balance is refused.
    EXPECT_NE(k.dealer.PayDividend("A1", -1e9, "more than the balance"), 0);
    EXPECT_NE(k.dealer.PayDividend("NOPE", 1, "x"), 0);
    EXPECT_NEAR(k.dealer.FindCustomer("A1")->Balance, 10000 + 500 + 1.25 - 0.5, 1e-9);

    // The DV filter leaves out the deposit made in the same period.
    const auto dividends = k.dealer.Funds("A1", 45001, 45002, "DV");
    ASSERT_EQ(dividends.size(), 2u);
    EXPECT_EQ(dividends[0].FUNDTYPE, "DV");
    EXPECT_NEAR(dividends[0].AMOUNT, 1.25, 1e-9);
    EXPECT_EQ(dividends[0].DES, "Daily dividend");
    EXPECT_NEAR(dividends[1].AMOUNT, -0.5, 1e-9);
    EXPECT_EQ(k.dealer.Funds("A1", 45001, 45002).size(), 3u); // no kind: every movement
    EXPECT_TRUE(k.dealer.Funds("A1", 45002, 45003, "DV").empty());
    // A kind holding a quote and a comment marker matches no movement.
    EXPECT_TRUE(k.dealer.Funds("A1", 0, 0, "DV'; --").empty());
    // The dividend total nets both movements: 1.25 - 0.5 = 0.75.
    EXPECT_NEAR(k.dealer.FundSummary("A1", 45001, 45002).Amount_DV, 0.75, 1e-9);
}

// A close whose history row cannot be written leaves memory, pushes and store exactly as before
// the call.
TEST(Dealer, ABookingThatCannotBeWrittenLeavesEverythingAsItWas)
{
    Desk k;
    ASSERT_TRUE(k.dealer.Open("A1", Order("A1", "EURUSD", 1, 1)).Done());
    const TCustBillItem pos = OnlyBill(k.dealer, "A1", 1);
    k.dealer.TakePushes();
    // The ledger row count before the failing close.
    const int64_t funds = k.store.Funds().Count();

    // Removing the history table makes writing the close record fail.
    ASSERT_TRUE(k.store.Db().ExecScript("DROP TABLE history"));
    // The failure comes back as TradeError, not as a refusal of the order.
    const TradeResult r = k.dealer.Close("A1", CloseOf(pos, 1));
    EXPECT_EQ(r.MsgCode, rc::TradeError);
    EXPECT_EQ(OnlyBill(k.dealer, "A1", 1).State, 1);
    EXPECT_NEAR(k.dealer.FindCustomer("A1")->Balance, 10000, 1e-9);
    EXPECT_TRUE(k.dealer.TakePushes().empty());
    EXPECT_EQ(k.store.Funds().Count(), funds);
    // The stored bill keeps state 1, so the change was not written to the store either.
    EXPECT_EQ(k.store.Bills().LoadAs<TCustBillItem>()[0].State, 1);
}

// A desk built on the same database file after the first one is gone must load everything the
// first one wrote.
TEST(Dealer, ARestartKeepsAccountsPositionsAndNumbering)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file inside a temporary directory that both desks share.
    const std::string db = dir.filePath("sim.db").toStdString();
    std::string firstId;
    {
        // The desk is destroyed at the end of this block, before the second one opens the same
        // file.
        Desk k(db);
        const TradeResult r = k.dealer.Open("A1", Order("A1", "EURUSD", 1, 2, "MO", 0, 1.1980));
        ASSERT_TRUE(r.Done());
        firstId = r.BillId;
        ASSERT_TRUE(k.dealer.Open("A1", Order("A1", "EURUSD", 0, 1, "EL", 1.2100)).Done());
        // Closes one of the two lots, booking 100000 x -0.0002 = -20.
        ASSERT_TRUE(k.dealer.Close("A1", CloseOf(OnlyBill(k.dealer, "A1", 1), 1)).Done());
        ASSERT_EQ(k.dealer.ChangePassword("A1", PasswordDigest("changed")), 0);
    }
    // A fresh desk that starts from the file alone.
    Desk k(db);
    const TCustBillItem pos = OnlyBill(k.dealer, "A1", 1);
    EXPECT_EQ(pos.BillId, firstId);
    EXPECT_EQ(pos.CloseQty, 1);
    EXPECT_DOUBLE_EQ(pos.Stop, 1.1980);
    EXPECT_EQ(k.dealer.BillsOf("A1", 2).size(), 1u);
    // Only the partial close's loss is booked; the open lot and the pending order book nothing.
    EXPECT_NEAR(k.dealer.FindCustomer("A1")->Balance, 10000 - 20, 1e-9);
    EXPECT_EQ(k.dealer.History("A1", 0, 0).size(), 1u);
    EXPECT_EQ(k.dealer.CheckLogin("A1", PasswordDigest("changed")), 0);
    const TradeResult next = k.dealer.Open("A1", Order("A1", "EURUSD", 1, 1));
    ASSERT_TRUE(next.Done());
    // The new id must be more than two steps past the first one, so ids used before the restart
    // are not handed out again.
    EXPECT_GT(std::stoll(next.BillId), std::stoll(firstId) + 2); // no id is handed out twice
}

// CheckLogin and ChangePassword take digests; the reply is 0 on success and a reply code
// otherwise.
TEST(Dealer, LoginPasswordChangeAndRegistration)
{
    Desk k;
    const std::string good = PasswordDigest("secret");
    EXPECT_EQ(k.dealer.CheckLogin("A1", good), 0);
    EXPECT_EQ(k.dealer.CheckLogin("a1", good), 0);
    // PasswordDigest maps "SECRET " and "secret" to the same digest.
    EXPECT_EQ(k.dealer.CheckLogin("A1", PasswordDigest("SECRET ")), 0); // digest rules
    EXPECT_EQ(k.dealer.CheckLogin("A1", PasswordDigest("wrong")), rc::WrongPassword);
    EXPECT_EQ(k.dealer.CheckLogin("A1", "secret"), rc::WrongPassword); // never a clear text
    EXPECT_EQ(k.dealer.CheckLogin("NOPE", good), rc::UnknownAccount);
    // An empty account id has its own reply code.
    EXPECT_EQ(k.dealer.CheckLogin("", good), rc::EmptyAccount);
    EXPECT_EQ(k.dealer.CheckLogin("OFF", PasswordDigest("x")), rc::AccountDisabled);
    // Only digests are stored.
    EXPECT_EQ(k.store.Customers().LoadAs<TCustomerItem>("\"CustId\"='A1'")[0].password, good);

    // A text that is not a digest is refused as a new password.
    EXPECT_EQ(k.dealer.ChangePassword("A1", "not a digest"), rc::PasswordChangeFailed);
    ASSERT_EQ(k.dealer.ChangePassword("A1", PasswordDigest("new one")), 0);
    EXPECT_EQ(k.dealer.CheckLogin("A1", good), rc::WrongPassword);
    EXPECT_EQ(k.dealer.CheckLogin("A1", PasswordDigest("new one")), 0);

    TCustomerItem req, created;
    // A request without a first name is refused.
    EXPECT_EQ(k.dealer.Register(req, created), rc::NameMissing);
    req.FirstName = "New";
    req.Email = "n@example.com";
    ASSERT_EQ(k.dealer.Register(req, created), 0);
    // New accounts are numbered in order, 800001 then 800002, with the company, leverage and
    // balance of registration.
    EXPECT_EQ(created.CustId, "800001");
    EXPECT_EQ(created.CompId, "C1");
    EXPECT_EQ(created.Leverage, 50);
    EXPECT_NEAR(created.Balance, 2500, 1e-9);
    // A new account's first password is the digest of its own id.
    EXPECT_EQ(k.dealer.CheckLogin("800001", PasswordDigest("800001")), 0);
    ASSERT_EQ(k.dealer.Register(req, created), 0);
    EXPECT_EQ(created.CustId, "800002");
    // The store's register.enabled meta value turns registration off.
    k.store.SetMeta("register.enabled", "0");
    EXPECT_EQ(k.dealer.Register(req, created), rc::RegisterClosed);
}
