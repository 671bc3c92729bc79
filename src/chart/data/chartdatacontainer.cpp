#include "chart/data/chartdatacontainer.h"

#include "core/datetime.h"
#include "core/debuglog.h"
#include "core/textcodec.h"
#include "model/tickrecord.h"
#include "net/eventwait.h"
#include "net/ipclientbase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orv {

namespace {

std::string Describe(std::string symbol, int period)
{
    for (char &ch : symbol)
        if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7F)
            ch = '?'; // a header that is no header shows no binary
    return "\"" + symbol + "\" period " + std::to_string(period);
}

bool SameRequest(const std::string &symbol, int period, const TChartRequest &r)
{
    return period == r.Period() && SameTextGbk(symbol, r.Symbol());
}

// The middle close of the bars with usable prices: the reference when no live price is known
// (a few absurd bars cannot move it).
double MedianClose(const uint8_t *records, size_t count)
{
    std::vector<double> closes;
    closes.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const double c = DecodeChartBar(records + i * kChartBarRecSize).close;
        if (std::isfinite(c) && c > 0)
            closes.push_back(c);
    }
    if (closes.empty())
        return 0;
    std::nth_element(closes.begin(), closes.begin() + std::ptrdiff_t(closes.size() / 2),
                     closes.end());
    return closes[closes.size() / 2];
}

} // namespace

TChartBarCheck::Verdict TChartBarCheck::Check(const TChartData &bar, double reference, int64_t now)
{
    const double prices[] = {bar.open, bar.high, bar.low, bar.close};
    for (double v : prices)
        if (!std::isfinite(v) || v <= 0)
            return Verdict::BadNumber;
    if (reference > 0 && std::isfinite(reference))
        for (double v : prices)
            if (v > reference * kMaxPriceFactor || v < reference / kMaxPriceFactor)
                return Verdict::FarPrice;
    if (int64_t(bar.time) > now + kMaxFutureSeconds)
        return Verdict::Future;
    return Verdict::Ok;
}

TChartDataContainer::TChartDataContainer() : m_client(std::make_unique<TIPClientBase>())
{
    m_client->Compress = true;
    m_client->AutoReconnect = true;
    connect(m_client.get(), &TIPClientBase::OnRevData, this,
            [this](const std::string &, int, const uint8_t *data, int len) {
                if (len > 0)
                    HandleIncoming(data, size_t(len));
            });
    // A request on a connection that dropped is never answered.
    connect(m_client.get(), &TIPClientBase::OnDisconnected, this, [this] { m_pending.clear(); });
}

void TChartDataContainer::SetSymbol(const std::string &symbol)
{
    if (!SameTextGbk(symbol, m_symbol))
        m_reference = 0; // another product's price says nothing about this one
    m_symbol = symbol;
}

void TChartDataContainer::SetReferencePrice(double price)
{
    if (std::isfinite(price) && price > 0)
        m_reference = price;
}

TChartDataContainer::~TChartDataContainer()
{
    m_client->disconnect(this);
    m_client.reset();
    m_bars.clear();
}

bool TChartDataContainer::RequestHistory()
{
    m_lastError.clear();
    m_cancelled = false;
    const TLifeGuard alive = Life();
    for (int attempt = 0; attempt < kConnectAttempts && !m_cancelled && !m_client->IsConnected();
         ++attempt) {
        m_client->RemoteHost = Host;
        m_client->RemotePort = Port;
        m_client->SetProxy(Proxy);
        m_client->SetActive(true);
        if (!alive)
            return false; // destroyed inside the connect wait
    }
    if (m_cancelled) {
        m_lastError = "the chart request was cancelled";
        return false;
    }
    if (!m_client->IsConnected()) {
        m_lastError = "no connection to the chart data server " + Host + ":" + std::to_string(Port);
        return false;
    }
    const std::vector<uint8_t> frame = EncodeChartRequestFrame(m_request);
    if (!m_client->SendBuf(frame.data(), int(frame.size()))) {
        m_lastError = "the chart request could not be sent to " + Host + ":" + std::to_string(Port);
        return false;
    }
    m_pending.emplace_back(m_request.Symbol(), m_request.Period());
    if (m_pending.size() > 64)
        m_pending.pop_front(); // a server that never answers must not make this grow
    return true;
}

