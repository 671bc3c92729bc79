/*
 * Checks how TChartDataContainer reads chart history replies, drops bars no market could have,
 * folds live ticks into bars, and fetches history over its own TCP connection. The fixture gives
 * the container a period-30 request, a symbol and a pinned clock. It records the loaded,
 * bar-changed and error signals so each test can inspect what fired. Feed builds a reply for any
 * symbol and period and passes it to HandleResponse, the same entry point that network replies
 * reach. HistoryServer plays the remote side on loopback. It decodes each framed request and
 * answers with whatever bytes the test prepared.
 */
#include "chart/data/chartdatacontainer.h"

#include "model/tickrecord.h"
#include "net/eventwait.h"
#include "net/framecodec.h"
#include "net/ipclientbase.h"
#include "net/logcapture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

namespace orv {
namespace {

// Every timestamp in these tests is built here, as UTC seconds narrowed to 32 bits. Bar times
// therefore line up with the container's bucket rules without any zone shift.
uint32_t T(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return uint32_t(
        QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()).toSecsSinceEpoch());
}

// Local wall clock fixed at 2026-12-13 12:00 for the five-year cut-off.
const int64_t kNow = T(2026, 12, 13, 12);

// Arguments follow chart order (open, high, low, close), while the wire record stores low before
// high, as RequestLayout shows.
TChartData B(uint32_t t, double o, double h, double l, double c)
{
    TChartData b;
    b.time = t;
    b.open = o;
    b.high = h;
    b.low = l;
    b.close = c;
    return b;
}

// The ask sits a fixed 0.0003 above the bid. The bar expectations below follow the bid: a 1.22 bid
// gives a low and close of 1.22.
TTickRecord Tick(const char *symbol, double bid, uint32_t time)
{
    TTickRecord t;
    t.SetSymbol(symbol);
    t.Bid = bid;
    t.Ask = bid + 0.0003;
    t.Time = time;
    return t;
}

class ContainerTest : public ::testing::Test
{
protected:
    // SetClockForTest pins the container's "now" so the five-year cut-off gives the same answer on
    // every run. The lambdas capture this and fill the fixture's counters. The tests read those
    // counters right after HandleResponse or AddTick, so the signals are expected to have fired by
    // then.
    void SetUp() override
    {
        c.SetRequest(TChartRequest::Make("EURUSD", 30, 5, -5));
        c.SetSymbol("EURUSD");
        c.SetClockForTest(kNow);
        QObject::connect(&c, &TChartDataContainer::OnHistoryLoaded, [this] { ++loaded; });
        QObject::connect(&c, &TChartDataContainer::OnBarChanged,
                         [this](const TTickRecord &, bool isNew, const TChartData &bar) {
                             changes.push_back({isNew, bar});
                         });
        QObject::connect(&c, &TChartDataContainer::OnHistoryError,
                         [this](const std::string &e) { errors.push_back(e); });
    }

    // The request encoded as the reply header is the part the container compares with its own
    // request, which lets a test fake a reply for another symbol or period. Returns whether the
    // container took the reply.
    bool Feed(const std::string &symbol, int period, const std::vector<TChartData> &bars)
    {
        const auto bytes = EncodeChartResponse(TChartRequest::Make(symbol, period, 5, -5), bars);
        return c.HandleResponse(bytes.data(), bytes.size());
    }

