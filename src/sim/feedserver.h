#pragma once

#include "model/tickrecord.h"
#include "net/framecodec.h"
#include "sim/connectionserver.h"
#include "sim/simwire.h"

#include <QHostAddress>
#include <QObject>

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

private:
    struct Conn
    {
        QTcpSocket *Socket = nullptr;
        TFrameCodec Codec{true, kMaxRequestFrame};
        bool Chart = false;
        bool Forgotten = false;
        int BadFrames = 0;
    };

    void OnAccept(Conn &c);
    void OnReadyRead(Conn &c, const QByteArray &bytes);
    void Write(Conn &c, const std::vector<uint8_t> &wire);
    std::vector<uint8_t> TickFrame(const std::vector<TTickRecord> &ticks, size_t from,
                                   size_t count) const;

    Mode m_mode;
    HistoryFn m_history;
    SnapshotFn m_snapshot;
    ConnectionServer<Conn> m_conns;
};

} // namespace orv::sim
