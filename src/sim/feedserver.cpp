#include "sim/feedserver.h"

#include "core/debuglog.h"
#include "net/frameheader.h"

#include <QTcpSocket>

namespace orv::sim {

FeedServer::FeedServer(Mode mode, HistoryFn history, SnapshotFn snapshot, QObject *parent)
    : QObject(parent), m_mode(mode), m_history(std::move(history)), m_snapshot(std::move(snapshot))
{
    connect(&m_server, &QTcpServer::newConnection, this, &FeedServer::OnNewConnection);
}

FeedServer::~FeedServer()
{
    for (auto &[socket, conn] : m_conns) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

bool FeedServer::Listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port);
}

void FeedServer::SetAccepting(bool on)
{
    if (on)
        m_server.resumeAccepting();
    else
        m_server.pauseAccepting();
}

void FeedServer::OnNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto conn = std::make_unique<Conn>();
        conn->Socket = socket;
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { Forget(socket); });
        Conn &c = *conn;
        m_conns[socket] = std::move(conn);
        // A new quote connection starts with the current price of every product.
        if (m_mode == Mode::Quotes && m_snapshot) {
            const std::vector<TTickRecord> ticks = m_snapshot();
            for (size_t i = 0; i < ticks.size(); i += kMaxTicksPerFrame)
                Write(c, TickFrame(ticks, i, std::min(kMaxTicksPerFrame, ticks.size() - i)));
        }
    }
}

void FeedServer::Forget(QTcpSocket *socket)
{
    auto it = m_conns.find(socket);
    if (it == m_conns.end() || it->second->Forgotten)
        return;
    it->second->Forgotten = true;
    QMetaObject::invokeMethod(
        this,
        [this, socket] {
            m_conns.erase(socket);
            socket->deleteLater();
        },
        Qt::QueuedConnection);
}

void FeedServer::OnReadyRead(QTcpSocket *socket)
{
    auto it = m_conns.find(socket);
    if (it == m_conns.end())
        return;
    Conn &c = *it->second;
    const QByteArray bytes = socket->readAll();
    if (c.Forgotten)
        return;
    c.Codec.Append(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    std::vector<uint8_t> frame;
    while (!c.Forgotten && c.Codec.Next(frame)) {
        ChartRequest req;
        if (!DecodeChartRequest(frame.data(), frame.size(), req)) {
            if (++c.BadFrames <= 20)
                WriteLogFmt("orvanta-sim: feed frame of %zu bytes ignored", frame.size());
            continue;
        }
        c.Chart = true;
        const std::vector<uint8_t> answer = m_history(req);
        try {
            Write(c, TFrameCodec::BuildFrame(answer.data(), answer.size(), true));
        } catch (const std::exception &e) {
            WriteLog(std::string("orvanta-sim: history not sent: ") + e.what());
        }
    }
}

void FeedServer::Write(Conn &c, const std::vector<uint8_t> &wire)
{
    if (c.Forgotten)
        return;
    c.Socket->write(reinterpret_cast<const char *>(wire.data()), qint64(wire.size()));
    if (c.Socket->bytesToWrite() > kMaxPendingOutput) {
        WriteLog("orvanta-sim: feed connection does not read; dropped");
        c.Socket->abort();
        Forget(c.Socket);
    }
}

std::vector<uint8_t> FeedServer::TickFrame(const std::vector<TTickRecord> &ticks, size_t from,
                                           size_t count) const
{
    std::vector<uint8_t> payload(count * kTickRecordSize);
    for (size_t i = 0; i < count; ++i)
        EncodeTick(ticks[from + i], payload.data() + i * kTickRecordSize);
    const std::vector<uint8_t> frame =
        EncodeQuoteFrame(uint16_t(kTickFeedMsgCode), payload.data(), payload.size());
    return TFrameCodec::BuildFrame(frame.data(), frame.size(), true);
}

void FeedServer::Broadcast(const std::vector<TTickRecord> &ticks)
{
    if (m_mode != Mode::Quotes || ticks.empty() || m_conns.empty())
        return;
    std::vector<std::vector<uint8_t>> frames;
    for (size_t i = 0; i < ticks.size(); i += kMaxTicksPerFrame)
        frames.push_back(TickFrame(ticks, i, std::min(kMaxTicksPerFrame, ticks.size() - i)));
    std::vector<Conn *> targets;
    for (auto &[socket, conn] : m_conns)
        if (!conn->Chart && !conn->Forgotten)
            targets.push_back(conn.get());
    for (Conn *c : targets)
        for (const auto &f : frames)
            Write(*c, f);
}

void FeedServer::DropAll()
{
    std::vector<QTcpSocket *> sockets;
    for (auto &[socket, conn] : m_conns)
        sockets.push_back(socket);
    for (QTcpSocket *s : sockets) {
        s->abort();
        Forget(s);
    }
}

} // namespace orv::sim
