#include "modeltest.h"

#include "model/custbills.h"
#include "model/customeritem.h"
#include "model/modelutil.h"
#include "model/products.h"
#include "model/tickcontainer.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>

namespace orv {
namespace {

using test::LogCapture;
using test::Product;
using test::Tick;

// What the fake quote connection saw; outlives the client, which the container owns.
struct FeedLog
{
    int connects = 0;
    int disconnects = 0;
    bool connected = false;
    bool failConnect = false;
    TTickFeedSettings applied;
    ITickFeedClient::FrameHandler handler;
};

class FakeFeedClient : public ITickFeedClient
{
public:
    explicit FakeFeedClient(FeedLog &log) : m_log(log) {}
    void SetActive(bool on) override
    {
        if (on) {
            ++m_log.connects;
            if (m_log.failConnect)
                throw std::runtime_error("connection refused");
            m_log.connected = true;
        } else {
            ++m_log.disconnects;
            m_log.connected = false;
        }
    }
    bool Connected() const override { return m_log.connected; }
    void ApplySettings(const TTickFeedSettings &s) override { m_log.applied = s; }
    void SetFrameHandler(FrameHandler h) override { m_log.handler = std::move(h); }

private:
    FeedLog &m_log;
};

// Records the ticks it receives, optionally failing.
class RecordingObserver : public TCollectionEx
{
public:
    RecordingObserver(std::vector<std::string> &order, std::string name)
        : TCollectionEx([] { return std::make_unique<TCollectionItemEx>(); }), m_order(order),
          m_name(std::move(name))
    {
    }
    const char *ClassName() const override { return "TRecordingObserver"; }
    void UpdateTick(const TTickRecord &t) override
    {
        m_order.push_back(m_name + ":" + t.SymbolText());
        ticks.push_back(t);
        if (fail)
            throw std::runtime_error("observer failed");
        if (onTick)
            onTick();
    }
    std::vector<TTickRecord> ticks;
    bool fail = false;
    std::function<void()> onTick;

private:
    std::vector<std::string> &m_order;
    std::string m_name;
};

class TickContainerTest : public ::testing::Test
{
protected:
    TickContainerTest() : ticks(std::make_unique<FakeFeedClient>(feed))
    {
        ticks.AddSymbol("EURUSD", "EURUSD.f", 0.0001, 2);
        ticks.AddSymbol("USDJPY", "USDJPY.f", 0.01, 3);
        ticks.StartFeed(true);
    }
    void Frame(const std::vector<TTickRecord> &list, int code = kTickFeedMsgCode)
    {
        const std::vector<uint8_t> bytes = EncodeTicks(list);
        feed.handler(code, bytes.data(), uint32_t(bytes.size()));
    }

