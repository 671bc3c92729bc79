#pragma once

#include "model/proxysettings.h"
#include "net/eventwait.h"
#include "net/framecodec.h"
#include "net/socks4handshake.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTcpSocket;
class QTimer;

namespace orv {

// Proxy kinds of FirewallType.
constexpr uint8_t FirewallNone = 0;
constexpr uint8_t FirewallTunnel = 1; // HTTP CONNECT through a web proxy
constexpr uint8_t FirewallSocks4 = 2;
constexpr uint8_t FirewallSocks5 = 3;

// A TCP client connection to one of the servers: synchronous connect with a bounded wait,
// optional keep-alive and reconnect, delimited and optionally compressed frames, and a virtual
// handler for every frame received.
//
// Everything runs on the thread's Qt event loop. SetActive(true) and the waits of derived
// classes pump that loop, so events, timers and frame handlers may run re-entrantly inside
// them. A handler running inside such a wait may destroy the client: the wait then ends at
// once and nothing touches the freed object (owners check Life() after a call that may wait).
// A client must still not be destroyed from inside one of its own socket notifications.
//
// Its events are signals, so any number of parties may listen (the trading service, an order
// waiting for its outcome, a window); QObject::sender() names the client.
class TIPClientBase : public QObject
{
    Q_OBJECT
public:
    TIPClientBase();
    virtual ~TIPClientBase();
    TIPClientBase(const TIPClientBase &) = delete;
    TIPClientBase &operator=(const TIPClientBase &) = delete;

    bool IsConnected() const;
    // Connects (waiting at most 5000 ms) or disconnects. Fill RemoteHost, RemotePort and the
    // proxy fields first. A failed connect leaves the socket closed; test IsConnected().
    void SetActive(bool on);
    // Set when a connection was established by SetActive(true); cleared only by
    // SetActive(false). While set (and AutoReconnect is on) the timer reconnects a dropped link.
    bool Active() const { return m_active; }
    // Sends one frame (compressed when Compress is on). Failures are logged, never raised.
    bool SendBuf(const void *data, int len);

    // Period of the keep-alive and reconnect timer (5000 ms).
    int KeepAliveInterval() const;
    void SetKeepAliveInterval(int ms);
    bool KeepAliveRunning() const;
    // The socket's own timeout; when nonzero it shortens the connect wait below 5000 ms.
    int SocketTimeout() const { return m_socketTimeout; }
    void SetSocketTimeout(int ms) { m_socketTimeout = ms; }
    // The connect wait's upper bound.
    static constexpr int ConnectWaitMs = 5000;
    // Numbers the links made so far (counts each connection that came up).
    unsigned LinkCount() const { return m_linkCount; }
    // Expires with the client: a caller checks it after a call that may wait.
    TLifeGuard Life() const { return m_life.Guard(); }
    // The frame splitter (exposed for statistics such as dropped frames).
    const TFrameCodec &Codec() const { return m_codec; }

    // Copies a whole proxy into the Firewall fields below, or reads them back as one.
    void SetProxy(const TProxySettings &proxy);
    TProxySettings Proxy() const;
    // Why the last SetActive(true) made no connection, naming the proxy when one is used
    // ("proxy socks5://bob@10.0.0.1:1080: ..."); empty after a connect that succeeded.
    const std::string &ConnectError() const { return m_connectError; }

    bool Compress = false;
    bool AutoReconnect = false;
    uint8_t FirewallType = FirewallNone;
    int FirewallPort = 0;
    std::string FirewallUser;
    std::string FirewallPassword;
    std::string FirewallHost;
    int RemotePort = 0;
    std::string RemoteHost;
    const std::string Delimiter = TFrameCodec::Delimiter;

signals:
    // The link came up (after any proxy handshake). Raised a second time for the same link by
    // SetActive(true) when it made the connection.
    void OnConnected(const std::string &host, int port);
    // A link that was up went down.
    void OnDisconnected(const std::string &host, int port);
    // Every complete frame, decompressed (the base's DoClientRevData raises it).
    void OnRevData(const std::string &host, int port, const uint8_t *data, int len);

protected:
    // Called for every complete frame; the base raises OnRevData.
    virtual void DoClientRevData(const uint8_t *data, int len);
    // Hands bytes that already form whole frames to the socket in one write.
    bool WriteRaw(const std::vector<uint8_t> &bytes);
    // Waits pumping the event loop, reading the socket on every wake-up: a wait that runs inside
    // a frame handler must still see the bytes that arrive meanwhile. When a handler inside the
    // wait destroys the client the wait ends (false) without calling `done` again; the caller
    // checks a guard taken before the wait before it touches a member.
    bool WaitWithSocket(const std::function<bool()> &done, long long timeoutMs);

private:
    void SocketConnected();
    void LinkUp();
    void SocketDisconnected();
    void SocketError(int qtError);
    void ReadSocket();
    void StartSocks4Request();
    void SendSocks4Request(uint32_t ipv4);
    void FailConnect(int code, const std::string &text);
    void NoteConnectFailure(long long waitedMs);
    void KeepAliveTick();
    void DispatchFrames();

    std::unique_ptr<QTcpSocket> m_socket;
    std::unique_ptr<QTimer> m_keepAlive;
    TFrameCodec m_codec;
    std::unique_ptr<TSocks4Handshake> m_socks4; // set while a SOCKS4 reply is awaited
    bool m_active = false;
    bool m_linkUp = false;           // the connection (after any proxy handshake) is up
    bool m_connectSignalled = false; // the "connect event"
    bool m_error = false;            // socket error seen during the connect attempt
    bool m_connecting = false;
    bool m_closing = false; // inside SetActive(false)'s own disconnect
    unsigned m_attempt = 0; // numbers connect attempts; SetActive(false) ends one
    int m_socketTimeout = 0;
    unsigned m_linkCount = 0;
    std::string m_connectError;
    std::string m_socketErrorText; // the socket's or proxy's own words for the last error
    TLifeToken m_life;
};

// Maps a Qt socket error to the numeric code written to the debug log. Where Windows sockets
// have the same condition its code is used (so 10057 is "socket not connected"); proxy and
// other Qt-only errors are 20000 plus Qt's error number.
int SocketErrorCode(int qtError);

} // namespace orv
