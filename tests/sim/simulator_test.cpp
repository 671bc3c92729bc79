// The simulator on real sockets: ports, quote stream, chart history, control commands, push
// routing, dropped connections, hostile input and a restart.
#include "core/datetime.h"
#include "core/textcodec.h"
#include "core/toolsutils.h"
#include "model/tickrecord.h"
#include "sim/simulator.h"
#include "simclient.h"
#include "simtestutil.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstring>

using namespace orv;
using namespace orv::sim;
using namespace orv::sim::test;

namespace {

class SimulatorTest : public ::testing::Test
{
protected:
    // Writes kTestSeed to a file in a fresh temporary directory, since the simulator takes its
    // seed as a path. It then starts a simulator on an in-memory database; tests that need a file
    // database call StartSim again.
    void SetUp() override
    {
        App();
        ASSERT_TRUE(m_dir.isValid());
        m_seed = m_dir.filePath("seed.json").toStdString();
        QFile f(QString::fromStdString(m_seed));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kTestSeed);
        f.close();
        StartSim(":memory:");
    }

    void StartSim(const std::string &db, bool withSeed = true)
    {
        SimOptions o;
        o.Db = db;
        o.Seed = withSeed ? m_seed : "";
        // Port 0 on all four lets the system choose free ports. The chosen ones are read back from
        // PortsJson below, so no test depends on fixed port numbers.
        o.TradePort = o.QuotePort = o.DataPort = o.ControlPort = 0;
        // With TickRate 0 a quote client sees only the prices a test sets through Control, until a
        // test raises the rate.
        o.TickRate = 0;
        sim = std::make_unique<Simulator>(o);
        ASSERT_TRUE(sim->Start()) << sim->Error();
        const QJsonObject ports =
            QJsonDocument::fromJson(QByteArray::fromStdString(sim->PortsJson())).object();
        trade = quint16(ports["trade"].toInt());
        quote = quint16(ports["quote"].toInt());
        data = quint16(ports["data"].toInt());
        control = quint16(ports["control"].toInt());
    }

    // Connects to the trade port and sends the account with the digest of the password. It fails
    // the test unless LoginOk arrives, so callers can go straight on to trading requests.
    void Login(SimClient &c, const std::string &cust, const std::string &password)
    {
        ASSERT_TRUE(c.Connect(trade));
        TCustomerItem rec;
        rec.CustId = cust;
        rec.password = PasswordDigest(password);
        c.SendTrading(5, code::Login, rec.Encode());
        TTradingFrame f;
        std::vector<uint8_t> s;
        ASSERT_TRUE(c.WaitTrading(code::LoginOk, f, s));
    }

    static std::vector<TTickRecord> Ticks(const std::vector<uint8_t> &frame)
    {
        TQuoteFrame q;
        std::vector<TTickRecord> t;
        // A frame that does not decode, or is not a tick feed, yields no ticks. This lets callers
        // sum over every frame a quote client received.
        if (!DecodeQuoteFrame(frame.data(), frame.size(), q) || q.Code != kTickFeedMsgCode)
            return t;
        // A tick feed payload must be a whole number of records; the loop below stops before any
        // trailing partial record.
        EXPECT_EQ(q.PayloadSize % kTickRecordSize, 0u);
        for (size_t i = 0; i + kTickRecordSize <= q.PayloadSize; i += kTickRecordSize)
            t.push_back(DecodeTick(q.Payload + i));
        return t;
    }

    QTemporaryDir m_dir;
    std::string m_seed;
    std::unique_ptr<Simulator> sim;
    quint16 trade = 0, quote = 0, data = 0, control = 0;
};

} // namespace

TEST_F(SimulatorTest, PortZeroPicksFourFreePorts)
{
    EXPECT_NE(trade, 0);
    EXPECT_NE(quote, 0);
    EXPECT_NE(data, 0);
    EXPECT_NE(control, 0);
    // A set of the four ports has size 4 only if no two of them are equal.
    EXPECT_EQ(QSet<quint16>({trade, quote, data, control}).size(), 4);
    // The ports control command answers with the same JSON that PortsJson returns.
    EXPECT_EQ(sim->Control("ports"), sim->PortsJson());
}

