#pragma once

#include <string>

namespace orv {

class TCustBillItem;
class TCustomerItem;
class TProductItem;

// The order rules of the order dialogs, without windows: how an order record is filled from
// the user's choice and which stop, limit and entry prices are allowed. Shared by the widgets
// and the command-line client.

// The price fields the distance rules check: an entry order's price, the stop, the limit.
enum class TPriceField { Price, Stop, Limit };

// A price that breaks a distance rule: which field, and the boundary it must respect.
struct TPriceRuleFailure
{
    TPriceField field = TPriceField::Price;
    double bound = 0;
    bool mustBeAbove = false;
};

// Lots per quantity unit: the customer's UnitSize / 100000.
double UnitFactor(const TCustomerItem &customer);

// "ES" or "EL" from the entry price: a buy above the ask is a stop entry, a sell above the bid
// a limit entry (equal prices: buy "EL", sell "ES").
std::string EntryKind(bool isBuy, double price, double bid, double ask);

// Fills a new market order (entry = false) or entry order (entry = true) as the new-order
// dialog does. `lots` is the chosen quantity in lots; `stop` and `limit` are prices (0: none).
// False with `error` when the quantity cannot be expressed (no unit size, too small, too big).
bool BuildNewOrder(const TProductItem &product, const TCustomerItem &customer, bool isBuy,
                   double lots, bool entry, double entryPrice, double stop, double limit,
                   TCustBillItem &order, std::string &error);

// The distance checks of a new order (boundaries inclusive). Market orders: stop, then limit
// against the market price and StopPips/LimitPips x dUnit. Entry orders: the entry price
// against the market and HangPips x dUnit, then stop and limit against the entry price and
// StopPips/LimitPips x point, rounded to the product's decimals. True when every rule holds.
bool CheckNewOrder(const TProductItem &product, const TCustBillItem &order,
                   TPriceRuleFailure &failure);

// The closing order of a position: `lots` of it (all that is open when lots <= 0). False with
// `error` when more than the open quantity is asked for or the quantity cannot be expressed.
bool BuildCloseOrder(const TCustBillItem &position, const TCustomerItem &customer, double lots,
                     TCustBillItem &order, std::string &error);

// New stop and limit of an open position: each one that changed and is not 0 must keep its
// distance from the closing price (PositionStopLimitBound). Stop first, then limit.
bool CheckPositionStopLimit(const TProductItem &product, const TCustBillItem &position, double stop,
                            double limit, TPriceRuleFailure &failure);

// Boundaries of a pending order's stop and limit, from its entry price: for a buy the stop
// must stay at or below OpenPrice - point x StopPips and the limit at or above
// OpenPrice + point x LimitPips; mirrored for a sell. Rounded to the product's decimals.
struct TPendingBounds
{
    double stopBound = 0;
    double limitBound = 0;
    bool stopMustBeAbove = false;
    bool limitMustBeAbove = false;
};
TPendingBounds PendingStopLimitBounds(const TProductItem &product, const TCustBillItem &pending);
bool CheckPendingStopLimit(const TProductItem &product, const TCustBillItem &pending, double stop,
                           double limit, TPriceRuleFailure &failure);

// Where the order dialogs start their fields, so that a preset always passes the check the same
// dialog applies. Distances are in price units: a market order's stop and limit and an entry
// price keep pips x dUnit from the market, an entry order's stop and limit pips x point from the
// entry price (the units CheckNewOrder uses), each rounded up to the product's decimals.
struct TOrderDistances
{
    double stop = 0, limit = 0, hang = 0, entryStop = 0, entryLimit = 0;
};
TOrderDistances NewOrderDistances(const TProductItem &product);
// The entry price nearest to the market that an entry order of this side and kind may have.
double EntryPricePreset(const TProductItem &product, bool isSell, bool isStopEntry);
// The stop or limit nearest to the market that CheckPositionStopLimit accepts for a position.
double PositionStopLimitPreset(const TProductItem &product, bool isSell, bool isStop);

// The margin an order of `amount` books, in the account's currency: amount / leverage x MRate
// (MRate converts one unit of the product into the account's currency), in cents.
double OrderMargin(const TProductItem &product, const TCustomerItem &customer, double amount);

// p against a boundary, inclusive: a price typed exactly at the boundary passes even when the
// boundary itself carries binary rounding noise.
bool PriceWithinBound(double price, double bound, bool mustBeAbove);

} // namespace orv