    TChartDataContainer c;
    int loaded = 0;
    std::vector<std::pair<bool, TChartData>> changes;
    std::vector<std::string> errors;
};

// The frame is 152 bytes: a four-byte integer holding 100, then a 148-byte header. The header has
// 68 zero bytes, a 12-byte symbol field, the three request integers at offsets 80, 84 and 88, and
// zero padding to the end.
TEST(ChartRecords, RequestLayout)
{
    const TChartRequest r = TChartRequest::Make("XAUUSDLONGNAME", 240, 2, -5);
    const std::vector<uint8_t> f = EncodeChartRequestFrame(r);
    ASSERT_EQ(f.size(), 152u);
    int32_t v = 0;
    std::memcpy(&v, f.data(), 4);
    EXPECT_EQ(v, 100);
    const uint8_t *h = f.data() + 4;
    for (size_t i = 0; i < 68; ++i)
        ASSERT_EQ(h[i], 0) << i;
    // "XAUUSDLONGNAME" has 14 characters; the field keeps 11 and a terminating NUL.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(h + 68)), "XAUUSDLONGN"); // 11 + NUL
    EXPECT_EQ(h[79], 0);
    std::memcpy(&v, h + 80, 4);
    EXPECT_EQ(v, 240);
    std::memcpy(&v, h + 84, 4);
    EXPECT_EQ(v, 2);
    std::memcpy(&v, h + 88, 4);
    EXPECT_EQ(v, -5);
    for (size_t i = 92; i < 148; ++i)
        ASSERT_EQ(h[i], 0) << i;
    // The bar record: 44 bytes, time then open, low, high, close.
    uint8_t rec[44];
    // A 4-byte time followed by an 8-byte open puts low at offset 12. The decode must round-trip
    // all five fields.
    EncodeChartBar(B(1234, 1.5, 1.7, 1.1, 1.6), rec);
    double d = 0;
    std::memcpy(&d, rec + 12, 8);
    EXPECT_EQ(d, 1.1); // low before high
    EXPECT_EQ(DecodeChartBar(rec), B(1234, 1.5, 1.7, 1.1, 1.6));
}

// The cut-off is 12:00 five years before the pinned clock. The 11:30 bar falls outside it and the
// bar exactly at 12:00 is kept, so the bound is inclusive. Of five bars, the old one and the
// zero-close one go, leaving three.
TEST_F(ContainerTest, ResponseCheckAndFiltering)
{
    const uint32_t old = T(2021, 12, 13, 11, 30); // just before the five-year cut-off
    const uint32_t edge = T(2021, 12, 13, 12, 0);
    ASSERT_TRUE(Feed("eurusd", 30, // the header symbol in lower case still matches
                     {B(T(2026, 12, 13, 10, 30), 1.2, 1.3, 1.1, 1.25), B(old, 1.0, 1.0, 1.0, 1.0),
                      B(edge, 1.0, 1.1, 0.9, 1.05),
                      B(T(2026, 12, 13, 9, 0), 1.2, 1.3, 1.1, 0), // close 0: dropped
                      B(T(2026, 12, 13, 9, 30), 1.2, 1.3, 1.1, 1.15)}));
    EXPECT_EQ(loaded, 1);
    ASSERT_EQ(c.Count(), 3);
    // The bars were fed out of order; the container sorts them by time.
    EXPECT_EQ(c.Bar(0)->time, edge); // sorted ascending
    EXPECT_EQ(c.Bar(1)->time, T(2026, 12, 13, 9, 30));
    EXPECT_EQ(c.LastBar()->close, 1.25);
    // Indexes outside 0..Count()-1 give null rather than a bar.
    EXPECT_EQ(c.Bar(3), nullptr);
    EXPECT_EQ(c.Bar(-1), nullptr);

    // Another period or symbol: ignored with a reason, bars untouched.
    EXPECT_FALSE(Feed("EURUSD", 60, {B(T(2026, 12, 13, 11), 2, 2, 2, 2)}));
    EXPECT_FALSE(Feed("GBPUSD", 30, {B(T(2026, 12, 13, 11), 2, 2, 2, 2)}));
    // 100 bytes is shorter than the 148-byte header; the error quotes the size it received.
    const uint8_t shortReply[100] = {};
    EXPECT_FALSE(c.HandleResponse(shortReply, sizeof shortReply));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(c.Count(), 3);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("period 60"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("GBPUSD"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("100 bytes"), std::string::npos) << errors[2];
    EXPECT_FALSE(c.LastError().empty());

    // The header alone: a matching empty history empties the chart and still reports.
    EXPECT_TRUE(Feed("EURUSD", 30, {}));
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(c.Count(), 0);
    EXPECT_TRUE(c.LastError().empty());
}

// 2,000 records of 44 bytes plus the 148-byte header exceed 65,535 bytes, so the reply length must
// be read at full width.
TEST_F(ContainerTest, ResponsePastSixteenBitsKeepsEveryBar)
{
    // 2,000 bars make a 88,148-byte response; a 16-bit length would keep only 493 of them.
    std::vector<TChartData> bars;
    const uint32_t start = T(2026, 11, 1);
    for (int i = 0; i < 2000; ++i)
        bars.push_back(B(start + uint32_t(i) * 1800, 1 + i * 1e-4, 1.01 + i * 1e-4, 0.99 + i * 1e-4,
                         1 + i * 1e-4));
    auto bytes = EncodeChartResponse(c.Request(), bars);
    // 20 bytes is under one 44-byte record, so the tail adds no bar and does not make the reply
    // fail.
    bytes.resize(bytes.size() + 20); // a trailing fragment of a record is not a bar
    ASSERT_GT(bytes.size(), 65535u);
    ASSERT_TRUE(c.HandleResponse(bytes.data(), bytes.size()));
    EXPECT_EQ(c.Count(), 2000);
    // The chart gets the newest 1,501.
    const TChartSeries s = c.Series();
    // The container keeps all 2,000 bars, but Series hands the chart only the newest 1,501. The
    // first series value is therefore bar 2000 - 1501 = 499.
    ASSERT_EQ(s.Size(), 1501u);
    EXPECT_EQ(s.close.back(), bars.back().close);
    EXPECT_EQ(s.close.front(), bars[499].close);
    EXPECT_EQ(s.date.front(), BarDateValue(bars[499].time));
    EXPECT_EQ(s.time.front(), BarTimeValue(bars[499].time));
    // Every named column must have the same length, or the chart would index past a shorter one.
    for (const auto &[name, values] : s.Named())
        EXPECT_EQ(values->size(), 1501u) << name;
    EXPECT_STREQ(s.Named()[5].first, "close");
}

// Trace on the 10:30 bar (o1.2 h1.3 l1.24 c1.25). The 1.22 tick lowers the low and sets the close.
// The 1.35 tick raises the high. The 11:00 tick opens a bar whose four prices are all 1.31. The
// 10:50 tick is counted in StaleTicks and changes nothing.
TEST_F(ContainerTest, TicksFoldIntoBars)
{
    // A tick has no bar to update until a history has loaded.
    c.AddTick(Tick("EURUSD", 1.3, T(2026, 12, 13, 10, 31))); // before any history: dropped
    EXPECT_TRUE(changes.empty());
    ASSERT_TRUE(Feed("EURUSD", 30, {B(T(2026, 12, 13, 10, 30), 1.2, 1.3, 1.24, 1.25)}));

    c.AddTick(Tick("eurusd", 1.22, T(2026, 12, 13, 10, 45))); // case ignored
    c.AddTick(Tick("EURUSD", 1.35, T(2026, 12, 13, 10, 59, 59)));
    c.AddTick(Tick("GBPUSD", 9.0, T(2026, 12, 13, 10, 59)));  // another symbol
    c.AddTick(Tick("EURUSD", 1.31, T(2026, 12, 13, 11, 0)));  // next bucket: new bar
    c.AddTick(Tick("EURUSD", 1.28, T(2026, 12, 13, 10, 50))); // older bucket: dropped
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_FALSE(changes[0].first);
    EXPECT_EQ(changes[0].second, B(T(2026, 12, 13, 10, 30), 1.2, 1.3, 1.22, 1.22));
    EXPECT_EQ(changes[1].second, B(T(2026, 12, 13, 10, 30), 1.2, 1.35, 1.22, 1.35));
    EXPECT_TRUE(changes[2].first);
    EXPECT_EQ(changes[2].second, B(T(2026, 12, 13, 11, 0), 1.31, 1.31, 1.31, 1.31));
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.LastBar()->time, T(2026, 12, 13, 11, 0));
    EXPECT_EQ(c.StaleTicks(), 1);
}

// A history that already holds a bar later than the last tick (a server that made up the
// current bar, or a tick that was on its way while the history was sent): the chart held
// 05:37, 05:38, 05:37, 05:38, 05:39 when the last tick was appended as a new bar. Bars stay in
// time order: a tick updates the bar of its time when that is the newest, or is dropped.
TEST_F(ContainerTest, ATickOlderThanTheNewestBarNeverAddsABar)
{
    // Trace of the second case: the 06:06:59 tick belongs to 06:06, which is not the newest bar,
    // so it is dropped. The two later ticks update 06:07, so no bar is added and the order is
    // unchanged.
    const struct
    {
        const char *name;
        std::vector<uint32_t> history;  // M1 bar times
        std::vector<uint32_t> ticks;    // the last tick (merged on load), then live ones
        std::vector<uint32_t> expected; // bar times afterwards
    } cases[] = {
        {"tick rate 0, moved at 05:37, Ctrl+1 at 05:38",
         {T(2026, 12, 13, 5, 37), T(2026, 12, 13, 5, 38)},
         {T(2026, 12, 13, 5, 37, 12), T(2026, 12, 13, 5, 38, 30), T(2026, 12, 13, 5, 39, 1)},
         {T(2026, 12, 13, 5, 37), T(2026, 12, 13, 5, 38), T(2026, 12, 13, 5, 39)}},
        {"4 ticks/s, Ctrl+1 at 06:07:00",
         {T(2026, 12, 13, 6, 6), T(2026, 12, 13, 6, 7)},
         {T(2026, 12, 13, 6, 6, 59), T(2026, 12, 13, 6, 7, 0), T(2026, 12, 13, 6, 7, 1)},
         {T(2026, 12, 13, 6, 6), T(2026, 12, 13, 6, 7)}},
        {"history ends at the last tick's minute",
         {T(2026, 12, 13, 5, 36), T(2026, 12, 13, 5, 37)},
         {T(2026, 12, 13, 5, 37, 12), T(2026, 12, 13, 5, 38, 30)},
         {T(2026, 12, 13, 5, 36), T(2026, 12, 13, 5, 37), T(2026, 12, 13, 5, 38)}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // Period 1 makes each tick's bucket its minute. Each case's Feed replaces the previous
        // case's bars.
        c.SetRequest(TChartRequest::Make("EURUSD", 1, 5, -5));
        std::vector<TChartData> bars;
        for (uint32_t t : k.history)
            bars.push_back(B(t, 1.085, 1.0852, 1.0848, 1.0851));
        ASSERT_TRUE(Feed("EURUSD", 1, bars));
        for (uint32_t t : k.ticks)
            c.AddTick(Tick("EURUSD", 1.0853, t));
        std::vector<uint32_t> times;
        for (const TChartData &b : c.Bars())
            times.push_back(b.time);
        EXPECT_EQ(times, k.expected);
    }
}

// Bars no market has are dropped and counted; the rest of the history is kept.
TEST_F(ContainerTest, BarsNoMarketHasAreDroppedAndCounted)
{
    // With a reference price of 1.085, bars from about a tenth to ten times that price survive.
    // Row checks: 0.11 > 0.1085 is kept, 10.8 < 10.85 is kept, and a low of 0.1 is dropped. Prices
    // that are not finite or positive also go. Dates are allowed a day ahead of the pinned clock
    // but not decades.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const uint32_t day = T(2026, 12, 10);
    const struct
    {
        const char *what;
        TChartData bar; // the time is set from the row's place unless given
        bool kept;
    } rows[] = {
        {"plain bar", B(0, 1.08, 1.09, 1.07, 1.085), true},
        {"a tenth of the live price and a little more", B(0, 0.11, 0.11, 0.11, 0.11), true},
        {"ten times the live price, a little less", B(0, 10.8, 10.8, 10.8, 10.8), true},
        {"high at 1e308", B(0, 1.08, 1e308, 1.07, 1.085), false},
        {"infinite high", B(0, 1.08, inf, 1.07, 1.085), false},
        {"not a number", B(0, nan, 1.09, 1.07, 1.085), false},
        {"negative low", B(0, 1.08, 1.09, -0.5, 1.085), false},
        {"zero close", B(0, 1.08, 1.09, 1.07, 0), false},
        {"another market's prices", B(0, 99, 114, 99, 104), false},
        {"below a tenth", B(0, 1.08, 1.09, 0.1, 1.085), false},
        {"tomorrow (a server zone ahead)", B(T(2026, 12, 14, 8), 1.08, 1.09, 1.07, 1.085), true},
        {"dated 2097", B(T(2097, 1, 1), 1.08, 1.09, 1.07, 1.085), false},
        {"dated 2106", B(T(2106, 1, 1), 1.08, 1.09, 1.07, 1.085), false},
    };
    c.SetReferencePrice(1.085);
    std::vector<TChartData> bars;
    int bad = 0;
    // Rows without a time get a distinct half-hour slot so that each row can be found again by its
    // time. bad counts the rows expected to go: 9 of 13.
    for (size_t i = 0; i < std::size(rows); ++i) {
        bars.push_back(rows[i].bar);
        if (bars.back().time == 0)
            bars.back().time = day + uint32_t(i) * 1800;
        bad += !rows[i].kept;
    }
    test::LogCapture log;
    ASSERT_TRUE(Feed("EURUSD", 30, bars));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const bool kept = std::any_of(c.Bars().begin(), c.Bars().end(),
                                      [&](const TChartData &b) { return b.time == bars[i].time; });
        EXPECT_EQ(kept, rows[i].kept) << rows[i].what;
    }
    EXPECT_EQ(c.DroppedBars(), bad);
    // The log line reports the dropped and total counts, for example "dropped 9 of 13 bars".
    EXPECT_TRUE(log.HasPrefix("Chart history for \"EURUSD\" period 30: dropped " +
                              std::to_string(bad) + " of " + std::to_string(bars.size()) + " bars"))
        << (log.Lines().empty() ? "" : log.Lines().back());

    // Without a live price the history's own middle price is the measure.
    TChartDataContainer fresh;
    fresh.SetRequest(c.Request());
    fresh.SetSymbol("EURUSD");
    fresh.SetClockForTest(kNow);
    std::vector<TChartData> mostlyGood;
    for (int i = 0; i < 20; ++i)
        mostlyGood.push_back(B(day + uint32_t(i) * 1800, 1.08, 1.09, 1.07, 1.08 + i * 1e-4));
    mostlyGood[7] = B(mostlyGood[7].time, 99, 114, 99, 104);
    auto bytes = EncodeChartResponse(c.Request(), mostlyGood);
    ASSERT_TRUE(fresh.HandleResponse(bytes.data(), bytes.size()));
    EXPECT_EQ(fresh.Count(), 19);
    EXPECT_EQ(fresh.DroppedBars(), 1);

    // A history with no plausible bar at all is not taken: the chart keeps what it shows.
    const int before = c.Count();
    // c still has its 1.085 reference, so both bars fail. A reply with nothing left is refused
    // whole instead of blanking the chart.
    EXPECT_FALSE(Feed("EURUSD", 30, {B(day, 99, 114, 99, 104), B(day + 1800, 100, 110, 98, 105)}));
    EXPECT_EQ(c.Count(), before);
    EXPECT_NE(c.LastError().find("no plausible bar"), std::string::npos) << c.LastError();
}

// A daily bar stamped 00:00 keeps taking ticks until 06:00 of the next day. The 05:59 tick updates
// it. The 06:00 tick opens a new bar stamped at the next day's 00:00.
TEST_F(ContainerTest, DailyBarsRollAtSixAndMonthsOnTheFirst)
{
    c.SetRequest(TChartRequest::Make("EURUSD", 1440, 5, -5));
    ASSERT_TRUE(Feed("EURUSD", 1440, {B(T(2026, 3, 5), 1, 1, 1, 1)}));
    c.AddTick(Tick("EURUSD", 1.1, T(2026, 3, 6, 5, 59)));
    c.AddTick(Tick("EURUSD", 1.2, T(2026, 3, 6, 6, 0)));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FALSE(changes[0].first);
    EXPECT_TRUE(changes[1].first);
    EXPECT_EQ(changes[1].second.time, T(2026, 3, 6));

    // Switching to the monthly period and feeding again replaces the daily bars. A tick one second
    // into the next month opens a bar stamped at that month's first day, 00:00.
    c.SetRequest(TChartRequest::Make("EURUSD", 43200, 5, -5));
    ASSERT_TRUE(Feed("EURUSD", 43200, {B(T(2026, 3, 1), 1, 1, 1, 1)}));
    c.AddTick(Tick("EURUSD", 1.3, T(2026, 4, 1, 0, 0, 1)));
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_TRUE(changes[2].first);
    EXPECT_EQ(changes[2].second.time, T(2026, 4, 1));
}

// The cut-off moves five calendar years back keeping the time of day. A leap-day start lands on
// the 28th of a year without a 29th.
TEST(ChartCutOff, FiveCalendarYearsBack)
{
    EXPECT_EQ(TChartDataContainer::CutOffTime(T(2026, 12, 13, 12, 34, 56)),
              T(2021, 12, 13, 12, 34, 56));
    EXPECT_EQ(TChartDataContainer::CutOffTime(T(2024, 2, 29, 8)), T(2019, 2, 28, 8));
}

// A chart data server on a free loopback port: records each request frame and answers with
// whatever the test prepared.
class HistoryServer
{
public:
    // Listens on an ephemeral localhost port. Each accepted socket replaces m_peer, and the reset
    // frees any earlier one, so Push and later reads concern only the newest connection.
    HistoryServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                ++accepted;
                m_peer.reset(s);
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { Read(s); });
            }
        });
    }
    quint16 Port() const { return m_server.serverPort(); }

    // Sends a history nobody asked for.
    void Push(const std::vector<uint8_t> &payload)
    {
        // Push needs a connection already accepted, since it writes to m_peer without checking it.
        const std::vector<uint8_t> wire =
            TFrameCodec::BuildFrame(payload.data(), payload.size(), true);
        m_peer->write(reinterpret_cast<const char *>(wire.data()), qint64(wire.size()));
    }

    // Every decoded request frame, in arrival order, including ones answered by rawReply or not
    // answered at all.
    std::vector<std::vector<uint8_t>> requests;
    std::vector<uint8_t> preface;  // a frame sent before each answer
    std::vector<uint8_t> rawReply; // when set, these bytes go out as they are instead
    std::function<std::vector<uint8_t>(const std::vector<uint8_t> &)> answer;
    int accepted = 0;

