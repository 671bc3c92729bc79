// The client through real proxy servers from the distribution, each started on a free loopback
// port: tinyproxy (HTTP CONNECT with basic authentication), dante (SOCKS4) and microsocks
// (SOCKS5 with user name and password).
#include "net/frameheader.h"
#include "net/ipclienttrading.h"

#include "frameserver.h"
#include "logcapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <unistd.h>

namespace orv {
namespace {

using Bytes = std::vector<uint8_t>;

// One proxy daemon in the foreground, stopped (by its own process id) when the object goes.
class ProxyDaemon
{
public:
    ~ProxyDaemon()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate(); // lets dante stop its helper processes
            if (!m_process.waitForFinished(3000)) {
                m_process.kill();
                m_process.waitForFinished(3000);
            }
        }
    }

    // Starts `program` with `args` (a config file, if any, is written first) and waits until
    // its port takes connections. An empty result means it runs; otherwise the reason.
    QString Start(const QString &program, const QStringList &args, quint16 port,
                  const QString &configName = {}, const QString &config = {})
    {
        m_port = port;
        QString exe = QStandardPaths::findExecutable(program);
        if (exe.isEmpty())
            exe = QStandardPaths::findExecutable(program, {"/usr/sbin", "/usr/bin", "/sbin"});
        if (exe.isEmpty())
            return program + " is not installed (scripts/setup installs it)";
        if (!m_dir.isValid())
            return "no temporary directory";
        QStringList finalArgs;
        for (const QString &a : args)
            finalArgs << QString(a).replace("%DIR%", m_dir.path());
        if (!configName.isEmpty()) {
            QFile f(m_dir.filePath(configName));
            if (!f.open(QIODevice::WriteOnly))
                return "cannot write " + f.fileName();
            f.write(QString(config).replace("%DIR%", m_dir.path()).toUtf8());
        }
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(exe, finalArgs);
        if (!m_process.waitForStarted(5000))
            return program + " did not start: " + m_process.errorString();
        bool up = test::WaitFor(
            [&] {
                if (m_process.state() == QProcess::NotRunning)
                    return true;
                QTcpSocket probe;
                probe.connectToHost("127.0.0.1", m_port);
                return probe.waitForConnected(100);
            },
            5000);
        if (m_process.state() == QProcess::NotRunning || !up) {
            QString why = QString::fromLocal8Bit(m_process.readAll());
            for (const QString &log : QDir(m_dir.path()).entryList({"*.log"}, QDir::Files)) {
                QFile f(m_dir.filePath(log));
                if (f.open(QIODevice::ReadOnly))
                    why += QString::fromLocal8Bit(f.readAll());
            }
            return program + " does not listen: " + why;
        }
        return {};
    }

    quint16 Port() const { return m_port; }
    QString Dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// A trading server behind the proxies that echoes every request.
class ProxyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        server.OnFrame = [this](QTcpSocket *peer, const Bytes &frame) {
            TTradingFrame h;
            if (!DecodeTradingFrame(frame.data(), frame.size(), h))
                return;
            server.SendFrame(EncodeTradingFrame(h.RequestId, h.Code, h.Payload, h.PayloadSize),
                             peer);
        };
        client.Compress = true;
        client.RemoteHost = "127.0.0.1";
        client.RemotePort = server.Port();
        client.FirewallHost = "127.0.0.1";
        onConnected = QObject::connect(&client, &TIPClientBase::OnConnected,
                                       [this](const std::string &host, int port) {
                                           // The server's address, not the proxy's.
                                           EXPECT_EQ(host, client.RemoteHost);
                                           EXPECT_EQ(port, server.Port());
                                           ++connected;
                                       });
    }

    void Through(uint8_t type, const ProxyDaemon &proxy, const std::string &user,
                 const std::string &password)
    {
        client.FirewallType = type;
        client.FirewallPort = proxy.Port();
        client.FirewallUser = user;
        client.FirewallPassword = password;
    }

    // Connects and makes one request; true when the reply came back through the proxy.
    bool RoundTrip()
    {
        client.SetActive(true);
        if (!client.IsConnected())
            return false;
        EXPECT_EQ(connected, 2);
        EXPECT_TRUE(client.Active());
        int32_t len = 0;
        const uint8_t *data = nullptr;
        int16_t code = 0;
        bool ok = client.SendData(301, "through", len, data, code, 7);
        EXPECT_TRUE(ok);
        EXPECT_EQ(code, 301);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(data), size_t(len)), "through");
        client.SetActive(false);
        return ok;
    }

    // A refused connect: nothing raised, nothing left active, the error logged.
    void ExpectCleanFailure(const test::LogCapture &log)
    {
        client.SetActive(true);
        EXPECT_FALSE(client.IsConnected());
        EXPECT_FALSE(client.Active());
        EXPECT_EQ(connected, 0);
        EXPECT_TRUE(log.HasPrefix("!!Error: ")) << testing::PrintToString(log.Lines());
    }

    test::FrameServer server{true};
    TIPClientTrading client;
    int connected = 0;
    QMetaObject::Connection onConnected;
};

