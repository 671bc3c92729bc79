#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// One bar: its start (seconds since 1970 in the server's clock) and its prices.
struct TChartData
{
    uint32_t time = 0;
    double open = 0;
    double low = 0;
    double high = 0;
    double close = 0;

    bool operator==(const TChartData &) const = default;
};

// The 148-byte chart request; a history response starts with the same header.
//   0..67 zero, 68..79 chart symbol (GBK, at most 11 bytes, NUL-terminated), 80 period (int32),
//   84 price digits (int32), 88 server time zone in hours (int32), 92..147 zero.
struct TChartRequest
{
    static constexpr size_t kSize = 148;
    static constexpr size_t kSymbolOffset = 68;
    static constexpr size_t kSymbolSize = 12;
    static constexpr size_t kPeriodOffset = 80;
    static constexpr size_t kDigitsOffset = 84;
    static constexpr size_t kTimeZoneOffset = 88;

    std::array<uint8_t, kSize> Raw{};

    // A request for `chartSymbol` (the product's DSymbol; cut to 11 bytes).
    static TChartRequest Make(const std::string &chartSymbol, int32_t period, int32_t digits,
                              int32_t serverTimeZone);
    // Reads a header from the first kSize bytes of `p`.
    static TChartRequest FromBytes(const uint8_t *p);

    std::string Symbol() const; // up to 12 bytes, stopping at the first NUL
    int32_t Period() const;
    int32_t Digits() const;
    int32_t TimeZone() const;
};

// The 44-byte bar record of a response: time (uint32), open, low, high, close (doubles), two
// reserved 32-bit words.
constexpr size_t kChartBarRecSize = 44;
// The request frame: a 32-bit 100, then the 148-byte request.
constexpr int32_t kChartRequestTag = 100;
constexpr size_t kChartRequestFrameSize = 4 + TChartRequest::kSize;

TChartData DecodeChartBar(const uint8_t *p);
void EncodeChartBar(const TChartData &bar, uint8_t *p);
// The 152 bytes sent for a request.
std::vector<uint8_t> EncodeChartRequestFrame(const TChartRequest &request);
// A response: the header followed by the bars (what a server sends; used by tests and tools).
std::vector<uint8_t> EncodeChartResponse(const TChartRequest &header,
                                         const std::vector<TChartData> &bars);

// The six series a chart and its formulas read, by these lower-case names: "date" (YYYYMMDD),
// "time" (HHMM), "open", "high", "low", "close".
struct TChartSeries
{
    std::vector<double> date, time, open, high, low, close;

    size_t Size() const { return close.size(); }
    // The six (name, values) pairs in the order the chart is fed: "close" last.
    std::array<std::pair<const char *, const std::vector<double> *>, 6> Named() const;
};

// The series of `bars`, at most the newest `maxBars` of them.
TChartSeries MakeChartSeries(const std::vector<TChartData> &bars, size_t maxBars);

} // namespace orv
