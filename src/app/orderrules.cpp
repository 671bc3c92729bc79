/*
 * Turns an order choice into an order record and checks stop, limit and entry prices against
 * distance rules. The distances are measured from the market or from an entry price. The builders
 * turn lots into a whole quantity through the customer's unit factor and fill the record. The
 * checkers compare each non-zero price with a bound from PendingPriceBound, NewOrderStopLimitBound
 * or PositionStopLimitBound, and report the first broken rule through Fail into a
 * TPriceRuleFailure. The presets put those same bounds onto the price grid on the allowed side, so
 * a preset passes the matching check, and PriceWithinBound gives every check the same inclusive
 * tolerance.
 */
#include "app/orderrules.h"

#include "model/custbillitem.h"
#include "model/customeritem.h"
#include "model/modelutil.h"
#include "model/producthelpers.h"
#include "model/productitem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

namespace {

// One price step of the product, 10^-Digit: Digit 5 gives 0.00001.
double Point(const TProductItem &p)
{
    return std::pow(10.0, -p.Digit);
}

// Lots become quantity units by dividing by the factor, e.g. 0.5 lots at factor 0.1 gives 5, and
// RoundToInt32 makes the result whole.
bool QtyFromLots(double lots, double factor, int32_t &qty, std::string &error)
{
    // Written as a negated comparison so that a NaN factor is refused along with 0 and negatives.
    if (!(factor > 0)) {
        error = "the account has no unit size";
        return false;
    }
    const double q = lots / factor;
    // Checked before RoundToInt32 so that an infinite or out-of-range quotient never reaches the
    // conversion.
    if (!std::isfinite(q) || q >= double(std::numeric_limits<int32_t>::max())) {
        error = "the quantity is too large";
        return false;
    }
    qty = RoundToInt32(q);
    // A quotient that comes out at 0 or below is refused rather than booked as an empty order.
    if (qty <= 0) {
        error = "the quantity is too small";
        return false;
    }
    return true;
}

// v moved onto the product's price grid, away from the boundary's forbidden side: up for a
// "at least" rule, down for "at most".
double OntoGrid(double v, int digits, bool up)
{
    const double scale = std::pow(10.0, digits);
    const double x = v * scale;
    // The 1e-6 slack on the scaled value keeps a value already on the grid from moving a step
    // because of binary noise: 1.1 at 1 digit scales to 11.000000000000002, whose plain ceil would
    // be 12.
    return (up ? std::ceil(x - 1e-6) : std::floor(x + 1e-6)) / scale;
}

// Stores the broken rule and returns false, so callers can report and leave in one statement.
bool Fail(TPriceRuleFailure &f, TPriceField field, double bound, bool above)
{
    f.field = field;
    f.bound = bound;
    f.mustBeAbove = above;
    return false;
}

} // namespace

bool PriceWithinBound(double price, double bound, bool mustBeAbove)
{
    // The tolerance grows with the bound and is never below 1e-9: a bound of 0.5 gives 1e-9, and a
    // bound of 150 gives 1.5e-7.
    const double eps = 1e-9 * std::max(1.0, std::fabs(bound));
    return mustBeAbove ? price >= bound - eps : price <= bound + eps;
}

double UnitFactor(const TCustomerItem &customer)
{
    // A UnitSize of 100000 gives a factor of 1 and 10000 gives 0.1.
    return customer.UnitSize / 100000.0;
}

std::string EntryKind(bool isBuy, double price, double bid, double ask)
{
    // With bid 1.1000 and ask 1.1002, a buy at 1.1005 is "ES" and a buy at 1.1002 is "EL".
    if (isBuy)
        return price > ask ? "ES" : "EL";
    return price > bid ? "EL" : "ES";
}

// Example: StopPips 30 and Digit 5 give entryStop = 30 × 0.00001 = 0.0003. The market-order fields
// use dUnit in place of the point.
TOrderDistances NewOrderDistances(const TProductItem &p)
{
    const double point = Point(p);
    TOrderDistances d;
    d.stop = OntoGrid(p.StopPips * p.dUnit, p.Digit, true);
    d.limit = OntoGrid(p.LimitPips * p.dUnit, p.Digit, true);
    d.hang = OntoGrid(p.HangPips * p.dUnit, p.Digit, true);
    d.entryStop = OntoGrid(p.StopPips * point, p.Digit, true);
    d.entryLimit = OntoGrid(p.LimitPips * point, p.Digit, true);
    return d;
}

