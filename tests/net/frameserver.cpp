/*
 * A loopback TCP test server. It listens on a local port that the OS picks, takes ownership of
 * each accepted socket and gives each one its own TFrameCodec. It records every byte and every
 * decoded frame, and passes each frame to OnFrame. Replies go to a chosen peer or to the newest
 * connection. When a connection drops, only its codec is forgotten: the socket itself lives until
 * the server is destroyed, so peer pointers that tests hold stay valid.
 */
#include "frameserver.h"

#include "net/eventwait.h"

#include <QHostAddress>

namespace orv::test {

FrameServer::FrameServer(bool compress) : m_compress(compress)
{
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { Accept(); });
    m_server.listen(QHostAddress::LocalHost, 0);
}

FrameServer::~FrameServer()
{
    // Signals are cut before abort(), so the abort does not run the handlers. Those handlers
    // capture `this` and would otherwise run while the server is being torn down.
    for (auto &peer : m_owned) {
        QObject::disconnect(peer.get(), nullptr, nullptr, nullptr);
        peer->abort();
    }
}

void FrameServer::Accept()
{
    while (QTcpSocket *peer = m_server.nextPendingConnection()) {
        // The socket comes parented to the QTcpServer. Detaching it leaves m_owned as its only
        // owner, so it is never deleted twice.
        peer->setParent(nullptr);
        m_owned.emplace_back(peer);
        ++m_accepted;
        m_newest = peer;
        // Each connection frames on its own, so a partial frame from one client never mixes with
        // bytes from another.
        m_peers[peer] = std::make_unique<TFrameCodec>(m_compress);
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer] {
            QByteArray bytes = peer->readAll();
            Raw += bytes;
            auto it = m_peers.find(peer);
            if (it == m_peers.end())
                return;
            TFrameCodec &codec = *it->second;
            codec.Append(reinterpret_cast<const uint8_t *>(bytes.constData()),
                         size_t(bytes.size()));
            Bytes frame;
            // The map is checked again on every pass: if OnFrame drops clients, the disconnected
            // handler erases this codec and `codec` would dangle.
            while (m_peers.count(peer) && codec.Next(frame)) {
                Frames.push_back(frame);
                if (OnFrame)
                    OnFrame(peer, frame);
            }
        });
        // Only the codec goes. The socket stays in m_owned, and the count of accepted connections
        // is kept.
        QObject::connect(peer, &QTcpSocket::disconnected, peer, [this, peer] {
            if (m_newest == peer)
                m_newest = nullptr;
            m_peers.erase(peer);
        });
    }
}

void FrameServer::SendRaw(const Bytes &bytes)
{
    if (!m_newest)
        return;
    m_newest->write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
    m_newest->flush();
}

void FrameServer::SendFrame(const Bytes &content, QTcpSocket *peer)
{
    if (!peer)
        peer = m_newest;
    if (!peer)
        return;
    Bytes wire = TFrameCodec::BuildFrame(content.data(), content.size(), m_compress);
    peer->write(reinterpret_cast<const char *>(wire.data()), qint64(wire.size()));
    peer->flush();
}

void FrameServer::DropClients()
{
    // Copying first is needed because abort() erases from m_peers while the loop would still be
    // iterating it.
    std::vector<QTcpSocket *> peers;
    for (auto &[peer, codec] : m_peers)
        peers.push_back(peer);
    for (QTcpSocket *peer : peers)
        peer->abort(); // emits disconnected, which forgets the peer
}

bool WaitFor(const std::function<bool()> &done, int timeoutMs)
{
    return WaitPumpingEvents(done, timeoutMs);
}

quint16 FreePort()
{
    // Port 0 makes the OS choose a free port. Closing the probe returns it, so a later connect
    // there is refused unless something else binds it first.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace orv::test
