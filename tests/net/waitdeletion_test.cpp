// A handler running inside a wait that pumps the event loop may destroy the object that waits
// (a chart tab closed while its chart connects). The wait must end and touch nothing freed:
// under AddressSanitizer every case below is a use after free without the guards.

#include "net/ipclientbase.h"
#include "net/ipclienttrading.h"

#include "frameserver.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>

namespace orv {
namespace {

using test::FrameServer;

// Points a client at `server` as its SOCKS4 proxy: the server accepts and never answers the
// handshake, so the connect wait runs to its bound unless something ends it.
void ThroughSilentProxy(TIPClientBase &c, const FrameServer &server)
{
    c.RemoteHost = "10.1.2.3";
    c.RemotePort = 9;
    c.FirewallType = FirewallSocks4;
    c.FirewallHost = "127.0.0.1";
    c.FirewallPort = server.Port();
}

struct WaitCase
{
    const char *name;
    // Prepares the client (whose server is `server`), then makes the call that waits; returns
    // the call's result.
    std::function<bool(std::unique_ptr<TIPClientTrading> &client, FrameServer &server)> run;
};

class DeletedInsideWait : public testing::TestWithParam<WaitCase>
{
};

TEST_P(DeletedInsideWait, EndsTheWaitAndReportsFailure)
{
    FrameServer server{true}; // records requests, answers none
    auto client = std::make_unique<TIPClientTrading>();
    client->Compress = true;
    client->Timeout = 20000;
    QTimer::singleShot(50, [&] { client.reset(); });
    QElapsedTimer clock;
    clock.start();
    const bool result = GetParam().run(client, server);
    EXPECT_FALSE(result);
    EXPECT_FALSE(client) << "the client was to be destroyed inside the wait";
    EXPECT_LT(clock.elapsed(), 4000) << "the wait did not end with its client";
}

INSTANTIATE_TEST_SUITE_P(
    Waits, DeletedInsideWait,
    testing::Values(WaitCase{"ConnectWait",
                             [](std::unique_ptr<TIPClientTrading> &c, FrameServer &s) {
                                 ThroughSilentProxy(*c, s);
                                 TIPClientBase &base = *c;
                                 base.SetActive(true);
                                 return false;
                             }},
                    WaitCase{"ReplyWait",
                             [](std::unique_ptr<TIPClientTrading> &c, FrameServer &s) {
                                 c->RemoteHost = "127.0.0.1";
                                 c->RemotePort = s.Port();
                                 int32_t len = 0;
                                 const uint8_t *data = nullptr;
                                 int16_t code = 0;
                                 const char payload[] = "CUST001";
                                 return c->SendData(5203, payload, len, data, code, 7);
                             }},
                    WaitCase{"ConnectOnDemandInsideARequest",
                             [](std::unique_ptr<TIPClientTrading> &c, FrameServer &s) {
                                 ThroughSilentProxy(*c, s);
                                 int32_t len = 0;
                                 const uint8_t *data = nullptr;
                                 int16_t code = 0;
                                 return c->SendData(301, nullptr, len, data, code, 0);
                             }},
                    WaitCase{"ServerTest",
                             [](std::unique_ptr<TIPClientTrading> &c, FrameServer &s) {
                                 unsigned ms = 0;
                                 return c->TestServer("127.0.0.1", s.Port(), ms);
                             }},
                    WaitCase{"PostConnectingOnDemand",
                             [](std::unique_ptr<TIPClientTrading> &c, FrameServer &s) {
                                 ThroughSilentProxy(*c, s);
                                 return c->Post(5301, nullptr, 0);
                             }}),
    [](const testing::TestParamInfo<WaitCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace orv