private:
    // One codec serves every socket; it buffers partial input until Next yields a whole frame.
    // Each frame gets exactly one reply. rawReply goes out unframed, or else the preface and
    // answer are framed together into a single write. When neither is set, the request goes
    // unanswered.
    void Read(QTcpSocket *s)
    {
        const QByteArray b = s->readAll();
        m_codec.Append(reinterpret_cast<const uint8_t *>(b.constData()), size_t(b.size()));
        std::vector<uint8_t> frame;
        while (m_codec.Next(frame)) {
            requests.push_back(frame);
            if (!rawReply.empty()) {
                s->write(reinterpret_cast<const char *>(rawReply.data()), qint64(rawReply.size()));
                continue;
            }
            if (!answer)
                continue;
            std::vector<uint8_t> wire;
            if (!preface.empty())
                TFrameCodec::AppendFrame(wire, preface.data(), preface.size(), true);
            const std::vector<uint8_t> reply = answer(frame);
            TFrameCodec::AppendFrame(wire, reply.data(), reply.size(), true);
            s->write(reinterpret_cast<const char *>(wire.data()), qint64(wire.size()));
        }
    }

    QTcpServer m_server;
    std::unique_ptr<QTcpSocket> m_peer;
    TFrameCodec m_codec{true};
};

// The answer echoes the request header it decoded. It skips the four-byte integer that leads every
// request frame, as RequestLayout shows.
TEST_F(ContainerTest, FetchesOverItsOwnCompressedConnection)
{
    HistoryServer server;
    // 2,000 bars: the frame is far past 64 KiB and every bar arrives.
    server.answer = [](const std::vector<uint8_t> &req) {
        std::vector<TChartData> bars;
        for (uint32_t i = 0; i < 2000; ++i)
            bars.push_back(B(T(2026, 11, 1) + i * 1800, 1.1, 1.2, 1.0, 1.15 + i * 1e-5));
        return EncodeChartResponse(TChartRequest::FromBytes(req.data() + 4), bars);
    };
    c.Host = "127.0.0.1";
    c.Port = server.Port();
    ASSERT_TRUE(c.RequestHistory()) << c.LastError();
    ASSERT_TRUE(c.WaitForHistory(5000)) << c.LastError();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(c.Count(), 2000);
    EXPECT_DOUBLE_EQ(c.LastBar()->close, 1.15 + 1999 * 1e-5);
    ASSERT_EQ(server.requests.size(), 1u);
    // The server saw exactly the bytes EncodeChartRequestFrame makes for the current request.
    EXPECT_EQ(server.requests[0], EncodeChartRequestFrame(c.Request()));
    EXPECT_TRUE(c.Connection().Compress);
    EXPECT_TRUE(c.Connection().AutoReconnect);

    // A period switch reuses the connection; an answer for the old period is ignored.
    c.SetRequest(TChartRequest::Make("EURUSD", 60, 5, -5));
    server.answer = [](const std::vector<uint8_t> &) {
        return EncodeChartResponse(TChartRequest::Make("EURUSD", 30, 5, -5),
                                   {B(T(2026, 12, 13, 11), 1, 1, 1, 1)});
    };
    ASSERT_TRUE(c.RequestHistory());
    ASSERT_TRUE(WaitPumpingEvents([&] { return errors.size() == 1; }, 5000));
    EXPECT_NE(c.LastError().find("does not answer"), std::string::npos) << c.LastError();
    EXPECT_EQ(c.Count(), 2000);
    EXPECT_EQ(server.accepted, 1);

    // A reply that is no history at all: a clear error, nothing lost.
    server.answer = [](const std::vector<uint8_t> &) { return std::vector<uint8_t>(7, 0xAB); };
    ASSERT_TRUE(c.RequestHistory());
    ASSERT_TRUE(WaitPumpingEvents([&] { return errors.size() == 2; }, 5000));
    EXPECT_NE(c.LastError().find("shorter"), std::string::npos) << c.LastError();
    EXPECT_EQ(c.Count(), 2000);
    EXPECT_EQ(c.RefusedCount(), 2);

    // Ignored frames before the answer (a quote port's price snapshot) do not end the wait.
    server.preface = std::vector<uint8_t>(5 + 45, 0x11);
    server.answer = [](const std::vector<uint8_t> &req) {
        return EncodeChartResponse(TChartRequest::FromBytes(req.data() + 4),
                                   {B(T(2026, 12, 13, 11), 1.2, 1.2, 1.2, 1.2)});
    };
    ASSERT_TRUE(c.RequestHistory());
    ASSERT_TRUE(c.WaitForHistory(5000)) << c.LastError();
    EXPECT_EQ(c.RefusedCount(), 3);
    EXPECT_EQ(c.Count(), 1);
    EXPECT_EQ(c.Period(), 60);
}