TEST_F(SimulatorTest, QuoteClientsGetTheCurrentPricesThenEveryTick)
{
    SimClient q;
    ASSERT_TRUE(q.Connect(quote));
    ASSERT_TRUE(PumpUntil([&] { return !q.Frames.empty(); }));
    const std::vector<TTickRecord> first = Ticks(q.Frames[0]);
    // The first frame is a snapshot with one tick for each of the five seeded products, EURUSD
    // first.
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[0].SymbolText(), "EURUSD");
    EXPECT_DOUBLE_EQ(first[0].Bid, 1.2000);
    q.Frames.clear();

    // EURUSD has Digit 4, so the bid 1.20104 arrives as 1.2010 and the ask 1.20126 as 1.2013.
    EXPECT_EQ(sim->Control("price EURUSD 1.20104 1.20126"), "ok");
    ASSERT_TRUE(PumpUntil([&] { return !q.Frames.empty(); }));
    const std::vector<TTickRecord> t = Ticks(q.Frames[0]);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_DOUBLE_EQ(t[0].Bid, 1.2010); // rounded to the product's digits
    EXPECT_DOUBLE_EQ(t[0].Ask, 1.2013);
    EXPECT_EQ(t[0].Flag, 1); // up
    // The high follows the new bid 1.2010, above the seeded 1.2000.
    EXPECT_DOUBLE_EQ(t[0].High, 1.2010);
    q.Frames.clear();
    // Going back to the seeded prices is a fall, flagged 0xFF.
    EXPECT_EQ(sim->Control("price EURUSD 1.2 1.2002"), "ok");
    ASSERT_TRUE(PumpUntil([&] { return !q.Frames.empty(); }));
    EXPECT_EQ(Ticks(q.Frames[0]).at(0).Flag, 0xFF); // down
    // An unknown symbol and a bid above the ask are both refused with a reply starting with
    // "error".
    EXPECT_EQ(sim->Control("price NOPE 1 2").rfind("error", 0), 0u);
    EXPECT_EQ(sim->Control("price EURUSD 1.3 1.2").rfind("error", 0), 0u);

    // Random ticks at the configured rate arrive in batches.
    q.Frames.clear();
    // At rate 200 the wait below lasts until at least 20 ticks have arrived across all frames. The
    // rate is then set back to 0 so no ticks run on after the test.
    EXPECT_EQ(sim->Control("tickrate 200"), "ok");
    size_t n = 0;
    // n is reset on each poll because the whole frame list is recounted every time.
    ASSERT_TRUE(PumpUntil([&] {
        n = 0;
        for (const auto &f : q.Frames)
            n += Ticks(f).size();
        return n >= 20;
    }));
    EXPECT_EQ(sim->Control("tickrate 0"), "ok");
}

TEST_F(SimulatorTest, ChartHistoryEndsAtTheCurrentPriceOnBothPorts)
{
    // The same checks run against the data port and the quote port, since both answer chart
    // requests.
    for (quint16 port : {data, quote}) {
        SimClient c;
        ASSERT_TRUE(c.Connect(port));
        // A quote port connection first receives the price snapshot. It is awaited and cleared so
        // that the next frame is the chart answer.
        if (port == quote) {
            ASSERT_TRUE(PumpUntil([&] { return !c.Frames.empty(); })); // the price snapshot
        }
        c.Frames.clear();
        for (int period : {1, 30, 240, 1440, 10080, 43200}) {
            // EURJPY is asked for by its DSymbol EURJPY.c from the seed, not by its Symbol.
            const std::vector<uint8_t> req = EncodeChartRequest("EURJPY.c", period, 2, -5);
            c.SendFrame(req);
            ASSERT_TRUE(PumpUntil([&] { return !c.Frames.empty(); })) << period;
            const std::vector<uint8_t> a = c.Frames.front();
            c.Frames.clear();
            ASSERT_GE(a.size(), kChartHeaderSize);
            // The answer begins with a copy of the request's header, found in the request bytes
            // after their first four. This is what ties an answer to its request.
            EXPECT_EQ(0, std::memcmp(a.data(), req.data() + 4, kChartHeaderSize));
            const size_t bars = (a.size() - kChartHeaderSize) / kChartBarSize;
            EXPECT_EQ((a.size() - kChartHeaderSize) % kChartBarSize, 0u);
            // Each period yields more than 50 bars but at most kMaxChartBars. The bar bytes also
            // stay within what a 65535-byte answer leaves after the header.
            EXPECT_GT(bars, 50u) << period;
            EXPECT_LE(bars, kMaxChartBars);
            EXPECT_LE(a.size() - kChartHeaderSize, 65535u - kChartHeaderSize);
            Bar prev;
            for (size_t i = 0; i < bars; ++i) {
                const Bar b = DecodeBar(a.data() + kChartHeaderSize + i * kChartBarSize);
                // Bar times must strictly rise, the first one above a default Bar's time. Each
                // bar's low and high must enclose its open and close.
                EXPECT_GT(b.Time, prev.Time);
                EXPECT_GT(b.Low, 0);
                EXPECT_LE(b.Low, std::min(b.Open, b.Close));
                EXPECT_GE(b.High, std::max(b.Open, b.Close));
                prev = b;
            }
            EXPECT_DOUBLE_EQ(prev.Close, 120.00) << period; // the current bid
            // No bar is made up for the present: with no tick since the start, the newest bar
            // is the one of the last minute before it.
            EXPECT_LE(prev.Time, BarHistory::BarStart(PriceFeed::ServerNow(), period));
        }
        // An unknown symbol gets the header alone.
        c.SendFrame(EncodeChartRequest("NOPE", 30, 4, -5));
        ASSERT_TRUE(PumpUntil([&] { return !c.Frames.empty(); }));
        EXPECT_EQ(c.Frames.front().size(), kChartHeaderSize);
        c.Frames.clear();
        // A chart connection on the quote port gets no ticks: it would misread them.
        EXPECT_EQ(sim->Control("price EURUSD 1.2003 1.2005"), "ok");
        // The predicate never holds, so this only runs the event loop until the 100 timeout ends,
        // giving any stray tick time to arrive.
        PumpUntil([] { return false; }, 100);
        EXPECT_TRUE(c.Frames.empty());
    }
}

