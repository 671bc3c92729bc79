/*
 * Looks up products by symbol, ignoring ASCII letter case, and applies quote ticks to them. Each
 * tick's bid and ask are rounded to the product's Digit. Rate and MRate are then recomputed
 * according to itype. Cross products (type 3) read other products' quotes through
 * GetSymbolUSDPrice and GetCrossSymbolMUSDPrice. Those two take no lock and rely on the one
 * UpdateTick holds. DisplayName and AmountToLots take the list lock and then reach FindProduct,
 * which takes it again, so they rely on that lock being re-entrant.
 */
#include "model/products.h"

#include "core/debuglog.h"
#include "model/modelutil.h"
#include "model/symbolkey.h"

#include <cmath>

namespace orv {

// Linear scan where the first match wins, so a later product with the same symbol is never
// returned; Product is left null on a miss.
bool TProducts::FindProduct(const std::string &Symbol, TProductItem *&Product) const
{
    LockGuard guard(*this);
    Product = nullptr;
    for (int i = 0; i < Count(); ++i) {
        TProductItem *p = At(i);
        if (SameSymbol(p->Symbol, Symbol)) {
            Product = p;
            return true;
        }
    }
    return false;
}

TProductItem *TProducts::ProductBySymbol(const std::string &Symbol) const
{
    TProductItem *p = nullptr;
    FindProduct(Symbol, p);
    return p;
}

std::string TProducts::DisplayName(const std::string &Symbol) const
{
    LockGuard guard(*this);
    TProductItem *p = ProductBySymbol(Symbol);
    return p ? p->sName : Symbol;
}

double TProducts::AmountToLots(const std::string &Symbol, double Amount) const
{
    LockGuard guard(*this);
    TProductItem *p = ProductBySymbol(Symbol);
    // The zero check keeps the division defined; for example Amount 250000 with DAmount 100000
    // gives 2.5 lots.
    if (!p || p->DAmount == 0)
        return 0;
    return Amount / p->DAmount;
}

double TProducts::GetSymbolUSDPrice(const std::string &Symbol) const
{
    double result = 0;
    // The scan does not stop at a match, so the last matching product decides the result; with no
    // match the result stays 0.
    for (int i = 0; i < Count(); ++i) {
        const TProductItem *p = At(i);
        if (!SameSymbol(p->Symbol, Symbol))
            continue;
        if (p->itype == 1) {
            result = p->Bid;
        } else if (p->itype == 2) {
            // Type 2 is the inverse of the ask, for example Ask 1.25 gives 0.8; a zero ask is
            // treated as 1, giving 1.
            result = 1.0 / (p->Ask == 0 ? 1.0 : p->Ask);
        } else {
            WriteLogFmt("Error, GetSymbolUSDPrice symbol:%s itype:%d", Symbol.c_str(), p->itype);
            return 0;
        }
    }
    return result;
}

double TProducts::GetCrossSymbolMUSDPrice(const std::string &Symbol) const
{
    double result = 0;
    for (int i = 0; i < Count(); ++i) {
        const TProductItem *p = At(i);
        if (!SameSymbol(p->Symbol, Symbol))
            continue;
        if (p->itype != 1) {
            WriteLogFmt("Error, GetCrossSymbolMUSDPrice symbol:%s itype:%d", Symbol.c_str(),
                        p->itype);
            return 0;
        }
        // The mid price is rounded to 4 decimals, for example Ask 1.1003 and Bid 1.1000 give
        // 1.1002.
        result = RoundToDecimals((p->Ask + p->Bid) / 2, 4);
    }
    return result;
}

void TProducts::UpdateTick(const TTickRecord &Tick)
{
    bool changed = false;
    UpdateTick(Tick, changed);
}

void TProducts::UpdateTick(const TTickRecord &Tick, bool &)
{
    // Both sides are checked before the lock is taken, so a bad tick costs no locking.
    const double bid = Tick.Bid;
    const double ask = Tick.Ask;
    // A price that is not a number would spread into every rate and profit derived from it.
    if (!std::isfinite(bid) || !std::isfinite(ask))
        return;

    LockGuard guard(*this);
    const std::string_view symbol = Tick.SymbolView();
    TProductItem *p = nullptr;
    // The loop stops at the first product whose symbol matches; a tick for an unknown symbol
    // changes nothing, not even LastTickTime.
    for (int i = 0; i < Count() && !p; ++i)
        if (SameSymbol(At(i)->Symbol, symbol))
            p = At(i);
    if (!p)
        return;

    LastTickTime = LocalUnixNow();
    p->TickTime = LastTickTime;
    p->TickFlag = Tick.Flag;
    // Prices are stored rounded to the product's own decimals, so every later Rate and MRate is
    // derived from the rounded values.
    p->Bid = RoundToDecimals(bid, p->Digit);
    p->Ask = RoundToDecimals(ask, p->Digit);

    // For profit factors, types 1 and 4 are fixed at 1 and type 2 is the inverse ask at 4
    // decimals. Type 3 is the account-currency value of RefSymbol; any other itype keeps the
    // previous Rate.
    switch (p->itype) {
    case 1:
    case 4:
        p->Rate = 1.0;
        break;
    case 2:
        if (p->Ask != 0) // no quote on the ask side: keep the last factor
            p->Rate = RoundToDecimals(1.0 / p->Ask, 4);
        break;
    case 3:
        // When RefSymbol matches no product, or a product that is neither type 1 nor type 2, this
        // sets Rate to 0.
        p->Rate = RoundToDecimals(GetSymbolUSDPrice(p->RefSymbol), 4);
        break;
    default:
        break;
    }

    // For margin factors, types 1 and 4 use their own mid price and type 2 is fixed at 1. Type 3
    // uses the mid price of CurrRefSymbol, which must be a type 1 product or the result is 0.
    switch (p->itype) {
    case 1:
    case 4:
        p->MRate = RoundToDecimals((p->Ask + p->Bid) / 2, p->Digit);
        break;
    case 2:
        p->MRate = 1.0;
        break;
    case 3:
        p->MRate = RoundToDecimals(GetCrossSymbolMUSDPrice(p->CurrRefSymbol), p->Digit);
        break;
    default:
        break;
    }
}

} // namespace orv