void TChartDataContainer::CancelRequest()
{
    m_cancelled = true;
    m_client->SetActive(false);
}

bool TChartDataContainer::WaitForHistory(int timeoutMs)
{
    // Responses that are refused do not end the wait: a quote port that also answers chart
    // requests sends its price snapshot first, and an answer to an earlier request may still
    // be on its way.
    // A frame that cannot be read (corrupt, or over the size limit) ends the wait too: the
    // answer it held will not come, and its cause is what the user needs to hear.
    const int loads = m_loads;
    const int refusedBefore = m_refused;
    const uint64_t badFramesBefore = m_client->Codec().DroppedFrames();
    bool dropped = false, badFrame = false;
    const TLifeGuard alive = Life();
    WaitPumpingEvents(
        [&] {
            if (!alive)
                return true;
            dropped = !m_client->IsConnected();
            badFrame = m_client->Codec().DroppedFrames() != badFramesBefore;
            return m_loads != loads || dropped || badFrame;
        },
        timeoutMs);
    if (!alive)
        return false;
    if (m_loads != loads)
        return true;
    std::string why = badFrame ? "the chart data server sent " +
                                     m_client->Codec().LastDropReason() + ", which was dropped"
                      : dropped ? "the chart data server closed the connection"
                                : "no history arrived within " + std::to_string(timeoutMs) + " ms";
    if (m_refused != refusedBefore)
        why += " (" + std::to_string(m_refused - refusedBefore) +
               " response(s) ignored, the last because " + m_lastError + ")";
    m_lastError = why;
    return false;
}

void TChartDataContainer::Refuse(const std::string &error)
{
    ++m_refused;
    m_lastError = error;
    WriteLog("Chart history ignored: " + error);
    emit OnHistoryError(error);
}

bool TChartDataContainer::HandleIncoming(const uint8_t *data, size_t len)
{
    if (len >= TChartRequest::kSize) {
        const TChartRequest header = TChartRequest::FromBytes(data);
        auto asked = std::find_if(m_pending.begin(), m_pending.end(), [&](const auto &p) {
            return p.second == header.Period() && SameTextGbk(p.first, header.Symbol());
        });
        if (asked != m_pending.end()) {
            // Answers come in order: requests before this one will not be answered any more.
            m_pending.erase(m_pending.begin(), asked + 1);
        } else if (SameRequest(header.Symbol(), header.Period(), m_request)) {
            Refuse("a history for " + Describe(header.Symbol(), header.Period()) +
                   " arrived unasked (no request for it is outstanding)");
            return false;
        }
    }
    return HandleResponse(data, len);
}