// Chart-history requests are answered a fair share per connection and turn of the event
// loop: a client that pipelines a thousand requests (and reads) gets every answer, in order,
// while another chart client and a trading login are served long before it is done.
TEST_F(SimulatorTest, PipelinedHistoryRequestsAreAnsweredInOrderAndShareTheServer)
{
    constexpr int kRequests = 1000;
    const int periods[] = {1, 5, 15, 30, 60, 240};
    SimClient flood;
    ASSERT_TRUE(flood.Connect(data));
    std::vector<uint8_t> wire;
    std::vector<std::vector<uint8_t>> requests;
    // Requests alternate between EURUSD and EURJPY.c and cycle through six periods, so an answer
    // out of place shows up in the header comparison at the end.
    for (int i = 0; i < kRequests; ++i) {
        requests.push_back(
            EncodeChartRequest(i % 2 ? "EURJPY.c" : "EURUSD", periods[i % 6], 4, -5));
        const std::vector<uint8_t> one =
            TFrameCodec::BuildFrame(requests.back().data(), requests.back().size(), true);
        wire.insert(wire.end(), one.begin(), one.end());
    }
    // All thousand frames go out in one write, so the server holds them all before it has answered
    // any.
    flood.WriteRaw(wire);
    ASSERT_TRUE(PumpUntil([&] { return !flood.Frames.empty(); }));

    SimClient other;
    ASSERT_TRUE(other.Connect(data));
    other.SendFrame(EncodeChartRequest("USDJPY", 60, 2, -5));
    // The second client's single request is answered while the flood is still running. This is
    // checked by the flood having fewer than 500 answers at that point.
    ASSERT_TRUE(PumpUntil([&] { return !other.Frames.empty(); }, 20000));
    EXPECT_LT(flood.Frames.size(), size_t(kRequests / 2)) << "one client held up the other";
    SimClient trader;
    Login(trader, "A1", "secret");
    // Likewise, a login on the trade port finishes before the flood has all 1000 answers.
    EXPECT_LT(flood.Frames.size(), size_t(kRequests)) << "one client held up trading";

    // Afterwards every answer must arrive and the flooding connection must still be open.
    ASSERT_TRUE(PumpUntil([&] { return flood.Frames.size() >= size_t(kRequests); }, 120000))
        << flood.Frames.size() << " answers";
    EXPECT_TRUE(flood.Connected());
    for (int i = 0; i < kRequests; ++i) {
        ASSERT_GE(flood.Frames[size_t(i)].size(), kChartHeaderSize);
        // Answer i must carry the header of request i.
        EXPECT_EQ(0, std::memcmp(flood.Frames[size_t(i)].data(), requests[size_t(i)].data() + 4,
                                 kChartHeaderSize))
            << "answer " << i << " out of order";
    }
}

