#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv {

// The headers inside a frame (after inflation), for both ends of a connection.

// Trading frame, both directions: request id (4 bytes, little-endian; 0 = no reply awaited or
// unsolicited), message code (2 bytes, little-endian), payload.
constexpr size_t TradingHeaderSize = 6;

struct TTradingFrame
{
    uint32_t RequestId = 0;
    int16_t Code = 0;
    const uint8_t *Payload = nullptr; // points into the decoded frame
    size_t PayloadSize = 0;
};

std::vector<uint8_t> EncodeTradingFrame(uint32_t requestId, int16_t code, const void *payload,
                                        size_t size);
// False for frames shorter than the header; they carry no id and code.
bool DecodeTradingFrame(const uint8_t *data, size_t size, TTradingFrame &out);

// Quote-feed frame: message code (2 bytes, little-endian), three bytes the client does not
// interpret, payload.
constexpr size_t QuoteHeaderSize = 5;

struct TQuoteFrame
{
    uint16_t Code = 0;
    const uint8_t *Payload = nullptr;
    size_t PayloadSize = 0;
};

std::vector<uint8_t> EncodeQuoteFrame(uint16_t code, const void *payload, size_t size);
// False for frames shorter than the header (the client ignores them).
bool DecodeQuoteFrame(const uint8_t *data, size_t size, TQuoteFrame &out);

} // namespace orv
