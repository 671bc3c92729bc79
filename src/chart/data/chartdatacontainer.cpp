#include "chart/data/chartdatacontainer.h"

#include "core/datetime.h"
#include "core/debuglog.h"
#include "core/textcodec.h"
#include "model/tickrecord.h"
#include "net/eventwait.h"
#include "net/ipclientbase.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

std::string Describe(std::string symbol, int period)
{
    for (char &ch : symbol)
        if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7F)
            ch = '?'; // a header that is no header shows no binary
    return "\"" + symbol + "\" period " + std::to_string(period);
}

bool HasUsablePrices(const TChartData &b)
{
    for (double v : {b.open, b.high, b.low, b.close})
        if (v == 0 || !std::isfinite(v))
            return false;
    return true;
}

} // namespace

TChartDataContainer::TChartDataContainer() : m_client(std::make_unique<TIPClientBase>())
{
    m_client->Compress = true;
    m_client->AutoReconnect = true;
    m_client->OnRevData = [this](TIPClientBase *, const std::string &, int, const uint8_t *data,
                                 int len) {
        if (len > 0)
            HandleResponse(data, size_t(len));
    };
}

TChartDataContainer::~TChartDataContainer()
{
    m_client->OnRevData = nullptr;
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
        m_client->FirewallType = uint8_t(ProxyType);
        m_client->FirewallHost = ProxyHost;
        m_client->FirewallPort = ProxyPort;
        m_client->FirewallUser = ProxyUser;
        m_client->FirewallPassword = ProxyPassword;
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
    const int loads = m_loads;
    const int refusedBefore = m_refused;
    bool dropped = false;
    const TLifeGuard alive = Life();
    WaitPumpingEvents(
        [&] {
            if (!alive)
                return true;
            dropped = !m_client->IsConnected();
            return m_loads != loads || dropped;
        },
        timeoutMs);
    if (!alive)
        return false;
    if (m_loads != loads)
        return true;
    std::string why = dropped ? "the chart data server closed the connection"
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
    if (OnHistoryError)
        OnHistoryError(this, error);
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
    const uint32_t cutOff = CutOffTime(m_fixedNow != 0 ? m_fixedNow : NowUnix());
    std::vector<TChartData> bars;
    bars.reserve(records);
    for (size_t i = 0; i < records; ++i) {
        const TChartData b = DecodeChartBar(data + TChartRequest::kSize + i * kChartBarRecSize);
        if (b.time >= cutOff && HasUsablePrices(b))
            bars.push_back(b);
    }
    std::stable_sort(bars.begin(), bars.end(),
                     [](const TChartData &a, const TChartData &b) { return a.time < b.time; });
    m_bars = std::move(bars);
    ++m_loads;
    m_lastError.clear();
    if (OnHistoryLoaded)
        OnHistoryLoaded(this);
    return true;
}

void TChartDataContainer::AddTick(const TTickRecord &tick)
{
    if (m_bars.empty() || !SameTextGbk(tick.SymbolView(), m_symbol))
        return;
    const double bid = tick.Bid;
    TChartData &last = m_bars.back();
    if (IsSameBar(last.time, tick.Time, m_request.Period(), DayRollOffset)) {
        last.close = bid;
        if (!(last.high >= bid))
            last.high = bid;
        if (last.low == 0 || last.low > bid)
            last.low = bid;
        if (OnBarChanged)
            OnBarChanged(this, tick, false, last);
        return;
    }
    TChartData bar;
    bar.time = BarStartTime(tick.Time, m_request.Period());
    bar.open = bar.high = bar.low = bar.close = bid;
    m_bars.push_back(bar);
    if (OnBarChanged)
        OnBarChanged(this, tick, true, m_bars.back());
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