TEST_F(SimulatorTest, AMarketOrderIsAnsweredThenPushed)
{
    SimClient c;
    Login(c, "A1", "secret");
    c.Frames.clear();
    // A market order (stype MO by default) for one unit of EURUSD, sent as a post with request id
    // 0.
    c.SendTrading(0, code::Open, Order("A1", "EURUSD", 1, 1).Encode());
    ASSERT_TRUE(PumpUntil([&] { return c.Frames.size() >= 3; }));
    std::vector<int16_t> codes;
    for (const auto &f : c.Frames) {
        TTradingFrame t;
        ASSERT_TRUE(DecodeTradingFrame(f.data(), f.size(), t));
        codes.push_back(t.Code);
    }
    // On the wire the result comes first, then the bills push, then the customer push.
    EXPECT_EQ(codes, (std::vector<int16_t>{code::OpenResult, code::BillsPush, code::Customer}));
}

TEST_F(SimulatorTest, PushesReachTheConnectionsOfTheirAccountOnly)
{
    SimClient a, a2, b;
    Login(a, "A1", "secret");
    Login(a2, "A1", "secret");
    Login(b, "A2", "other");
    TTradingFrame f;
    std::vector<uint8_t> s;

    // The deposit raises A1's seeded balance of 10000 to 10250. The customer push carries it to
    // both of A1's connections.
    EXPECT_EQ(sim->Control("deposit A1 250"), "ok");
    ASSERT_TRUE(a.WaitTrading(code::Customer, f, s));
    TCustomerItem cust;
    uint32_t used = 0;
    ASSERT_TRUE(cust.ReadObjectFromBuf(f.Payload, uint32_t(f.PayloadSize), used));
    EXPECT_NEAR(cust.Balance, 10250, 1e-9);
    ASSERT_TRUE(a2.WaitTrading(code::Customer, f, s));

    EXPECT_EQ(sim->Control("broadcast 通知|系统维护"), "ok");
    ASSERT_TRUE(b.WaitTrading(code::Mails, f, s));
    TMailItem mail;
    ASSERT_TRUE(mail.ReadObjectFromBuf(f.Payload, uint32_t(f.PayloadSize), used));
    // The mail text is compared with the output of Utf8ToGbk, so the client receives that encoding
    // rather than the UTF-8 given on the control line. The broadcast splits its text at the bar
    // into subject and content.
    EXPECT_EQ(mail.subject, Utf8ToGbk("通知"));
    EXPECT_EQ(mail.content, Utf8ToGbk("系统维护"));
    EXPECT_FALSE(b.WaitTrading(code::Customer, f, s, 50)); // A1's deposit is not B's business

    EXPECT_EQ(sim->Control("param SYSBalancePF 0.5 %"), "ok");
    ASSERT_TRUE(b.WaitTrading(code::SysParams, f, s));
    // The parameter keeps its space and percent sign: everything after the name is taken as the
    // value.
    EXPECT_EQ(sim->Desk().ParamStr("SYSBalancePF", ""), "0.5 %");
    // The count reflects the two logins of A1 above.
    EXPECT_EQ(sim->Control("sessions A1"), "2");

    // Kicking sends ForcedLogout and then closes every A1 connection. B's connection keeps being
    // served, as the Test request with id 77 shows.
    EXPECT_EQ(sim->Control("kick A1"), "ok");
    ASSERT_TRUE(a.WaitTrading(code::ForcedLogout, f, s));
    EXPECT_TRUE(a.WaitDisconnected());
    EXPECT_TRUE(a2.WaitDisconnected());
    EXPECT_TRUE(b.Connected());
    b.SendTrading(77, code::Test, {});
    EXPECT_TRUE(b.WaitTrading(code::Test, f, s, 5000, 77));
    EXPECT_EQ(sim->Control("kick NOPE").rfind("error", 0), 0u);
}

TEST_F(SimulatorTest, DropClosesEveryConnectionAndNewOnesAreServed)
{
    SimClient t, q, d;
    Login(t, "A1", "secret");
    ASSERT_TRUE(q.Connect(quote));
    ASSERT_TRUE(d.Connect(data));
    // drop closes the connections on all three ports. The login afterwards shows that the ports
    // still accept new connections.
    EXPECT_EQ(sim->Control("drop"), "ok");
    EXPECT_TRUE(t.WaitDisconnected());
    EXPECT_TRUE(q.WaitDisconnected());
    EXPECT_TRUE(d.WaitDisconnected());
    SimClient again;
    Login(again, "A1", "secret");
}

