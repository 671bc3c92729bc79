/*
 * An observer owned by the announcer is registered with the tick container, and each UpdateTick
 * call on it becomes an emission of OnTick on the announcer.
 */
#include "app/tickannouncer.h"

#include "core/collection.h"

namespace orv {

class TTickAnnouncer::TObserver : public TCollectionEx
{
public:
    explicit TObserver(TTickAnnouncer &owner)
        : TCollectionEx([] { return std::make_unique<TCollectionItemEx>(); }), m_owner(owner)
    {
    }
    const char *ClassName() const override { return "TTickAnnouncer"; }
    void UpdateTick(const TTickRecord &Tick) override { emit m_owner.OnTick(Tick); }

private:
    TTickAnnouncer &m_owner;
};

TTickAnnouncer::TTickAnnouncer(QObject *parent)
    : QObject(parent), m_observer(std::make_unique<TObserver>(*this))
{
}

// Defined here, where TObserver is complete, as std::unique_ptr needs in order to destroy it.
TTickAnnouncer::~TTickAnnouncer() = default;

TCollectionEx &TTickAnnouncer::Observer()
{
    return *m_observer;
}

int TTickAnnouncer::ListenerCount() const
{
    return receivers(SIGNAL(OnTick(TTickRecord)));
}

} // namespace orv