double EntryPricePreset(const TProductItem &product, bool isSell, bool isStopEntry)
{
    bool above = false;
    // PendingPriceBound sets `above`, so it must run before OntoGrid reads it. Rounding in that
    // direction keeps the preset on the allowed side of the bound.
    const double b = PendingPriceBound(product, isSell, isStopEntry, above);
    return OntoGrid(b, product.Digit, above);
}

double PositionStopLimitPreset(const TProductItem &product, bool isSell, bool isStop)
{
    bool above = false;
    // Same pattern as EntryPricePreset, with the position's bound and direction.
    const double b = PositionStopLimitBound(product, isSell, isStop, above);
    return OntoGrid(b, product.Digit, above);
}

double OrderMargin(const TProductItem &product, const TCustomerItem &customer, double amount)
{
    // The dealer books the same: a missing leverage counts as 1:1.
    const double leverage = customer.Leverage > 0 ? customer.Leverage : 1;
    // Example: amount 10000, leverage 100 and MRate 1.1 give 110.00.
    return RoundToDecimals(amount / leverage * product.MRate, 2);
}

bool BuildNewOrder(const TProductItem &product, const TCustomerItem &customer, bool isBuy,
                   double lots, bool entry, double entryPrice, double stop, double limit,
                   TCustBillItem &order, std::string &error)
{
    const double factor = UnitFactor(customer);
    int32_t qty = 0;
    if (!QtyFromLots(lots, factor, qty, error))
        return false;
    // The contract size per quantity unit, made whole: factor 0.1 and DAmount 100000 give 10000.
    const double unitSize = std::round(factor * product.DAmount);
    const double amount = double(qty) * unitSize;
    // Amount is stored as int32, so the limit is checked in double before the cast. For example,
    // qty 5 × 10000 gives 50000.
    if (amount > double(std::numeric_limits<int32_t>::max())) {
        error = "the quantity is too large";
        return false;
    }
    // The record is reset so that no field from an earlier use of `order` survives.
    order = TCustBillItem();
    order.Symbol = product.Symbol;
    order.CustId = customer.CustId;
    // itype 1 is a buy and 0 a sell, the mapping every checker in this file reads back.
    order.itype = isBuy ? 1 : 0;
    order.dUnit = product.dUnit;
    order.UnitSize = int32_t(unitSize);
    order.Leverage = customer.Leverage;
    order.Qty = qty;
    order.Amount = int32_t(amount);
    order.usedMrg = OrderMargin(product, customer, amount);
    order.Stop = stop;
    order.Limit = limit;
    if (!entry) {
        order.stype = "MO";
        // A market order opens at its side's price (ask for a buy), and ClosePrice holds the
        // opposite side.
        order.OpenPrice = isBuy ? product.Ask : product.Bid;
        order.ClosePrice = isBuy ? product.Bid : product.Ask;
        order.State = 1;
    } else {
        order.stype = EntryKind(isBuy, entryPrice, product.Bid, product.Ask);
        order.OpenPrice = entryPrice;
        // An entry order keeps the requested price in OpenPrice and the current market price of
        // its side in Price.
        order.Price = isBuy ? product.Ask : product.Bid;
        order.State = 2;
    }
    return true;
}

bool CheckNewOrder(const TProductItem &product, const TCustBillItem &order,
                   TPriceRuleFailure &failure)
{
    const bool isSell = order.itype == 0;
    bool above = false;
    // For a market order only the stop and the limit are checked, each only when non-zero, stop
    // first.
    if (order.stype == "MO") {
        if (order.Stop != 0) {
            double b = NewOrderStopLimitBound(product, isSell, true, above);
            if (!PriceWithinBound(order.Stop, b, above))
                return Fail(failure, TPriceField::Stop, b, above);
        }
        if (order.Limit != 0) {
            double b = NewOrderStopLimitBound(product, isSell, false, above);
            if (!PriceWithinBound(order.Limit, b, above))
                return Fail(failure, TPriceField::Limit, b, above);
        }
        return true;
    }
    const bool isStopEntry = order.stype == "ES";
    double b = PendingPriceBound(product, isSell, isStopEntry, above);
    // An entry order without a price always fails, and the failure is reported on the Price field.
    if (order.OpenPrice == 0 || !PriceWithinBound(order.OpenPrice, b, above))
        return Fail(failure, TPriceField::Price, b, above);
    const double point = Point(product);
    if (order.Stop != 0) {
        // These are the same bounds PendingStopLimitBounds computes. Example: a buy entry at
        // 1.10000 with StopPips 30 and Digit 5 gives 1.09970, so a stop at 1.09970 passes and one
        // at 1.09980 fails.
        double sb = RoundToDecimals(isSell ? order.OpenPrice + point * product.StopPips
                                           : order.OpenPrice - point * product.StopPips,
                                    product.Digit);
        if (!PriceWithinBound(order.Stop, sb, isSell))
            return Fail(failure, TPriceField::Stop, sb, isSell);
    }
    if (order.Limit != 0) {
        // The limit lies on the profit side, mirroring the stop: above the entry for a buy, below
        // it for a sell.
        double lb = RoundToDecimals(isSell ? order.OpenPrice - point * product.LimitPips
                                           : order.OpenPrice + point * product.LimitPips,
                                    product.Digit);
        if (!PriceWithinBound(order.Limit, lb, !isSell))
            return Fail(failure, TPriceField::Limit, lb, !isSell);
    }
    return true;
}

