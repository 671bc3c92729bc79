#pragma once

#include "model/tickrecord.h"
#include "net/framecodec.h"
#include "sim/connectionserver.h"
#include "sim/simwire.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

class QTcpSocket;

namespace orv::sim {

// The quote endpoint (ticks to every connection, chart-history answers on request) and the
// chart-history endpoint (answers only). A connection that asks for history is a chart
// connection and gets no ticks, since its client reads every frame as a history response.
class FeedServer : public QObject
{
public:
    enum class Mode { Quotes, History };
    using HistoryFn = std::function<std::vector<uint8_t>(const ChartRequest &)>;
    using SnapshotFn = std::function<std::vector<TTickRecord>()>;

    FeedServer(Mode mode, HistoryFn history, SnapshotFn snapshot = {}, QObject *parent = nullptr);
    ~FeedServer() override;

    bool Listen(const QHostAddress &address, quint16 port) { return m_conns.Listen(address, port); }
    quint16 Port() const { return m_conns.Port(); }
    QString ErrorString() const { return m_conns.ErrorString(); }

    // One 401 frame with the ticks, compressed once, to every quote connection.
    void Broadcast(const std::vector<TTickRecord> &ticks);
    void DropAll() { m_conns.DropAll(); }
    void SetAccepting(bool on) { m_conns.SetAccepting(on); }
    int ConnectionCount() const { return m_conns.Count(); }

    static constexpr size_t kMaxRequestFrame = 64u << 10;
    static constexpr qint64 kMaxPendingOutput = 16ll << 20;
    static constexpr size_t kMaxTicksPerFrame = 1000;
    // History requests cost about a millisecond each on the one event-loop thread: each turn
    // of the loop answers at most this many per connection, in order, so one client's queue
    // cannot hold up the others, the trading endpoint or the control port.
    static constexpr int kRequestsPerTurn = 2;
    // A connection whose unsent answers exceed this waits until its peer reads them.
    static constexpr qint64 kOutputHighWater = 1ll << 20;
    // Unanswered requests a connection may queue; more and it is dropped.
    static constexpr size_t kMaxQueuedRequests = 20000;

private:
    struct Conn
    {
        QTcpSocket *Socket = nullptr;
        TFrameCodec Codec{true, kMaxRequestFrame};
        bool Chart = false;
        bool Forgotten = false;
        std::deque<ChartRequest> Requests; // decoded on arrival, answered by Pump
        int BadFrames = 0;
    };

    void OnAccept(Conn &c);
    void OnReadyRead(Conn &c, const QByteArray &bytes);
    // One turn: a fair share of queued requests of every connection.
    void Pump();
    void Answer(Conn &c, const ChartRequest &req);
    bool Blocked(const Conn &c) const;
    void SchedulePump();
    void Write(Conn &c, const std::vector<uint8_t> &wire);
    std::vector<uint8_t> TickFrame(const std::vector<TTickRecord> &ticks, size_t from,
                                   size_t count) const;

    Mode m_mode;
    HistoryFn m_history;
    SnapshotFn m_snapshot;
    ConnectionServer<Conn> m_conns;
    QTimer m_pump; // zero interval: one turn per pass of the event loop while work is queued
};

} // namespace orv::sim
