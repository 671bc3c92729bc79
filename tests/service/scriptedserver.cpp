/*
 * Implements TScriptedServer, a loopback TCP server that runs on the test's thread. Accept wraps
 * each incoming socket in a Client with its own frame codec and routes readyRead to Read. Read
 * splits the bytes into frames and decodes them into Requests, records each one, and answers from
 * m_scripts. An answer is written at once through Write or, when it has a delay, by a single-shot
 * timer. Push and SendFrame write to every connected client without a request. Nothing happens
 * unless the event loop is pumped, for example by WaitFor.
 */
#include "service/scriptedserver.h"

#include "net/eventwait.h"
#include "net/framecodec.h"
#include "net/frameheader.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTimer>

#include <cstring>

namespace orv::test {

// argc and argv are static because QCoreApplication keeps references to them for its whole life.
// The application is created once and never deleted.
void EnsureQtApp()
{
    static int argc = 1;
    static char arg0[] = "orv_tests";
    static char *argv[] = {arg0, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

struct TScriptedServer::Client
{
    std::unique_ptr<QTcpSocket> socket;
    TFrameCodec codec{true};
};

TScriptedServer::TScriptedServer(const std::string &host, int port)
{
    EnsureQtApp();
    // The result of listen is not checked here. Listening() and Port() report it.
    m_server.listen(QHostAddress(QString::fromStdString(host)), quint16(port));
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] { Accept(); });
}

TScriptedServer::~TScriptedServer()
{
    // The readyRead lambdas capture `this`, so they are disconnected before the clients are
    // destroyed.
    for (auto &c : m_clients)
        QObject::disconnect(c->socket.get(), nullptr, nullptr, nullptr);
    m_clients.clear();
}

void TScriptedServer::On(int16_t code, Script script)
{
    m_scripts[code] = std::move(script);
}

void TScriptedServer::On(int16_t code, int16_t replyCode, std::vector<uint8_t> payload)
{
    m_scripts[code] = [replyCode, payload](const Request &) {
        return Answer{replyCode, payload, true};
    };
}

void TScriptedServer::Accept()
{
    // Several connections may be waiting when one newConnection signal arrives, so this drains
    // them all.
    while (QTcpSocket *s = m_server.nextPendingConnection()) {
        ++Accepted;
        auto c = std::make_unique<Client>();
        c->socket.reset(s);
        // nextPendingConnection makes the socket a child of the QTcpServer. Clearing the parent
        // leaves the unique_ptr as its only owner, so it is not deleted twice.
        s->setParent(nullptr);
        // The raw pointer stays valid because each Client lives on the heap and m_clients only
        // moves the unique_ptrs.
        Client *raw = c.get();
        QObject::connect(s, &QTcpSocket::readyRead, [this, raw] { Read(*raw); });
        m_clients.push_back(std::move(c));
    }
}

void TScriptedServer::Read(Client &c)
{
    // The codec keeps a partial frame between calls, so one frame may arrive over several reads.
    const QByteArray bytes = c.socket->readAll();
    std::vector<Request> got;
    c.codec.Feed(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()),
                 [&](const uint8_t *data, size_t size) {
                     TTradingFrame f;
                     // A frame that fails to decode is dropped without a request being recorded.
                     if (!DecodeTradingFrame(data, size, f))
                         return;
                     Request r;
                     r.id = f.RequestId;
                     r.code = f.Code;
                     r.payload.assign(f.Payload, f.Payload + f.PayloadSize);
                     got.push_back(std::move(r));
                 });
    // Requests are collected during Feed and answered afterwards, so scripts run outside the
    // codec's callback.
    for (const Request &r : got) {
        Requests.push_back(r);
        Answer a;
        // A script for the code wins. Without one, the line test (-1) is echoed when
        // AnswerLineTest is set, and any other code gets no answer.
        auto it = m_scripts.find(r.code);
        if (it != m_scripts.end())
            a = it->second(r);
        else if (r.code == -1 && AnswerLineTest)
            a = Answer{-1, {}, true};
        else
            a.send = false;
        // A request with id 0 is recorded but never answered, even if a script asks to send.
        if (!a.send || r.id == 0)
            continue;
        std::vector<uint8_t> frame =
            EncodeTradingFrame(r.id, a.code, a.payload.data(), a.payload.size());
        std::vector<uint8_t> wire = TFrameCodec::BuildFrame(frame.data(), frame.size(), true);
        if (a.delayMs <= 0) {
            Write(c, wire);
            continue;
        }
        // A delayed answer looks up the client again when the timer fires, so nothing is written
        // after DropClients has removed it. Parenting the timer to the socket cancels the timer if
        // the socket is destroyed first.
        QTcpSocket *target = c.socket.get();
        QTimer::singleShot(a.delayMs, target, [this, target, wire] {
            for (auto &other : m_clients)
                if (other->socket.get() == target)
                    Write(*other, wire);
        });
    }
}

void TScriptedServer::Write(Client &c, const std::vector<uint8_t> &wire)
{
    // Bytes for a socket that is no longer connected are discarded.
    if (c.socket->state() == QAbstractSocket::ConnectedState)
        c.socket->write(reinterpret_cast<const char *>(wire.data()), qint64(wire.size()));
}

void TScriptedServer::SendFrame(uint32_t id, int16_t code, const std::vector<uint8_t> &payload)
{
    std::vector<uint8_t> frame = EncodeTradingFrame(id, code, payload.data(), payload.size());
    std::vector<uint8_t> wire = TFrameCodec::BuildFrame(frame.data(), frame.size(), true);
    for (auto &c : m_clients)
        if (c->socket->state() == QAbstractSocket::ConnectedState)
            c->socket->write(reinterpret_cast<const char *>(wire.data()), qint64(wire.size()));
}

void TScriptedServer::Push(int16_t code, const std::vector<uint8_t> &payload)
{
    // Request id 0 marks the frame as a push rather than a reply.
    SendFrame(0, code, payload);
}

void TScriptedServer::DropClients()
{
    for (auto &c : m_clients) {
        // Signals are disconnected before abort, so no slot runs on a socket that is being torn
        // down.
        QObject::disconnect(c->socket.get(), nullptr, nullptr, nullptr);
        c->socket->abort();
    }
    m_clients.clear();
}

void TScriptedServer::Close()
{
    // Clients that are already connected stay connected.
    m_server.close();
}

std::vector<TScriptedServer::Request> TScriptedServer::RequestsWith(int16_t code) const
{
    std::vector<Request> out;
    for (const Request &r : Requests)
        if (r.code == code)
            out.push_back(r);
    return out;
}

int UnusedPort()
{
    EnsureQtApp();
    QTcpServer s;
    // Port 0 lets the system choose a free port. That port was free only at the moment it was
    // checked.
    s.listen(QHostAddress::LocalHost, 0);
    int port = s.serverPort();
    s.close();
    return port;
}

bool WaitFor(const std::function<bool()> &done, int ms)
{
    return WaitPumpingEvents(done, ms);
}

std::vector<uint8_t> Int32Payload(int32_t v)
{
    std::vector<uint8_t> out(4);
    // The integer's bytes are copied in host byte order.
    std::memcpy(out.data(), &v, 4);
    return out;
}

} // namespace orv::test
