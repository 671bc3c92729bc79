#pragma once

#include "core/collection.h"
#include "model/compparamitem.h"

#include <string>

namespace orv {

// Trading conditions of companies per product.
class TCompParams : public TCollectionOf<TCompParamItem>
{
public:
    const char *ClassName() const override { return "TCompParams"; }

    // The first parameter record of this company and product decides; true when none exists.
    // No lock.
    bool CanTradeSymbol(const std::string &CompId, const std::string &Symbol) const;
    bool FindCompParam(const std::string &CompId, const std::string &Symbol,
                       TCompParamItem *&Item) const;
};

} // namespace orv
