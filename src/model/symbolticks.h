#pragma once

#include "core/collectionitem.h"
#include "model/tickrecord.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace orv {

// One product registered with the tick container and its most recent ticks (oldest first).
class TSymbolTicks : public TRecord<TSymbolTicks, TCollectionItemEx>
{
public:
    static constexpr const char *kClassName = "TSymbolTicks";

    TSymbolTicks() = default;
    TSymbolTicks(const TSymbolTicks &other);
    TSymbolTicks &operator=(const TSymbolTicks &other);

    std::string Symbol;  // matched against the tick symbol
    std::string DSymbol; // the feed's name for the product
    int32_t Pips = 0;
    double dUnit = 0;
    int32_t Digit = 0;

    // Not serialised: how many ticks are kept.
    int MaxTicks = 30;

    void Lock() const { m_lock.lock(); }
    void Unlock() const { m_lock.unlock(); }

    // Appends a tick, dropping the oldest ones beyond MaxTicks. Takes the entry's lock.
    void AddTick(const TTickRecord &tick);
    int TickCount() const;
    // The index-th stored tick, 0 = oldest. Index must be below TickCount().
    TTickRecord Tick(int index) const;
    // The newest tick; false when none arrived yet.
    bool LastTick(TTickRecord &tick) const;
    // A copy of the stored ticks, oldest first.
    std::vector<TTickRecord> RecentTicks() const;

    static void DeclareFields(FieldTableBuilder<TSymbolTicks> &f)
    {
        using T = TSymbolTicks;
        f.Str("Symbol", &T::Symbol).Str("DSymbol", &T::DSymbol).Int("Pips", &T::Pips);
        f.Dbl("dUnit", &T::dUnit).Int("Digit", &T::Digit);
    }

private:
    // A ring of at most MaxTicks ticks; m_head is the oldest once the ring is full.
    std::vector<TTickRecord> m_ring;
    size_t m_head = 0;
    mutable std::recursive_mutex m_lock;
};

} // namespace orv
