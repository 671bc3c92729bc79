#pragma once

#include "core/collection.h"
#include "model/custtradelogitem.h"

namespace orv {

// Trade log lines of an account.
class TCustTradeLogs : public TCollectionOf<TCustTradeLogItem>
{
public:
    const char *ClassName() const override { return "TCustTradeLogs"; }
};

} // namespace orv
