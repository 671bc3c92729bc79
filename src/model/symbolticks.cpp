/*
 * Keeps a product's recent ticks in a ring vector guarded by a recursive mutex. AddTick appends
 * while the ring is filling and overwrites the oldest slot once it is full. Every reader unrolls
 * the ring starting at m_head, so index 0 is always the oldest tick. Copying takes the lock of the
 * source entry.
 */
#include "model/symbolticks.h"

#include <stdexcept>

namespace orv {

// The mutex is not copied: the new object gets its own. Only the source's lock is needed, since
// nothing else can reach the object under construction yet.
TSymbolTicks::TSymbolTicks(const TSymbolTicks &other)
    : TRecord(other), Symbol(other.Symbol), DSymbol(other.DSymbol), Pips(other.Pips),
      dUnit(other.dUnit), Digit(other.Digit), MaxTicks(other.MaxTicks)
{
    std::lock_guard guard(other.m_lock);
    m_ring = other.m_ring;
    m_head = other.m_head;
}

TSymbolTicks &TSymbolTicks::operator=(const TSymbolTicks &other)
{
    if (this == &other)
        return *this;
    // The source is snapshotted under its own lock before this object's lock is taken, so the two
    // locks are never held at once. The copy is stored unrolled, with m_head at 0.
    std::vector<TTickRecord> ticks = other.RecentTicks();
    Symbol = other.Symbol;
    DSymbol = other.DSymbol;
    Pips = other.Pips;
    dUnit = other.dUnit;
    Digit = other.Digit;
    MaxTicks = other.MaxTicks;
    std::lock_guard guard(m_lock);
    m_ring = std::move(ticks);
    m_head = 0;
    return *this;
}

void TSymbolTicks::AddTick(const TTickRecord &tick)
{
    std::lock_guard guard(m_lock);
    // A MaxTicks of zero or below keeps one tick.
    size_t max = MaxTicks > 0 ? size_t(MaxTicks) : 1;
    if (m_ring.size() > max) {
        // MaxTicks shrank: keep the newest `max`.
        std::vector<TTickRecord> keep = RecentTicks();
        m_ring.assign(keep.end() - long(max), keep.end());
        m_head = 0;
    }
    if (m_ring.size() < max) {
        // Still filling: the ring is in order with m_head at 0, or was rotated and refilled.
        if (m_head != 0) {
            std::vector<TTickRecord> ordered = RecentTicks();
            m_ring = std::move(ordered);
            m_head = 0;
        }
        m_ring.push_back(tick);
        return;
    }
    // When full, the oldest slot is overwritten and the head moves on: size 3 with head 2 writes
    // slot 2, and the head becomes 0.
    m_ring[m_head] = tick;
    m_head = (m_head + 1) % m_ring.size();
}

int TSymbolTicks::TickCount() const
{
    std::lock_guard guard(m_lock);
    return int(m_ring.size());
}

TTickRecord TSymbolTicks::Tick(int index) const
{
    std::lock_guard guard(m_lock);
    if (index < 0 || size_t(index) >= m_ring.size())
        throw std::out_of_range("Tick index out of bounds (" + std::to_string(index) + ")");
    // The logical index is offset by the head: with head 2 and size 3, index 1 reads slot 0.
    return m_ring[(m_head + size_t(index)) % m_ring.size()];
}

bool TSymbolTicks::LastTick(TTickRecord &tick) const
{
    std::lock_guard guard(m_lock);
    if (m_ring.empty())
        return false;
    // The newest tick sits just before the head; adding the size keeps the arithmetic from
    // wrapping below zero when the head is 0.
    tick = m_ring[(m_head + m_ring.size() - 1) % m_ring.size()];
    return true;
}

std::vector<TTickRecord> TSymbolTicks::RecentTicks() const
{
    std::lock_guard guard(m_lock);
    std::vector<TTickRecord> out;
    out.reserve(m_ring.size());
    for (size_t i = 0; i < m_ring.size(); ++i)
        out.push_back(m_ring[(m_head + i) % m_ring.size()]);
    return out;
}

} // namespace orv
