#pragma once

#include "core/collection.h"
#include "model/productitem.h"
#include "model/tickrecord.h"

#include <cstdint>
#include <string>

namespace orv {

class TCompParams;

// The product list. Every quote tick sets a product's bid and ask and recomputes its profit
// factor (Rate) and margin factor (MRate).
class TProducts : public TCollectionOf<TProductItem>
{
public:
    const char *ClassName() const override { return "TProducts"; }

    TCompParams *CompParams = nullptr; // not used by the list itself
    int64_t LastTickTime = 0;          // Unix seconds (local clock) of the last applied tick

    // First product whose Symbol equals `Symbol` ignoring case; under the list lock.
    bool FindProduct(const std::string &Symbol, TProductItem *&Product) const;
    TProductItem *ProductBySymbol(const std::string &Symbol) const;
    // The product's display name, or the symbol itself when there is no such product.
    std::string DisplayName(const std::string &Symbol) const;
    // Amount / DAmount; 0 for an unknown product or a zero contract size.
    double AmountToLots(const std::string &Symbol, double Amount) const;

    // Value of one unit of `Symbol`'s first currency in the account currency, for the profit
    // factor of cross products. No lock (called from UpdateTick, which holds it).
    double GetSymbolUSDPrice(const std::string &Symbol) const;
    // Mid price of a direct (type 1) product, for the margin factor of cross products.
    double GetCrossSymbolMUSDPrice(const std::string &Symbol) const;

    void UpdateTick(const TTickRecord &Tick) override;
    // The list does not report changes; Changed is left as it is.
    void UpdateTick(const TTickRecord &Tick, bool &Changed);
};

} // namespace orv
