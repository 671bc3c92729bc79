/*
 * Keeps one TSymbolTicks entry per registered product and receives quote-feed frames through a
 * handler installed on the client it owns. Each frame is split into fixed-size tick records. An
 * accepted tick is stored with its entry and then handed to the observers in order. The collection
 * lock guards the entries, a separate recursive mutex guards the observers, and m_dispatchPos lets
 * RemoveObserver correct a fan-out in progress. m_active gates both storing and fan-out.
 */
#include "model/tickcontainer.h"

#include "core/debuglog.h"
#include "model/modelutil.h"
#include "model/symbolkey.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace orv {

TTickContainer::TTickContainer(std::unique_ptr<ITickFeedClient> client)
{
    SetFeedClient(std::move(client));
}

TTickContainer::~TTickContainer()
{
    // The feed is stopped and the handler cleared before the client is released, so no frame
    // reaches this object through the captured this pointer during destruction.
    StartFeed(false);
    LockGuard guard(*this);
    if (m_client)
        m_client->SetFrameHandler(nullptr);
    m_client.reset();
    Clear();
}

void TTickContainer::SetFeedClient(std::unique_ptr<ITickFeedClient> client)
{
    // The old client loses its handler before it is released, so it cannot call back into this
    // container.
    if (m_client)
        m_client->SetFrameHandler(nullptr);
    m_client = std::move(client);
    if (m_client) {
        // The handler captures this, which is why both SetFeedClient and the destructor clear it
        // before letting the client go.
        m_client->SetFrameHandler([this](int code, const uint8_t *data, uint32_t len) {
            OnIPClientRecvDataX(code, data, len);
        });
    }
}

void TTickContainer::StartFeed(bool on)
{
    // The flag is set even without a client, so ProcessTick's gating follows StartFeed either way.
    m_active = on;
    if (!m_client)
        return;
    try {
        if (!on) {
            m_client->SetActive(false);
            return;
        }
        // A connected client keeps its settings; changed FeedSettings only apply after
        // StartFeed(false) followed by StartFeed(true).
        if (m_client->Connected())
            return;
        m_client->ApplySettings(FeedSettings);
        m_client->SetActive(true);
    } catch (...) {
        // A failed connect leaves the feed down until the next StartFeed(true).
    }
}

TSymbolTicks *TTickContainer::AddSymbol(const std::string &Symbol, const std::string &DSymbol,
                                        double dUnit, int Pips)
{
    LockGuard guard(*this);
    TSymbolTicks *entry = nullptr;
    // An existing entry is returned as it is; the new DSymbol, dUnit and Pips are ignored.
    if (FindSymbol(Symbol, entry))
        return entry;
    entry = AddNew();
    entry->Symbol = Symbol;
    entry->DSymbol = DSymbol;
    entry->dUnit = dUnit;
    entry->Pips = Pips;
    // For example, dUnit 0.01 gives Digit 2. MaxTicks is copied only at creation, so later changes
    // to the container's MaxTicks do not reach existing entries.
    entry->Digit = dUnit == 0 ? 0 : DigitsFromUnit(dUnit);
    entry->MaxTicks = MaxTicks;
    return entry;
}

bool TTickContainer::FindSymbol(const std::string &Symbol, TSymbolTicks *&Entry) const
{
    LockGuard guard(*this);
    Entry = nullptr;
    for (int i = 0; i < Count(); ++i) {
        if (SameSymbol(At(i)->Symbol, Symbol)) {
            Entry = At(i);
            return true;
        }
    }
    return false;
}

bool TTickContainer::GetLastTick(const std::string &Symbol, TTickRecord &Tick) const
{
    LockGuard guard(*this);
    TSymbolTicks *entry = nullptr;
    return FindSymbol(Symbol, entry) && entry->LastTick(Tick);
}

void TTickContainer::AddObserver(TCollectionEx *List)
{
    if (!List)
        return;
    std::lock_guard guard(m_observerLock);
    if (std::find(m_observers.begin(), m_observers.end(), List) == m_observers.end())
        m_observers.push_back(List);
}

