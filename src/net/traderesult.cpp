/*
 * Converts a trade result to and from its fixed 24-byte form by copying each field at its byte
 * offset.
 */
#include "net/traderesult.h"

#include <cstring>

namespace orv {

bool TTradeResult::Decode(const uint8_t *data, size_t len, TTradeResult &out)
{
    if (!data || len != kSize)
        return false;
    size_t n = 0;
    // The id ends at the first NUL or after 12 bytes, whichever comes first.
    while (n < 12 && data[n] != 0)
        ++n;
    out.BillId.assign(reinterpret_cast<const char *>(data), n);
    std::memcpy(&out.Price, data + 12, 8);
    std::memcpy(&out.Status, data + 20, 2);
    std::memcpy(&out.MsgCode, data + 22, 2);
    return true;
}

void TTradeResult::Encode(uint8_t out[kSize]) const
{
    std::memset(out, 0, kSize);
    // The memset has zeroed everything, so cutting at 11 keeps byte 11 a terminator; "ABC" fills
    // bytes 0 to 2.
    std::memcpy(out, BillId.data(), BillId.size() < 11 ? BillId.size() : 11);
    std::memcpy(out + 12, &Price, 8);
    std::memcpy(out + 20, &Status, 2);
    std::memcpy(out + 22, &MsgCode, 2);
}

} // namespace orv
