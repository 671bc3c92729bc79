#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// One quote tick exactly as the quote feed sends it: 45 bytes, little-endian, no padding.
#pragma pack(push, 1)
struct TTickRecord
{
    char Symbol[8] = {}; // ANSI, NUL-padded; the text ends at the first NUL or after 8 bytes
    double Bid = 0;
    double Ask = 0;
    double High = 0;   // carried, not interpreted
    double Low = 0;    // carried, not interpreted
    uint32_t Time = 0; // Unix seconds; replaced on arrival by the client's own clock
    uint8_t Flag = 0;  // passed on unchanged

    std::string SymbolText() const { return std::string(SymbolView()); }
    std::string_view SymbolView() const
    {
        size_t n = 0;
        while (n < sizeof Symbol && Symbol[n] != '\0')
            ++n;
        return std::string_view(Symbol, n);
    }
    // Copies at most 8 bytes of `s`, NUL-padding the rest.
    void SetSymbol(std::string_view s);
};
#pragma pack(pop)

constexpr size_t kTickRecordSize = 45;
static_assert(sizeof(TTickRecord) == kTickRecordSize);
static_assert(std::endian::native == std::endian::little,
              "the tick record is decoded by copying little-endian bytes");

// The message code of a quote-feed frame whose payload is a batch of tick records.
constexpr int kTickFeedMsgCode = 401;

// Decodes one record from the 45 bytes at `p`.
TTickRecord DecodeTick(const uint8_t *p);
// Writes the 45 bytes of `t` to `p`.
void EncodeTick(const TTickRecord &t, uint8_t *p);
// A quote-feed payload: the records back to back.
std::vector<uint8_t> EncodeTicks(const std::vector<TTickRecord> &ticks);

} // namespace orv
