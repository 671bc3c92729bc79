#pragma once

#include "core/debuglog.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orv::sim {

// The listening socket and the open connections of one endpoint. `Conn` is the endpoint's
// per-connection state and has at least `QTcpSocket *Socket` and `bool Forgotten`.
// Connections are erased from the event loop, never from inside a call that may still use
// the entry, so handlers can drop connections while walking them.
template <class Conn>
class ConnectionServer
{
public:
    using ConnFn = std::function<void(Conn &)>;

    // `owner` is the context of every signal connection; `onReadyRead` gets the bytes a
    // connection sent; `onAccept` (optional) runs for each new connection and `onForget`
    // (optional) when a connection is being dropped.
    ConnectionServer(QObject *owner, std::function<void(Conn &, const QByteArray &)> onReadyRead,
                     ConnFn onAccept = {}, ConnFn onForget = {})
        : m_owner(owner), m_onReadyRead(std::move(onReadyRead)),
          m_onAccept(std::move(onAccept)), m_onForget(std::move(onForget))
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, owner, [this] { Accept(); });
    }
    ~ConnectionServer()
    {
        for (auto &[socket, conn] : m_conns) {
            socket->disconnect(m_owner);
            socket->abort();
            socket->deleteLater();
        }
    }
    ConnectionServer(const ConnectionServer &) = delete;
    ConnectionServer &operator=(const ConnectionServer &) = delete;

    bool Listen(const QHostAddress &address, quint16 port) { return m_server.listen(address, port); }
    quint16 Port() const { return m_server.serverPort(); }
    QString ErrorString() const { return m_server.errorString(); }
    void SetAccepting(bool on)
    {
        if (on)
            m_server.resumeAccepting();
        else
            m_server.pauseAccepting();
    }
    int Count() const { return int(m_conns.size()); }

    // The live connections, as a list that stays valid while the connections are written to.
    std::vector<Conn *> Live() const
    {
        std::vector<Conn *> out;
        for (const auto &[socket, conn] : m_conns)
            if (!conn->Forgotten)
                out.push_back(conn.get());
        return out;
    }
    const std::map<QTcpSocket *, std::unique_ptr<Conn>> &All() const { return m_conns; }

    void Forget(QTcpSocket *socket)
    {
        auto it = m_conns.find(socket);
        if (it == m_conns.end() || it->second->Forgotten)
            return;
        it->second->Forgotten = true;
        if (m_onForget)
            m_onForget(*it->second);
        QMetaObject::invokeMethod(
            m_owner,
            [this, socket] {
                m_conns.erase(socket);
                socket->deleteLater();
            },
            Qt::QueuedConnection);
    }

    // Closes every connection at once.
    void DropAll()
    {
        std::vector<QTcpSocket *> sockets;
        for (auto &[socket, conn] : m_conns)
            sockets.push_back(socket);
        for (QTcpSocket *s : sockets) {
            s->abort();
            Forget(s);
        }
    }

    // Queues bytes on a connection; a peer that stops reading and lets more than `maxPending`
    // bytes pile up is dropped, so one stuck client cannot exhaust the server's memory.
    void Write(Conn &c, const std::vector<uint8_t> &wire, qint64 maxPending, const char *what)
    {
        if (c.Forgotten)
            return;
        c.Socket->write(reinterpret_cast<const char *>(wire.data()), qint64(wire.size()));
        if (c.Socket->bytesToWrite() > maxPending) {
            WriteLog(std::string("orvanta-sim: ") + what + " connection does not read; dropped");
            c.Socket->abort();
            Forget(c.Socket);
        }
    }

private:
    void Accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            auto conn = std::make_unique<Conn>();
            conn->Socket = socket;
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            QObject::connect(socket, &QTcpSocket::readyRead, m_owner, [this, socket] {
                auto it = m_conns.find(socket);
                if (it == m_conns.end())
                    return;
                const QByteArray bytes = socket->readAll();
                if (!it->second->Forgotten)
                    m_onReadyRead(*it->second, bytes);
            });
            QObject::connect(socket, &QTcpSocket::disconnected, m_owner,
                             [this, socket] { Forget(socket); });
            Conn &c = *conn;
            m_conns[socket] = std::move(conn);
            if (m_onAccept)
                m_onAccept(c);
        }
    }

    QObject *m_owner;
    std::function<void(Conn &, const QByteArray &)> m_onReadyRead;
    ConnFn m_onAccept;
    ConnFn m_onForget;
    QTcpServer m_server;
    std::map<QTcpSocket *, std::unique_ptr<Conn>> m_conns;
};

} // namespace orv::sim