bool BuildCloseOrder(const TCustBillItem &position, const TCustomerItem &customer, double lots,
                     TCustBillItem &order, std::string &error)
{
    // What is still open: for example, Qty 10 with CloseQty 4 leaves 6.
    const int32_t open = position.Qty - position.CloseQty;
    int32_t qty = open;
    // When lots ≤ 0, qty stays at the full open quantity. Otherwise the same lot conversion as for
    // new orders applies.
    if (lots > 0 && !QtyFromLots(lots, UnitFactor(customer), qty, error))
        return false;
    // This also refuses a position with nothing left open when lots ≤ 0.
    if (qty <= 0 || qty > open) {
        error = "the quantity exceeds the open quantity of the position";
        return false;
    }
    // The order starts as a copy of the position, then loses its identity (FId, BillId). RefBillId
    // ties it back to the position.
    order = position;
    order.FId = 0;
    order.BillId.clear();
    order.stype = "CT";
    // The closing order takes the opposite side.
    order.itype = position.itype == 0 ? 1 : 0;
    order.Qty = qty;
    order.CloseQty = 0;
    // The closed quantity times the position's unit size, e.g. 3 × 10000 = 30000.
    order.Amount = int32_t(int64_t(qty) * position.UnitSize);
    order.CloseAmount = 0;
    order.RefBillId = position.BillId;
    return true;
}

bool CheckPositionStopLimit(const TProductItem &product, const TCustBillItem &position, double stop,
                            double limit, TPriceRuleFailure &failure)
{
    const bool isSell = position.itype == 0;
    bool above = false;
    // Only a value that changed and is non-zero is checked, so an unchanged stop passes even if
    // the market has moved past its bound.
    if (stop != position.Stop && stop != 0) {
        double b = PositionStopLimitBound(product, isSell, true, above);
        if (!PriceWithinBound(stop, b, above))
            return Fail(failure, TPriceField::Stop, b, above);
    }
    if (limit != position.Limit && limit != 0) {
        double b = PositionStopLimitBound(product, isSell, false, above);
        if (!PriceWithinBound(limit, b, above))
            return Fail(failure, TPriceField::Limit, b, above);
    }
    return true;
}

TPendingBounds PendingStopLimitBounds(const TProductItem &product, const TCustBillItem &pending)
{
    const double point = Point(product);
    TPendingBounds b;
    // Any itype other than 0 is treated as a buy, as in CheckNewOrder.
    if (pending.itype != 0) {
        b.stopBound = RoundToDecimals(pending.OpenPrice - point * product.StopPips, product.Digit);
        b.limitBound =
            RoundToDecimals(pending.OpenPrice + point * product.LimitPips, product.Digit);
        b.stopMustBeAbove = false;
        b.limitMustBeAbove = true;
    } else {
        b.stopBound = RoundToDecimals(pending.OpenPrice + point * product.StopPips, product.Digit);
        b.limitBound =
            RoundToDecimals(pending.OpenPrice - point * product.LimitPips, product.Digit);
        b.stopMustBeAbove = true;
        b.limitMustBeAbove = false;
    }
    return b;
}

bool CheckPendingStopLimit(const TProductItem &product, const TCustBillItem &pending, double stop,
                           double limit, TPriceRuleFailure &failure)
{
    const TPendingBounds b = PendingStopLimitBounds(product, pending);
    // Zero means none. The stop is checked before the limit, so only the first failure is
    // reported.
    if (stop != 0 && !PriceWithinBound(stop, b.stopBound, b.stopMustBeAbove))
        return Fail(failure, TPriceField::Stop, b.stopBound, b.stopMustBeAbove);
    if (limit != 0 && !PriceWithinBound(limit, b.limitBound, b.limitMustBeAbove))
        return Fail(failure, TPriceField::Limit, b.limitBound, b.limitMustBeAbove);
    return true;
}

} // namespace orv
