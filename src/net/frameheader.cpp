/*
 * Packs and unpacks the header at the front of an inflated frame: a request id and signed code for
 * trading frames, an unsigned code and three skipped bytes for quote frames. The decoders copy the
 * header fields out and point Payload into the caller's bytes, so Payload is valid only while
 * those bytes are.
 */
#include "net/frameheader.h"

#include <cstring>

namespace orv {

std::vector<uint8_t> EncodeTradingFrame(uint32_t requestId, int16_t code, const void *payload,
                                        size_t size)
{
    std::vector<uint8_t> out(TradingHeaderSize + size);
    // memcpy writes each integer in host byte order, and the wire form is little-endian.
    std::memcpy(out.data(), &requestId, 4);
    std::memcpy(out.data() + 4, &code, 2);
    if (size)
        std::memcpy(out.data() + TradingHeaderSize, payload, size);
    return out;
}

bool DecodeTradingFrame(const uint8_t *data, size_t size, TTradingFrame &out)
{
    if (size < TradingHeaderSize)
        return false;
    std::memcpy(&out.RequestId, data, 4);
    std::memcpy(&out.Code, data + 4, 2);
    out.Payload = data + TradingHeaderSize;
    // A six-byte frame decodes with PayloadSize 0.
    out.PayloadSize = size - TradingHeaderSize;
    return true;
}

std::vector<uint8_t> EncodeQuoteFrame(uint16_t code, const void *payload, size_t size)
{
    // The vector is zero-filled, so the three header bytes after the code go out as zeros.
    std::vector<uint8_t> out(QuoteHeaderSize + size, 0);
    std::memcpy(out.data(), &code, 2);
    if (size)
        std::memcpy(out.data() + QuoteHeaderSize, payload, size);
    return out;
}

bool DecodeQuoteFrame(const uint8_t *data, size_t size, TQuoteFrame &out)
{
    if (size < QuoteHeaderSize)
        return false;
    std::memcpy(&out.Code, data, 2);
    out.Payload = data + QuoteHeaderSize;
    out.PayloadSize = size - QuoteHeaderSize;
    return true;
}

} // namespace orv
