#pragma once

#include "core/collection.h"
#include "model/symbolticks.h"
#include "model/tickfeedclient.h"
#include "model/tickrecord.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orv {

// Keeps the recent ticks of every registered product and hands each incoming tick, in
// registration order, to its observers: the product list first, then the open positions and
// pending orders, then windows. Owns the quote-feed connection.
class TTickContainer : public TCollectionOf<TSymbolTicks, TCollectionEx>
{
public:
    static constexpr int kMaxTicks = 30;

    explicit TTickContainer(std::unique_ptr<ITickFeedClient> client = nullptr);
    ~TTickContainer() override;

    const char *ClassName() const override { return "TTickContainer"; }

    // Takes (or replaces) the feed client and wires its frames to OnIPClientRecvDataX.
    void SetFeedClient(std::unique_ptr<ITickFeedClient> client);
    ITickFeedClient *FeedClient() const { return m_client.get(); }

    // Copied into the client when the feed starts.
    TTickFeedSettings FeedSettings;
    int MaxTicks = kMaxTicks;

    bool Active() const { return m_active; }
    // true: mark the feed active and connect unless already connected (a failed connect is
    // swallowed); false: mark it inactive and disconnect.
    void StartFeed(bool on);

    // The entry of `Symbol` (letter case ignored), created when missing.
    TSymbolTicks *AddSymbol(const std::string &Symbol, const std::string &DSymbol, double dUnit,
                            int Pips);
    bool FindSymbol(const std::string &Symbol, TSymbolTicks *&Entry) const;
    bool GetLastTick(const std::string &Symbol, TTickRecord &Tick) const;

    // Observers receive UpdateTick for every accepted tick, in registration order; a list is
    // registered at most once. The container does not own them.
    void AddObserver(TCollectionEx *List);
    void RemoveObserver(TCollectionEx *List);
    int ObserverCount() const;

    // The feed client's frame handler: code 401 frames carry whole tick records.
    void OnIPClientRecvDataX(int Code, const uint8_t *Data, uint32_t Len);
    // Stamps one tick with the local clock, stores it with its symbol's entry and fans it out.
    // Ticks with a zero or non-finite price or an unregistered symbol are dropped.
    void ProcessTick(TTickRecord Tick);
    // Hands the tick to every observer in registration order while the feed is active; an
    // observer that throws is logged with its class name and the others still get the tick.
    virtual void DoUpdateTick(const TTickRecord &Tick, const std::string &DSymbol);

private:
    std::unique_ptr<ITickFeedClient> m_client;
    bool m_active = false;
    std::vector<TCollectionEx *> m_observers;
    int m_dispatchPos = -1; // index of the observer being called during a fan-out
    mutable std::recursive_mutex m_observerLock;
};

// Decimals implied by a pip size: 0.0001 -> 4, 0.01 -> 2, 1 -> 0.
int DigitsFromUnit(double dUnit);

} // namespace orv