// The container takes one reply per request. Once the asked-for history has loaded, a pushed reply
// with the same header is refused as unasked and the loaded bar keeps its 1.085 close.
TEST_F(ContainerTest, AHistoryNobodyAskedForIsRefused)
{
    HistoryServer server;
    server.answer = [](const std::vector<uint8_t> &req) {
        return EncodeChartResponse(TChartRequest::FromBytes(req.data() + 4),
                                   {B(T(2026, 12, 13, 11), 1.084, 1.086, 1.083, 1.085)});
    };
    c.Host = "127.0.0.1";
    c.Port = server.Port();
    ASSERT_TRUE(c.RequestHistory()) << c.LastError();
    ASSERT_TRUE(c.WaitForHistory(5000)) << c.LastError();
    // A second history for the open chart, unasked and with another market's prices.
    server.Push(EncodeChartResponse(c.Request(), {B(T(2026, 12, 13, 11), 99, 114, 99, 104)}));
    ASSERT_TRUE(WaitPumpingEvents([&] { return !errors.empty(); }, 5000));
    EXPECT_NE(errors[0].find("unasked"), std::string::npos) << errors[0];
    EXPECT_EQ(loaded, 1);
    ASSERT_EQ(c.Count(), 1);
    EXPECT_EQ(c.LastBar()->close, 1.085);
    // A request asked again is answered again.
    ASSERT_TRUE(c.RequestHistory());
    ASSERT_TRUE(c.WaitForHistory(5000)) << c.LastError();
    EXPECT_EQ(loaded, 2);
}

