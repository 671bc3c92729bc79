#pragma once

#include "core/collection.h"
#include "model/tickrecord.h"

#include <functional>

namespace orv {

// Lets a window take part in the tick fan-out with an event handler instead of a list.
class TTickUpdateObserver : public TCollectionEx
{
public:
    using TTickEvent = std::function<void(TTickUpdateObserver *Sender, const TTickRecord &Tick)>;

    TTickUpdateObserver();
    const char *ClassName() const override { return "TTickUpdateObserver"; }

    TTickEvent OnTick;

    // Raises OnTick, when assigned, with this observer as Sender, under the observer's lock.
    void UpdateTick(const TTickRecord &Tick) override;
};

} // namespace orv
