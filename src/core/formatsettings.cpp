#include "core/formatsettings.h"

#include <atomic>

namespace orv {

namespace {

std::atomic<FormatSeparators> g_separators{FormatSeparators{}};

} // namespace

FormatSeparators GetFormatSeparators()
{
    return g_separators.load(std::memory_order_relaxed);
}

void SetFormatSeparators(const FormatSeparators &separators)
{
    g_separators.store(separators, std::memory_order_relaxed);
}

} // namespace orv
