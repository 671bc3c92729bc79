#pragma once

#include "core/collectionitem.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::sim {

// Message codes of the trading connection.
namespace code {
constexpr int16_t ChangePassword = 20;
constexpr int16_t Accepted = 101; // registration, password change, cancel, modify
constexpr int16_t LoginOk = 103;
constexpr int16_t Refused = 104; // a refusal: the result code in the first 4 bytes
constexpr int16_t ForcedLogout = 108;
constexpr int16_t Customer = 301;
constexpr int16_t Register = 303;
constexpr int16_t Login = 306;
constexpr int16_t ReLogin = 307;
constexpr int16_t Refresh = 323;
constexpr int16_t Company = 2001;
constexpr int16_t Products = 2012;
constexpr int16_t SysParams = 2041;
constexpr int16_t CompParams = 2501;
constexpr int16_t BillsPush = 5105;
constexpr int16_t PendBillsPush = 5106;
constexpr int16_t HistoryPush = 5108;
constexpr int16_t Cancel = 5203;
constexpr int16_t Modify = 5205;
constexpr int16_t Open = 5301;
constexpr int16_t OpenResult = 5302;  // a market order was filled or refused
constexpr int16_t EntryResult = 5303; // an entry order was placed or refused
constexpr int16_t Close = 5304;
constexpr int16_t CloseResult = 5305;    // a close was done or refused
constexpr int16_t BadOrderResult = 5306; // an order request that could not be read
constexpr int16_t FundSumms = 6001;
constexpr int16_t Funds = 6003;
constexpr int16_t QueryBills = 6021;
constexpr int16_t QueryHistory = 6022;
constexpr int16_t BillsReplace = 6030;
constexpr int16_t PendReplace = 6031;
constexpr int16_t Ready = 6501;
constexpr int16_t Mails = 6514;
constexpr int16_t Test = -1;
} // namespace code

// Result codes (their texts live in the client's language table).
namespace rc {
constexpr int UnknownError = 10001;
constexpr int BadRecord = 10003;
constexpr int EmptyAccount = 20002;
constexpr int UnknownAccount = 20003;
constexpr int AccountDisabled = 20004;
constexpr int WrongPassword = 20005;
constexpr int PasswordChangeFailed = 20006;
constexpr int RegisterFailed = 20100;
constexpr int NameMissing = 20101;
constexpr int RegisterClosed = 20103;
constexpr int TradingStopped = 30001;
constexpr int UnknownTradeType = 30002;
constexpr int TradeError = 30003;
constexpr int EmptyBillId = 30004;
constexpr int BadProduct = 30005;
constexpr int BadAccount = 30006;
constexpr int BadQuantity = 30007;
constexpr int NoMargin = 30008;
constexpr int BadOrder = 30009;
constexpr int PositionClosed = 30010;
constexpr int PendingGone = 30011;
constexpr int CannotCancel = 30012;
constexpr int Rejected = 30013;
constexpr int OperationRefused = 50001;
constexpr int LoginRefused = 50002;
} // namespace rc

constexpr uint16_t kStatusDone = 5001;
constexpr uint16_t kStatusRefused = 5002;

// The 24-byte answer to order operations: bill id (12 bytes, NUL-terminated), price, status,
// message code.
struct TradeResult
{
    std::string BillId;
    double Price = 0;
    uint16_t Status = kStatusRefused;
    uint16_t MsgCode = 0;

    bool Done() const { return Status == kStatusDone; }
    static TradeResult Ok(std::string billId, double price)
    {
        return {std::move(billId), price, kStatusDone, 0};
    }
    static TradeResult Fail(int code, std::string billId = {})
    {
        return {std::move(billId), 0, kStatusRefused, uint16_t(code)};
    }
};
constexpr size_t kTradeResultSize = 24; // TTradeResult::kSize
std::array<uint8_t, kTradeResultSize> EncodeTradeResult(const TradeResult &r);
bool DecodeTradeResult(const uint8_t *p, size_t size, TradeResult &out);

// The 41-byte password change: customer id (20 bytes, NUL-terminated), kind byte, digest (20
// bytes, NUL-terminated).
constexpr size_t kPasswordChangeSize = 41;
struct PasswordChange
{
    std::string CustId;
    uint8_t Kind = 0;
    std::string Digest;
};
bool DecodePasswordChange(const uint8_t *p, size_t size, PasswordChange &out);
std::vector<uint8_t> EncodePasswordChange(const PasswordChange &pc);

// A 4-byte little-endian result code (the payload of a refusal).
std::vector<uint8_t> EncodeResultCode(int code);

// Records back to back, as every list travels.
template <class T>
std::vector<uint8_t> EncodeRecords(const std::vector<T> &records)
{
    std::vector<uint8_t> out;
    for (const T &r : records) {
        const std::vector<uint8_t> b = r.Encode();
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// Decodes records back to back; false when a record is truncated or impossible.
template <class T>
bool DecodeRecords(const uint8_t *p, size_t size, std::vector<T> &out)
{
    size_t pos = 0;
    while (pos < size) {
        T r;
        uint32_t used = 0;
        if (!r.ReadObjectFromBuf(p + pos, uint32_t(size - pos), used) || used == 0)
            return false;
        pos += used;
        out.push_back(std::move(r));
    }
    return true;
}

// Chart history: the 148-byte request/response header and the 44-byte bar.
constexpr size_t kChartHeaderSize = 148;
constexpr size_t kChartRequestSize = 152; // a 32-bit 100, then the header
constexpr int32_t kChartRequestTag = 100;
constexpr size_t kChartBarSize = 44;
constexpr size_t kMaxChartBars = (65535 - kChartHeaderSize) / kChartBarSize; // 1486

struct ChartRequest
{
    std::string Symbol; // at offset 68, at most 11 bytes
    int32_t Period = 0;
    int32_t Digits = 0;
    int32_t TimeZone = 0;
    std::array<uint8_t, kChartHeaderSize> Raw{};
};
// Reads a 152-byte request frame; false when it is not one.
bool DecodeChartRequest(const uint8_t *p, size_t size, ChartRequest &out);
std::vector<uint8_t> EncodeChartRequest(const std::string &symbol, int32_t period, int32_t digits,
                                        int32_t timeZone);

struct Bar
{
    uint32_t Time = 0;
    double Open = 0, Low = 0, High = 0, Close = 0;
};
void EncodeBar(const Bar &b, uint8_t *p);
Bar DecodeBar(const uint8_t *p);

} // namespace orv::sim