    FeedLog feed;
    TTickContainer ticks;
    std::vector<std::string> order;
};

TEST_F(TickContainerTest, StartFeedCopiesSettingsAndConnectsOnce)
{
    EXPECT_TRUE(ticks.Active());
    EXPECT_EQ(feed.connects, 1);

    FeedLog log2;
    TTickContainer other(std::make_unique<FakeFeedClient>(log2));
    other.FeedSettings.Host = "10.0.0.5";
    other.FeedSettings.Port = 4792;
    other.FeedSettings.Proxy.Type = 2;
    other.FeedSettings.Proxy.User = "u";
    other.StartFeed(true);
    EXPECT_EQ(log2.applied.Host, "10.0.0.5");
    EXPECT_EQ(log2.applied.Port, 4792);
    EXPECT_EQ(log2.applied.Proxy.Type, 2);
    EXPECT_EQ(log2.applied.Proxy.User, "u");
    other.StartFeed(true); // already connected
    EXPECT_EQ(log2.connects, 1);
    other.StartFeed(false);
    EXPECT_FALSE(other.Active());
    EXPECT_EQ(log2.disconnects, 1);

    log2.failConnect = true;
    other.StartFeed(true); // the failure is swallowed; the feed stays meant to run
    EXPECT_TRUE(other.Active());
    EXPECT_EQ(log2.connects, 2);
}

TEST_F(TickContainerTest, DestructionStopsTheFeed)
{
    FeedLog log2;
    {
        TTickContainer other(std::make_unique<FakeFeedClient>(log2));
        other.StartFeed(true);
    }
    EXPECT_EQ(log2.disconnects, 1);
    EXPECT_FALSE(log2.handler); // the client was told to forget the container
}

TEST_F(TickContainerTest, FrameOfTwoTicksReachesObserversInOrder)
{
    RecordingObserver obs(order, "A");
    ticks.AddObserver(&obs);
    const int64_t before = LocalUnixNow();
    TTickRecord first = Tick("EURUSD", 1.1, 1.1002, 5);
    first.Time = 7;
    Frame({first, Tick("usdjpy", 110.1, 110.12)});
    const int64_t after = LocalUnixNow();

    ASSERT_EQ(order, (std::vector<std::string>{"A:EURUSD", "A:usdjpy"}));
    EXPECT_EQ(obs.ticks[0].Flag, 5);
    EXPECT_GE(int64_t(obs.ticks[0].Time), before); // stamped with the local clock
    EXPECT_LE(int64_t(obs.ticks[0].Time), after);

    TTickRecord last;
    ASSERT_TRUE(ticks.GetLastTick("USDJPY", last)); // letter case differs from the tick
    EXPECT_EQ(last.Bid, 110.1);
}

TEST_F(TickContainerTest, MalformedFramesAndTicksAreDropped)
{
    RecordingObserver obs(order, "A");
    ticks.AddObserver(&obs);
    LogCapture log;

    std::vector<uint8_t> bytes = EncodeTicks({Tick("EURUSD", 1.1, 1.1002), Tick("EURUSD", 1, 1)});
    bytes.resize(100, 0);
    feed.handler(kTickFeedMsgCode, bytes.data(), 100);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"TTickContainer.OnIPClientRecvDataX  Failed"}));

    Frame({Tick("EURUSD", 1.1, 1.1002)}, 402);       // another message
    feed.handler(kTickFeedMsgCode, bytes.data(), 0); // empty payload
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Frame({Tick("GBPUSD", 1.3, 1.3002), Tick("EURUSD", 0, 1.1), Tick("EURUSD", nan, 1.1),
           Tick("EURUSD", 1.1, inf), Tick("EURUSD", -inf, 1.1)});
    EXPECT_TRUE(obs.ticks.empty());
    TTickRecord last;
    EXPECT_FALSE(ticks.GetLastTick("EURUSD", last));
    EXPECT_EQ(log.lines.size(), 4u); // one line per non-finite price
}

TEST_F(TickContainerTest, KeepsTheLastThirtyTicks)
{
    TTickRecord last;
    EXPECT_FALSE(ticks.GetLastTick("EURUSD", last));
    EXPECT_FALSE(ticks.GetLastTick("GBPUSD", last));
    for (int i = 1; i <= 31; ++i) {
        ticks.ProcessTick(Tick("EURUSD", i, i + 0.5));
        ASSERT_TRUE(ticks.GetLastTick("EURUSD", last));
        EXPECT_EQ(last.Bid, i);
    }
    TSymbolTicks *entry = nullptr;
    ASSERT_TRUE(ticks.FindSymbol("eurusd", entry));
    ASSERT_EQ(entry->TickCount(), 30);
    EXPECT_EQ(entry->Tick(0).Bid, 2);
    EXPECT_EQ(entry->Tick(29).Bid, 31);
    const std::vector<TTickRecord> recent = entry->RecentTicks();
    ASSERT_EQ(recent.size(), 30u);
    EXPECT_EQ(recent.front().Bid, 2);
    EXPECT_THROW(entry->Tick(30), std::out_of_range);
}

TEST_F(TickContainerTest, ObserversInRegistrationOrderSurvivingAFailure)
{
    RecordingObserver a(order, "A"), b(order, "B"), c(order, "C");
    ticks.AddObserver(&a);
    ticks.AddObserver(&b);
    ticks.AddObserver(&a); // once only
    ticks.AddObserver(&c);
    EXPECT_EQ(ticks.ObserverCount(), 3);
    b.fail = true;

    LogCapture log;
    ticks.ProcessTick(Tick("EURUSD", 1.1, 1.1002));
    EXPECT_EQ(order, (std::vector<std::string>{"A:EURUSD", "B:EURUSD", "C:EURUSD"}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "!!! Except TTickContainer.DoUpdateTick  TRecordingObserver"}));

    ticks.RemoveObserver(&a);
    order.clear();
    b.fail = false;
    ticks.ProcessTick(Tick("EURUSD", 1.1, 1.1002));
    EXPECT_EQ(order, (std::vector<std::string>{"B:EURUSD", "C:EURUSD"}));
}

