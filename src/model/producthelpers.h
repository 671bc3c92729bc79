#pragma once

#include "model/productitem.h"

namespace orv {

// Price bounds for stop, limit and entry prices. A price p satisfies a bound b when p >= b if
// MustBeAbove, else p <= b.

// The price at which a position of the given direction is valued and closed: the bid for a
// buy, the ask for a sell.
double ClosingPrice(const TProductItem &Product, bool IsBuy);
// Bound for the entry price of a new pending order (stop entry or limit entry).
double PendingPriceBound(const TProductItem &Product, bool IsSell, bool IsStopEntry,
                         bool &MustBeAbove);
// Bound for the stop (IsStop) or limit price of a new market order.
double NewOrderStopLimitBound(const TProductItem &Product, bool IsSell, bool IsStop,
                              bool &MustBeAbove);
// Bound for the stop (IsStop) or limit price of an open position.
double PositionStopLimitBound(const TProductItem &Product, bool IsSell, bool IsStop,
                              bool &MustBeAbove);
bool SatisfiesBound(double Price, double Bound, bool MustBeAbove);
// Margin the order dialog estimates for Amount at Price: fixed per lot when FMrgCal is set,
// else a percentage of the contract value.
double EstimateMargin(const TProductItem &Product, double Amount, double Price);

} // namespace orv
