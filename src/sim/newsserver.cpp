/*
 * Serves one HTTP request per connection. Incoming bytes are collected into the connection's head
 * buffer until a blank line arrives. The request line is then checked, and either the provider's
 * document or an error is written before the socket is closed. Each connection has an entry in
 * m_conns with a single-shot idle timer. The entry is removed on disconnect, on idle timeout, or
 * in the destructor.
 */
#include "sim/newsserver.h"

#include <QTcpSocket>

namespace orv::sim {

NewsServer::NewsServer(Provider provider, QObject *parent)
    : QObject(parent), m_provider(std::move(provider))
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_server.nextPendingConnection()) {
            Conn &c = m_conns[s];
            // The timer is a child of the socket, so it is deleted along with the socket.
            c.idle = new QTimer(s);
            c.idle->setSingleShot(true);
            connect(c.idle, &QTimer::timeout, this, [this, s] { Drop(s); });
            c.idle->start(kIdleMs);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { OnReadyRead(s); });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                m_conns.erase(s);
                s->deleteLater();
            });
        }
    });
}

NewsServer::~NewsServer()
{
    for (auto &[s, c] : m_conns) {
        // Signals are cut first so the disconnected handler cannot erase from m_conns while this
        // loop walks it.
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

bool NewsServer::Listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port);
}

void NewsServer::Drop(QTcpSocket *socket)
{
    // Acts only while the socket is still tracked, so a late timeout after a disconnect does
    // nothing.
    if (m_conns.erase(socket)) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void NewsServer::Answer(QTcpSocket *socket, int status, const QByteArray &reason,
                        const std::string &body, bool headOnly)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\n";
    out += status == 200 ? "Content-Type: application/rss+xml; charset=utf-8\r\n"
                         : "Content-Type: text/plain; charset=utf-8\r\n";
    const QByteArray payload = status == 200 ? QByteArray::fromStdString(body) : reason + "\n";
    out += "Content-Length: " + QByteArray::number(payload.size()) + "\r\n";
    out += "Cache-Control: no-cache\r\nConnection: close\r\n\r\n";
    if (!headOnly)
        out += payload;
    auto it = m_conns.find(socket);
    if (it != m_conns.end()) {
        // Stopping the idle timer keeps a later timeout from aborting the socket while the answer
        // is still being written.
        it->second.idle->stop();
        it->second.head.clear();
    }
    socket->write(out);
    socket->disconnectFromHost(); // after the bytes are written
}

void NewsServer::OnReadyRead(QTcpSocket *socket)
{
    auto it = m_conns.find(socket);
    // Once an answer has been written the socket is no longer in the connected state, so any
    // further data on it is ignored.
    if (it == m_conns.end() || socket->state() != QAbstractSocket::ConnectedState)
        return;
    QByteArray &head = it->second.head;
    // Reads at most kMaxHead + 1 bytes in total. For example, a head of 16384 bytes without a
    // blank line keeps waiting; one more byte makes it 16385 and gets a 431.
    head += socket->read(kMaxHead + 1 - head.size());
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (head.size() > kMaxHead)
            Answer(socket, 431, "Request Header Fields Too Large");
        return;
    }
    socket->readAll(); // a body is not expected; what follows the head is ignored
    // The request line is the text before the first CRLF; it must split on spaces into exactly
    // three parts, such as "GET /EN/news/ HTTP/1.1".
    const QList<QByteArray> parts = head.left(head.indexOf("\r\n")).split(' ');
    if (parts.size() != 3 || !parts[2].startsWith("HTTP/1.") || !parts[1].startsWith('/'))
        return Answer(socket, 400, "Bad Request");
    const QByteArray &method = parts[0];
    if (method != "GET" && method != "HEAD")
        return Answer(socket, 405, "Method Not Allowed");
    QByteArray path = parts[1];
    if (const qsizetype q = path.indexOf('?'); q >= 0)
        path.truncate(q);
    std::string body;
    if (!m_provider(path.toStdString(), body))
        return Answer(socket, 404, "Not Found");
    // For HEAD the Content-Length is still that of the full document; only the payload is left
    // out.
    Answer(socket, 200, "OK", body, method == "HEAD");
}

} // namespace orv::sim
