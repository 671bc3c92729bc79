#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <memory>
#include <vector>

namespace orv::testing {

// A loopback HTTP server for the news tests: every request gets the same answer (status and
// body), or, when Silent, none at all (the connection stays open, as a hung server keeps it).
// It answers from the event loop of the thread that made it; a server whose thread does not
// run its loop still accepts connections (the kernel's backlog) and never answers.
class HttpStub
{
public:
    HttpStub()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                ++Connections;
                m_sockets.emplace_back(s);
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { OnRead(s); });
            }
        });
    }

    quint16 Port() const { return m_server.serverPort(); }
    QString Url(const QString &path = QStringLiteral("/feed.xml")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path);
    }

    int Status = 200;
    QByteArray Body;
    bool Silent = false;
    int Connections = 0;
    QByteArray LastRequestLine;

private:
    void OnRead(QTcpSocket *s)
    {
        QByteArray &head = m_heads[s];
        head += s->readAll();
        if (!head.contains("\r\n\r\n"))
            return;
        LastRequestLine = head.left(head.indexOf("\r\n"));
        head.clear();
        if (Silent)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(Status) + " X\r\n";
        out += "Content-Type: application/rss+xml\r\nContent-Length: " +
               QByteArray::number(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body;
        s->write(out);
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    std::vector<std::unique_ptr<QTcpSocket>> m_sockets;
    std::map<QTcpSocket *, QByteArray> m_heads;
};

} // namespace orv::testing