TEST_F(ProxyTest, HttpConnectTunnelWithBasicAuthentication)
{
    ProxyDaemon proxy;
    quint16 port = test::FreePort();
    QString conf = QString("Port %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                           "Allow 127.0.0.1\nLogLevel Critical\nBasicAuth alice s3cret\n")
                       .arg(port);
    if (getuid() == 0)
        conf += "User nobody\nGroup nogroup\n";
    QString err = proxy.Start("tinyproxy", {"-d", "-c", "%DIR%/tinyproxy.conf"}, port,
                              "tinyproxy.conf", conf);
    if (!err.isEmpty())
        GTEST_SKIP() << err.toStdString();

    Through(FirewallTunnel, proxy, "alice", "s3cret");
    EXPECT_TRUE(RoundTrip());

    connected = 0;
    test::LogCapture log;
    Through(FirewallTunnel, proxy, "alice", "wrong");
    ExpectCleanFailure(log);
    // Qt reports the second refusal of the credentials as a proxy error.
    EXPECT_TRUE(log.HasPrefix("!!Error: 200")) << testing::PrintToString(log.Lines());
}

TEST_F(ProxyTest, Socks4WithUserIdAndHostLookup)
{
    ProxyDaemon proxy;
    quint16 port = test::FreePort();
    // Settings first, rules last: dante insists on that order.
    QString conf = QString("logoutput: %DIR%/danted.log\n"
                           "internal: 127.0.0.1 port = %1\nexternal: 127.0.0.1\n"
                           "clientmethod: none\nsocksmethod: none\n")
                       .arg(port);
    if (getuid() == 0)
        conf += "user.privileged: root\nuser.unprivileged: nobody\n";
    conf += "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
            "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 protocol: tcp }\n";
    QString err = proxy.Start("danted", {"-f", "%DIR%/danted.conf", "-N", "1"}, port,
                              "danted.conf", conf);
    if (!err.isEmpty())
        GTEST_SKIP() << err.toStdString();

    Through(FirewallSocks4, proxy, "trader01", "");
    EXPECT_TRUE(RoundTrip());

    // A host name is resolved by the client: plain SOCKS4 carries only an address.
    connected = 0;
    client.RemoteHost = "localhost";
    EXPECT_TRUE(RoundTrip());

    // The proxy cannot reach the target: its refusal ends the connect with a log line.
    connected = 0;
    client.RemoteHost = "127.0.0.1";
    client.RemotePort = test::FreePort();
    test::LogCapture log;
    QObject::disconnect(onConnected);
    ExpectCleanFailure(log);
    EXPECT_TRUE(log.Has("!!Error: 20014SOCKS4 request rejected, reply code 91"))
        << testing::PrintToString(log.Lines());
}

TEST_F(ProxyTest, Socks5WithUserAndPassword)
{
    ProxyDaemon proxy;
    quint16 port = test::FreePort();
    QString err = proxy.Start("microsocks",
                              {"-i", "127.0.0.1", "-p", QString::number(port), "-u", "bob",
                               "-P", "pa55word"},
                              port);
    if (!err.isEmpty())
        GTEST_SKIP() << err.toStdString();

    Through(FirewallSocks5, proxy, "bob", "pa55word");
    EXPECT_TRUE(RoundTrip());

    connected = 0;
    test::LogCapture log;
    Through(FirewallSocks5, proxy, "bob", "wrong");
    ExpectCleanFailure(log);
    EXPECT_EQ(server.Accepted(), 1); // only the first, good, connection reached the server
}

} // namespace
} // namespace orv
