// The client through real proxy servers from the distribution, each started on a free loopback
// port: tinyproxy (HTTP CONNECT with basic authentication), dante (SOCKS4) and microsocks
// (SOCKS5 with user name and password).
#include "net/frameheader.h"
#include "net/ipclienttrading.h"

#include "frameserver.h"
#include "logcapture.h"
#include "support/proxydaemon.h"

#include <gtest/gtest.h>

#include <QTcpSocket>

namespace orv {
namespace {

using Bytes = std::vector<uint8_t>;

using test::ProxyDaemon;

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
    QString err = proxy.StartTinyproxy("alice", "s3cret");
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
    QString err = proxy.StartDante();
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
    QString err = proxy.StartMicrosocks("bob", "pa55word");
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
