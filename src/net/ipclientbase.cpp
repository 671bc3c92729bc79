/*
 * Runs the client connection on a QTcpSocket driven by Qt signals. Connect, disconnect, error and
 * readyRead notifications update the members, and received bytes go through a TFrameCodec, after a
 * SOCKS4 handshake when that proxy kind is chosen; DoClientRevData then gets each whole frame.
 * SetActive(true) starts a connect and pumps the event loop until the link is up, an error occurs,
 * the bound passes or m_attempt changes, so stale waits and host lookups stand down. A life guard
 * is taken before any call that can run handlers and is checked before members are touched again.
 * A timer sends keep-alives and reconnects a dropped link while the client is active.
 */
#include "net/ipclientbase.h"

#include "core/debuglog.h"
#include "core/textcodec.h"
#include "net/eventwait.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace orv {

namespace {

// This is the default period of m_keepAlive, and the same tick also reconnects, so it is the
// reconnect interval as well.
constexpr int KeepAliveMs = 5000;
// A carriage return followed by the delimiter, which a codec with compression on skips as a frame
// that carries no data.
const char KeepAliveText[] = "\rSendOK";

// fromLatin1 maps each byte to the character of the same code, so no byte is replaced.
QString ToQString(const std::string &s)
{
    // Host names are ASCII; user names and passwords go to the proxy byte for byte.
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// Runs an event handler raised from a socket or timer notification. An exception must not
// unwind through Qt's event dispatch: it is logged and the connection carries on.
template <class F>
void Guarded(const char *where, F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        WriteLog(std::string(where) + " Failed " + e.what());
    } catch (...) {
        WriteLog(std::string(where) + " Failed");
    }
}

} // namespace

int SocketErrorCode(int qtError)
{
    switch (QAbstractSocket::SocketError(qtError)) {
    case QAbstractSocket::ConnectionRefusedError:
        return 10061;
    case QAbstractSocket::RemoteHostClosedError:
        return 10054;
    case QAbstractSocket::HostNotFoundError:
        return 11001;
    case QAbstractSocket::SocketAccessError:
        return 10013;
    case QAbstractSocket::SocketResourceError:
        return 10055;
    case QAbstractSocket::SocketTimeoutError:
        return 10060;
    case QAbstractSocket::DatagramTooLargeError:
        return 10040;
    case QAbstractSocket::NetworkError:
        return 10050;
    case QAbstractSocket::AddressInUseError:
        return 10048;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return 10049;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return 10045;
    case QAbstractSocket::OperationError:
        return 10057;
    default:
        // A Qt error number not listed above maps to 20000 plus that number, so 7 gives 20007.
        return 20000 + qtError;
    }
}

TIPClientBase::TIPClientBase()
    : m_socket(std::make_unique<QTcpSocket>()), m_keepAlive(std::make_unique<QTimer>())
{
    // The socket starts with no proxy, so Qt's application-wide default proxy is never used;
    // SetActive chooses the proxy for each attempt.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    // Each connection uses the socket or the timer as its context, so the lambdas are dropped with
    // that object.
    QObject::connect(m_socket.get(), &QTcpSocket::connected, m_socket.get(),
                     [this] { SocketConnected(); });
    QObject::connect(m_socket.get(), &QTcpSocket::disconnected, m_socket.get(),
                     [this] { SocketDisconnected(); });
    QObject::connect(m_socket.get(), &QTcpSocket::errorOccurred, m_socket.get(),
                     [this](QAbstractSocket::SocketError e) { SocketError(int(e)); });
    QObject::connect(m_socket.get(), &QTcpSocket::readyRead, m_socket.get(),
                     [this] { ReadSocket(); });
    m_keepAlive->setInterval(KeepAliveMs);
    QObject::connect(m_keepAlive.get(), &QTimer::timeout, m_keepAlive.get(),
                     [this] { KeepAliveTick(); });
}

TIPClientBase::~TIPClientBase()
{
    // The timer stops first so no tick runs during teardown. Abort closes the socket without
    // sending queued bytes, and because the signals are already disconnected, SocketDisconnected
    // does not run.
    m_keepAlive->stop();
    // No notification may reach the half-destroyed object.
    QObject::disconnect(m_socket.get(), nullptr, nullptr, nullptr);
    m_socket->abort();
}

bool TIPClientBase::IsConnected() const
{
    // Both tests are needed: during a SOCKS4 handshake the socket is connected to the proxy while
    // m_linkUp is still false.
    return m_linkUp && m_socket->state() == QAbstractSocket::ConnectedState;
}

int TIPClientBase::KeepAliveInterval() const
{
    return m_keepAlive->interval();
}

void TIPClientBase::SetKeepAliveInterval(int ms)
{
    m_keepAlive->setInterval(ms);
}

