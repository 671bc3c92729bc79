/*
 * Serves the price feed on TCP in one of two modes. Quote connections receive a snapshot on
 * connect and then every broadcast tick batch. Chart connections send history requests that are
 * queued per connection and answered from m_history. Answers are written by a zero-interval timer,
 * a limited number per connection per turn, and a connection whose unsent output exceeds the
 * high-water mark is skipped until its bytesWritten signal restarts the timer. A connection that
 * sends a valid request never receives ticks again, and one that queues too many requests is
 * aborted.
 */
#include "sim/feedserver.h"

#include "core/debuglog.h"
#include "net/frameheader.h"

#include <QTcpSocket>

namespace orv::sim {

FeedServer::FeedServer(Mode mode, HistoryFn history, SnapshotFn snapshot, QObject *parent)
    : QObject(parent), m_mode(mode), m_history(std::move(history)),
      m_snapshot(std::move(snapshot)),
      m_conns(
          this, [this](Conn &c, const QByteArray &bytes) { OnReadyRead(c, bytes); },
          [this](Conn &c) { OnAccept(c); })
{
    // An interval of 0 makes Pump run on each turn of the event loop while it is active.
    m_pump.setInterval(0);
    connect(&m_pump, &QTimer::timeout, this, [this] { Pump(); });
}

FeedServer::~FeedServer() = default;

void FeedServer::OnAccept(Conn &c)
{
    // Answers held back for a slow reader go on as soon as it has read some.
    QTcpSocket *socket = c.Socket;
    // Looks the socket up again when the signal arrives, because the connection may have been
    // forgotten by then.
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
        auto it = m_conns.All().find(socket);
        if (it != m_conns.All().end() && !it->second->Requests.empty() && !Blocked(*it->second))
            SchedulePump();
    });
    // A new quote connection starts with the current price of every product.
    if (m_mode == Mode::Quotes && m_snapshot) {
        const std::vector<TTickRecord> ticks = m_snapshot();
        // Splits the snapshot into frames of at most kMaxTicksPerFrame records.
        for (size_t i = 0; i < ticks.size(); i += kMaxTicksPerFrame)
            Write(c, TickFrame(ticks, i, std::min(kMaxTicksPerFrame, ticks.size() - i)));
    }
}

void FeedServer::OnReadyRead(Conn &c, const QByteArray &bytes)
{
    // The codec keeps partial frames between reads; each loop pass takes one complete frame.
    c.Codec.Append(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    std::vector<uint8_t> frame;
    while (c.Codec.Next(frame)) {
        ChartRequest req;
        if (!DecodeChartRequest(frame.data(), frame.size(), req)) {
            // Undecodable frames are always skipped, but only the first 20 per connection are
            // logged.
            if (++c.BadFrames <= 20)
                WriteLogFmt("orvanta-sim: feed frame of %zu bytes ignored", frame.size());
            continue;
        }
        // A chart connection from its first request on: no tick may reach it from now on,
        // even before the answer, since its client reads every frame as a history response.
        c.Chart = true;
        c.Requests.push_back(req);
    }
    // Returns right after dropping the connection, so nothing is scheduled for it.
    if (c.Requests.size() > kMaxQueuedRequests) {
        WriteLog("orvanta-sim: feed connection queues too many requests; dropped");
        c.Socket->abort();
        m_conns.Forget(c.Socket);
        return;
    }
    if (!c.Requests.empty())
        SchedulePump();
}

bool FeedServer::Blocked(const Conn &c) const
{
    return c.Socket->bytesToWrite() > kOutputHighWater;
}

void FeedServer::SchedulePump()
{
    // Calling start() again would only restart the timer, so it is started only when idle.
    if (!m_pump.isActive())
        m_pump.start();
}

void FeedServer::Pump()
{
    bool more = false;
    for (Conn *c : m_conns.Live()) {
        // Forgotten and Blocked are rechecked after each answer, because a write can drop the
        // connection or fill its output.
        for (int k = 0;
             k < kRequestsPerTurn && !c->Requests.empty() && !c->Forgotten && !Blocked(*c); ++k) {
            const ChartRequest req = c->Requests.front();
            c->Requests.pop_front();
            Answer(*c, req);
        }
        if (!c->Forgotten && !c->Requests.empty() && !Blocked(*c))
            more = true;
    }
    // Stops when no live connection has requests it can take now. Blocked ones restart the timer
    // through bytesWritten.
    if (!more)
        m_pump.stop();
}

void FeedServer::Answer(Conn &c, const ChartRequest &req)
{
    const std::vector<uint8_t> answer = m_history(req);
    // A request whose answer cannot be framed is logged and dropped, not queued again.
    try {
        Write(c, TFrameCodec::BuildFrame(answer.data(), answer.size(), true));
    } catch (const std::exception &e) {
        WriteLog(std::string("orvanta-sim: history not sent: ") + e.what());
    }
}

void FeedServer::Write(Conn &c, const std::vector<uint8_t> &wire)
{
    m_conns.Write(c, wire, kMaxPendingOutput, "feed");
}

std::vector<uint8_t> FeedServer::TickFrame(const std::vector<TTickRecord> &ticks, size_t from,
                                           size_t count) const
{
    // Each tick takes kTickRecordSize bytes. The payload is wrapped first as a quote message and
    // then in a transport frame.
    std::vector<uint8_t> payload(count * kTickRecordSize);
    for (size_t i = 0; i < count; ++i)
        EncodeTick(ticks[from + i], payload.data() + i * kTickRecordSize);
    const std::vector<uint8_t> frame =
        EncodeQuoteFrame(uint16_t(kTickFeedMsgCode), payload.data(), payload.size());
    return TFrameCodec::BuildFrame(frame.data(), frame.size(), true);
}

void FeedServer::Broadcast(const std::vector<TTickRecord> &ticks)
{
    if (m_mode != Mode::Quotes || ticks.empty() || m_conns.Count() == 0)
        return;
    // The frames are built once and the same bytes are written to every quote connection. Chart
    // connections are left out.
    std::vector<std::vector<uint8_t>> frames;
    for (size_t i = 0; i < ticks.size(); i += kMaxTicksPerFrame)
        frames.push_back(TickFrame(ticks, i, std::min(kMaxTicksPerFrame, ticks.size() - i)));
    std::vector<Conn *> targets;
    for (Conn *conn : m_conns.Live())
        if (!conn->Chart)
            targets.push_back(conn);
    for (Conn *c : targets)
        for (const auto &f : frames)
            Write(*c, f);
}

} // namespace orv::sim
