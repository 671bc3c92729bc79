// orvanta-cli run as a process against scripted loopback servers (debug start: --host/--port).
#include "app/appfixtures.h"
#include "core/textcodec.h"
#include "core/toolsutils.h"
#include "model/custbillitem.h"
#include "model/tickrecord.h"
#include "net/framecodec.h"
#include "net/frameheader.h"
#include "net/traderesult.h"
#include "service/scriptedserver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace orv;
using namespace orv::test;
namespace fs = std::filesystem;

namespace {

// Output of one CLI process: the exit code, raw stdout, and each non-empty stdout line parsed as a
// JSON object, in order.
struct CliRun
{
    // Stays -1 when the process crashed rather than exiting normally, so a crash never looks like
    // the CLI's own exit code 1.
    int exitCode = -1;
    std::vector<QJsonObject> lines;
    std::string out;
};

// A quote server: every new connection gets one frame of ticks.
class QuoteServer
{
public:
    // Port 0 lets the OS pick a free loopback port, which Port reports afterwards. Ticks are
    // encoded again for each socket, so every client that connects, including a reconnect, gets
    // the same ticks from the start.
    explicit QuoteServer(std::vector<TTickRecord> ticks) : m_ticks(std::move(ticks))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One newConnection signal may stand for several queued sockets, so the loop drains
            // them all.
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                const auto payload = EncodeTicks(m_ticks);
                const auto frame = EncodeQuoteFrame(401, payload.data(), payload.size());
                const auto wire = TFrameCodec::BuildFrame(frame.data(), frame.size(), true);
                s->write(reinterpret_cast<const char *>(wire.data()), qint64(wire.size()));
            }
        });
    }
    int Port() const { return m_server.serverPort(); }

private:
    std::vector<TTickRecord> m_ticks;
    QTcpServer m_server;
};

// Only symbol, bid and ask are set; the other fields keep TTickRecord's defaults.
TTickRecord Tick(const char *sym, double bid, double ask)
{
    TTickRecord t;
    t.SetSymbol(sym);
    t.Bid = bid;
    t.Ask = ask;
    return t;
}

class CliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The Qt application is needed for applicationDirPath and for the event loop that WaitFor
        // pumps.
        EnsureQtApp();
        // The executables sit in <build>/bin, the tests in <build>/tests.
        const char *bin = std::getenv("ORV_BIN_DIR");
        // An empty ORV_BIN_DIR counts as unset, so the path falls back to ../bin next to the test
        // binary.
        cli = (bin && *bin ? std::string(bin)
                           : QCoreApplication::applicationDirPath().toStdString() + "/../bin") +
              "/orvanta-cli";
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets a directory named after it, so user.cfg and Distribution.dst never carry
        // over between tests.
        dir = (fs::path(::testing::TempDir()) / (std::string("cli_") + info->name())).string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before the CLI reads it.
        std::ofstream(dir + "/dist.json") << R"({"SoftName": "Orvanta", "TradeHost": "127.0.0.1",
            "TradeHostB": "127.0.0.1", "TradePort": 1, "TickPort": 2})";
        // Logged-in commands need Distribution.dst in --dir (DistributionFiles shows the error
        // without it), so the CLI builds one here and any failure aborts the test.
        ASSERT_EQ(
            Run({"make-distribution", dir + "/dist.json", dir + "/Distribution.dst"}, "").exitCode,
            0);
        ScriptAccount(server);
    }

    CliRun Run(const std::vector<std::string> &args, const std::string &input)
    {
        QProcess p;
        QStringList list;
        for (const auto &a : args)
            list << QString::fromStdString(a);
        // stdin gets the whole input and is then closed. A prompt that reads past the given lines
        // sees end of input instead of blocking, which the empty-input login relies on.
        p.start(QString::fromStdString(cli), list);
        // EXPECT rather than ASSERT, so a timeout still collects whatever output exists for the
        // failure message.
        EXPECT_TRUE(p.waitForStarted(10000));
        p.write(input.data(), qint64(input.size()));
        p.closeWriteChannel();
        // Pump the loop while waiting: the scripted servers live on this thread.
        EXPECT_TRUE(WaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000));
        CliRun r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput().toStdString();
        // Splitting on '\n' leaves an empty last element after the final newline, which is
        // skipped.
        for (const QByteArray &line : QByteArray::fromStdString(r.out).split('\n')) {
            if (line.isEmpty())
                continue;
            QJsonParseError e;
            QJsonDocument doc = QJsonDocument::fromJson(line, &e);
            // A line that is not an object fails the test but is still pushed as an empty object,
            // so line indices stay aligned with stdout.
            EXPECT_TRUE(doc.isObject()) << line.toStdString();
            r.lines.push_back(doc.object());
        }
        return r;
    }

    // A logged-in command against the scripted servers.
    CliRun Account(std::vector<std::string> args, const std::string &input = "pw\n")
    {
        // Test arguments come after these defaults. Where they repeat an option the later one
        // wins: {"--port", "99999", "login"} fails on 99999, not on the scripted port. The default
        // input "pw\n" answers the password prompt.
        std::vector<std::string> all = {"--dir",       dir,
                                        "--host",      "127.0.0.1",
                                        "--port",      std::to_string(server.Port()),
                                        "--tick-port", std::to_string(quotes.Port()),
                                        "--user",      "c1"};
        all.insert(all.end(), args.begin(), args.end());
        return Run(all, input);
    }

    static std::string Error(const CliRun &r)
    {
        // Errors are expected as the last line. An empty result means no output or no "error"
        // field there.
        return r.lines.empty() ? "" : r.lines.back().value("error").toString().toStdString();
    }

    std::string cli;
    std::string dir;
    TScriptedServer server;
    // The second EURUSD tick lets a count limit stop before all three ticks have come in.
    QuoteServer quotes{{Tick("EURUSD", 1.2050, 1.2052), Tick("GBPUSD", 1.3050, 1.3053),
                        Tick("EURUSD", 1.2051, 1.2053)}};
};

} // namespace