bool TChartDataContainer::HandleResponse(const uint8_t *data, size_t len)
{
    if (len < TChartRequest::kSize) {
        Refuse("a response of " + std::to_string(len) + " bytes is shorter than its " +
               std::to_string(TChartRequest::kSize) + "-byte header");
        return false;
    }
    const TChartRequest header = TChartRequest::FromBytes(data);
    if (!SameTextGbk(header.Symbol(), m_request.Symbol()) ||
        header.Period() != m_request.Period()) {
        Refuse("the response for " + Describe(header.Symbol(), header.Period()) +
               " does not answer the request for " +
               Describe(m_request.Symbol(), m_request.Period()));
        return false;
    }
    // Every whole record is read: a count kept in 16 bits would silently lose the bars of a
    // response past 65,535 bytes.
    const size_t body = len - TChartRequest::kSize;
    const size_t records = body / kChartBarRecSize;
    if (body % kChartBarRecSize != 0)
        WriteLogFmt("Chart history: %zu trailing bytes after %zu bars ignored",
                    body % kChartBarRecSize, records);
    const int64_t now = m_fixedNow != 0 ? m_fixedNow : NowUnix();
    const uint32_t cutOff = CutOffTime(now);
    const uint8_t *first = data + TChartRequest::kSize;
    const double reference = m_reference > 0 ? m_reference : MedianClose(first, records);
    std::vector<TChartData> bars;
    bars.reserve(records);
    size_t badNumber = 0, farPrice = 0, future = 0;
    for (size_t i = 0; i < records; ++i) {
        const TChartData b = DecodeChartBar(first + i * kChartBarRecSize);
        switch (TChartBarCheck::Check(b, reference, now)) {
        case TChartBarCheck::Verdict::Ok:
            if (b.time >= cutOff)
                bars.push_back(b);
            break;
        case TChartBarCheck::Verdict::BadNumber:
            ++badNumber;
            break;
        case TChartBarCheck::Verdict::FarPrice:
            ++farPrice;
            break;
        case TChartBarCheck::Verdict::Future:
            ++future;
            break;
        }
    }
    const size_t dropped = badNumber + farPrice + future;
    m_droppedBars = int(dropped);
    if (dropped > 0) {
        char what[256];
        std::snprintf(what, sizeof what,
                      "%zu of %zu bars (%zu not finite or not positive, %zu priced more than "
                      "%gx away from %.10g, %zu dated more than %lld s ahead)",
                      dropped, records, badNumber, farPrice, TChartBarCheck::kMaxPriceFactor,
                      reference, future, (long long)TChartBarCheck::kMaxFutureSeconds);
        const std::string where = Describe(header.Symbol(), header.Period());
        if (bars.empty() && dropped == records) {
            // Not one bar a market could have: this is no history of the product, and the
            // chart keeps what it shows.
            Refuse("no plausible bar in the history for " + where + ": " + what);
            return false;
        }
        WriteLog("Chart history for " + where + ": dropped " + what);
    }
    std::stable_sort(bars.begin(), bars.end(),
                     [](const TChartData &a, const TChartData &b) { return a.time < b.time; });
    m_bars = std::move(bars);
    if (!(m_reference > 0) && !m_bars.empty())
        m_reference = m_bars.back().close;
    ++m_loads;
    m_lastError.clear();
    emit OnHistoryLoaded();
    return true;
}

void TChartDataContainer::AddTick(const TTickRecord &tick)
{
    if (!SameTextGbk(tick.SymbolView(), m_symbol))
        return;
    const double bid = tick.Bid;
    SetReferencePrice(bid);
    if (m_bars.empty())
        return;
    TChartData &last = m_bars.back();
    if (IsSameBar(last.time, tick.Time, m_request.Period(), DayRollOffset)) {
        last.close = bid;
        if (!(last.high >= bid))
            last.high = bid;
        if (last.low == 0 || last.low > bid)
            last.low = bid;
        emit OnBarChanged(tick, false, last);
        return;
    }
    TChartData bar;
    bar.time = BarStartTime(tick.Time, m_request.Period());
    if (bar.time < last.time) {
        // History and ticks overlap: the history already holds a later bar, so this tick is
        // old news. Appending it would put an older bar after a newer one.
        ++m_staleTicks;
        return;
    }
    bar.open = bar.high = bar.low = bar.close = bid;
    m_bars.push_back(bar);
    emit OnBarChanged(tick, true, m_bars.back());
}

const TChartData *TChartDataContainer::Bar(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return &m_bars[size_t(index)];
}

const TChartData *TChartDataContainer::LastBar() const
{
    return m_bars.empty() ? nullptr : &m_bars.back();
}

TChartSeries TChartDataContainer::Series(size_t maxBars) const
{
    return MakeChartSeries(m_bars, maxBars);
}

uint32_t TChartDataContainer::CutOffTime(int64_t nowLocalSeconds)
{
    DateTimeParts p = DecodeDateTime(UnixToDateTime(nowLocalSeconds));
    p.year -= 5;
    p.day = std::min(p.day, DaysInMonth(p.year, p.month)); // 29 February goes to the 28th
    double back = 0;
    if (!TryEncodeDateTime(p, back))
        return 0;
    const int64_t secs = DateTimeToUnix(back);
    return secs <= 0 ? 0u : uint32_t(std::min<int64_t>(secs, UINT32_MAX));
}

} // namespace orv
