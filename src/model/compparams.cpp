/*
 * Searches the company parameter list linearly, matching CompId with SameText and Symbol with
 * SameSymbol, and the first match wins.
 */
#include "model/compparams.h"

#include "model/modelutil.h"
#include "model/symbolkey.h"

namespace orv {

bool TCompParams::CanTradeSymbol(const std::string &CompId, const std::string &Symbol) const
{
    for (int i = 0; i < Count(); ++i) {
        const TCompParamItem *p = At(i);
        if (SameText(p->CompId, CompId) && SameSymbol(p->Symbol, Symbol))
            return p->CanTrade == 1;
    }
    return true;
}

bool TCompParams::FindCompParam(const std::string &CompId, const std::string &Symbol,
                                TCompParamItem *&Item) const
{
    // Unlike CanTradeSymbol, the search runs under the list's lock. The returned pointer refers
    // into the list itself.
    LockGuard guard(*this);
    // Item is reset first, so a failed search leaves it null.
    Item = nullptr;
    for (int i = 0; i < Count(); ++i) {
        TCompParamItem *p = At(i);
        if (SameText(p->CompId, CompId) && SameSymbol(p->Symbol, Symbol)) {
            Item = p;
            return true;
        }
    }
    return false;
}

} // namespace orv