// A reply that cannot be read ends the wait at once with its cause (the bars command shows
// it), instead of a time-out that names none.
TEST_F(ContainerTest, AnUnreadableReplyIsReportedWithItsCause)
{
    // The reply is sent raw: a four-byte length field, the payload, then a six-byte trailer.
    const auto wire = [](std::vector<uint8_t> bytes) {
        bytes.insert(bytes.end(), {'S', 'e', 'n', 'd', 'O', 'K'});
        return bytes;
    };
    const struct
    {
        const char *what;
        std::vector<uint8_t> reply;
        const char *cause;
    } cases[] = {
        {"corrupt", wire({40, 0, 0, 0, 'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'}),
         "a corrupt compressed frame of 12 bytes"},
        {"oversized", wire({0, 0, 0, 0x10, 0x78, 0x9c, 1, 2, 3}),
         "a compressed frame announcing 268435456 bytes, over the limit of"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        HistoryServer server;
        server.rawReply = k.reply;
        TChartDataContainer chart;
        chart.SetRequest(c.Request());
        chart.Host = "127.0.0.1";
        chart.Port = server.Port();
        ASSERT_TRUE(chart.RequestHistory()) << chart.LastError();
        // The long limit would only matter on a hang. The cause must come from the codec's own
        // message, never from the generic time-out text.
        EXPECT_FALSE(chart.WaitForHistory(15000));
        EXPECT_NE(chart.LastError().find(k.cause), std::string::npos) << chart.LastError();
        EXPECT_EQ(chart.LastError().find("no history arrived"), std::string::npos);
    }
}

// The container's waits pump the event loop; a chart tab closed meanwhile frees the container
// inside them. The waits end at once and touch nothing freed (a use after free under ASan).
TEST(ChartContainerWaits, ContainerDestroyedInsideAWaitEndsItSafely)
{
    struct Case
    {
        const char *name;
        // A captureless lambda converts to this plain function pointer, so both cases share one
        // loop body.
        bool (*call)(TChartDataContainer &c);
    };
    const Case cases[] = {
        {"connect", [](TChartDataContainer &c) { return c.RequestHistory(); }},
        {"history",
         [](TChartDataContainer &c) { return c.RequestHistory() && c.WaitForHistory(20000); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Listens and never answers: as a SOCKS4 proxy it keeps the connect waiting, as the
        // chart server it keeps the history waiting.
        QTcpServer silent;
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
        auto c = std::make_unique<TChartDataContainer>();
        c->SetRequest(TChartRequest::Make("EURUSD", 30, 5, -5));
        // For the connect case, the SOCKS4 proxy is the silent listener, so the tunnel to the
        // target address never opens. For the history case, the silent listener is the chart
        // server itself.
        if (std::string(k.name) == "connect") {
            c->Host = "10.1.2.3";
            c->Port = 9;
            c->Proxy.Type = FirewallSocks4;
            c->Proxy.Host = "127.0.0.1";
            c->Proxy.Port = silent.serverPort();
        } else {
            c->Host = "127.0.0.1";
            c->Port = silent.serverPort();
        }
        // After 50 ms the timer frees the container while call is still pumping events inside it.
        // The call must return false without reading the freed object.
        QTimer::singleShot(50, [&] { c.reset(); });
        EXPECT_FALSE(k.call(*c));
        EXPECT_FALSE(c) << "the container was to be destroyed inside the wait";
    }
}

TEST(ChartContainerWaits, CancelEndsTheConnectAttempts)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    TChartDataContainer c;
    c.Host = "10.1.2.3";
    c.Port = 9;
    c.Proxy.Type = FirewallSocks4;
    c.Proxy.Host = "127.0.0.1";
    c.Proxy.Port = silent.serverPort();
    // The cancel arrives during the proxy handshake. RequestHistory must return well before a
    // single five-second attempt ends and report "cancelled".
    QTimer::singleShot(50, [&] { c.CancelRequest(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(c.RequestHistory());
    EXPECT_LT(clock.elapsed(), 4000) << "four attempts of five seconds each were made";
    EXPECT_NE(c.LastError().find("cancelled"), std::string::npos) << c.LastError();
}

TEST_F(ContainerTest, NoServerMeansNothingSent)
{
    // Listening and then closing leaves a port with no listener, so the connect is refused at
    // once.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    c.Host = "127.0.0.1";
    c.Port = port;
    EXPECT_FALSE(c.RequestHistory());
    EXPECT_NE(c.LastError().find("no connection"), std::string::npos) << c.LastError();
    EXPECT_EQ(c.Count(), 0);
    // With no history loaded, a tick produces no bar change.
    c.AddTick(Tick("EURUSD", 1.3, T(2026, 12, 13, 11)));
    EXPECT_TRUE(changes.empty());
}

// Seed 12 keeps the 2,000 rounds the same on every run. The bars are built newest first so the
// sort is exercised. Each round overwrites 1 to 12 random bytes, then resizes to a random length
// below size + 50; growing pads with zeros.
TEST_F(ContainerTest, DamagedResponsesNeverBreakTheBars)
{
    std::vector<TChartData> bars;
    for (int i = 0; i < 40; ++i)
        bars.push_back(B(T(2026, 12, 13) - uint32_t(i) * 1800, 1.1, 1.2, 1.0, 1.15));
    const std::vector<uint8_t> good = EncodeChartResponse(c.Request(), bars);
    std::mt19937 rng(12);
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> bytes = good;
        const int flips = 1 + int(rng() % 12);
        for (int k = 0; k < flips; ++k)
            bytes[rng() % bytes.size()] = uint8_t(rng());
        bytes.resize(rng() % (bytes.size() + 50));
        const int before = c.Count();
        const bool taken = c.HandleResponse(bytes.data(), bytes.size());
        // A refused reply must leave the bar count as it was.
        if (!taken) {
            ASSERT_EQ(c.Count(), before);
            continue;
        }
        // A taken reply can hold no more bars than there are whole records after the header. Every
        // kept bar has finite, non-zero prices, and times never decrease.
        ASSERT_LE(size_t(c.Count()), (bytes.size() - TChartRequest::kSize) / kChartBarRecSize);
        for (int i = 0; i < c.Count(); ++i) {
            const TChartData &b = *c.Bar(i);
            ASSERT_TRUE(std::isfinite(b.open) && std::isfinite(b.high) && std::isfinite(b.low) &&
                        std::isfinite(b.close));
            ASSERT_TRUE(b.open != 0 && b.high != 0 && b.low != 0 && b.close != 0);
            if (i > 0) {
                ASSERT_LE(c.Bar(i - 1)->time, b.time);
            }
        }
    }
}

} // namespace
} // namespace orv
