/*
 * Turns each tick that reaches this collection into an OnTick call; the constructor's factory
 * makes plain TCollectionItemEx items.
 */
#include "model/tickupdateobserver.h"

namespace orv {

TTickUpdateObserver::TTickUpdateObserver()
    : TCollectionEx([] { return std::make_unique<TCollectionItemEx>(); })
{
}

void TTickUpdateObserver::UpdateTick(const TTickRecord &Tick)
{
    if (!OnTick)
        return;
    LockGuard guard(*this);
    OnTick(this, Tick);
}

} // namespace orv
