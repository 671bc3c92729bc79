/*
 * Tests TIPClientTrading request/reply traffic against a loopback FrameServer. The fixture's
 * OnFrame decodes every trading frame and records it with its peer. By code, it then echoes the
 * request, answers with code 101 and no payload, or holds it for the test to answer later. Send
 * wraps SendData, which blocks until the reply with the same request id arrives or Timeout
 * expires, and pumps events while it waits. Frames carrying an id that no request waits for come
 * out as OnTradingData pushes. The tests cover on-demand connect, unique ids, posts, pushes,
 * timeouts and late replies, nested requests that exhaust the slot pool, round-robin slots, and
 * TestServer.
 */
#include "net/frameheader.h"
#include "net/ipclienttrading.h"

#include "frameserver.h"
#include "logcapture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <set>

namespace orv {
namespace {

using test::FrameServer;
using test::WaitFor;
using Bytes = std::vector<uint8_t>;

Bytes B(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

constexpr int16_t EchoCode = 301;   // answered at once with the same code and payload
constexpr int16_t HoldCode = 5203;  // kept unanswered until the test releases it
constexpr int16_t EmptyCode = 2041; // answered with code 101 and no payload

// The peer is kept so an answer goes back on the connection the request came from.
struct Request
{
    QTcpSocket *peer;
    TTradingFrame header;
    Bytes payload;
};

// A trading server on loopback: answers, holds or ignores requests by code.
class TradingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT inside this lambda only returns from the lambda, so an undecodable frame fails
        // the test but is not recorded. Code -1 is echoed as well, for TestServer's probe.
        server.OnFrame = [this](QTcpSocket *peer, const Bytes &frame) {
            TTradingFrame h;
            ASSERT_TRUE(DecodeTradingFrame(frame.data(), frame.size(), h));
            requests.push_back({peer, h, Bytes(h.Payload, h.Payload + h.PayloadSize)});
            if (h.Code == EchoCode || h.Code == -1)
                Answer(requests.back(), h.Code, requests.back().payload);
            else if (h.Code == EmptyCode)
                Answer(requests.back(), 101, {});
            else if (h.Code == HoldCode)
                held.push_back(requests.back());
        };
        client.Compress = true;
        client.RemoteHost = "127.0.0.1";
        client.RemotePort = server.Port();
        QObject::connect(&client, &TIPClientTrading::OnTradingData,
                         [this](int16_t code, int len, const uint8_t *data) {
                             pushes.push_back({code, Bytes(data, data + len)});
                         });
    }

    // The reply carries the request's id, which is how the client matches it to a waiting request.
    void Answer(const Request &r, int16_t code, const Bytes &payload)
    {
        server.SendFrame(EncodeTradingFrame(r.header.RequestId, code, payload.data(),
                                            payload.size()),
                         r.peer);
    }

    struct Reply
    {
        bool ok = false;
        int16_t code = 0;
        Bytes payload;
    };
    // len starts at -1, so a failure that leaves the output untouched is caught by the
    // EXPECT_EQ(len, 0) below. The reply bytes are copied at once.
    Reply Send(int16_t code, const Bytes &payload)
    {
        Reply r;
        int32_t len = -1;
        const uint8_t *data = nullptr;
        r.ok = client.SendData(code, payload.data(), len, data, r.code, int32_t(payload.size()));
        if (r.ok)
            r.payload.assign(data, data + len);
        else
            EXPECT_EQ(len, 0);
        return r;
    }

    FrameServer server{true};
    TIPClientTrading client;
    std::vector<Request> requests;
    std::vector<Request> held;
    std::vector<std::pair<int16_t, Bytes>> pushes;
};

TEST_F(TradingTest, RequestConnectsOnDemandAndGetsItsReply)
{
    EXPECT_FALSE(client.IsConnected());
    Reply r = Send(EchoCode, B("CUST001"));
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(r.code, EchoCode);
    EXPECT_EQ(r.payload, B("CUST001"));

    // A reply of exactly the 6-byte header has an empty payload.
    r = Send(EmptyCode, {});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.code, 101);
    EXPECT_TRUE(r.payload.empty());

