/*
 * Tests the application's data-module container built from a saved distribution file in a fresh
 * per-test directory: which server and line it takes, how login fails over across up to five
 * servers, and how the account load runs. A fixture writes the distribution, then creates the
 * container with a fake quote connection, so every test edits `dist` before calling Make. Scripted
 * servers stand in for dealer servers: each answers request codes as scripted and records what it
 * received. Connection to the scripted servers, the account load, the quote stream and tick
 * announcement are checked through the container's own lists and config.
 */
#include "app/appdm.h"
#include "app/appfixtures.h"
#include "app/clientconfig.h"
#include "app/localeseparators.h"
#include "app/softdistribution.h"
#include "app/sysresources.h"
#include "app/tickannouncer.h"
#include "core/debuglog.h"
#include "core/textcodec.h"
#include "core/toolsutils.h"
#include "model/companyitem.h"
#include "model/compparams.h"
#include "model/custbill_query.h"
#include "model/custbills.h"
#include "model/customeritem.h"
#include "model/modeltest.h"
#include "model/products.h"
#include "model/sysparams.h"
#include "model/tickcontainer.h"
#include "net/clienttrading.h"
#include "service/scriptedserver.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace orv;
using namespace orv::test;
namespace fs = std::filesystem;

namespace {

// Turns a UTF-8 literal into GBK, the encoding the application's texts and error messages use, so
// expectations compare like with like.
std::string G(const char *utf8)
{
    return Utf8ToGbk(utf8);
}

class AppDMTest : public ::testing::Test
{
protected:
    // Each test gets its own directory named after the test. Removing it first drops files left by
    // an earlier run, which would otherwise change what the container reads at creation.
    void SetUp() override
    {
        // A Qt application object must exist before the container is created, since it uses Qt
        // objects and the system locale.
        EnsureQtApp();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = (fs::path(::testing::TempDir()) / (std::string("dm_") + info->name())).string();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    void WriteDistribution()
    {
        std::string err;
        ASSERT_TRUE(dist.SaveToFile(dir + "/Distribution.dst", err)) << err;
    }

    // The distribution is rewritten on every call, so changes to `dist` made before a Make take
    // effect and later ones do not. The fake feed holds pointers to the fixture's fields, which
    // outlive the container. The request timeout is shortened so that requests to silent servers
    // fail quickly.
    std::unique_ptr<TAppDM> Make(bool debug = false)
    {
        WriteDistribution();
        TAppDM::Options o;
        o.AppDir = dir;
        o.DebugSwitch = debug;
        // A settle time of zero keeps creation from waiting.
        o.UpdaterSettleMs = 0;
        o.FeedClient = std::make_unique<FakeFeed>(&feedSeen, &feedActivations);
        auto dm = std::make_unique<TAppDM>(std::move(o));
        dm->Trading->RequestTimeout = 1500;
        return dm;
    }

    // Server n of the distribution at one address for both lines.
    void SetServer(int n, const std::string &host, int port)
    {
        // Row 0 is empty so that n matches the 1-based server number. Only 1 to 5 are valid, and
        // any other n indexes past the table or dereferences a null entry. The const_cast is
        // needed only because the table holds const pointers; the strings belong to the fixture's
        // non-const `dist`.
        const std::string *hosts[6][2] = {{},
                                          {&dist.TradeHost, &dist.TradeHostB},
                                          {&dist.TradeHost2, &dist.TradeHost2B},
                                          {&dist.TradeHost3, &dist.TradeHost3B},
                                          {&dist.TradeHost4, &dist.TradeHost4B},
                                          {&dist.TradeHost5, &dist.TradeHost5B}};
        int32_t *ports[6] = {nullptr,          &dist.TradePort,  &dist.TradePort2,
                             &dist.TradePort3, &dist.TradePort4, &dist.TradePort5};
        const_cast<std::string &>(*hosts[n][0]) = host;
        const_cast<std::string &>(*hosts[n][1]) = host;
        *ports[n] = port;
    }

    std::string dir;
    TSoftDistribution dist;
    TTickFeedSettings feedSeen;
    int feedActivations = 0;
};

} // namespace

TEST_F(AppDMTest, CreationLinksAndConfiguration)
{
    dist.TradeHost = "10.0.0.1";
    dist.TradePort = 7001;
    dist.TickPort = 7002;
    dist.DataHost = "10.0.0.9";
    dist.DataPort = 7003;
    {
        // These files go in the test directory before Make, because creation reads them once.
        std::ofstream(dir + "/CntConfig.ini")
            << "[SvrConfig]\nORV_Host=10.9.9.9\nTrade_Port=9001\n[Client]\nDebug=1\n";
        std::ofstream(dir + "/user.cfg") << "[userConfig]\nSYSResourceFile=English\n";
        TSYSResources english;
        english.Clear();
        english.SetRes("", "Buy", true, "Buy");
        english.FileName = dir + "/English.lng";
        english.SaveToFile();
    }
    auto dm = Make();
    EXPECT_EQ(AppDM(), dm.get());
    EXPECT_TRUE(dm->DistributionLoaded());
    // A normal start takes server 1 of the distribution, provisionally.
    EXPECT_EQ(dm->Config->ORV_Host, "10.0.0.1");
    EXPECT_EQ(dm->Config->Trade_Port, 7001);
    EXPECT_EQ(dm->Config->Tick_Port, 7002);
    EXPECT_EQ(dm->Config->TickCenter_Host, "10.0.0.9");
    EXPECT_EQ(dm->Config->TickCenter_Port, 7003);
    EXPECT_TRUE(dm->ClientDebug());
    EXPECT_EQ(dm->Resources->Res("", "Buy", "?"), "Buy");
    EXPECT_EQ(dm->Resources->LanguageKind(), 0);
    EXPECT_EQ(dm->Products->CompParams, dm->CompParams.get());
    EXPECT_EQ(dm->Bills->Products, dm->Products.get());
    EXPECT_EQ(dm->PendBills->SysParams, dm->SysParams.get());
    EXPECT_TRUE(dm->PendBills->IsPending());
    EXPECT_EQ(dm->Customer->Bills, dm->Bills.get());
    EXPECT_EQ(dm->Trading->Customer, dm->Customer.get());
    EXPECT_EQ(dm->Trading->TickContainer, dm->TickContainer.get());
    // The container reports these as the default start and end times of the trading day.
    EXPECT_EQ(dm->GetDayStartTime(), 0.25);
    EXPECT_EQ(dm->GetDayEndTime(), 0.1875);
    dm->Trading->RequestTimeout = 25000; // what creation set, before the fixture shortened it
    // Client-debug mode saves the language table with every key looked up.
    std::string text;
    // Looking up a key that is not in the table is what client-debug mode saves. Destroying the
    // container writes the file, and the reload below finds the new key.
    dm->Resources->GetRes("frmX", "lblNew", text, "Fresh");
    dm.reset();
    EXPECT_EQ(AppDM(), nullptr);
    TSYSResources saved;
    saved.FileName = dir + "/English.lng";
    saved.LoadFromFile();
    EXPECT_NE(saved.Find("frmX", "lblNew"), nullptr);

    // A debug start reads the servers from "CntConfig.ini".
    auto dbg = Make(true);
    EXPECT_EQ(dbg->Config->ORV_Host, "10.9.9.9");
    EXPECT_EQ(dbg->Config->Trade_Port, 9001);
}

// Each configured name maps to a file in the application directory. The GBK names of the two
// Chinese tables and the plain English word each map to their .lng file. A name that already ends
// in .lng is kept as it is. Any other word, such as Japanese, gets .lng appended.
TEST_F(AppDMTest, LanguageFileFollowsTheConfiguredName)
{
    const struct
    {
        std::string configured;
        const char *file;
    } cases[] = {
        {"Simplified", "Simplified.lng"},   {G("简体中文"), "Simplified.lng"},
        {"Traditional", "Traditional.lng"}, {G("繁體中文"), "Traditional.lng"},
        {"English", "English.lng"},         {"English.lng", "English.lng"},
        {"Japanese", "Japanese.lng"},       {"Deutsch.lng", "Deutsch.lng"},
    };
    // user.cfg is overwritten on each pass, and a fresh container is made, so each case sees only
    // its own name.
    for (const auto &c : cases) {
        std::ofstream(dir + "/user.cfg")
            << "[userConfig]\nSYSResourceFile=" << c.configured << "\n";
        auto dm = Make();
        EXPECT_EQ(dm->LanguageFilePath(), dir + "/" + c.file) << c.configured;
        EXPECT_EQ(dm->Resources->FileName, dir + "/" + c.file) << c.configured;
    }
}

TEST_F(AppDMTest, CreationSetsTheNumberSeparatorsFromTheUserLocale)
{
    const FormatSeparators saved = GetFormatSeparators();
    // Marker separators make it visible that creation replaced them. The saved ones are restored
    // before the checks, so a failing expectation cannot leak the markers into later tests.
    SetFormatSeparators(FormatSeparators{'x', 'y', '-', ':'});
    auto dm = Make();
    const FormatSeparators got = GetFormatSeparators();
    SetFormatSeparators(saved);
    const FormatSeparators want = NumberSeparatorsOf(QLocale::system(), FormatSeparators{});
    EXPECT_EQ(got.thousand, want.thousand);
    EXPECT_EQ(got.decimal, want.decimal);
}

// Each case removes the file first. The first case leaves it absent, and the second writes bytes
// that do not parse as a distribution. Either way the container still constructs, reports no
// distribution, and gives a start error that names the path.
TEST_F(AppDMTest, MissingDistributionIsAStartErrorNamingTheFile)
{
    // The text reaches a Chinese screen: it comes from the language table, not in English.
    const struct
    {
        const char *content; // null: no file
        const char *says;
    } cases[] = {{nullptr, "找不到发行文件"}, {"not a record", "已损坏"}};
    for (const auto &c : cases) {
        const std::string path = dir + "/Distribution.dst";
        std::remove(path.c_str());
        if (c.content) {
            std::FILE *f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fputs(c.content, f);
            std::fclose(f);
        }
        TAppDM::Options o;
        o.AppDir = dir;
        o.FeedClient = std::make_unique<FakeFeed>(&feedSeen, &feedActivations);
        TAppDM dm(std::move(o));
        EXPECT_FALSE(dm.DistributionLoaded());
        // StartError is GBK, so it is converted before searching for the UTF-8 path and phrase.
        const std::string text = GbkToUtf8(dm.StartError());
        EXPECT_NE(text.find(path), std::string::npos) << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
    std::remove((dir + "/Distribution.dst").c_str());
}

TEST(AppDMLine, PickLineDecision)
{
    const struct
    {
        bool a;
        unsigned ams;
        bool b;
        unsigned bms;
        int line;
    } cases[] = {{true, 5, true, 9, 1},   {true, 9, true, 5, 2},   {true, 7, true, 7, 2},
                 {true, 50, false, 0, 1}, {false, 0, true, 50, 2}, {false, 0, false, 0, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(TAppDM::PickLine(c.a, c.ams, c.b, c.bms), c.line);
}

TEST_F(AppDMTest, ChooseLineTestsBothAddresses)
{
    TScriptedServer a("127.0.0.1");
    // The second server shares a's port on another loopback address. Binding it can fail on some
    // hosts, which is why Listening is asserted before relying on it.
    TScriptedServer b("127.0.0.2", a.Port());
    ASSERT_TRUE(b.Listening());
    auto dm = Make();
    int line = -1;
    // Equal addresses: line 1 without contacting anyone.
    ASSERT_TRUE(dm->ChooseLine("127.0.0.1", "127.0.0.1", a.Port(), line));
    EXPECT_EQ(line, 1);
    EXPECT_EQ(a.Accepted, 0);
    // The faster answer wins.
    b.On(-1, [](const TScriptedServer::Request &) {
        return TScriptedServer::Answer{-1, {}, true, 80};
    });
    ASSERT_TRUE(dm->ChooseLine("127.0.0.1", "127.0.0.2", a.Port(), line));
    EXPECT_EQ(line, 1);
    b.On(-1, -1);
    a.On(-1, [](const TScriptedServer::Request &) {
        return TScriptedServer::Answer{-1, {}, true, 80};
    });
    ASSERT_TRUE(dm->ChooseLine("127.0.0.1", "127.0.0.2", a.Port(), line));
    EXPECT_EQ(line, 2);
    // Only one answers.
    b.AnswerLineTest = false;
    b.On(-1, nullptr);
    a.On(-1, -1);
    ASSERT_TRUE(dm->ChooseLine("127.0.0.1", "127.0.0.3", a.Port(), line));
    EXPECT_EQ(line, 1);
    ASSERT_TRUE(dm->ChooseLine("127.0.0.3", "127.0.0.1", a.Port(), line));
    EXPECT_EQ(line, 2);
    EXPECT_FALSE(dm->ChooseLine("127.0.0.3", "127.0.0.4", a.Port(), line));
    EXPECT_EQ(line, 0);
    EXPECT_TRUE(dm->ProbeHost("127.0.0.1", a.Port()));
    EXPECT_FALSE(dm->ProbeHost("127.0.0.3", a.Port()));
    // Each line test sent to the server carries a 1024-byte payload.
    EXPECT_EQ(a.RequestsWith(-1).front().payload.size(), 1024u);
}

// A live login (type 1) starts at server 2, so server 1 is never asked even though it holds the
// account. Servers 2 and 3 answer 306 and 307 with an error code that moves the chain on, and
// server 4 accepts. The winner's trade port and its own tick port then replace the provisional
// config.
TEST_F(AppDMTest, LiveAccountFailOverChain)
{
    TScriptedServer s1, s2, s3, s4;
    ScriptAccount(s1);
    ScriptAccount(s4);
    s2.On(306, 5, Int32Payload(20003));
    s2.On(307, 5, Int32Payload(20003));
    s3.On(306, 5, Int32Payload(20003));
    s3.On(307, 5, Int32Payload(20003));
    SetServer(1, "127.0.0.1", s1.Port());
    SetServer(2, "127.0.0.1", s2.Port());
    SetServer(3, "127.0.0.1", s3.Port());
    SetServer(4, "127.0.0.1", s4.Port());
    dist.TickPort4 = 4444;
    auto dm = Make();
    int line = 0, server = 0;
    std::string err;
    // Surrounding spaces and lower case are dropped before hashing, as the digest check below
    // shows for " secret ".
    ASSERT_TRUE(dm->Login("C1", " secret ", 1, line, server, err)) << err;
    EXPECT_EQ(server, 4);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(dm->Customer->bOnline, 1);
    EXPECT_EQ(dm->Config->Trade_Port, s4.Port());
    EXPECT_EQ(dm->Config->Tick_Port, 4444);
    EXPECT_TRUE(s1.RequestsWith(306).empty());
    // The password travels as its digest.
    TCustomerItem sent;
    uint32_t used = 0;
    const auto p = s4.RequestsWith(306)[0].payload;
    ASSERT_TRUE(sent.ReadObjectFromBuf(p.data(), uint32_t(p.size()), used));
    EXPECT_EQ(sent.password, PasswordDigest("SECRET"));
    EXPECT_EQ(sent.itype, 1);

    // A wrong password on server 2 ends the chain with its own text.
    s2.On(306, 5, Int32Payload(20005));
    s2.On(307, 5, Int32Payload(20005));
    ASSERT_FALSE(dm->Login("C1", "x", 1, line, server, err));
    EXPECT_EQ(err, G("密码错误,登录失败"));
    EXPECT_EQ(s3.RequestsWith(306).size(), 1u);
}

// Servers 1 and 2 both point at s2. Server 3 has nothing listening, and that network failure moves
// the chain on to server 4, whose error becomes the result. Server 5's host is only two
// characters, so it is skipped and s5 is never connected.
TEST_F(AppDMTest, FailOverSkipsShortFifthHostAndFollowsNetworkFailures)
{
    TScriptedServer s2, s4;
    s2.On(306, 5, Int32Payload(20003));
    s2.On(307, 5, Int32Payload(20003));
    s4.On(306, 5, Int32Payload(20003));
    s4.On(307, 5, Int32Payload(20003));
    TScriptedServer s5;
    ScriptAccount(s5);
    SetServer(1, "127.0.0.1", s2.Port());
    SetServer(2, "127.0.0.1", s2.Port());
    SetServer(3, "127.0.0.1", UnusedPort()); // does not answer: 10002 moves on
    SetServer(4, "127.0.0.1", s4.Port());
    dist.TradeHost5 = "ab"; // a short mode value, not a host
    dist.TradePort5 = s5.Port();
    auto dm = Make();
    int line = 0, server = 0;
    std::string err;
    EXPECT_FALSE(dm->Login("C1", "pw", 1, line, server, err));
    EXPECT_EQ(err, G("帐号不存在,操作失败"));
    EXPECT_EQ(s4.RequestsWith(306).size(), 1u);
    EXPECT_EQ(s5.Accepted, 0);
}

// A live login with no server 2 configured falls back to server 1. A practice login (type 0) uses
// server 1 only, so its error ends the login even when server 2 is configured and would accept.
TEST_F(AppDMTest, PracticeAndLiveWithoutSecondServerUseServerOne)
{
    TScriptedServer s1, s2;
    ScriptAccount(s1);
    ScriptAccount(s2);
    SetServer(1, "127.0.0.1", s1.Port());
    auto dm = Make();
    int line = 0, server = 0;
    std::string err;
    ASSERT_TRUE(dm->Login("C1", "pw", 1, line, server, err)) << err; // live, no server 2
    EXPECT_EQ(server, 1);
    dm.reset();

    SetServer(2, "127.0.0.1", s2.Port());
    s1.On(306, 5, Int32Payload(20003));
    s1.On(307, 5, Int32Payload(20003));
    dm = Make();
    line = 0;
    EXPECT_FALSE(dm->Login("C1", "pw", 0, line, server, err)); // practice: no fail-over
    EXPECT_EQ(err, G("帐号不存在,操作失败"));
    EXPECT_TRUE(s2.RequestsWith(306).empty());
}

TEST_F(AppDMTest, LineChoiceCacheAndPasses)
{
    TScriptedServer a("127.0.0.1");
    ScriptAccount(a);
    dist.TradeHost = "127.0.0.1";
    dist.TradeHostB = "127.0.0.2"; // nothing answers there
    dist.TradePort = a.Port();
    dist.DataHost = "data-a";
    dist.DataHost2 = "data-b";
    auto dm = Make();
    int line = 2, server = 0;
    std::string err;
    // The user's line fails its test: the passes choose the line that answers.
    ASSERT_TRUE(dm->Login("C1", "pw", 0, line, server, err)) << err;
    EXPECT_EQ(line, 1);
    EXPECT_EQ(dm->CachedLine(), 0);
    EXPECT_EQ(dm->Config->TickCenter_Host, "data-a");
    // Automatic choice on the account's own server fills the cache...
    line = 0;
    ASSERT_TRUE(dm->Login("C1", "pw", 0, line, server, err)) << err;
    EXPECT_EQ(dm->CachedLine(), 1);
    // ...and the next login uses it without testing.
    const size_t tests = a.RequestsWith(-1).size();
    line = 0;
    ASSERT_TRUE(dm->Login("C1", "pw", 0, line, server, err)) << err;
    EXPECT_EQ(a.RequestsWith(-1).size(), tests);
    EXPECT_EQ(line, 1);
}

// With every server silent, the expected error is the network phrase twice over. The same doubled
// text appears when only server 1 is configured, because the pass stops at the missing server 2.
// Automatic line choice then leaves the second address in the config.
TEST_F(AppDMTest, UnansweredPassesReportTheNetworkText)
{
    // All five servers configured and silent: three failed passes.
    const int dead = UnusedPort();
    dist.TradeHost = "127.0.0.1";
    dist.TradeHostB = "127.0.0.2";
    dist.TradePort = dead;
    dist.TradeHost2 = dist.TradeHost3 = dist.TradeHost4 = dist.TradeHost5 = "127.0.0.1";
    dist.TradeHost2B = dist.TradeHost3B = dist.TradeHost4B = dist.TradeHost5B = "127.0.0.2";
    dist.TradePort2 = dist.TradePort3 = dist.TradePort4 = dist.TradePort5 = dead;
    auto dm = Make();
    int line = 0, server = 0;
    std::string err;
    EXPECT_FALSE(dm->Login("C1", "pw", 0, line, server, err));
    EXPECT_EQ(err, G("网络连接无效或操作超时网络连接无效或操作超时"));
    dm.reset();

    // Only server 1, silent: the pass ends at the missing server 2, the login itself fails.
    dist = TSoftDistribution();
    dist.TradeHost = "127.0.0.1";
    dist.TradeHostB = "127.0.0.2";
    dist.TradePort = dead;
    dm = Make();
    line = 0;
    EXPECT_FALSE(dm->Login("C1", "pw", 0, line, server, err));
    EXPECT_EQ(err, G("网络连接无效或操作超时网络连接无效或操作超时"));
    EXPECT_EQ(dm->Config->ORV_Host, "127.0.0.2"); // line 0 takes the second address
}

TEST_F(AppDMTest, DebugLoginUsesTheConfiguredServer)
{
    TScriptedServer s;
    ScriptAccount(s);
    {
        std::ofstream(dir + "/CntConfig.ini")
            << "[SvrConfig]\nORV_Host=127.0.0.1\nTrade_Port=" << s.Port() << "\n";
    }
    dist.TradeHost = "10.255.255.1"; // never contacted in a debug start
    auto dm = Make(true);
    int line = 2, server = 0;
    std::string err;
    ASSERT_TRUE(dm->Login("C1", "pw", 1, line, server, err)) << err;
    EXPECT_EQ(line, 0);
    EXPECT_EQ(server, 1);
    EXPECT_TRUE(s.RequestsWith(-1).empty());
}

// After login, the load reports 9 steps in order and finishes once, but sends 8 requests. These
// are the system parameters, the root company, the customer, the customer's own company (its id
// taken from the customer record), the products, the company parameters, and bills twice: open
// bills first, then pending ones, told apart by BillState.
TEST_F(AppDMTest, LoadAccountDataSequence)
{
    TScriptedServer s;
    ScriptAccount(s);
    SetServer(1, "127.0.0.1", s.Port());
    auto dm = Make();
    int line = 0, server = 0;
    std::string err;
    ASSERT_TRUE(dm->Login("C1", "pw", 0, line, server, err)) << err;

    std::vector<std::string> log;
    // A capturing lambda cannot be passed here, so the vector travels as the context pointer. The
    // sink is cleared before `log` goes out of scope.
    SetLogSink([](std::string_view m,
                  void *ctx) { static_cast<std::vector<std::string> *>(ctx)->emplace_back(m); },
               &log);
    std::vector<int> steps;
    int started = 0, done = 0;
    s.Requests.clear();
    ASSERT_TRUE(dm->LoadAccountData(
        err, [&](TAppDM *, int n) { started = n; }, [&](TAppDM *, int n) { steps.push_back(n); },
        [&](TAppDM *) { ++done; }))
        << err;
    SetLogSink(nullptr, nullptr);
    EXPECT_EQ(started, 9);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(done, 1);
    std::vector<int> codes;
    for (const auto &r : s.Requests)
        codes.push_back(r.code);
    EXPECT_EQ(codes, (std::vector<int>{2041, 2001, 301, 2001, 2012, 2501, 6021, 6021}));
    EXPECT_EQ(std::string(s.Requests[1].payload.begin(), s.Requests[1].payload.end()), "root");
    EXPECT_EQ(std::string(s.Requests[3].payload.begin(), s.Requests[3].payload.end()), "AG1");
    EXPECT_EQ(dm->RootCompany->CompId, "root");
    EXPECT_EQ(dm->Company->CompId, "AG1");
    // The system parameter PendBillUseMrg is scripted as 1, and it reaches the customer as the
    // pending-margin flag.
    EXPECT_EQ(dm->PendBillUseMrg(), 1);
    EXPECT_TRUE(dm->Customer->PendingUsesMargin);
    EXPECT_EQ(dm->Customer->bOnline, 1);
    // XAUUSD is not enabled for the customer's company.
    ASSERT_EQ(dm->Products->Count(), 2);
    EXPECT_EQ(dm->Products->At(0)->Symbol, "EURUSD");
    EXPECT_EQ(dm->Products->At(1)->Symbol, "GBPUSD");
    // All three symbols go into the tick container before the company-parameter filter removes
    // XAUUSD from the product list.
    EXPECT_EQ(dm->TickContainer->Count(), 3); // registered before the filter
    ASSERT_EQ(dm->Bills->Count(), 1);
    EXPECT_EQ(dm->Bills->At(0)->BillId, "B1");
    ASSERT_EQ(dm->PendBills->Count(), 1);
    EXPECT_EQ(dm->PendBills->At(0)->BillId, "P1");
    bool logged = false;
    // rfind at position 0 checks only whether the line starts with this prefix.
    for (const auto &l : log)
        logged = logged || l.rfind("0000000   ", 0) == 0;
    EXPECT_TRUE(logged);

    // A request that fails three times ends the load with its text; progress stops there.
    s.On(2012, 5, Int32Payload(30013));
    s.Requests.clear();
    steps.clear();
    EXPECT_FALSE(dm->LoadAccountData(err, {}, [&](TAppDM *, int n) { steps.push_back(n); }));
    EXPECT_EQ(err, G("未知的错误."));
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(s.RequestsWith(2012).size(), 3u);
    EXPECT_EQ(dm->Products->Count(), 2); // what was loaded stays

    // A request without its own text still reports one.
    ScriptAccount(s);
    s.On(2501, 2502);
    EXPECT_FALSE(dm->LoadAccountData(err));
    EXPECT_EQ(err, G("未知的错误."));
}

// Connecting for registration uses server 1 and the distribution's data host without logging in.
// Starting the quote stream activates the fake feed once and hands it the trade host, the tick
// port, and the proxy from user.cfg's [NetSetting].
TEST_F(AppDMTest, QuoteStreamObserversRefreshAndRegistration)
{
    TScriptedServer s;
    ScriptAccount(s);
    SetServer(1, "127.0.0.1", s.Port());
    dist.TickPort = 4792;
    dist.DataHost = "d1";
    dist.DataPort = 4793;
    {
        std::ofstream(dir + "/user.cfg")
            << "[NetSetting]\nFirewallTypes=0\nFirewallHost=px\nFirewallPort=1081\n";
    }
    auto dm = Make();
    std::string err;
    ASSERT_TRUE(dm->ConnectForRegistration(err)) << err;
    EXPECT_TRUE(dm->Trading->IsConnected());
    EXPECT_EQ(dm->Config->ORV_Host, "127.0.0.1");
    EXPECT_EQ(dm->Config->TickCenter_Host, "d1");
    EXPECT_EQ(dm->Config->TickCenter_Port, 4793);

    dm->SetQuoteStreamActive(true);
    EXPECT_EQ(feedActivations, 1);
    EXPECT_TRUE(dm->TickContainer->Active());
    EXPECT_EQ(feedSeen.Host, "127.0.0.1");
    EXPECT_EQ(feedSeen.Port, 4792);
    EXPECT_EQ(feedSeen.Proxy.Host, "px");
    EXPECT_EQ(feedSeen.Proxy.Port, 1081);
    dm->SetQuoteStreamActive(false);
    EXPECT_FALSE(dm->TickContainer->Active());

    dm->RegisterTickObservers();
    // Registering twice still leaves four observers, so registration does not add duplicates.
    dm->RegisterTickObservers();
    EXPECT_EQ(dm->TickContainer->ObserverCount(), 4); // three lists and the tick announcer

    dm->Customer->CustId = "C1";
    // RefreshAccount only sends request 323 and returns. The request is then polled on the server
    // until it arrives.
    ASSERT_TRUE(dm->RefreshAccount());
    ASSERT_TRUE(WaitFor([&] { return s.RequestsWith(323).size() == 1; }));

    // Registration with no server answering reports the network text.
    dist.TradeHost = "127.0.0.1";
    dist.TradeHostB = "127.0.0.2";
    dist.TradePort = UnusedPort();
    // A second container, made from the edited distribution, shows that registration gets the same
    // network text when nothing answers.
    auto dead = Make();
    EXPECT_FALSE(dead->ConnectForRegistration(err));
    EXPECT_EQ(err, G("网络连接无效或操作超时网络连接无效或操作超时"));
}

// A listener of the tick announcer sees each tick after the product list and both bill lists
// took it, also when it connected before the lists were registered (a dialog opened early),
// and listeners are called in the order they connected.
TEST_F(AppDMTest, TickAnnouncerSpeaksAfterTheModelTookTheTick)
{
    auto dm = Make();
    // Product, open bill and pending bill are placed directly in the lists, so no server is
    // needed.
    dm->Products->AppendCopy(test::Product("EURUSD", 1, 4, 0.0001));
    dm->Bills->AppendCopy(test::Bill("B1", "EURUSD", 0, 1.2000, 100000));
    dm->PendBills->AppendCopy(test::Bill("P1", "EURUSD", 1, 1.1000, 100000, 2));
    dm->TickContainer->AddSymbol("EURUSD", "EUR/USD", 0.0001, 1);
    dm->TickContainer->StartFeed(true);

    struct Seen
    {
        std::string who;
        double productBid, openClose, pendingClose;
    };
    std::vector<Seen> seen;
    auto listen = [&](const char *who) {
        // The announcer is also the context object, so each slot runs on its thread. The lambda
        // reads the lists at announcement time, which shows whether they were updated before the
        // listener ran.
        QObject::connect(dm->TickAnnouncer.get(), &TTickAnnouncer::OnTick, dm->TickAnnouncer.get(),
                         [&seen, &dm, who](const TTickRecord &) {
                             TProductItem *p = nullptr;
                             TCustBillItem *open = nullptr, *pending = nullptr;
                             dm->Products->FindProduct("EURUSD", p);
                             dm->Bills->FindBill("B1", open);
                             dm->PendBills->FindBill("P1", pending);
                             // A missing item records 0, and that fails the price checks instead
                             // of crashing.
                             seen.push_back({who, p ? p->Bid : 0, open ? open->ClosePrice : 0,
                                             pending ? pending->ClosePrice : 0});
                         });
    };
    listen("early"); // before the lists are registered
    dm->RegisterTickObservers();
    listen("late");
    // A single tick must reach both listeners in connection order, and the early one must also run
    // after the lists took the tick.
    dm->TickContainer->ProcessTick(test::Tick("EURUSD", 1.2345, 1.2347));

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].who, "early");
    EXPECT_EQ(seen[1].who, "late");
    for (const Seen &s : seen) {
        EXPECT_DOUBLE_EQ(s.productBid, 1.2345) << s.who;
        EXPECT_DOUBLE_EQ(s.openClose, 1.2347) << s.who;    // a sell closes at the ask
        EXPECT_DOUBLE_EQ(s.pendingClose, 1.2347) << s.who; // a buy opens at the ask
    }
    EXPECT_EQ(dm->TickContainer->ObserverCount(), 4);

    // A stopped feed announces nothing.
    dm->TickContainer->StartFeed(false);
    dm->TickContainer->ProcessTick(test::Tick("EURUSD", 1.3, 1.3002));
    EXPECT_EQ(seen.size(), 2u);
}
