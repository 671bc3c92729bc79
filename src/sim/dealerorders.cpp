/*
 * Validates and books the trading requests of a logged-in account: opening market or pending entry
 * orders, full or partial closes, stop/limit changes and cancellations. Each request first checks
 * that the account matches and may trade, that the product is open, and that the prices fit the
 * product's distances. It then builds one changed bill into a Booking and commits it. A failure
 * returns a result code and changes nothing. Opening a market position and modifying a position
 * then run the symbol's triggers, since the new state may already be past a stop, limit or
 * stop-out line.
 */
#include "sim/dealer.h"

#include "core/debuglog.h"

#include <cmath>
#include <limits>

namespace orv::sim {

namespace {

// Prices on the boundary pass; the tolerance absorbs binary noise of prices that were
// computed from the same decimals on both sides.
constexpr double kEps = 1e-9;

bool AtLeast(double price, double bound)
{
    return price >= bound - kEps;
}

bool AtMost(double price, double bound)
{
    return price <= bound + kEps;
}

// Account ids compare case-insensitively, matching the upper-case keys of the customer map.
bool SameId(std::string_view a, std::string_view b)
{
    return UpperAscii(a) == UpperAscii(b);
}

} // namespace

// Returns 0 or BadOrder. A stop or limit of 0 means none set and is never checked. With
// onlyChanged, a value equal to the bill's current one is also skipped, so a position can keep an
// old stop that the market has since come close to.
int Dealer::CheckStopLimit(const TProductItem &p, const TCustBillItem &bill, double stop,
                           double limit, bool positionRule, bool onlyChanged) const
{
    if (!std::isfinite(stop) || !std::isfinite(limit) || stop < 0 || limit < 0)
        return rc::BadOrder;
    const bool buy = bill.itype == 1;
    const bool checkStop = stop != 0 && (!onlyChanged || stop != bill.Stop);
    const bool checkLimit = limit != 0 && (!onlyChanged || limit != bill.Limit);
    const double s = p.StopPips * p.dUnit;
    const double l = p.LimitPips * p.dUnit;

    if (bill.State == 2) {
        // Pending orders: distances from the entry price, in points of the product's digits.
        const double point = std::pow(10.0, -p.Digit);
        const double entry = bill.OpenPrice;
        if (buy) {
            if (checkStop && !AtMost(stop, RoundTo(entry - point * p.StopPips, p.Digit)))
                return rc::BadOrder;
            if (checkLimit && !AtLeast(limit, RoundTo(entry + point * p.LimitPips, p.Digit)))
                return rc::BadOrder;
        } else {
            if (checkStop && !AtLeast(stop, RoundTo(entry + point * p.StopPips, p.Digit)))
                return rc::BadOrder;
            if (checkLimit && !AtMost(limit, RoundTo(entry - point * p.LimitPips, p.Digit)))
                return rc::BadOrder;
        }
        return 0;
    }
    // A position is closed at the bid (buy) or ask (sell); a new market order is measured
    // from the price it opens at.
    const double ref = positionRule ? (buy ? p.Bid : p.Ask) : (buy ? p.Ask : p.Bid);
    if (buy) {
        if (checkStop && !AtMost(stop, ref - s))
            return rc::BadOrder;
        if (checkLimit && !AtLeast(limit, ref + l))
            return rc::BadOrder;
    } else {
        if (checkStop && !AtLeast(stop, ref + s))
            return rc::BadOrder;
        if (checkLimit && !AtMost(limit, ref - l))
            return rc::BadOrder;
    }
    return 0;
}

TradeResult Dealer::Open(std::string_view custId, const TCustBillItem &order)
{
    const TCustomerItem *c = FindCustomer(custId);
    if (!c || (!order.CustId.empty() && !SameId(order.CustId, c->CustId)))
        return TradeResult::Fail(rc::BadAccount);
    if (c->State != 1 || c->bCanTrade != 1)
        return TradeResult::Fail(rc::Rejected);
    const TProductItem *p = FindProduct(order.Symbol);
    if (!p)
        return TradeResult::Fail(rc::BadProduct);
    // A company-level row for the product can bar trading even when the product itself is open.
    if (const TCompParamItem *cp = FindCompParam(c->CompId, p->Symbol); cp && cp->CanTrade != 1)
        return TradeResult::Fail(rc::BadProduct);
    if (p->State != 1 || p->CanTrade != 1 || p->bCanOpen != 1)
        return TradeResult::Fail(rc::TradingStopped);
    if (order.itype != 0 && order.itype != 1)
        return TradeResult::Fail(rc::UnknownTradeType);
    const bool market = order.stype == "MO";
    if (!market && order.stype != "ES" && order.stype != "EL")
        return TradeResult::Fail(rc::UnknownTradeType);
    if (p->Bid <= 0 || p->Ask <= 0)
        return TradeResult::Fail(rc::TradeError);

    // Sizes come from the account and the product, never from the request.
    const int32_t unitSize = int32_t(std::nearbyint(c->UnitSize / 100000.0 * p->DAmount));
    const int64_t amount = int64_t(order.Qty) * unitSize;
    if (order.Qty <= 0 || unitSize <= 0 || amount > std::numeric_limits<int32_t>::max())
        return TradeResult::Fail(rc::BadQuantity);

    const bool buy = order.itype == 1;
    TCustBillItem bill;
    bill.State = market ? 1 : 2;
    bill.itype = order.itype;
    bill.stype = order.stype;
    if (market) {
        bill.OpenPrice = buy ? p->Ask : p->Bid;
    } else {
        const double entry = RoundTo(order.OpenPrice, p->Digit);
        // Stop entries must lie beyond the market and limit entries before it, at least HangPips x
        // dUnit away. For example, with Ask 1.2000, HangPips 10 and dUnit 0.0001, a buy stop entry
        // must be at least 1.2010.
        const double d = p->HangPips * p->dUnit;
        const bool stopEntry = order.stype == "ES";
        bool ok;
        if (buy)
            ok = stopEntry ? AtLeast(entry, p->Ask + d) : AtMost(entry, p->Ask - d);
        else
            ok = stopEntry ? AtMost(entry, p->Bid - d) : AtLeast(entry, p->Bid + d);
        if (!std::isfinite(entry) || entry <= 0 || !ok)
            return TradeResult::Fail(rc::BadOrder);
        bill.OpenPrice = entry;
    }
    const double stop = RoundTo(order.Stop, p->Digit);
    const double limit = RoundTo(order.Limit, p->Digit);
    // Pending orders are checked against their entry price, and market orders against the price
    // they open at.
    if (const int err = CheckStopLimit(*p, bill, stop, limit, false, false))
        return TradeResult::Fail(err);

    // A leverage of zero or less counts as 1. For example, an amount of 5000 at leverage 100 with
    // margin rate 1 needs 50 of free margin.
    const double leverage = c->Leverage > 0 ? c->Leverage : 1;
    const double margin = RoundTo(double(amount) / leverage * MarginRate(*p), 2);
    const AccountFigures f = Figures(c->CustId);
    if (margin > f.FreeMargin + kEps)
        return TradeResult::Fail(rc::NoMargin);

    bill.BillId = NextBillId();
    // FId is the numeric BillId reduced modulo INT32_MAX so it fits the 32-bit field.
    bill.FId = int32_t(std::stoll(bill.BillId) % std::numeric_limits<int32_t>::max());
    bill.CustId = c->CustId;
    bill.CustName = HolderName(*c);
    bill.CompId = c->CompId;
    bill.Symbol = p->Symbol;
    bill.Qty = order.Qty;
    bill.dUnit = p->dUnit;
    bill.UnitSize = unitSize;
    bill.Amount = int32_t(amount);
    bill.Stop = stop;
    bill.Limit = limit;
    bill.Leverage = int32_t(leverage);
    bill.usedMrg = margin;
    bill.Price = buy ? p->Ask : p->Bid;
    bill.dtOpen = Now();
    bill.AlertAlias = order.AlertAlias;
    bill.AlertEmail = order.AlertEmail;
    // Only market orders pay commission at opening, as a negative amount proportional to the
    // number of lots (amount / DAmount).
    if (market)
        bill.Comm = RoundTo(-CommissionPerLot(*c, *p, false) * (double(amount) / p->DAmount), 2);

    Booking bk;
    bk.Bills.push_back(bill);
    if (!Commit(bk))
        return TradeResult::Fail(rc::TradeError);
    if (market)
        RunTriggers(p->Symbol); // a position opened beyond the stop-out line goes at once
    return TradeResult::Ok(bill.BillId, bill.OpenPrice);
}

TradeResult Dealer::Close(std::string_view custId, const TCustBillItem &order)
{
    const TCustomerItem *c = FindCustomer(custId);
    if (!c || (!order.CustId.empty() && !SameId(order.CustId, c->CustId)))
        return TradeResult::Fail(rc::BadAccount);
    if (c->State != 1 || c->bCanTrade != 1)
        return TradeResult::Fail(rc::Rejected);
    // RefBillId takes precedence, and BillId is used when it is empty. Only an open position
    // (State 1) of the same account can be closed.
    const std::string ref = !order.RefBillId.empty() ? order.RefBillId : order.BillId;
    if (ref.empty())
        return TradeResult::Fail(rc::EmptyBillId);
    auto it = m_bills.find(ref);
    if (it == m_bills.end() || it->second.State != 1 || !SameId(it->second.CustId, c->CustId))
        return TradeResult::Fail(rc::PositionClosed, ref);
    const TCustBillItem pos = it->second;
    const TProductItem *p = FindProduct(pos.Symbol);
    if (!p)
        return TradeResult::Fail(rc::BadProduct, ref);
    if (p->State != 1 || p->CanTrade != 1 || p->bCanClose != 1)
        return TradeResult::Fail(rc::TradingStopped, ref);
    // A partial close is allowed. For example, with Qty 5 and CloseQty 2, at most 3 units can be
    // closed.
    const int openQty = pos.Qty - pos.CloseQty;
    if (order.Qty <= 0 || order.Qty > openQty)
        return TradeResult::Fail(rc::BadQuantity, ref);

    // A buy closes at the bid and a sell at the ask. The closing record gets a new bill id, but
    // the result reports the position's id.
    const double price = pos.itype == 1 ? p->Bid : p->Ask;
    Booking bk;
    BookClose(pos, order.Qty, price, bk, NextBillId());
    if (!Commit(bk))
        return TradeResult::Fail(rc::TradeError, ref);
    return TradeResult::Ok(pos.BillId, price);
}

TradeResult Dealer::Modify(std::string_view custId, const TCustBillItem &order)
{
    const TCustomerItem *c = FindCustomer(custId);
    if (!c || (!order.CustId.empty() && !SameId(order.CustId, c->CustId)))
        return TradeResult::Fail(rc::BadAccount);
    if (order.BillId.empty())
        return TradeResult::Fail(rc::EmptyBillId);
    auto it = m_bills.find(order.BillId);
    // When the bill is not in memory, its stored state tells a closed position from a cancelled
    // order. A bill of another account gets BadOrder.
    if (it == m_bills.end() || !SameId(it->second.CustId, c->CustId)) {
        const int stored = it == m_bills.end() ? StoredState(order.BillId) : 0;
        return TradeResult::Fail(stored == 3   ? rc::PositionClosed
                                 : stored == 4 ? rc::PendingGone
                                               : rc::BadOrder,
                                 order.BillId);
    }
    TCustBillItem bill = it->second;
    const TProductItem *p = FindProduct(bill.Symbol);
    if (!p)
        return TradeResult::Fail(rc::BadProduct, bill.BillId);
    const double stop = RoundTo(order.Stop, p->Digit);
    const double limit = RoundTo(order.Limit, p->Digit);
    // Positions: only the values that change are measured against the market. Pending
    // orders: both are measured against the entry price.
    if (const int err = CheckStopLimit(*p, bill, stop, limit, true, bill.State == 1))
        return TradeResult::Fail(err, bill.BillId);
    bill.Stop = stop;
    bill.Limit = limit;
    Booking bk;
    bk.Bills.push_back(bill);
    if (!Commit(bk))
        return TradeResult::Fail(rc::TradeError, bill.BillId);
    // A new stop or limit on a position may already be reached at the current price. Pending
    // orders are left for the next price update.
    if (bill.State == 1)
        RunTriggers(bill.Symbol);
    return TradeResult::Ok(bill.BillId, bill.OpenPrice);
}

TradeResult Dealer::Cancel(std::string_view custId, const TCustBillItem &order)
{
    const TCustomerItem *c = FindCustomer(custId);
    if (!c || (!order.CustId.empty() && !SameId(order.CustId, c->CustId)))
        return TradeResult::Fail(rc::BadAccount);
    if (order.BillId.empty())
        return TradeResult::Fail(rc::EmptyBillId);
    auto it = m_bills.find(order.BillId);
    if (it == m_bills.end() || !SameId(it->second.CustId, c->CustId))
        return TradeResult::Fail(rc::PendingGone, order.BillId);
    // Only pending orders (State 2) can be cancelled; they are committed with State 4.
    if (it->second.State != 2)
        return TradeResult::Fail(rc::CannotCancel, order.BillId);
    TCustBillItem bill = it->second;
    bill.State = 4;
    Booking bk;
    bk.Bills.push_back(bill);
    if (!Commit(bk))
        return TradeResult::Fail(rc::TradeError, bill.BillId);
    return TradeResult::Ok(bill.BillId, bill.OpenPrice);
}

} // namespace orv::sim