    // Request ids are nonzero and never repeat, even when a slot is reused.
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(Send(EchoCode, {uint8_t(i)}).ok);
    std::set<uint32_t> ids;
    for (const Request &q : requests) {
        EXPECT_NE(q.header.RequestId, 0u);
        ids.insert(q.header.RequestId);
    }
    EXPECT_EQ(ids.size(), requests.size());
    // Every reply has arrived, so every slot must be free again.
    EXPECT_EQ(client.SlotsInUse(), 0);
    EXPECT_TRUE(pushes.empty());
}

TEST_F(TradingTest, PostSendsIdZeroAndPushesReachOnTradingData)
{
    std::vector<Bytes> whole;
    QObject::connect(
        &client, &TIPClientBase::OnRevData,
        [&](const std::string &, int, const uint8_t *d, int n) { whole.emplace_back(d, d + n); });
    // Post does not wait for a reply, and it sends request id 0.
    ASSERT_TRUE(client.Post(5301, "bill", 4));
    ASSERT_TRUE(WaitFor([&] { return requests.size() == 1; }));
    EXPECT_EQ(requests[0].header.RequestId, 0u);
    EXPECT_EQ(requests[0].header.Code, 5301);
    EXPECT_EQ(requests[0].payload, B("bill"));

    Bytes push = EncodeTradingFrame(0, 5105, "bills", 5);
    server.SendFrame(push);
    server.SendFrame(EncodeTradingFrame(0, 108, nullptr, 0));
    server.SendFrame(B("short")); // no id and code: ignored
    // The short frame is skipped, so only two pushes arrive.
    ASSERT_TRUE(WaitFor([&] { return pushes.size() == 2; }));
    EXPECT_EQ(pushes[0], std::make_pair(int16_t(5105), B("bills")));
    EXPECT_EQ(pushes[1], std::make_pair(int16_t(108), Bytes{}));
    // OnRevData sees every routed frame whole, header included.
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[0], push);
}

TEST_F(TradingTest, TimeoutLogsTwoLinesAndTheLateReplyBecomesAPush)
{
    client.Timeout = 300;
    // The first request also makes the connection, so the timed request below measures only the
    // wait.
    ASSERT_TRUE(Send(EchoCode, {}).ok); // connected
    test::LogCapture log;
    QElapsedTimer clock;
    clock.start();
    Reply r = Send(HoldCode, B("late"));
    EXPECT_FALSE(r.ok);
    // A timed-out request reports code 0.
    EXPECT_EQ(r.code, 0);
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"TIPClientTrading.SendData TimeOut Code=5203",
                                                     "TIPClientTrading.SendData no rev 5203"}));
    EXPECT_EQ(client.SlotsInUse(), 0);

    ASSERT_EQ(held.size(), 1u);
    // The slot for this id was freed at the timeout, so the late reply is routed as a push
    // carrying its own code.
    Answer(held[0], 5302, B("result"));
    ASSERT_TRUE(WaitFor([&] { return pushes.size() == 1; }));
    EXPECT_EQ(pushes[0], std::make_pair(int16_t(5302), B("result")));

    // A code with the sign bit set is logged as unsigned.
    log.Clear();
    // No fixture rule answers -2, so it times out. As unsigned 16 bits it is 65536 - 2 = 65534.
    Send(int16_t(-2), {});
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"TIPClientTrading.SendData TimeOut Code=65534",
                                                     "TIPClientTrading.SendData no rev 65534"}));
}