TEST_F(TickContainerTest, ObserverMayUnregisterDuringTheFanOut)
{
    RecordingObserver a(order, "A"), b(order, "B"), c(order, "C");
    ticks.AddObserver(&a);
    ticks.AddObserver(&b);
    ticks.AddObserver(&c);
    b.onTick = [&] { ticks.RemoveObserver(&b); };
    a.onTick = [&] { ticks.RemoveObserver(&a); };
    ticks.ProcessTick(Tick("EURUSD", 1.1, 1.1002));
    EXPECT_EQ(order, (std::vector<std::string>{"A:EURUSD", "B:EURUSD", "C:EURUSD"}));
    EXPECT_EQ(ticks.ObserverCount(), 1);
}

TEST_F(TickContainerTest, NothingFlowsWhileTheFeedIsStopped)
{
    RecordingObserver a(order, "A");
    ticks.AddObserver(&a);
    ticks.StartFeed(false);
    ticks.ProcessTick(Tick("EURUSD", 1.1, 1.1002));
    EXPECT_TRUE(order.empty());
}

TEST_F(TickContainerTest, AddSymbolKeepsExistingEntries)
{
    TSymbolTicks *e = ticks.AddSymbol("eurusd", "other", 0.01, 9);
    EXPECT_EQ(e->DSymbol, "EURUSD.f");
    EXPECT_EQ(e->Digit, 4);
    EXPECT_EQ(e->Pips, 2);
    EXPECT_EQ(e->MaxTicks, 30);
    EXPECT_EQ(ticks.Count(), 2);
    EXPECT_EQ(ticks.AddSymbol("ZERO", "ZERO", 0, 0)->Digit, 0);
}

TEST(DigitsFromUnit, ByPipSize)
{
    const std::pair<double, int> cases[] = {{0.0001, 4}, {0.00001, 4}, {0.001, 3}, {0.01, 2},
                                            {0.1, 1},    {1, 0},       {10, 0}};
    for (auto [unit, digits] : cases)
        EXPECT_EQ(DigitsFromUnit(unit), digits) << unit;
}

// The whole road of a tick: products, open positions, pending orders, then the account.
TEST_F(TickContainerTest, TickRevaluesPositionsAndAccount)
{
    TProducts products;
    products.AppendCopy(Product("EURUSD", 1, 4, 0.0001));
    TCustBills open(false), pending(true);
    open.Products = &products;
    pending.Products = &products;
    open.AppendCopy(test::Bill("B1", "EURUSD", 1, 1.2000, 100000));
    pending.AppendCopy(test::Bill("P1", "EURUSD", 1, 1.1000, 100000, 2));
    TCustomerItem cust;
    cust.CustId = "C1";
    cust.Balance = 1000;
    cust.Bills = &open;
    cust.PendBills = &pending;
    ticks.AddObserver(&products);
    ticks.AddObserver(&open);
    ticks.AddObserver(&pending);

    Frame({Tick("EURUSD", 1.205049, 1.205151)});
    cust.RecomputeIfChanged();
    EXPECT_EQ(open.At(0)->pips, 50);
    EXPECT_NEAR(open.At(0)->MTMpl, 500, 1e-6);
    EXPECT_DOUBLE_EQ(pending.At(0)->ClosePrice, 1.2052);
    EXPECT_NEAR(cust.Equity, 1500, 1e-6);

    // A broken tick changes nothing down the road; the drop is logged.
    LogCapture log;
    Frame({Tick("EURUSD", std::numeric_limits<double>::quiet_NaN(), 1.3)});
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "TTickContainer.ProcessTick  invalid price, tick dropped: EURUSD"}));
    cust.RecomputeIfChanged();
    EXPECT_NEAR(open.At(0)->MTMpl, 500, 1e-6);
    EXPECT_NEAR(cust.Equity, 1500, 1e-6);
}

} // namespace
} // namespace orv