TEST_F(CliTest, LoginPrintsTheAccountAndKeepsThePasswordOut)
{
    // The password has blanks around it and mixed case. The request carries the digest of
    // "SECRET", so it is trimmed and upper-cased before hashing. The stdout check only proves the
    // digest of "Secret" is absent.
    const CliRun r = Account({"login"}, "  Secret \n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // Six lines at least: account, customer, two products, one position and one pending order.
    ASSERT_GE(r.lines.size(), 6u);
    EXPECT_EQ(r.lines[0].value("account").toString(), "C1"); // typed in lower case
    EXPECT_EQ(r.lines[0].value("server").toInt(), 1);
    EXPECT_EQ(r.lines[0].value("line").toInt(), 0);
    const QJsonObject cust = r.lines[1].value("customer").toObject();
    EXPECT_EQ(cust.value("Balance").toDouble(), 5000);
    EXPECT_FALSE(cust.contains("password"));
    int products = 0, positions = 0, pending = 0;
    for (const auto &l : r.lines) {
        // contains yields a bool, so each line adds 0 or 1 to each count.
        products += l.contains("product");
        positions += l.contains("position");
        pending += l.contains("pending");
    }
    EXPECT_EQ(products, 2); // XAUUSD is not enabled for the company
    EXPECT_EQ(positions, 1);
    EXPECT_EQ(pending, 1);
    EXPECT_EQ(r.out.find(PasswordDigest("Secret")), std::string::npos);
    TCustomerItem sent;
    uint32_t used = 0;
    // at(0) throws when no request tagged 306 reached the server, which fails the test.
    const auto p = server.RequestsWith(306).at(0).payload;
    ASSERT_TRUE(sent.ReadObjectFromBuf(p.data(), uint32_t(p.size()), used));
    EXPECT_EQ(sent.password, PasswordDigest("SECRET"));
    struct stat st;
    ASSERT_EQ(stat((dir + "/user.cfg").c_str(), &st), 0);
    // user.cfg must be readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // From here the server answers 306 with status 5 and the int32 code 20005. The CLI prints a
    // single error line with that code and its text, and exits 1.
    server.On(306, 5, Int32Payload(20005));
    const CliRun bad = Account({"login"});
    EXPECT_EQ(bad.exitCode, 1);
    ASSERT_EQ(bad.lines.size(), 1u);
    EXPECT_EQ(Error(bad), "密码错误,登录失败");
    EXPECT_EQ(bad.lines[0].value("code").toInt(), 20005);

    // With no stdin at all the login has no password and must fail with an error instead of
    // waiting.
    const CliRun empty = Account({"login"}, "");
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_FALSE(Error(empty).empty());
}

TEST_F(CliTest, QuotesPrintOneLinePerTick)
{
    // The limit stops after two of the three ticks, so the second line is the GBPUSD tick with ask
    // 1.3053.
    const CliRun r = Account({"quotes", "--count", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].value("symbol").toString(), "EURUSD");
    EXPECT_DOUBLE_EQ(r.lines[0].value("bid").toDouble(), 1.2050);
    EXPECT_DOUBLE_EQ(r.lines[1].value("ask").toDouble(), 1.3053);
    EXPECT_TRUE(r.lines[1].contains("time"));
    EXPECT_TRUE(r.lines[1].contains("flag"));
}

// Arguments and settings that cannot work are refused as such: never a run without end and
// never a network error for what is a configuration error.
TEST_F(CliTest, BadLimitsAndBadSettingsAreRefusedAsSuch)
{
    const struct
    {
        std::vector<std::string> args;
        // The option name or phrase that the refusal must name.
        const char *error; // a part of the error text
    } cases[] = {
        {{"quotes", "--count", "-5"}, "--count"},
        {{"quotes", "--count", "0"}, "--count"},
        {{"quotes", "--seconds", "-1"}, "--seconds"},
        {{"watch", "--seconds", "-1"}, "--seconds"},
        {{"--port", "99999", "login"}, "configuration error"},
        {{"--port", "0", "login"}, "configuration error"},
        {{"--port", "4294971087", "login"}, "configuration error"},
        {{"--tick-port", "70000", "login"}, "configuration error"},
    };
    for (const auto &c : cases) {
        const CliRun r = Account(c.args);
        std::string all;
        for (const auto &a : c.args)
            all += a + " ";
        EXPECT_EQ(r.exitCode, 1) << all << r.out;
        EXPECT_NE(Error(r).find(c.error), std::string::npos) << all << r.out;
        // Code 0 marks a local refusal. Errors from the server carry its own code, as 20005 and
        // 30008 do.
        EXPECT_EQ(r.lines.back().value("code").toInt(), 0) << all << r.out;
    }
    // A debug start with a garbled "CntConfig.ini": the file is named, no connection tried.
    const std::string garbled[] = {
        "[SvrConfig]\nORV_Host=127.0.0.1\nTrade_Port=47x91\n",
        "[SvrConfig]\nTrade_Port=99999\n",
        "\x89PNG\r\n\x1a\n\x00\x00binary junk",
        "[SvrConfig]\nORV_Host 127.0.0.1\n",
    };
    for (const std::string &text : garbled) {
        // Each pass truncates and rewrites the file, so only that case's text is read.
        std::ofstream(dir + "/CntConfig.ini", std::ios::binary) << text;
        // Accepted counts connections the scripted server took. No change means no connection was
        // even tried.
        const int before = server.Accepted;
        // Run rather than Account: without --host/--port the debug start must take its servers
        // from CntConfig.ini.
        const CliRun r = Run({"--dir", dir, "--debug", "--user", "c1", "login"}, "pw\n");
        EXPECT_EQ(r.exitCode, 1) << text << r.out;
        EXPECT_NE(Error(r).find("configuration error"), std::string::npos) << text << r.out;
        EXPECT_NE(Error(r).find("CntConfig.ini"), std::string::npos) << text << r.out;
        EXPECT_EQ(server.Accepted, before) << text;
    }
}

TEST_F(CliTest, MarketOrderChecksSendsAndReports)
{
    // The stop of a buy must be at most Ask - 10 pips: nothing is sent.
    CliRun r = Account({"buy", "EURUSD", "1", "--stop", "1.2045"});
    // With the first EURUSD ask 1.2052, Ask - 10 pips is 1.2042. So 1.2045 is refused, while the
    // 1.2042 of the next order sits exactly on the bound.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(Error(r).find("stop"), std::string::npos) << r.out;
    EXPECT_TRUE(server.RequestsWith(5301).empty());

    // The server takes the order, answers with a trade result and pushes the new position.
    server.On(5301, [this](const TScriptedServer::Request &req) {
        TCustBillItem order;
        uint32_t used = 0;
        order.ReadObjectFromBuf(req.payload.data(), uint32_t(req.payload.size()), used);
        TTradeResult res;
        res.BillId = "B77";
        res.Price = order.OpenPrice;
        res.Status = 5001;
        // TTradeResult encodes into a fixed 24-byte buffer.
        std::vector<uint8_t> bytes(24);
        res.Encode(bytes.data());
        order.BillId = "B77";
        order.State = 1;
        server.Push(5105, order.Encode());
        server.Push(5302, bytes);
        return TScriptedServer::Answer{0, {}, false};
    });
    r = Account({"buy", "EURUSD", "0.5", "--stop", "1.2042", "--limit", "1.2070"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].value("result").toObject().value("bill").toString(), "B77");
    const QJsonObject pos = r.lines[1].value("position").toObject();
    EXPECT_EQ(pos.value("BillId").toString(), "B77");
    EXPECT_EQ(pos.value("stype").toString(), "MO");
    // 0.5 lots show as 50000, that is 100000 per lot.
    EXPECT_EQ(pos.value("Amount").toInt(), 50000);
    EXPECT_DOUBLE_EQ(pos.value("Stop").toDouble(), 1.2042);

    // A refused order shows the text of its code.
    server.On(5301, [this](const TScriptedServer::Request &) {
        TTradeResult res;
        res.Status = 5002;
        res.MsgCode = 30008;
        std::vector<uint8_t> bytes(24);
        res.Encode(bytes.data());
        server.Push(5302, bytes);
        return TScriptedServer::Answer{0, {}, false};
    });
    r = Account({"sell", "EURUSD", "1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(Error(r), "交易保证金不足，交易失败.");
    EXPECT_EQ(r.lines.back().value("code").toInt(), 30008);
}

TEST_F(CliTest, BillCommands)
{
    CliRun r = Account({"close", "B1", "3"}); // only 2 lots are open
    EXPECT_EQ(r.exitCode, 1);
    // B9 matches no bill of the account, so the error comes from the CLI's lookup.
    r = Account({"cancel", "B9"});
    EXPECT_EQ(Error(r), "not Found Bill");
    // The lambda is called at once, so request 5203 is answered with 101 and an encoded result of
    // status 5001.
    server.On(5203, 101, [] {
        std::vector<uint8_t> b(24);
        TTradeResult ok;
        ok.Status = 5001;
        ok.Encode(b.data());
        return b;
    }());
    r = Account({"cancel", "P1"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.lines.at(0).value("cancelled").toString(), "P1");
    // The pending buy at 1.2000: its stop must stay at or below 1.1990.
    r = Account({"modify", "P1", "--stop", "1.1995"});
    // 1.2000 - 10 pips = 1.1990, and 1.1995 lies above it, so the modify is refused before request
    // 5205 is sent.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(server.RequestsWith(5205).empty());
    r = Account({"positions"});
    // Only B1 is listed; P1 is a pending order, not a position.
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].value("position").toObject().value("BillId").toString(), "B1");
}

TEST_F(CliTest, PasswordChangeChecksTheOldPassword)
{
    // stdin lines are the login password, the old password and the new one. "wrong" does not match
    // "pw", so nothing is sent.
    CliRun r = Account({"passwd"}, "pw\nwrong\nnew\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(server.RequestsWith(20).empty());
    server.On(20, 101);
    // " PW " passes as the old password, so it is trimmed and compared without case.
    r = Account({"passwd"}, "pw\n PW \nnew\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto p = server.RequestsWith(20).at(0).payload;
    // The request is 41 bytes, and the new password's digest is a zero-ended string at offset 21.
    ASSERT_EQ(p.size(), 41u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(p.data() + 21)), PasswordDigest("new"));
}

TEST_F(CliTest, RegistrationChecksTheFormFirst)
{
    const std::vector<std::string> good = {
        "--name",   "王小明",     "--area",    "北京",   "--id",  "11010119900101123X",
        "--email",  "a@b.c",      "--address", "长安街", "--tel", "010-1234567",
        "--mobile", "13800000000"};
    // Builds a register call from the good form with the value of opt replaced. An empty opt
    // replaces nothing. Neither --user nor stdin is needed.
    auto with = [&](const std::string &opt, const std::string &value) {
        std::vector<std::string> a = {"--dir",     dir,      "--host",
                                      "127.0.0.1", "--port", std::to_string(server.Port()),
                                      "register"};
        for (size_t i = 0; i < good.size(); i += 2) {
            a.push_back(good[i]);
            a.push_back(good[i] == opt ? value : good[i + 1]);
        }
        return a;
    };
    // Each case breaks one field: a wrong last id character, a short phone, a blank name and a
    // mobile with spaces. The error must name the option without its dashes.
    for (const auto &[opt, value] :
         std::vector<std::pair<std::string, std::string>>{{"--id", "11010119900101123Z"},
                                                          {"--tel", "123456"},
                                                          {"--name", " "},
                                                          {"--mobile", "138 0000 0000"}}) {
        CliRun r = Run(with(opt, value), "");
        EXPECT_EQ(r.exitCode, 1) << opt;
        EXPECT_NE(Error(r).find(opt.substr(2)), std::string::npos) << r.out;
    }
    // All four forms were refused before any connection was made.
    EXPECT_EQ(server.Accepted, 0);

    // The server sends the received customer back with CustId 800001 and code 101, and the CLI
    // prints that id as the account.
    server.On(303, [](const TScriptedServer::Request &req) {
        TCustomerItem c;
        uint32_t used = 0;
        c.ReadObjectFromBuf(req.payload.data(), uint32_t(req.payload.size()), used);
        c.CustId = "800001";
        return TScriptedServer::Answer{101, c.Encode()};
    });
    CliRun r = Run(with("", ""), "");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.lines.at(0).value("account").toString(), "800001");
    TCustomerItem sent;
    uint32_t used = 0;
    const auto p = server.RequestsWith(303).at(0).payload;
    ASSERT_TRUE(sent.ReadObjectFromBuf(p.data(), uint32_t(p.size()), used));
    // The name goes out GBK-encoded and is checked after converting back to UTF-8.
    EXPECT_EQ(GbkToUtf8(sent.FirstName), "王小明");
    EXPECT_EQ(sent.bCanTrade, 1);
    EXPECT_EQ(sent.itype, 0);
}

TEST_F(CliTest, DistributionFiles)
{
    // "GIF89a-bytes" is 12 bytes, the size show-distribution must report.
    std::ofstream(dir + "/soft.gif", std::ios::binary) << "GIF89a-bytes";
    std::ofstream(dir + "/d2.json") << R"({"SoftName": "Test 终端", "TradePort": 4791,
        "ImgSoftTitleClassName": "TGIFImage", "SoftTitlePicture": "soft.gif"})";
    // The picture is named relative to the JSON file. The reported format and byte count show its
    // bytes are stored in the .dst.
    CliRun r = Run({"make-distribution", dir + "/d2.json", dir + "/d2.dst"}, "");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    r = Run({"show-distribution", dir + "/d2.dst"}, "");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const QJsonObject d = r.lines.at(0);
    EXPECT_EQ(d.value("SoftName").toString().toStdString(), "Test 终端");
    EXPECT_EQ(d.value("TradePort").toInt(), 4791);
    EXPECT_EQ(d.value("SoftTitlePicture").toObject().value("format").toString(), "gif");
    EXPECT_EQ(d.value("SoftTitlePicture").toObject().value("bytes").toInt(), 12);

    // An unknown key is refused and named instead of being skipped.
    std::ofstream(dir + "/bad.json") << R"({"TradePorts": 1})";
    r = Run({"make-distribution", dir + "/bad.json", dir + "/bad.dst"}, "");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(Error(r).find("TradePorts"), std::string::npos);
    // A --dir without Distribution.dst makes login fail naming that file.
    r = Run({"--dir", dir + "/nowhere", "login"}, "pw\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(Error(r).find("Distribution.dst"), std::string::npos);
}
