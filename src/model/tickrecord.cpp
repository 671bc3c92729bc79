/*
 * Converts tick records to and from the feed's bytes by copying kTickRecordSize bytes of the
 * record's memory directly, so the byte layout is the struct's memory layout.
 */
#include "model/tickrecord.h"

#include <cstring>

namespace orv {

void TTickRecord::SetSymbol(std::string_view s)
{
    // The buffer is zeroed first, so a shorter symbol is zero-padded; a symbol as long as the
    // buffer fills it with no trailing zero.
    std::memset(Symbol, 0, sizeof Symbol);
    std::memcpy(Symbol, s.data(), s.size() < sizeof Symbol ? s.size() : sizeof Symbol);
}

TTickRecord DecodeTick(const uint8_t *p)
{
    TTickRecord t;
    std::memcpy(&t, p, kTickRecordSize);
    return t;
}

void EncodeTick(const TTickRecord &t, uint8_t *p)
{
    std::memcpy(p, &t, kTickRecordSize);
}

std::vector<uint8_t> EncodeTicks(const std::vector<TTickRecord> &ticks)
{
    // One contiguous buffer holds the records, with record i at offset i * kTickRecordSize.
    std::vector<uint8_t> out(ticks.size() * kTickRecordSize);
    for (size_t i = 0; i < ticks.size(); ++i)
        EncodeTick(ticks[i], out.data() + i * kTickRecordSize);
    return out;
}

} // namespace orv
