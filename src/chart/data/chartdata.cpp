/*
 * Packs the chart request and the bar records into flat byte buffers, and reads them back, by
 * copying values at fixed offsets. The values are copied in the host's byte order. It also turns a
 * list of bars into the column series the chart reads.
 */
#include "chart/data/chartdata.h"

#include "chart/data/chartperiods.h"

#include <algorithm>
#include <cstring>

namespace orv {

namespace {

// Copying through memcpy reads from any byte address, so the buffers need no alignment.
template <class T>
T Get(const uint8_t *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void Put(uint8_t *p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

} // namespace

TChartRequest TChartRequest::Make(const std::string &chartSymbol, int32_t period, int32_t digits,
                                  int32_t serverTimeZone)
{
    TChartRequest r;
    // At most 11 bytes are copied and Raw starts zeroed, so the symbol is always NUL-terminated; a
    // 15-byte symbol keeps only its first 11.
    std::memcpy(r.Raw.data() + kSymbolOffset, chartSymbol.data(),
                std::min(chartSymbol.size(), kSymbolSize - 1));
    Put(r.Raw.data() + kPeriodOffset, period);
    Put(r.Raw.data() + kDigitsOffset, digits);
    Put(r.Raw.data() + kTimeZoneOffset, serverTimeZone);
    return r;
}

TChartRequest TChartRequest::FromBytes(const uint8_t *p)
{
    TChartRequest r;
    // p must hold at least kSize bytes.
    std::memcpy(r.Raw.data(), p, kSize);
    return r;
}

std::string TChartRequest::Symbol() const
{
    const char *s = reinterpret_cast<const char *>(Raw.data() + kSymbolOffset);
    size_t n = 0;
    // The scan stops at kSymbolSize, so a header without a NUL still yields at most 12 bytes.
    while (n < kSymbolSize && s[n] != '\0')
        ++n;
    return std::string(s, n);
}

int32_t TChartRequest::Period() const
{
    return Get<int32_t>(Raw.data() + kPeriodOffset);
}

int32_t TChartRequest::Digits() const
{
    return Get<int32_t>(Raw.data() + kDigitsOffset);
}

int32_t TChartRequest::TimeZone() const
{
    return Get<int32_t>(Raw.data() + kTimeZoneOffset);
}

TChartData DecodeChartBar(const uint8_t *p)
{
    TChartData b;
    // The time sits at offset 0 and the doubles follow at 4, 12, 20 and 28, with low stored before
    // high.
    b.time = Get<uint32_t>(p);
    b.open = Get<double>(p + 4);
    b.low = Get<double>(p + 12);
    b.high = Get<double>(p + 20);
    b.close = Get<double>(p + 28);
    return b;
}

void EncodeChartBar(const TChartData &bar, uint8_t *p)
{
    Put(p, bar.time);
    Put(p + 4, bar.open);
    Put(p + 12, bar.low);
    Put(p + 20, bar.high);
    Put(p + 28, bar.close);
    // The two trailing reserved words are written as zero.
    Put(p + 36, uint32_t(0));
    Put(p + 40, uint32_t(0));
}

std::vector<uint8_t> EncodeChartRequestFrame(const TChartRequest &request)
{
    // The frame is the 4-byte tag followed by the request, 152 bytes in all.
    std::vector<uint8_t> out(kChartRequestFrameSize);
    Put(out.data(), kChartRequestTag);
    std::memcpy(out.data() + 4, request.Raw.data(), TChartRequest::kSize);
    return out;
}

std::vector<uint8_t> EncodeChartResponse(const TChartRequest &header,
                                         const std::vector<TChartData> &bars)
{
    // The response is the header followed by one record per bar; 3 bars make 148 + 132 = 280
    // bytes.
    std::vector<uint8_t> out(TChartRequest::kSize + bars.size() * kChartBarRecSize);
    std::memcpy(out.data(), header.Raw.data(), TChartRequest::kSize);
    for (size_t i = 0; i < bars.size(); ++i)
        EncodeChartBar(bars[i], out.data() + TChartRequest::kSize + i * kChartBarRecSize);
    return out;
}

std::array<std::pair<const char *, const std::vector<double> *>, 6> TChartSeries::Named() const
{
    return {{{"date", &date},
             {"time", &time},
             {"open", &open},
             {"high", &high},
             {"low", &low},
             {"close", &close}}};
}

TChartSeries MakeChartSeries(const std::vector<TChartData> &bars, size_t maxBars)
{
    TChartSeries s;
    // Only the newest maxBars bars are kept. With 1000 bars and maxBars 300, first is 700 and n is
    // 300; a maxBars of 0 yields empty series.
    const size_t first = bars.size() > maxBars ? bars.size() - maxBars : 0;
    const size_t n = bars.size() - first;
    for (auto *v : {&s.date, &s.time, &s.open, &s.high, &s.low, &s.close})
        v->reserve(n);
    for (size_t i = first; i < bars.size(); ++i) {
        const TChartData &b = bars[i];
        // Each bar's time is split into a date value and a time-of-day value, which stay
        // index-aligned with its prices.
        s.date.push_back(BarDateValue(b.time));
        s.time.push_back(BarTimeValue(b.time));
        s.open.push_back(b.open);
        s.high.push_back(b.high);
        s.low.push_back(b.low);
        s.close.push_back(b.close);
    }
    return s;
}

} // namespace orv
