#pragma once

#include "chart/data/chartdata.h"
#include "chart/data/chartperiods.h"
#include "model/tickrecord.h"
#include "model/proxysettings.h"
#include "net/eventwait.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace orv {

class TIPClientBase;

// The bars of one chart: fetches the history of one symbol and period from the chart data
// server over a connection of its own, and folds live ticks (bid price) into the newest bar or
// opens a new bar. Everything runs on the Qt event loop of the calling thread.
//
// A response is taken only when its header names the stored request's chart symbol (without
// regard to case) and period, and (over the connection) when a request for it is
// outstanding; it then replaces every bar. Every whole 44-byte record in it is read, even
// past 65,535 bytes; records older than five years are dropped, and so are bars no market
// has (BarCheck below, counted in the debug log); the rest is sorted by time. A response that
// cannot be a history, answers another request, comes unasked or holds no plausible bar
// leaves the bars as they are and reports why through LastError and OnHistoryError.
//
// A live tick updates the newest bar or opens a later one; a tick older than the newest bar
// (history and ticks overlap) is dropped, so the bars always stay in time order.
// Which bars of a history no market can have: a price that is not finite or not positive, a
// price more than kMaxPriceFactor away from the product's recent price (either way), or a
// start more than kMaxFutureSeconds after the local clock.
struct TChartBarCheck
{
    static constexpr double kMaxPriceFactor = 10;
    static constexpr int64_t kMaxFutureSeconds = 2 * 86400; // beyond any server time zone

    enum class Verdict { Ok, BadNumber, FarPrice, Future };
    // `reference` is the product's recent price (0: unknown, no distance check); `now` the
    // local clock in Unix seconds.
    static Verdict Check(const TChartData &bar, double reference, int64_t now);
};

class TChartDataContainer : public QObject
{
    Q_OBJECT
public:
    // How many bars a loaded history hands the chart (the newest ones).
    static constexpr size_t kMaxSeriesBars = 1501;
    // Connect attempts of RequestHistory (each waits up to 5000 ms).
    static constexpr int kConnectAttempts = 4;

    TChartDataContainer();
    ~TChartDataContainer() override; // closes the connection first, then frees the bars
    TChartDataContainer(const TChartDataContainer &) = delete;
    TChartDataContainer &operator=(const TChartDataContainer &) = delete;

    // --- settings, written before the first request ---
    std::string Host;
    int Port = 0;
    TProxySettings Proxy;
    double DayRollOffset = kDefaultDayRollOffset;

    void SetRequest(const TChartRequest &request) { m_request = request; }
    const TChartRequest &Request() const { return m_request; }
    // The product's trading symbol; live ticks are matched against it (without regard to case).
    void SetSymbol(const std::string &symbol);
    const std::string &Symbol() const { return m_symbol; }
    int Period() const { return m_request.Period(); }

    // Connects when needed (up to four attempts) and sends the request. False when no
    // connection could be made or the send failed; nothing is shown, LastError says why.
    // The connect waits pump the event loop: a handler there may destroy the container (its
    // chart tab closed), after which this returns false at once; callers check Life().
    bool RequestHistory();
    // Ends a RequestHistory whose connect waits are in progress further up the stack (its chart
    // is closing): the current wait stops and no further attempt is made.
    void CancelRequest();
    // Pumps the event loop until a history is loaded, the connection drops or `timeoutMs`
    // passes; ignored responses do not end the wait. True when a history was loaded (for
    // tools and tests; a chart just waits for OnHistoryLoaded).
    bool WaitForHistory(int timeoutMs);

    // Takes one decompressed response payload. True when it replaced the bars.
    bool HandleResponse(const uint8_t *data, size_t len);
    // What the connection hands in: a response that names the current request but answers no
    // request sent over the connection (a second, unasked history) is refused; the rest goes
    // to HandleResponse.
    bool HandleIncoming(const uint8_t *data, size_t len);
    // The product's recent price, against which history prices are judged (the frame and the
    // CLI set it from the last quote; every live tick of the symbol updates it).
    void SetReferencePrice(double price);
    double ReferencePrice() const { return m_reference; }
    // Bars of the last taken response dropped by TChartBarCheck, and live ticks dropped for
    // being older than the newest bar, so far.
    int DroppedBars() const { return m_droppedBars; }
    int StaleTicks() const { return m_staleTicks; }
    // Folds one live tick into the bars (ignored before the first history or for another
    // symbol).
    void AddTick(const TTickRecord &tick);

    int Count() const { return int(m_bars.size()); }
    const TChartData *Bar(int index) const;
    const TChartData *LastBar() const;
    const std::vector<TChartData> &Bars() const { return m_bars; }
    void Clear() { m_bars.clear(); }
    // The six series of the bars, at most the newest kMaxSeriesBars.
    TChartSeries Series(size_t maxBars = kMaxSeriesBars) const;

    // Why the last request or response failed; empty after a success.
    const std::string &LastError() const { return m_lastError; }
    // How many histories were loaded, and how many responses were ignored, so far.
    int LoadCount() const { return m_loads; }
    int RefusedCount() const { return m_refused; }
    // Expires with the container.
    TLifeGuard Life() const { return m_life.Guard(); }
    // The socket client (compression and automatic reconnection on).
    TIPClientBase &Connection() { return *m_client; }

    // Seconds since 1970 of the oldest bar a history keeps: now, local clock, five calendar
    // years back, read as server time without a zone shift. Tests may fix `now`.
    static uint32_t CutOffTime(int64_t nowLocalSeconds);
    // Overrides the clock the cut-off is taken from (local wall-clock seconds); 0 = real clock.
    void SetClockForTest(int64_t nowLocalSeconds) { m_fixedNow = nowLocalSeconds; }

signals:
    // A history replaced the bars (also when it held none).
    void OnHistoryLoaded();
    // A live tick changed the last bar (isNew false) or appended a bar (isNew true).
    void OnBarChanged(const TTickRecord &tick, bool isNew, const TChartData &bar);
    // A response was ignored; the text says why (the bars are unchanged).
    void OnHistoryError(const std::string &error);

private:
    void Refuse(const std::string &error);

    std::unique_ptr<TIPClientBase> m_client;
    std::vector<TChartData> m_bars;
    TChartRequest m_request;
    std::string m_symbol;
    std::string m_lastError;
    std::deque<std::pair<std::string, int>> m_pending; // requests sent, not yet answered
    double m_reference = 0;
    int m_droppedBars = 0;
    int m_staleTicks = 0;
    int m_loads = 0;
    int m_refused = 0; // responses ignored so far
    int64_t m_fixedNow = 0;
    bool m_cancelled = false;
    TLifeToken m_life;
};

} // namespace orv