bool TIPClientBase::KeepAliveRunning() const
{
    return m_keepAlive->isActive();
}

void TIPClientBase::SetActive(bool on)
{
    if (!on) {
        // From the dropped state too (socket already closed): the caller wants the link down,
        // so the timer must not bring it back.
        m_active = false;
        m_keepAlive->stop();
        ++m_attempt; // ends a connect wait in progress
        // Dropping the handshake means a late proxy reply is not taken as a grant.
        m_socks4.reset();
        if (m_socket->state() == QAbstractSocket::ConnectedState) {
            // Sends what is queued, then closes. Frames still unread are not handed out: a
            // handler must not run (and perhaps reconnect) inside the caller's disconnect.
            m_closing = true;
            m_socket->disconnectFromHost();
            m_closing = false;
        } else if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->abort();
        return;
    }
    // When the link is already up nothing happens, and m_active is left as it is.
    if (IsConnected())
        return;

    // With SocketTimeout 2000 the bound is 2000 ms; with 0 or 8000 it stays 5000.
    long long bound = ConnectWaitMs;
    if (m_socketTimeout > 0)
        bound = std::min<long long>(bound, m_socketTimeout);

    if (m_connecting) {
        // Called from a handler inside our own connect wait: share that attempt.
        unsigned attempt = m_attempt;
        WaitWithSocket(
            [&] { return m_connectSignalled || IsConnected() || m_error || attempt != m_attempt; },
            bound);
        return;
    }

    // Raising the number first makes everything tied to an earlier attempt, such as an outer wait
    // or a pending lookup, see that it is stale.
    unsigned attempt = ++m_attempt;
    m_connectSignalled = false;
    m_error = false;
    m_connectError.clear();
    m_socketErrorText.clear();
    // The codec restarts empty and uses the current Compress, so bytes left from a previous link
    // cannot join the new stream.
    m_codec.SetCompress(Compress);
    m_codec.Reset();
    m_socks4.reset();
    m_linkUp = false;
    m_socket->abort();

    QString host = ToQString(RemoteHost);
    quint16 port = quint16(RemotePort);
    // For the HTTP tunnel and SOCKS5, Qt's proxy support reaches RemoteHost itself. For SOCKS4 the
    // socket targets the proxy, and the request later names the real host.
    switch (FirewallType) {
    case FirewallTunnel:
        m_socket->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, ToQString(FirewallHost),
                                         quint16(FirewallPort), ToQString(FirewallUser),
                                         ToQString(FirewallPassword)));
        break;
    case FirewallSocks5:
        m_socket->setProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, ToQString(FirewallHost),
                                         quint16(FirewallPort), ToQString(FirewallUser),
                                         ToQString(FirewallPassword)));
        break;
    case FirewallSocks4:
        // Qt has no SOCKS4: connect to the proxy and speak the handshake ourselves.
        m_socket->setProxy(QNetworkProxy::NoProxy);
        m_socks4 = std::make_unique<TSocks4Handshake>();
        host = ToQString(FirewallHost);
        port = quint16(FirewallPort);
        break;
    default:
        m_socket->setProxy(QNetworkProxy::NoProxy);
        break;
    }

    // If a handler inside the wait calls SetActive(true), it joins this attempt instead of
    // starting another.
    m_connecting = true;
    const TLifeGuard alive = Life();
    m_socket->connectToHost(host, port);
    // The wait ends when LinkUp ran, a socket or SOCKS4 error was seen, or m_attempt changed;
    // otherwise it ends after bound ms.
    WaitWithSocket(
        [&] { return m_connectSignalled || IsConnected() || m_error || attempt != m_attempt; },
        bound);
    if (!alive)
        return; // destroyed by a handler inside the wait
    m_connecting = false;
    if (attempt != m_attempt)
        return; // SetActive(false) ran inside the wait
    // m_active stays as it was, so a reconnect started from KeepAliveTick keeps retrying on later
    // ticks.
    if (!IsConnected()) {
        m_socks4.reset();
        m_socket->abort();
        NoteConnectFailure(bound);
        return;
    }
    m_active = true;
    emit OnConnected(RemoteHost, RemotePort);
    // A listener of OnConnected may have destroyed the client.
    if (!alive)
        return;
    // The timer runs only with AutoReconnect on; each tick either pings or reconnects.
    if (AutoReconnect && m_active)
        m_keepAlive->start();
}

