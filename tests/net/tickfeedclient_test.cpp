/*
 * Runs a tick feed client against a local frame server and checks that quote frames reach the tick
 * container's observers. StartFeed(true) connects the client to the host and port in FeedSettings,
 * with compression, auto-reconnect and no firewall. Once the server holds the connection it sends
 * one quote frame of three ticks, and the recorder keeps what the container passes on.
 * StartFeed(false) then disconnects and deactivates the client.
 */
#include "net/frameheader.h"
#include "net/tickfeedclient.h"

#include "model/tickcontainer.h"

#include "frameserver.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TTickRecord Tick(const char *symbol, double bid, double ask)
{
    TTickRecord t;
    t.SetSymbol(symbol);
    t.Bid = bid;
    t.Ask = ask;
    t.Flag = 3;
    return t;
}

// Keeps every tick the container hands it.
class TTickRecorder : public TCollectionEx
{
public:
    TTickRecorder() : TCollectionEx([] { return std::make_unique<TCollectionItemEx>(); }) {}
    void UpdateTick(const TTickRecord &tick) override { seen.push_back(tick); }
    std::vector<TTickRecord> seen;
};

TEST(TickFeedClient, CarriesQuoteFramesIntoTheTickContainer)
{
    test::FrameServer server(true);
    // The container takes ownership of the client, so a raw pointer is kept to inspect it
    // afterwards.
    auto owned = std::make_unique<TTickFeedClient>();
    TTickFeedClient *feed = owned.get();
    EXPECT_TRUE(feed->Client().Compress);
    EXPECT_TRUE(feed->Client().AutoReconnect);

    TTickContainer ticks(std::move(owned));
    ticks.AddSymbol("EURUSD", "EUR/USD", 0.0001, 1);
    TTickRecorder observer;
    std::vector<TTickRecord> &seen = observer.seen;
    ticks.AddObserver(&observer);

    ticks.FeedSettings.Host = "127.0.0.1";
    ticks.FeedSettings.Port = server.Port();
    ticks.StartFeed(true);
    ASSERT_TRUE(feed->Connected());
    EXPECT_EQ(feed->Client().RemotePort, server.Port());
    EXPECT_EQ(feed->Client().FirewallType, FirewallNone);
    ASSERT_TRUE(test::WaitFor([&] { return server.Newest() != nullptr; }));

    std::vector<uint8_t> payload =
        EncodeTicks({Tick("EURUSD", 1.1012, 1.1014), Tick("XAUUSD", 2300.5, 2301.0),
                     Tick("eurusd", 1.1013, 1.1015)});
    server.SendFrame(EncodeQuoteFrame(401, payload.data(), payload.size()));
    // Three ticks go out but two arrive: XAUUSD is not a symbol of the container, and lower-case
    // eurusd is matched to EURUSD, whose last bid becomes 1.1013.
    ASSERT_TRUE(test::WaitFor([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[0].SymbolText(), "EURUSD");
    EXPECT_DOUBLE_EQ(seen[0].Bid, 1.1012);
    EXPECT_DOUBLE_EQ(seen[1].Ask, 1.1015);
    EXPECT_EQ(seen[1].Flag, 3);
    TTickRecord last;
    ASSERT_TRUE(ticks.GetLastTick("EURUSD", last));
    EXPECT_DOUBLE_EQ(last.Bid, 1.1013);

    ticks.StartFeed(false);
    EXPECT_FALSE(feed->Connected());
    EXPECT_FALSE(feed->Client().Active());
    ticks.RemoveObserver(&observer);
}

} // namespace
} // namespace orv
