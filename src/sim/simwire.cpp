/*
 * Converts the simulator's trading and chart messages to and from fixed byte layouts. Put and Get
 * copy raw values at byte offsets, while CText and PutCText handle NUL-padded text fields. Trade
 * results go through TTradeResult, and the other messages are packed here by hand. A chart request
 * is a 4-byte tag followed by the 148-byte header, whose raw bytes are kept so that a reply can
 * echo them.
 */
#include "sim/simwire.h"

#include "net/traderesult.h"

#include <cstring>

namespace orv::sim {

namespace {

template <class T>
void Put(uint8_t *p, T v)
{
    std::memcpy(p, &v, sizeof v); // the wire is little-endian, as is every supported host
}

template <class T>
T Get(const uint8_t *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Reading stops at the first NUL or at `max` bytes, so a field filled to its last byte still
// yields all of its bytes.
std::string CText(const uint8_t *p, size_t max)
{
    size_t n = 0;
    while (n < max && p[n])
        ++n;
    return std::string(reinterpret_cast<const char *>(p), n);
}

void PutCText(uint8_t *p, size_t field, const std::string &s)
{
    // At most field-1 bytes are copied and no terminator is written, so the buffer must already be
    // zeroed for the last byte to stay NUL. A 25-character id in a 20-byte field keeps its first
    // 19 characters.
    const size_t n = std::min(s.size(), field - 1);
    std::memcpy(p, s.data(), n);
}

} // namespace

std::array<uint8_t, kTradeResultSize> EncodeTradeResult(const TradeResult &r)
{
    // The layout is the client's own, from the shared definition.
    TTradeResult t;
    t.BillId = r.BillId;
    t.Price = r.Price;
    t.Status = r.Status;
    t.MsgCode = r.MsgCode;
    std::array<uint8_t, kTradeResultSize> b{};
    t.Encode(b.data());
    return b;
}

bool DecodeTradeResult(const uint8_t *p, size_t size, TradeResult &out)
{
    TTradeResult t;
    if (!TTradeResult::Decode(p, size, t))
        return false;
    out = {t.BillId, t.Price, t.Status, t.MsgCode};
    return true;
}

bool DecodePasswordChange(const uint8_t *p, size_t size, PasswordChange &out)
{
    // Any frame of at least 41 bytes is read, and extra bytes are ignored. The id is at offset 0,
    // the kind byte at 20 and the digest at 21.
    if (size < kPasswordChangeSize)
        return false;
    out.CustId = CText(p, 20);
    out.Kind = p[20];
    out.Digest = CText(p + 21, 20);
    return true;
}

std::vector<uint8_t> EncodePasswordChange(const PasswordChange &pc)
{
    std::vector<uint8_t> b(kPasswordChangeSize, 0);
    PutCText(b.data(), 20, pc.CustId);
    b[20] = pc.Kind;
    PutCText(b.data() + 21, 20, pc.Digest);
    return b;
}

std::vector<uint8_t> EncodeResultCode(int code)
{
    std::vector<uint8_t> b(4);
    Put(b.data(), int32_t(code));
    return b;
}

bool DecodeChartRequest(const uint8_t *p, size_t size, ChartRequest &out)
{
    // The frame must be exactly 152 bytes and start with the tag 100. Offsets below are relative
    // to the header, which is copied whole into Raw.
    if (size != kChartRequestSize || Get<int32_t>(p) != kChartRequestTag)
        return false;
    const uint8_t *h = p + 4;
    std::memcpy(out.Raw.data(), h, kChartHeaderSize);
    out.Symbol = CText(h + 68, 12);
    out.Period = Get<int32_t>(h + 80);
    out.Digits = Get<int32_t>(h + 84);
    out.TimeZone = Get<int32_t>(h + 88);
    return true;
}

std::vector<uint8_t> EncodeChartRequest(const std::string &symbol, int32_t period, int32_t digits,
                                        int32_t timeZone)
{
    std::vector<uint8_t> b(kChartRequestSize, 0);
    Put(b.data(), kChartRequestTag);
    uint8_t *h = b.data() + 4;
    PutCText(h + 68, 12, symbol);
    Put(h + 80, period);
    Put(h + 84, digits);
    Put(h + 88, timeZone);
    return b;
}

void EncodeBar(const Bar &b, uint8_t *p)
{
    // Time takes 4 bytes, then Open, Low, High and Close are doubles at 4, 12, 20 and 28, with low
    // before high. The last 8 bytes are written as zero, and DecodeBar ignores them.
    Put(p, b.Time);
    Put(p + 4, b.Open);
    Put(p + 12, b.Low);
    Put(p + 20, b.High);
    Put(p + 28, b.Close);
    Put(p + 36, uint32_t(0));
    Put(p + 40, uint32_t(0));
}

Bar DecodeBar(const uint8_t *p)
{
    Bar b;
    b.Time = Get<uint32_t>(p);
    b.Open = Get<double>(p + 4);
    b.Low = Get<double>(p + 12);
    b.High = Get<double>(p + 20);
    b.Close = Get<double>(p + 28);
    return b;
}

} // namespace orv::sim