TEST_F(SimulatorTest, HostileInputNeverStopsTheServer)
{
    SimClient bad;
    ASSERT_TRUE(bad.Connect(trade));
    TTradingFrame f;
    std::vector<uint8_t> s;
    // Garbage that is not a compressed frame, a lying length prefix, a frame far over the cap.
    bad.WriteRaw({'x', 'y', 'z', 'S', 'e', 'n', 'd', 'O', 'K'});
    bad.WriteRaw({0xFF, 0xFF, 0xFF, 0x7F, 0x78, 0x9C, 1, 2, 3, 'S', 'e', 'n', 'd', 'O', 'K'});
    // kMaxRequestFrame plus 4096 bytes, well over the cap.
    std::vector<uint8_t> big(TradeServer::kMaxRequestFrame + 4096, 'A');
    bad.WriteRaw(big);
    bad.WriteRaw({'S', 'e', 'n', 'd', 'O', 'K'});
    // Every request code with a short payload, before login.
    for (int c = -2; c < 7000; c += 7)
        bad.SendTrading(0, int16_t(c), {1, 2, 3});
    // After all of that input, a Test request with id 99 on the same connection is still answered.
    bad.SendTrading(99, code::Test, {});
    ASSERT_TRUE(bad.WaitTrading(code::Test, f, s, 10000, 99));

    // An abrupt disconnect in the middle of a frame.
    {
        SimClient cut;
        ASSERT_TRUE(cut.Connect(trade));
        // The first 1000 bytes of big are framed and only half of the frame is written. Leaving
        // the block destroys cut with the frame unfinished.
        std::vector<uint8_t> frame = TFrameCodec::BuildFrame(big.data(), 1000, true);
        frame.resize(frame.size() / 2);
        cut.WriteRaw(frame);
    }
    SimClient q;
    ASSERT_TRUE(q.Connect(quote));
    q.WriteRaw({'j', 'u', 'n', 'k', 'S', 'e', 'n', 'd', 'O', 'K'});
    q.SendFrame(std::vector<uint8_t>(151, 0)); // one byte short of a history request

    SimClient good;
    Login(good, "A1", "secret");
    good.SendTrading(0, code::Open, Order("A1", "EURUSD", 1, 1).Encode());
    ASSERT_TRUE(good.WaitTrading(code::OpenResult, f, s));
    // An order placed after all the hostile traffic opens exactly one position. The quote client
    // that sent junk is still connected.
    EXPECT_EQ(sim->Desk().BillsOf("A1", 1).size(), 1u);
    EXPECT_TRUE(q.Connected());
}

TEST_F(SimulatorTest, ControlPortSpeaksOneLinePerCommand)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, control);
    ASSERT_TRUE(PumpUntil([&] { return s.state() == QAbstractSocket::ConnectedState; }));
    QByteArray in;
    // Incoming bytes are appended as they arrive, since one reply may be spread over several
    // reads.
    QObject::connect(&s, &QTcpSocket::readyRead, [&] { in += s.readAll(); });
    // Four commands in one write, the third ended by CR LF. The answers come back one line each,
    // in the same order.
    s.write("deposit A1 -500\nnonsense\nstate A1\r\nstate NOPE\n");
    ASSERT_TRUE(PumpUntil([&] { return in.count('\n') >= 4; }));
    const QList<QByteArray> lines = in.split('\n');
    // The deposit of -500 on A1's seeded 10000 gives the 9500 read from the state line below.
    EXPECT_EQ(lines[0], "ok");
    EXPECT_TRUE(lines[1].startsWith("error unknown command"));
    const QJsonObject state = QJsonDocument::fromJson(lines[2]).object();
    EXPECT_EQ(state["account"].toObject()["CustId"].toString(), "A1");
    EXPECT_DOUBLE_EQ(state["account"].toObject()["Balance"].toDouble(), 9500);
    // The account in the state JSON leaves out the password.
    EXPECT_FALSE(state["account"].toObject().contains("password"));
    EXPECT_TRUE(state["positions"].isArray());
    EXPECT_TRUE(lines[3].startsWith("error"));
}

