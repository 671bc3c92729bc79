/*
 * Tests the quote-feed client TIPClientX, and its base TIPClientBase, against a compressing
 * FrameServer on loopback. The fixture counts OnConnected and OnDisconnected and records each
 * OnClientRevData as a code and payload. Each test then drives the server and waits by pumping
 * events with WaitFor, because client and server share one event loop. The tests cover connection
 * signals, cutting frames out of any segmentation, surviving short frames, throwing handlers and
 * corrupt frames, and logging on failed or refused connects. They also cover the five-second
 * auto-reconnect, keep-alive writes, and SetActive(false) stopping all reconnects.
 */
#include "net/frameheader.h"
#include "net/ipclientx.h"

#include "frameserver.h"
#include "logcapture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <stdexcept>

namespace orv {
namespace {

using test::FrameServer;
using test::WaitFor;
using Bytes = std::vector<uint8_t>;
using namespace std::string_literals;

// Embedded NULs survive when the argument is built with the `s` literal, as the byte-string tests
// below do.
Bytes B(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

// A code and payload pair that is comparable, so a whole raised event is checked with one
// EXPECT_EQ.
struct QuoteEvent
{
    uint16_t code;
    Bytes payload;
    bool operator==(const QuoteEvent &o) const { return code == o.code && payload == o.payload; }
};

// A quote-feed client connected to a loopback frame server, recording what it raises.
class QuoteClientTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Compress must match the server{true} below; otherwise neither side could read the
        // other's frames.
        client.Compress = true;
        client.RemoteHost = "127.0.0.1";
        client.RemotePort = server.Port();
        QObject::connect(&client, &TIPClientBase::OnConnected, &client,
                         [this](const std::string &host, int port) {
                             EXPECT_EQ(host, "127.0.0.1");
                             EXPECT_EQ(port, server.Port());
                             ++connected;
                         });
        QObject::connect(&client, &TIPClientBase::OnDisconnected, [this] { ++disconnected; });
        // The handle is kept so a test can remove this recorder and add it again after another
        // listener, which changes the order in which Qt calls them.
        record = QObject::connect(
            &client, &TIPClientX::OnClientRevData,
            [this](const std::string &, int, uint16_t code, const uint8_t *data, int len) {
                events.push_back({code, Bytes(data, data + len)});
            });
    }

    // SetActive(true) is expected to connect before it returns, but the server only accepts when
    // events are pumped, hence the wait for Newest().
    void Connect()
    {
        client.SetActive(true);
        ASSERT_TRUE(client.IsConnected());
        ASSERT_TRUE(WaitFor([&] { return server.Newest() != nullptr; }));
    }

    // Builds only the frame content. Wire() then wraps it in a compressed transport frame, as
    // server.SendFrame would.
    static Bytes Quote(uint16_t code, const std::string &payload)
    {
        return EncodeQuoteFrame(code, payload.data(), payload.size());
    }
    static Bytes Wire(const Bytes &content)
    {
        return TFrameCodec::BuildFrame(content.data(), content.size(), true);
    }