TEST_F(TradingTest, NestedRequestsTakeOtherSlotsAndExhaustThePool)
{
    // Each request, while it waits, lets a timer issue the next one: requests pile up inside
    // each other's waits, as handlers do in the program.
    client.Timeout = 20000;
    ASSERT_TRUE(Send(EchoCode, {}).ok);
    test::LogCapture log;
    // One entry more than the pool. The extra request must be refused.
    std::vector<Reply> replies(TIPClientTrading::PoolSize + 1);
    // Each depth schedules the next with a zero-delay timer before it blocks in Send, so the next
    // request starts inside this one's wait. Depths 0 to PoolSize-1 send held requests. Depth
    // PoolSize sends nothing and only schedules the final step, which runs inside the innermost
    // wait.
    std::function<void(int)> issue = [&](int depth) {
        if (depth + 1 < int(replies.size()))
            QTimer::singleShot(0, [&, depth] { issue(depth + 1); });
        else
            QTimer::singleShot(0, [&] {
                // All slots are taken now; the last one is refused at once.
                EXPECT_EQ(client.SlotsInUse(), TIPClientTrading::PoolSize);
                replies.back() = Send(HoldCode, {});
                // Answer the pending ones in reverse order of arrival.
                ASSERT_TRUE(WaitFor([&] { return held.size() == size_t(TIPClientTrading::PoolSize); }));
                // The answers are sent in reverse order, so the replies must be matched by id, not
                // by arrival. Each payload echoes its depth byte, which the checks below compare.
                for (auto it = held.rbegin(); it != held.rend(); ++it) {
                    Bytes tag(it->payload);
                    Answer(*it, HoldCode, tag);
                }
            });
        if (depth + 1 < int(replies.size()))
            replies[size_t(depth)] = Send(HoldCode, {uint8_t(depth)});
    };
    issue(0);

    EXPECT_FALSE(replies.back().ok);
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"!!! Error TIPClientTrading Message pool to small"});
    for (int i = 0; i < TIPClientTrading::PoolSize; ++i) {
        EXPECT_TRUE(replies[size_t(i)].ok) << i;
        EXPECT_EQ(replies[size_t(i)].payload, Bytes{uint8_t(i)}) << i;
    }
    EXPECT_EQ(client.SlotsInUse(), 0);
    EXPECT_TRUE(pushes.empty());
}

TEST_F(TradingTest, SlotsAreTakenRoundRobin)
{
    // Taking slots without releasing them shows the search order: 1, 2, and so on up to
    // PoolSize-1, then 0.
    EXPECT_EQ(client.GetFreeSlot(), 1); // searching starts after slot 0, the "last" one
    for (int i = 2; i < TIPClientTrading::PoolSize; ++i)
        EXPECT_EQ(client.GetFreeSlot(), i);
    EXPECT_EQ(client.GetFreeSlot(), 0); // wraps around
    // No slot is in use, so even id 0 finds nothing.
    EXPECT_EQ(client.FindSlot(0), -1);
    EXPECT_EQ(client.FindSlot(1), -1); // nothing in use
}

TEST_F(TradingTest, RequestFailsWithoutConnectionAndWithoutTransportLogLines)
{
    test::LogCapture log;
    // A refused port, so the connect made on demand fails.
    client.RemotePort = test::FreePort();
    EXPECT_FALSE(Send(EchoCode, {}).ok);
    EXPECT_FALSE(client.Post(EchoCode, nullptr, 0));
    for (const std::string &line : log.Lines())
        EXPECT_EQ(line.rfind("!!Error: ", 0), 0u) << line; // only the socket's own error
}

TEST_F(TradingTest, TestServerTimesARoundTripAndRestoresTheTarget)
{
    // A target that TestServer must put back whatever the outcome.
    client.RemoteHost = "trade.example";
    client.RemotePort = 4791;
    unsigned elapsed = 12345;
    // An empty host or port 0 is rejected before any connect, and elapsed is left untouched.
    EXPECT_FALSE(client.TestServer("", server.Port(), elapsed));
    EXPECT_FALSE(client.TestServer("127.0.0.1", 0, elapsed));
    EXPECT_EQ(elapsed, 12345u);
    EXPECT_EQ(server.Accepted(), 0);

    // The probe sends code -1 with a 1024-byte payload, which the fixture echoes. It disconnects
    // afterwards and restores the target.
    ASSERT_TRUE(client.TestServer("127.0.0.1", server.Port(), elapsed));
    EXPECT_LT(elapsed, 1000u);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header.Code, -1);
    EXPECT_EQ(requests[0].payload.size(), 1024u);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(client.RemoteHost, "trade.example");
    EXPECT_EQ(client.RemotePort, 4791);

    // Unreachable: a refused port, and an address nothing answers (bounded by 1 s).
    elapsed = 12345;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(client.TestServer("127.0.0.1", test::FreePort(), elapsed));
    EXPECT_FALSE(client.TestServer("192.0.2.1", 4791, elapsed));
    EXPECT_LT(clock.elapsed(), 3000);
    // A failed probe leaves elapsed unchanged and resets the socket timeout to 0.
    EXPECT_EQ(elapsed, 12345u);
    EXPECT_EQ(client.RemoteHost, "trade.example");
    EXPECT_EQ(client.SocketTimeout(), 0);
}

} // namespace
} // namespace orv
