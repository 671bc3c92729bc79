#include "sim/tradeserver.h"

#include "core/debuglog.h"
#include "net/frameheader.h"
#include "sim/dealer.h"

#include <QTcpSocket>

namespace orv::sim {

TradeServer::TradeServer(TradeHandler &handler, QObject *parent)
    : QObject(parent), m_handler(handler)
{
    connect(&m_server, &QTcpServer::newConnection, this, &TradeServer::OnNewConnection);
}

TradeServer::~TradeServer()
{
    for (auto &[socket, conn] : m_conns) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

bool TradeServer::Listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port);
}

void TradeServer::SetAccepting(bool on)
{
    if (on)
        m_server.resumeAccepting();
    else
        m_server.pauseAccepting();
}

void TradeServer::OnNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto conn = std::make_unique<Conn>();
        conn->Socket = socket;
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { Forget(socket); });
        m_conns[socket] = std::move(conn);
    }
}

void TradeServer::Forget(QTcpSocket *socket)
{
    auto it = m_conns.find(socket);
    if (it == m_conns.end() || it->second->Forgotten)
        return;
    Conn &c = *it->second;
    c.Forgotten = c.Closing = true;
    c.State.CustId.clear();
    // Removed from the event loop, never from inside a call that may still use the entry.
    QMetaObject::invokeMethod(
        this,
        [this, socket] {
            m_conns.erase(socket);
            socket->deleteLater();
        },
        Qt::QueuedConnection);
}

void TradeServer::OnReadyRead(QTcpSocket *socket)
{
    auto it = m_conns.find(socket);
    if (it == m_conns.end())
        return;
    Conn &c = *it->second;
    const QByteArray bytes = socket->readAll();
    if (c.Closing)
        return;
    c.Codec.Append(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    std::vector<uint8_t> frame;
    std::vector<std::vector<uint8_t>> replies;
    while (!c.Closing && c.Codec.Next(frame)) {
        replies.clear();
        m_handler.HandleFrame(c.State, frame.data(), frame.size(), replies);
        for (const auto &r : replies)
            Send(c, r);
        if (m_afterFrame)
            m_afterFrame(); // may deliver pushes, and may close connections (forced log-out)
    }
}

void TradeServer::Send(Conn &c, const std::vector<uint8_t> &frame)
{
    if (c.Closing)
        return;
    try {
        const std::vector<uint8_t> wire = TFrameCodec::BuildFrame(frame.data(), frame.size(), true);
        c.Socket->write(reinterpret_cast<const char *>(wire.data()), qint64(wire.size()));
    } catch (const std::exception &e) {
        WriteLog(std::string("orvanta-sim: frame not sent: ") + e.what());
        return;
    }
    if (c.Socket->bytesToWrite() > kMaxPendingOutput) {
        WriteLog("orvanta-sim: trading connection does not read; dropped");
        c.Socket->abort();
        Forget(c.Socket);
    }
}

void TradeServer::Close(Conn &c)
{
    if (c.Closing)
        return;
    c.Closing = true;
    c.State.CustId.clear();
    c.Socket->disconnectFromHost(); // sends what is queued first
}

void TradeServer::Deliver(const std::vector<Push> &pushes)
{
    for (const Push &p : pushes) {
        const std::vector<uint8_t> frame =
            EncodeTradingFrame(0, p.Code, p.Payload.data(), p.Payload.size());
        std::vector<Conn *> targets;
        for (auto &[socket, conn] : m_conns) {
            if (conn->Closing || conn->State.CustId.empty())
                continue;
            if (p.CustId.empty() || UpperAscii(p.CustId) == UpperAscii(conn->State.CustId))
                targets.push_back(conn.get());
        }
        for (Conn *c : targets) {
            Send(*c, frame);
            if (p.Logout)
                Close(*c);
        }
    }
}

int TradeServer::SessionCount(const std::string &custId) const
{
    int n = 0;
    for (const auto &[socket, conn] : m_conns)
        if (!conn->Closing && !conn->State.CustId.empty() &&
            UpperAscii(conn->State.CustId) == UpperAscii(custId))
            ++n;
    return n;
}

void TradeServer::DropAll()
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