    FrameServer server{true};
    TIPClientX client;
    int connected = 0;
    int disconnected = 0;
    std::vector<QuoteEvent> events;
    QMetaObject::Connection record; // the listener that fills `events`
};

TEST_F(QuoteClientTest, ConnectRaisesOnConnectedTwiceAndOnlyOnce)
{
    EXPECT_FALSE(client.Active());
    Connect();
    EXPECT_TRUE(client.Active());
    EXPECT_EQ(connected, 2); // the socket's notification and the end of the connect wait
    client.SetActive(true);  // already connected: nothing happens
    EXPECT_EQ(connected, 2);
    EXPECT_EQ(server.Accepted(), 1);
    EXPECT_FALSE(client.KeepAliveRunning()); // AutoReconnect is off

    client.SetActive(false);
    EXPECT_FALSE(client.Active());
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(disconnected, 1);
    // The server notices the close only once events are pumped.
    EXPECT_TRUE(WaitFor([&] { return server.Open() == 0; }));
}

TEST_F(QuoteClientTest, FramesAreCutAtTheDelimiterWhateverTheSegments)
{
    Connect();
    Bytes ticks(90, 't');
    // Two whole frames are joined into one write, so a single read must yield both events in
    // order.
    Bytes two = Wire(Quote(401, std::string(ticks.begin(), ticks.end())));
    Bytes second = Wire(Quote(402, "second"));
    two.insert(two.end(), second.begin(), second.end());
    server.SendRaw(two); // two frames in one segment
    ASSERT_TRUE(WaitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(events[0], (QuoteEvent{401, ticks}));
    EXPECT_EQ(events[1], (QuoteEvent{402, B("second")}));

    // The values cycle through 0..250, so the payload is not uniform and a misplaced byte would
    // show.
    Bytes big(1000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i % 251);
    Bytes split = Wire(Quote(403, std::string(big.begin(), big.end())));
    // One frame over many segments: each piece is read on its own before the next is sent.
    for (size_t at = 0; at < split.size(); at += 7) {
        // The last piece is shorter. For a frame of length L, the final step sends L - at bytes.
        size_t n = std::min<size_t>(7, split.size() - at);
        server.SendRaw(Bytes(split.begin() + at, split.begin() + at + n));
        if (at + n < split.size()) {
            // Waiting for Pending() to equal the bytes sent so far proves that each 7-byte piece
            // was read separately. There is no wait after the last piece, because the codec
            // consumes the frame and Pending() drops to 0.
            ASSERT_TRUE(WaitFor([&] { return client.Codec().Pending() == at + n; }));
        }
        // No event may appear until the final piece completes the frame.
        EXPECT_EQ(events.size(), 2u);
    }
    ASSERT_TRUE(WaitFor([&] { return events.size() == 3; }));
    EXPECT_EQ(client.Codec().Pending(), 0u);
    EXPECT_EQ(events[2], (QuoteEvent{403, big}));
}

TEST_F(QuoteClientTest, ShortFramesAndHandlerFailuresDoNotStopTheFeed)
{
    test::LogCapture log;
    Connect();
    int calls = 0;
    // A failing listener ahead of the recording one: the frame it fails on goes no further.
    QObject::disconnect(record);
    QObject::connect(&client, &TIPClientX::OnClientRevData,
                     [&](const std::string &, int, uint16_t code, const uint8_t *, int) {
                         ++calls;
                         if (code == 666)
                             throw std::runtime_error("boom");
                     });
    QObject::connect(&client, &TIPClientX::OnClientRevData,
                     [&](const std::string &, int, uint16_t code, const uint8_t *data, int len) {
                         events.push_back({code, Bytes(data, data + len)});
                     });
    Bytes wire;
    // Four contents go into one write: a 4-byte one that must raise nothing, an empty quote, one
    // whose handler throws, and one that must still arrive afterwards.
    for (const Bytes &content : {B("\x91\x01\0\0"s), Quote(401, ""), Quote(666, "x"),
                                 Quote(7, "after")})
        TFrameCodec::AppendFrame(wire, content.data(), content.size(), true);
    server.SendRaw(wire);
    ASSERT_TRUE(WaitFor([&] { return events.size() == 2; }));
    // The three calls are for codes 401, 666 and 7. Only two are recorded, because the 666 call
    // throws before the recorder runs.
    EXPECT_EQ(calls, 3); // the 4-byte frame raises nothing
    EXPECT_EQ(events[0], (QuoteEvent{401, {}}));
    EXPECT_EQ(events[1], (QuoteEvent{7, B("after")}));
    // The exception is caught inside the client and logged once with its message, and the feed
    // continues.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"TIPClientX.DoClientRevData Failed boom"});
    EXPECT_TRUE(client.IsConnected());
}

TEST_F(QuoteClientTest, CorruptCompressedFrameIsDroppedAndTheNextOneArrives)
{
    test::LogCapture log;
    Connect();
    // A hand-built frame whose body is not valid compressed data, followed in the same write by a
    // good frame.
    Bytes wire = B("\xe8\x03\0\0this is not zlib dataSendOK"s);
    Bytes good = Wire(Quote(401, "good"));
    wire.insert(wire.end(), good.begin(), good.end());
    server.SendRaw(wire);
    ASSERT_TRUE(WaitFor([&] { return events.size() == 1; }));
    EXPECT_EQ(events[0], (QuoteEvent{401, B("good")}));
    // The codec drops the bad frame with a log line and counts the drop, and the connection stays
    // up.
    EXPECT_TRUE(log.Has("TFrameCodec: corrupt compressed frame dropped Len=25"));
    EXPECT_EQ(client.Codec().DroppedFrames(), 1u);
    EXPECT_TRUE(client.IsConnected());
}

// A plain TIPClientBase with no quote decoding: OnRevData must get the whole decompressed frame
// content.
TEST_F(QuoteClientTest, BaseClientHandsWholeFramesToOnRevData)
{
    TIPClientBase base;
    base.Compress = true;
    base.RemoteHost = "127.0.0.1";
    base.RemotePort = server.Port();
    std::vector<Bytes> frames;
    QObject::connect(
        &base, &TIPClientBase::OnRevData,
        [&](const std::string &, int, const uint8_t *d, int n) { frames.emplace_back(d, d + n); });
    base.SetActive(true);
    ASSERT_TRUE(base.IsConnected());
    ASSERT_TRUE(WaitFor([&] { return server.Newest() != nullptr; }));
    Bytes content(1000, 'z');
    server.SendFrame(content);
    ASSERT_TRUE(WaitFor([&] { return frames.size() == 1; }));
    EXPECT_EQ(frames[0], content);

    // SendBuf compresses like the server expects.
    ASSERT_TRUE(base.SendBuf("hello", 5));
    ASSERT_TRUE(WaitFor([&] { return server.Frames.size() == 1; }));
    EXPECT_EQ(server.Frames[0], B("hello"));
}

TEST(IPClient, FailedConnectLeavesEverythingDown)
{
    test::LogCapture log;
    TIPClientX client;
    // AutoReconnect is on here to show that it has no effect until a first connect succeeds.
    client.AutoReconnect = true;
    client.RemoteHost = "127.0.0.1";
    // A port that nothing listens on, so the connect is refused.
    client.RemotePort = test::FreePort();
    int connected = 0;
    QObject::connect(&client, &TIPClientBase::OnConnected, [&] { ++connected; });
    QElapsedTimer clock;
    clock.start();
    client.SetActive(true);
    EXPECT_LT(clock.elapsed(), 5000); // a refusal ends the wait at once
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.Active());
    EXPECT_FALSE(client.KeepAliveRunning()); // no retries before a first success
    EXPECT_EQ(connected, 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    // rfind with position 0 only matches at the start, which makes it a prefix test.
    EXPECT_EQ(log.Lines()[0].rfind("!!Error: 10061", 0), 0u) << log.Lines()[0];

    log.Clear();
    // Sending while down fails and logs one line of its own.
    EXPECT_FALSE(client.SendBuf("x", 1));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Send Data failed"});
}

TEST(IPClient, UnresolvableHostFailsWithHostNotFound)
{
    test::LogCapture log;
    TIPClientX client;
    // The .invalid top-level domain is reserved and never resolves.
    client.RemoteHost = "no-such-host.invalid";
    client.RemotePort = 4792;
    client.SetActive(true);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(log.HasPrefix("!!Error: 11001")) << testing::PrintToString(log.Lines());
}

TEST_F(QuoteClientTest, PeerClosingTheLinkIsLoggedLikeAnyOtherError)
{
    Connect();
    // Capture starts after Connect, so only lines caused by the drop are seen.
    test::LogCapture log;
    // abort() resets the connection rather than closing it in an orderly way.
    server.DropClients();
    ASSERT_TRUE(WaitFor([&] { return disconnected == 1; }));
    EXPECT_TRUE(log.HasPrefix("!!Error: 10054")) << testing::PrintToString(log.Lines());
}

TEST_F(QuoteClientTest, ServerDropIsReconnectedByTheFiveSecondTimer)
{
    client.AutoReconnect = true;
    Connect();
    EXPECT_EQ(client.KeepAliveInterval(), 5000);
    EXPECT_TRUE(client.KeepAliveRunning());
    server.DropClients();
    ASSERT_TRUE(WaitFor([&] { return disconnected == 1; }));
    EXPECT_TRUE(client.Active()); // kept across the drop
    EXPECT_FALSE(client.IsConnected());
    // The 7000 ms bound leaves room for one 5000 ms timer period.
    ASSERT_TRUE(WaitFor([&] { return client.IsConnected(); }, 7000));
    EXPECT_EQ(server.Accepted(), 2);
    // Four counts means two per successful connect, as the first test shows, over two connects.
    EXPECT_EQ(connected, 4);
    EXPECT_TRUE(client.KeepAliveRunning());
}

TEST_F(QuoteClientTest, KeepAliveSendsCarriageReturnFramesWhileConnected)
{
    client.AutoReconnect = true;
    client.SetKeepAliveInterval(20);
    Connect();
    // 14 bytes is two keep-alive writes of 7 bytes each, a carriage return followed by SendOK.
    ASSERT_TRUE(WaitFor([&] { return server.Raw.size() >= 14; }));
    EXPECT_EQ(server.Raw.left(14), QByteArray("\rSendOK\rSendOK"));
    EXPECT_TRUE(server.Frames.empty()); // the server's codec skips them
}

TEST_F(QuoteClientTest, NoReconnectAfterSetActiveFalse)
{
    client.AutoReconnect = true;
    client.SetKeepAliveInterval(20);
    Connect();
    // Switched off while connected, and switched off in the dropped state.
    for (bool dropFirst : {false, true}) {
        SCOPED_TRACE(dropFirst ? "dropped" : "connected");
        if (dropFirst) {
            // A slow timer while the drop is observed, so it cannot reconnect in between.
            client.SetKeepAliveInterval(5000);
            // The previous pass left the client inactive, so it must connect again first.
            client.SetActive(true);
            ASSERT_TRUE(client.IsConnected());
            server.DropClients();
            ASSERT_TRUE(WaitFor([&] { return !client.IsConnected(); }));
            EXPECT_TRUE(client.Active());
        }
        client.SetActive(false);
        // The timer is made fast again after switching off, so any timer still running would
        // reconnect well within the wait below.
        client.SetKeepAliveInterval(20);
        EXPECT_FALSE(client.Active());
        EXPECT_FALSE(client.KeepAliveRunning());
        int accepted = server.Accepted();
        WaitFor([] { return false; }, 200); // ten timer periods
        EXPECT_EQ(server.Accepted(), accepted);
        EXPECT_FALSE(client.IsConnected());
    }
}

} // namespace
} // namespace orv
