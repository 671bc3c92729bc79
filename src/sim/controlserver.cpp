/*
 * Accepts connections on the control port, gathers each socket's bytes into a per-socket buffer,
 * cuts them into lines and hands each non-blank line to the handler, writing the answer back with
 * a trailing newline. The buffer map has one entry per open socket: the accept lambda creates it
 * and the disconnect lambda erases it and schedules the socket's deletion. OnReadyRead looks the
 * entry up again after every command, because a command can make it disappear.
 */
#include "sim/controlserver.h"

#include <QTcpSocket>

namespace orv::sim {

ControlServer::ControlServer(Handler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_server.nextPendingConnection()) {
            // Creates the empty buffer up front; OnReadyRead ignores sockets that have no entry.
            m_buffers[s];
            connect(s, &QTcpSocket::readyRead, this, [this, s] { OnReadyRead(s); });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                m_buffers.erase(s);
                s->deleteLater();
            });
        }
    });
}

ControlServer::~ControlServer()
{
    for (auto &[s, buf] : m_buffers) {
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

bool ControlServer::Listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void ControlServer::OnReadyRead(QTcpSocket *socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    it->second += socket->readAll();
    for (;;) {
        // The map entry may go away while a command runs (a "quit" or a dropped peer).
        it = m_buffers.find(socket);
        if (it == m_buffers.end())
            return;
        QByteArray &buf = it->second;
        const qsizetype nl = buf.indexOf('\n');
        if (nl < 0) {
            // A partial line longer than kMaxLine closes the connection instead of letting the
            // buffer grow; clearing it drops the oversized bytes.
            if (buf.size() > kMaxLine) {
                socket->write("error line too long\n");
                socket->disconnectFromHost();
                buf.clear();
            }
            return;
        }
        QByteArray line = buf.left(nl);
        buf.remove(0, nl + 1);
        // Strips the carriage return so CRLF-terminated commands reach the handler unchanged.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const std::string answer = m_handler(line.toStdString());
        socket->write(QByteArray::fromStdString(answer + "\n"));
        socket->flush();
    }
}

} // namespace orv::sim
