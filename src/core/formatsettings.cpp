#include "core/formatsettings.h"

#include <atomic>
#include <bit>
#include <cstdint>

namespace orv {

namespace {

static_assert(sizeof(FormatSeparators) == sizeof(uint32_t));

// The four separators packed into one word, so every read sees one consistent set without a
// lock (and without the atomic library that a four-byte struct of chars would need).
uint32_t Pack(const FormatSeparators &s)
{
    return std::bit_cast<uint32_t>(s);
}

std::atomic<uint32_t> g_separators{Pack(FormatSeparators{})};

} // namespace

FormatSeparators GetFormatSeparators()
{
    return std::bit_cast<FormatSeparators>(g_separators.load(std::memory_order_relaxed));
}

void SetFormatSeparators(const FormatSeparators &separators)
{
    g_separators.store(Pack(separators), std::memory_order_relaxed);
}

} // namespace orv