bool TIPClientBase::WaitWithSocket(const std::function<bool()> &done, long long timeoutMs)
{
    const TLifeGuard alive = Life();
    const bool met = WaitPumpingEvents(
        [&] {
            // This is checked before m_socket is touched, because a handler in the last batch of
            // events may have freed the client.
            if (!alive)
                return true;
            // Qt does not raise readyRead again while a readyRead handler is running, but it
            // keeps filling the socket's buffer; take those bytes here.
            if (m_socket->bytesAvailable() > 0)
                ReadSocket();
            // The guard is checked again because ReadSocket may have dispatched frames whose
            // handlers destroyed the client.
            return alive && done();
        },
        timeoutMs);
    // A wait cut short by destruction reports false even when the last check succeeded.
    return met && alive;
}

void TIPClientBase::SocketConnected()
{
    // With SOCKS4, Qt's connected means only that the proxy answered; the link counts as up once
    // the proxy grants the request.
    if (m_socks4)
        StartSocks4Request();
    else
        LinkUp();
}

void TIPClientBase::LinkUp()
{
    m_linkUp = true;
    ++m_linkCount;
    // This ends SetActive's connect wait. The emit is guarded because it runs from a socket
    // notification or from ReadSocket.
    m_connectSignalled = true;
    Guarded("TIPClientBase.OnConnected", [&] { emit OnConnected(RemoteHost, RemotePort); });
}

void TIPClientBase::StartSocks4Request()
{
    QHostAddress address;
    // An IPv4 literal goes straight into the request. Anything else is resolved and the first IPv4
    // answer is used, since SOCKS4 carries only an IPv4 address.
    if (address.setAddress(ToQString(RemoteHost)) &&
        address.protocol() == QAbstractSocket::IPv4Protocol) {
        SendSocks4Request(address.toIPv4Address());
        return;
    }
    unsigned attempt = m_attempt;
    // The socket is the context, so the callback is not run if the client goes first. The captured
    // attempt and the m_socks4 test drop answers for an attempt that was ended or replaced.
    QHostInfo::lookupHost(ToQString(RemoteHost), m_socket.get(),
                          [this, attempt](const QHostInfo &info) {
                              if (attempt != m_attempt || !m_socks4)
                                  return;
                              for (const QHostAddress &a : info.addresses()) {
                                  if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                                      SendSocks4Request(a.toIPv4Address());
                                      return;
                                  }
                              }
                              // When no IPv4 address exists, the attempt fails, so the connect
                              // wait ends at once rather than at its bound.
                              FailConnect(SocketErrorCode(QAbstractSocket::HostNotFoundError),
                                          "Host not found: " + RemoteHost);
                          });
}

void TIPClientBase::SendSocks4Request(uint32_t ipv4)
{
    std::vector<uint8_t> request =
        TSocks4Handshake::BuildRequest(ipv4, uint16_t(RemotePort), FirewallUser);
    m_socket->write(reinterpret_cast<const char *>(request.data()), qint64(request.size()));
    // The proxy's reply arrives through ReadSocket, which passes it to m_socks4.
    m_socket->flush();
}

void TIPClientBase::SetProxy(const TProxySettings &proxy)
{
    FirewallType = proxy.Type;
    FirewallHost = proxy.Host;
    FirewallPort = proxy.Port;
    FirewallUser = proxy.User;
    FirewallPassword = proxy.Password;
}

TProxySettings TIPClientBase::Proxy() const
{
    TProxySettings p;
    p.Type = FirewallType;
    p.Host = FirewallHost;
    p.Port = FirewallPort;
    p.User = FirewallUser;
    p.Password = FirewallPassword;
    return p;
}

void TIPClientBase::NoteConnectFailure(long long waitedMs)
{
    // A proxy that takes the connection and then says nothing leaves no socket error: the
    // bounded wait ran out.
    const std::string why = m_socketErrorText.empty()
                                ? "no answer within " + std::to_string(waitedMs) + " ms"
                                : m_socketErrorText;
    const std::string target = RemoteHost + ":" + std::to_string(RemotePort);
    // With no proxy, RemoteHost h, port 7000 and no socket error after a 5000 ms wait, this gives
    // "h:7000: no answer within 5000 ms".
    if (FirewallType != FirewallNone)
        m_connectError = "proxy " + Proxy().Url() + " (to " + target + "): " + why;
    else
        m_connectError = target + ": " + why;
}

void TIPClientBase::FailConnect(int code, const std::string &text)
{
    // m_error ends the connect wait, and abort closes the link to the proxy.
    m_error = true;
    m_socketErrorText = text;
    WriteLog("!!Error: " + std::to_string(code) + text);
    m_socks4.reset();
    m_socket->abort();
}

void TIPClientBase::SocketDisconnected()
{
    bool wasUp = m_linkUp;
    // m_linkUp is cleared only after this last read, because ReadSocket ignores bytes once the
    // link is down. A link that never came up raises no OnDisconnected.
    if (wasUp && !m_closing)
        ReadSocket(); // frames that arrived just before the peer closed
    m_linkUp = false;
    m_socks4.reset();
    if (wasUp) {
        Guarded("TIPClientBase.OnDisconnected",
                [&] { emit OnDisconnected(RemoteHost, RemotePort); });
    }
}

