#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <functional>
#include <map>
#include <string>

class QTcpSocket;

namespace orv::sim {

// A small HTTP/1.1 server for the news feeds: GET or HEAD of a known path answers 200 with
// the document, any other path 404, any other method 405; a request head that is malformed
// or longer than kMaxHead is answered 400 or 431. Every answer closes the connection; a
// connection that has not sent its request head within kIdleMs is dropped.
class NewsServer : public QObject
{
public:
    // The document for a path (without query), or false for an unknown path.
    using Provider = std::function<bool(const std::string &path, std::string &body)>;

    explicit NewsServer(Provider provider, QObject *parent = nullptr);
    ~NewsServer() override;

    bool Listen(const QHostAddress &address, quint16 port);
    quint16 Port() const { return m_server.serverPort(); }
    QString ErrorString() const { return m_server.errorString(); }

    static constexpr int kMaxHead = 16 * 1024;
    static constexpr int kIdleMs = 10000;

private:
    struct Conn
    {
        QByteArray head;
        QTimer *idle = nullptr;
    };
    void OnReadyRead(QTcpSocket *socket);
    void Answer(QTcpSocket *socket, int status, const QByteArray &reason,
                const std::string &body = {}, bool headOnly = false);
    void Drop(QTcpSocket *socket);

    Provider m_provider;
    QTcpServer m_server;
    std::map<QTcpSocket *, Conn> m_conns;
};

} // namespace orv::sim
