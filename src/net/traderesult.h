#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orv {

// The 24-byte answer to an order operation: order id (12 bytes, NUL-terminated ANSI), the
// execution price (IEEE double), the status (5001 = done) and a message code that is a result
// code when the status is not 5001. Little-endian, no padding.
struct TTradeResult
{
    static constexpr size_t kSize = 24;
    static constexpr uint16_t kStatusDone = 5001;

    std::string BillId;
    double Price = 0;
    uint16_t Status = 0;
    uint16_t MsgCode = 0;

    bool Done() const { return Status == kStatusDone; }

    // False unless `len` is exactly 24.
    static bool Decode(const uint8_t *data, size_t len, TTradeResult &out);
    // The 24 bytes (the id is cut to 11 characters so that its terminator fits).
    void Encode(uint8_t out[kSize]) const;
};

// The one open order dialog, which receives the trade results pushed by the server.
class ITradeDialog
{
public:
    virtual ~ITradeDialog() = default;
    virtual void DoOrderResult(const TTradeResult &result) = 0;
};

} // namespace orv
