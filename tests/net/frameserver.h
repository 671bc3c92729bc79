#pragma once

#include "net/framecodec.h"

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace orv::test {

// A loopback server on a free port that speaks the frame layer, driven by the same event loop
// as the client under test (the client's waits pump it).
class FrameServer
{
public:
    using Bytes = std::vector<uint8_t>;
    using FrameHook = std::function<void(QTcpSocket *peer, const Bytes &frame)>;

    explicit FrameServer(bool compress = true);
    ~FrameServer();

    quint16 Port() const { return m_server.serverPort(); }
    int Accepted() const { return m_accepted; }
    int Open() const { return int(m_peers.size()); }
    QTcpSocket *Newest() const { return m_newest; }

    // Bytes as they are, to the newest connection, in one write.
    void SendRaw(const Bytes &bytes);
    // One frame (compressed when the server compresses) to `peer` or the newest connection.
    void SendFrame(const Bytes &content, QTcpSocket *peer = nullptr);
    void DropClients();
    void StopListening() { m_server.close(); }

    // Every frame received from any client, in arrival order, and all raw bytes received.
    std::vector<Bytes> Frames;
    QByteArray Raw;
    // Called for every received frame after it is recorded (e.g. to answer requests).
    FrameHook OnFrame;

private:
    void Accept();

    bool m_compress;
    QTcpServer m_server;
    std::map<QTcpSocket *, std::unique_ptr<TFrameCodec>> m_peers; // open connections
    std::vector<std::unique_ptr<QTcpSocket>> m_owned;                // every connection
    QTcpSocket *m_newest = nullptr;
    int m_accepted = 0;
};

// Waits pumping the event loop (bounded); true when `done` became true.
bool WaitFor(const std::function<bool()> &done, int timeoutMs = 5000);

// A TCP port on 127.0.0.1 that nothing listens on right now.
quint16 FreePort();

} // namespace orv::test
