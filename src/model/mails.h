#pragma once

#include "core/collection.h"
#include "model/mailitem.h"

namespace orv {

// Messages from the server.
class TMails : public TCollectionOf<TMailItem>
{
public:
    const char *ClassName() const override { return "TMails"; }
};

} // namespace orv