void TTickContainer::RemoveObserver(TCollectionEx *List)
{
    std::lock_guard guard(m_observerLock);
    auto it = std::find(m_observers.begin(), m_observers.end(), List);
    if (it == m_observers.end())
        return;
    // An observer may unregister itself (or another) from inside the fan-out; keep the
    // running fan-out on the next observer.
    const int index = int(it - m_observers.begin());
    // Take observers A, B and C with the fan-out at B (position 1). If B removes itself, the
    // position drops to 0 and the loop's increment lands on C. Removing C, which comes after B,
    // changes nothing.
    if (m_dispatchPos >= index)
        --m_dispatchPos;
    m_observers.erase(it);
}

int TTickContainer::ObserverCount() const
{
    std::lock_guard guard(m_observerLock);
    return int(m_observers.size());
}

void TTickContainer::OnIPClientRecvDataX(int Code, const uint8_t *Data, uint32_t Len)
{
    // Frames with any other code, or empty frames, are ignored without logging.
    if (Code != kTickFeedMsgCode || Len == 0 || !Data)
        return;
    // A length that is not a whole number of records drops the entire frame; none of its ticks are
    // processed.
    if (Len % kTickRecordSize != 0) {
        WriteLog("TTickContainer.OnIPClientRecvDataX  Failed");
        return;
    }
    for (uint32_t off = 0; off < Len; off += kTickRecordSize)
        ProcessTick(DecodeTick(Data + off));
}

void TTickContainer::ProcessTick(TTickRecord Tick)
{
    // The feed's own time is always replaced by the local clock.
    Tick.Time = uint32_t(LocalUnixNow());
    // A zero bid is dropped silently, before the finiteness check and without logging.
    if (Tick.Bid == 0)
        return;
    if (!std::isfinite(Tick.Bid) || !std::isfinite(Tick.Ask)) {
        WriteLog("TTickContainer.ProcessTick  invalid price, tick dropped: " + Tick.SymbolText());
        return;
    }

    LockGuard guard(*this);
    const std::string_view symbol = Tick.SymbolView();
    // m_active is checked on each pass, and only the first entry matching the symbol gets the
    // tick.
    for (int i = 0; i < Count() && m_active; ++i) {
        TSymbolTicks *entry = At(i);
        if (!SameSymbol(entry->Symbol, symbol))
            continue;
        entry->AddTick(Tick);
        // The container lock is still held here, so every observer's UpdateTick runs under it.
        DoUpdateTick(Tick, entry->DSymbol);
        break;
    }
}

void TTickContainer::DoUpdateTick(const TTickRecord &Tick, const std::string &)
{
    std::lock_guard guard(m_observerLock);
    // The outer position is saved so that a nested fan-out on the same thread, which the recursive
    // mutex allows, hands back the caller's place.
    const int outer = m_dispatchPos;
    // The size is re-read on every pass, so an observer added during the fan-out is called in the
    // same round.
    for (m_dispatchPos = 0; m_dispatchPos < int(m_observers.size()) && m_active; ++m_dispatchPos) {
        TCollectionEx *observer = m_observers[size_t(m_dispatchPos)];
        try {
            observer->UpdateTick(Tick);
        } catch (...) {
            WriteLog(std::string("!!! Except TTickContainer.DoUpdateTick  ") +
                     observer->ClassName());
        }
    }
    m_dispatchPos = outer;
}

int DigitsFromUnit(double dUnit)
{
    // For example 0.001 scales to 10 and gives 3, while 0.00001 scales to 0.1 and is capped at 4;
    // any dUnit of 1 or more gives 0.
    const double x = dUnit * 10000;
    if (x >= 10000)
        return 0;
    if (x >= 1000)
        return 1;
    if (x >= 100)
        return 2;
    if (x >= 10)
        return 3;
    return 4;
}

} // namespace orv
