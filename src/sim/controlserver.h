#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

#include <functional>
#include <map>
#include <string>

class QTcpSocket;

namespace orv::sim {

// The loopback control port for tests and demos: one text command per line, one answer line
// per command ("ok", "error <text>" or a JSON line).
class ControlServer : public QObject
{
public:
    using Handler = std::function<std::string(const std::string &line)>;

    explicit ControlServer(Handler handler, QObject *parent = nullptr);
    ~ControlServer() override;

    // Always on the loopback address: the port changes prices and balances.
    bool Listen(quint16 port);
    quint16 Port() const { return m_server.serverPort(); }
    QString ErrorString() const { return m_server.errorString(); }

    static constexpr int kMaxLine = 64 * 1024;

private:
    void OnReadyRead(QTcpSocket *socket);

    Handler m_handler;
    QTcpServer m_server;
    std::map<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace orv::sim