TEST_F(SimulatorTest, ControlRefusesValuesThePricesCannotWorkWith)
{
    // Each command is paired with whether it must be accepted. Digit must be a whole number (-5,
    // 11 and 2.5 refused, 5 accepted), and dUnit must be positive. Numeric parameters must be
    // finite, while Notice takes any text. A dividend needs a known account and a nonzero amount:
    // -3 is accepted, -1e9 is refused.
    const struct
    {
        const char *command;
        bool ok;
    } cases[] = {
        {"product EURUSD Digit -5", false},
        {"product EURUSD Digit 11", false},
        {"product EURUSD Digit 2.5", false},
        {"product EURUSD dUnit 0", false},
        {"product EURUSD dUnit -0.01", false},
        {"product EURUSD Digit 5", true},
        {"product EURUSD dUnit 0.0001", true},
        {"param Account_ForceSell nan", false},
        {"param Account_ForceSell inf", false},
        {"param Account_ForceSell -Infinity", false},
        {"param Account_ForceSell 1e999", false},
        {"param Account_ForceSell 60", true},
        {"param Notice nanny", true},
        {"dividend A1 12.5 Daily dividend", true},
        {"dividend A1 -3", true},
        {"dividend A1 0", false},
        {"dividend A1 nan", false},
        {"dividend A1 -1e9", false},
        {"dividend NOPE 1", false},
        {"dividend A1", false},
    };
    for (const auto &c : cases) {
        const std::string answer = sim->Control(c.command);
        if (c.ok)
            EXPECT_EQ(answer, "ok") << c.command;
        else
            EXPECT_EQ(answer.rfind("error", 0), 0u) << c.command << ": " << answer;
    }
}

TEST_F(SimulatorTest, ARestartKeepsTheAccountsPositions)
{
    // A file database this time, so the state outlives the simulator.
    const std::string db = m_dir.filePath("state.db").toStdString();
    StartSim(db);
    SimClient c;
    Login(c, "A1", "secret");
    // An XAUUSD order with itype 0 and quantity 2 leaves one position to compare after the
    // restart.
    c.SendTrading(0, code::Open, Order("A1", "XAUUSD", 0, 2).Encode());
    TTradingFrame f;
    std::vector<uint8_t> s;
    ASSERT_TRUE(c.WaitTrading(code::OpenResult, f, s));
    const QJsonObject before =
        QJsonDocument::fromJson(QByteArray::fromStdString(sim->Control("state A1"))).object();
    // Destroying the simulator closes the client's connection.
    sim.reset();
    EXPECT_TRUE(c.WaitDisconnected());

    StartSim(db, false); // no seed needed any more
    const QJsonObject after =
        QJsonDocument::fromJson(QByteArray::fromStdString(sim->Control("state A1"))).object();
    ASSERT_EQ(after["positions"].toArray().size(), 1);
    // Positions and balance read back unchanged from the file, and the same password still logs
    // in.
    EXPECT_EQ(after["positions"], before["positions"]);
    EXPECT_EQ(after["account"].toObject()["Balance"], before["account"].toObject()["Balance"]);
    SimClient again;
    Login(again, "A1", "secret");
}

TEST_F(SimulatorTest, ThePinnedClockDatesBookingsUntilItIsReleased)
{
    const std::string cust = "A1";
    // While the clock is pinned, the deposit is booked at exactly the pinned moment, found in a
    // window of one unit on either side of it.
    EXPECT_EQ(sim->Control("clock 2026-03-02T09:30:00"), "ok");
    EXPECT_EQ(sim->Control("deposit " + cust + " 100"), "ok");
    const double pinned = EncodeDateTime(2026, 3, 2, 9, 30, 0);
    std::vector<TCustFundItem> funds = sim->Desk().Funds(cust, pinned - 1, pinned + 1);
    ASSERT_EQ(funds.size(), 1u);
    EXPECT_DOUBLE_EQ(funds[0].DTLOG, pinned);

    // After clock off, a second deposit is not booked inside that window, so the window still
    // holds only the first.
    EXPECT_EQ(sim->Control("clock off"), "ok");
    EXPECT_EQ(sim->Control("deposit " + cust + " 100"), "ok");
    EXPECT_EQ(sim->Desk().Funds(cust, pinned - 1, pinned + 1).size(), 1u);
    // A word in place of a date-time, and a missing argument, are both refused.
    EXPECT_EQ(sim->Control("clock yesterday").rfind("error", 0), 0u);
    EXPECT_EQ(sim->Control("clock").rfind("error", 0), 0u);
}