void TIPClientBase::SocketError(int qtError)
{
    // The flag is set even on a link that was up, and only the next connect attempt clears it.
    // NoteConnectFailure reports the text kept here.
    m_error = true;
    int code = SocketErrorCode(qtError);
    m_socketErrorText = m_socket->errorString().toStdString();
    // "Socket not connected" is the only code kept out of the log; a peer that closed the
    // link is logged like any other error.
    if (code == 10057)
        return;
    WriteLog("!!Error: " + std::to_string(code) + Utf8ToGbk(m_socket->errorString().toStdString()));
}

void TIPClientBase::ReadSocket()
{
    QByteArray bytes = m_socket->readAll();
    if (bytes.isEmpty())
        return;
    auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    size_t size = size_t(bytes.size());
    // Compress is applied again on each read, so a change to the public field takes effect from
    // the next bytes.
    m_codec.SetCompress(Compress);
    if (m_socks4) {
        std::vector<uint8_t> rest;
        switch (m_socks4->Feed(data, size, rest)) {
        case TSocks4Handshake::State::Waiting:
            return;
        case TSocks4Handshake::State::Rejected:
            FailConnect(SocketErrorCode(QAbstractSocket::ProxyConnectionRefusedError),
                        "SOCKS4 request rejected, reply code " +
                            std::to_string(m_socks4->ReplyCode()));
            return;
        case TSocks4Handshake::State::Granted:
            break;
        }
        // Bytes after the proxy's reply already belong to the server's stream, so they go into the
        // codec before LinkUp.
        m_socks4.reset();
        unsigned attempt = m_attempt;
        m_codec.Append(rest.data(), rest.size());
        const TLifeGuard alive = Life();
        LinkUp();
        // LinkUp raises OnConnected, whose listeners may destroy the client, disconnect it or
        // start a new attempt; frames are dispatched only if none of that happened.
        if (alive && attempt == m_attempt && m_linkUp)
            DispatchFrames();
        return;
    }
    // Bytes that arrive while no link is up, such as after a SOCKS4 rejection, are dropped.
    if (!m_linkUp)
        return;
    m_codec.Append(data, size);
    DispatchFrames();
}

void TIPClientBase::DispatchFrames()
{
    std::vector<uint8_t> frame;
    const TLifeGuard alive = Life();
    // Frames are taken one at a time, so a handler may re-enter ReadSocket through a nested wait.
    // The guard stops the loop once a handler has destroyed the client, and a throwing handler
    // loses only its own frame.
    while (alive && m_codec.Next(frame)) {
        Guarded("TIPClientBase.DoClientRevData",
                [&] { DoClientRevData(frame.data(), int(frame.size())); });
    }
}

void TIPClientBase::DoClientRevData(const uint8_t *data, int len)
{
    emit OnRevData(RemoteHost, RemotePort, data, len);
}

bool TIPClientBase::WriteRaw(const std::vector<uint8_t> &bytes)
{
    if (!IsConnected())
        return false;
    qint64 n = m_socket->write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
    // A short write counts as a failure; flush does not wait for the peer.
    if (n != qint64(bytes.size()))
        return false;
    m_socket->flush();
    return true;
}

bool TIPClientBase::SendBuf(const void *data, int len)
{
    bool sent = false;
    try {
        // A negative len sends nothing. An exception from compression becomes a false return, and
        // every failure writes the same log line.
        if (len >= 0)
            sent = WriteRaw(
                TFrameCodec::BuildFrame(static_cast<const uint8_t *>(data), size_t(len), Compress));
    } catch (...) {
        sent = false;
    }
    if (!sent)
        WriteLog("Send Data failed");
    return sent;
}

void TIPClientBase::KeepAliveTick()
{
    // The timer is stopped so SetActive(true), whose wait pumps events, cannot fire another tick
    // inside this one. It is restarted below unless SetActive already did so or the client is gone
    // or inactive.
    m_keepAlive->stop();
    const TLifeGuard alive = Life();
    Guarded("TIPClientBase.KeepAlive", [&] {
        if (!AutoReconnect || !m_active)
            return;
        if (!IsConnected()) {
            SetActive(true);
        } else {
            // The keep-alive is a lone carriage return as a frame of its own.
            std::vector<uint8_t> ping(KeepAliveText, KeepAliveText + sizeof KeepAliveText - 1);
            WriteRaw(ping);
        }
    });
    if (alive && AutoReconnect && m_active && !m_keepAlive->isActive())
        m_keepAlive->start();
}

} // namespace orv
