/*
 * Computes the price bounds and margin an order must respect from one product's live bid and ask.
 * Each bound function turns a pip count into a price distance with dUnit, sets MustBeAbove, and
 * returns a bound that SatisfiesBound then tests a price against.
 */
#include "model/producthelpers.h"

namespace orv {

double ClosingPrice(const TProductItem &Product, bool IsBuy)
{
    return IsBuy ? Product.Bid : Product.Ask;
}

double PendingPriceBound(const TProductItem &Product, bool IsSell, bool IsStopEntry,
                         bool &MustBeAbove)
{
    // For example, HangPips 5 and dUnit 0.0001 give d = 0.0005. A sell stop entry with Bid 1.2000
    // then has bound 1.1995 and must be at or below it.
    const double d = Product.HangPips * Product.dUnit;
    if (IsSell) {
        MustBeAbove = !IsStopEntry;
        return IsStopEntry ? Product.Bid - d : Product.Bid + d;
    }
    MustBeAbove = IsStopEntry;
    return IsStopEntry ? Product.Ask + d : Product.Ask - d;
}

double NewOrderStopLimitBound(const TProductItem &Product, bool IsSell, bool IsStop,
                              bool &MustBeAbove)
{
    const double s = Product.StopPips * Product.dUnit;
    const double l = Product.LimitPips * Product.dUnit;
    if (IsSell) {
        MustBeAbove = IsStop;
        // For a sell, the stop sits above the bid by StopPips and the limit sits below it by
        // LimitPips. Buys mirror this around the ask.
        return IsStop ? Product.Bid + s : Product.Bid - l;
    }
    MustBeAbove = !IsStop;
    return IsStop ? Product.Ask - s : Product.Ask + l;
}

double PositionStopLimitBound(const TProductItem &Product, bool IsSell, bool IsStop,
                              bool &MustBeAbove)
{
    const double s = Product.StopPips * Product.dUnit;
    const double l = Product.LimitPips * Product.dUnit;
    // An open position is measured from the price it closes at: a sell from the ask, a buy from
    // the bid.
    if (IsSell) {
        MustBeAbove = IsStop;
        return IsStop ? Product.Ask + s : Product.Ask - l;
    }
    MustBeAbove = !IsStop;
    return IsStop ? Product.Bid - s : Product.Bid + l;
}

bool SatisfiesBound(double Price, double Bound, bool MustBeAbove)
{
    return MustBeAbove ? Price >= Bound : Price <= Bound;
}

double EstimateMargin(const TProductItem &Product, double Amount, double Price)
{
    // Fixed margin per DAmount lot. For example, Amount 200000, DAmount 100000, FMarginInit 1000
    // and FMrgRate 100 give 2 * 1000 * 100 / 100 = 2000. A zero DAmount gives 0 instead of
    // dividing by zero.
    if (Product.FMrgCal != 0) {
        if (Product.DAmount == 0)
            return 0;
        return Amount / Product.DAmount * Product.FMarginInit * Product.FMrgRate / 100;
    }
    // Contract value times FMrgRate, divided by 100 twice. For example, Amount 100000 at Price 1.2
    // with FMrgRate 100 gives 100 * 120000 / 10000 = 1200.
    return Product.FMrgRate * (Amount * Price) / 100 / 100;
}

} // namespace orv
