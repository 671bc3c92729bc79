/*
 * Tests for TClientConfig, TIniFile and TKeychainSecretStore, each in its own fresh directory. A
 * TClientConfig is built on a directory and an optional secret store. Load(debug) fills its fields
 * from user.cfg, and in a debug start also from CntConfig.ini. Save writes user.cfg back and puts
 * the proxy password into the store. The tests then reopen the file with TIniFile, or build a
 * second config on the same store, to check what was written.
 */
#include "app/clientconfig.h"
#include "app/keychainsecretstore.h"
#include "app/secretstore.h"
#include "core/inifile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace orv;
namespace fs = std::filesystem;

namespace {

// The "cfg_" prefix and a distinct name per test keep tests apart in gtest's temp directory. The
// directory is wiped first, so leftovers from an earlier run never count as existing files.
std::string FreshDir(const std::string &name)
{
    fs::path dir = fs::path(::testing::TempDir()) / ("cfg_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// Binary mode writes the bytes as given, with no newline translation, so non-ASCII bytes and
// embedded control bytes reach the parser unchanged.
void WriteFile(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A persistent store standing in for the desktop keyring.
class FakeKeyring : public TSecretStore
{
public:
    // An absent key returns false and leaves v as it was.
    bool Read(const std::string &k, std::string &v) override
    {
        auto it = values.find(k);
        if (it == values.end())
            return false;
        v = it->second;
        return true;
    }
    bool Write(const std::string &k, const std::string &v) override
    {
        values[k] = v;
        ++writes;
        return true;
    }
    // Erasing a key that is not there still reports success.
    bool Remove(const std::string &k) override
    {
        values.erase(k);
        return true;
    }
    // Returning true is what makes a saved password count as kept, so ProxyPasswordSessionOnly
    // stays false with this store.
    bool Persistent() const override { return true; }
    // The map outlives each TClientConfig because the tests hand the same shared_ptr to later
    // configs, which is how a "next start" is modelled.
    std::map<std::string, std::string> values;
    int writes = 0;
};

} // namespace

TEST(ClientConfig, FirstStartWithoutFilesTakesTheDefaults)
{
    // Both start modes must give the same defaults when neither CntConfig.ini nor user.cfg exists.
    for (bool debug : {false, true}) {
        TClientConfig cfg(FreshDir(debug ? "first_dbg" : "first"));
        cfg.Load(debug);
        EXPECT_EQ(cfg.SYSResourceFile, "Simplified");
        EXPECT_EQ(cfg.ProxyPort, 1080);
        EXPECT_EQ(cfg.ProxyIs, 0);
        EXPECT_TRUE(cfg.UserList.empty());
        EXPECT_EQ(cfg.ORV_Host, "127.0.0.1");
        EXPECT_EQ(cfg.TickCenter_Host, "127.0.0.1");
        EXPECT_EQ(cfg.Trade_Port, 4791);
        EXPECT_EQ(cfg.Tick_Port, 4792);
        EXPECT_EQ(cfg.TickCenter_Port, 4792);
        EXPECT_EQ(cfg.Tick_Interval, 500);
        EXPECT_FALSE(cfg.savepassword);
    }
}

TEST(ClientConfig, DebugStartReadsServerSectionButProxyAlwaysComesFromUserFile)
{
    std::string dir = FreshDir("debug");
    WriteFile(dir + "/CntConfig.ini",
              "[SvrConfig]\nORV_Host=10.1.2.3\nTrade_Port=5001\nTick_Port=5002\n"
              "TickCenter_Host=10.1.2.4\nTickCenter_Port=5003\nProxyHost=cnt-proxy\n"
              "ProxyIs=2\n");
    WriteFile(dir + "/user.cfg",
              "[userConfig]\nSYSResourceFile=English\nlastuser=A100\nLastUserType=1\n"
              "LastServer=3\nLastNet=2\nsavepassword=1\nuserpassword=kept\n"
              "[userlisg]\nA100=A100\nb200=b200\n[NetSetting]\nFirewallTypes=3\n");

    // Server hosts and ports come from [SvrConfig]. Its ProxyHost and ProxyIs entries are not
    // used.
    TClientConfig dbg(dir);
    dbg.Load(true);
    EXPECT_EQ(dbg.ORV_Host, "10.1.2.3");
    EXPECT_EQ(dbg.Trade_Port, 5001);
    EXPECT_EQ(dbg.Tick_Port, 5002);
    EXPECT_EQ(dbg.TickCenter_Host, "10.1.2.4");
    EXPECT_EQ(dbg.TickCenter_Port, 5003);
    EXPECT_EQ(dbg.ProxyHost, ""); // "FirewallHost" of user.cfg wins, empty when absent
    // FirewallTypes=3 from [NetSetting] becomes ProxyIs, overriding the ProxyIs=2 in
    // CntConfig.ini.
    EXPECT_EQ(dbg.ProxyIs, 3);
    EXPECT_EQ(dbg.ProxyPort, 1080);
    EXPECT_EQ(dbg.SYSResourceFile, "English");
    EXPECT_EQ(dbg.lastuser, "A100");
    EXPECT_EQ(dbg.LastUserType, 1);
    EXPECT_EQ(dbg.LastServer, 3);
    EXPECT_EQ(dbg.LastNet, 2);
    EXPECT_TRUE(dbg.savepassword);
    EXPECT_EQ(dbg.userpassword, "kept");
    // The [userlisg] keys come back in file order with their case as written.
    EXPECT_EQ(dbg.UserList, (std::vector<std::string>{"A100", "b200"}));

    // Same directory without debug: CntConfig.ini is ignored and the default host and port apply.
    TClientConfig normal(dir);
    normal.Load(false);
    EXPECT_EQ(normal.ORV_Host, "127.0.0.1");
    EXPECT_EQ(normal.Trade_Port, 4791);
}

TEST(ClientConfig, SaveWritesTheUserFileByItsRules)
{
    std::string dir = FreshDir("save");
    WriteFile(dir + "/user.cfg",
              "[userlisg]\nabc1=abc1\n[userConfig]\nsavepassword=yes\nuserpassword=pw\n");
    TClientConfig cfg(dir);
    cfg.Load(false);
    EXPECT_FALSE(cfg.savepassword); // only "1" means true
    cfg.lastuser = "ABC1";          // the same account in another case: one entry
    cfg.LastServer = 2;
    cfg.LastNet = 1;
    cfg.ProxyIs = 1;
    cfg.ProxyHost = "proxy.local";
    cfg.ProxyPort = 3128;
    cfg.ProxyUser = "bob";
    ASSERT_TRUE(cfg.Save());
    // ABC1 matches abc1 without regard to case, so no entry is added and the stored spelling is
    // kept.
    EXPECT_EQ(cfg.UserList, std::vector<std::string>{"abc1"});

    cfg.lastuser = "N9";
    // A new id is appended to the end of the list.
    ASSERT_TRUE(cfg.Save());
    cfg.lastuser.clear(); // "remember me" cleared: the list keeps the ids
    cfg.savepassword = true;
    ASSERT_TRUE(cfg.Save());

    TIniFile ini(dir + "/user.cfg");
    // The key is written with an empty value rather than removed, otherwise the default "x" would
    // come back.
    EXPECT_EQ(ini.ReadString("userConfig", "lastuser", "x"), "");
    EXPECT_EQ(ini.ReadString("userConfig", "savepassword", ""), "1");
    // The remembered password from the original file survives all three saves.
    EXPECT_EQ(ini.ReadString("userConfig", "userpassword", ""), "pw");
    EXPECT_EQ(ini.ReadInteger("userConfig", "LastServer", 0), 2);
    EXPECT_EQ(ini.ReadInteger("userConfig", "LastNet", 0), 1);
    EXPECT_EQ(ini.ReadSection("userlisg"), (std::vector<std::string>{"abc1", "N9"}));
    EXPECT_EQ(ini.ReadString("userlisg", "N9", ""), "N9");
    // ProxyIs is written back as FirewallTypes, next to the other Firewall* keys.
    EXPECT_EQ(ini.ReadInteger("NetSetting", "FirewallTypes", 0), 1);
    EXPECT_EQ(ini.ReadString("NetSetting", "FirewallHost", ""), "proxy.local");
    EXPECT_EQ(ini.ReadInteger("NetSetting", "FirewallPort", 0), 3128);
    EXPECT_EQ(ini.ReadString("NetSetting", "FirewallUser", ""), "bob");

    struct stat st;
    ASSERT_EQ(stat((dir + "/user.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// 50,000 remembered accounts: the file is read in one pass, the list is cut to the newest
// entries with the last account kept, and every other setting is read as usual.
TEST(ClientConfig, AHugeAccountListIsCutAndTheRestOfTheFileKept)
{
    std::string dir = FreshDir("huge");
    std::string text = "[userConfig]\nlastuser=U00007\nLastServer=2\n[userlisg]\n";
    for (int i = 0; i < 50000; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "U%05d", i);
        text += std::string(id) + "=" + id + "\n";
    }
    text += "[NetSetting]\nFirewallHost=proxy.local\nFirewallPort=3128\n";
    WriteFile(dir + "/user.cfg", text);
    TClientConfig cfg(dir);
    cfg.Load(false);
    // The cap keeps the newest ids in file order, then moves lastuser to the end. Here that gives
    // ..., U49999, U00007.
    ASSERT_EQ(cfg.UserList.size(), TClientConfig::kMaxRememberedUsers);
    EXPECT_EQ(cfg.UserList.back(), "U00007"); // the last account stays selectable
    EXPECT_EQ(cfg.UserList[cfg.UserList.size() - 2], "U49999");
    EXPECT_EQ(cfg.LastServer, 2);
    // The [NetSetting] section after the 50,000 entries is still read.
    EXPECT_EQ(cfg.ProxyHost, "proxy.local");
    EXPECT_EQ(cfg.ProxyPort, 3128);

    cfg.lastuser = "NEW1";
    ASSERT_TRUE(cfg.Save());
    // After saving with a new last account the list stays at the cap and NEW1 is the final entry.
    const std::vector<std::string> saved = TIniFile(dir + "/user.cfg").ReadSection("userlisg");
    ASSERT_EQ(saved.size(), TClientConfig::kMaxRememberedUsers);
    EXPECT_EQ(saved.back(), "NEW1");
}

// Keys are found without regard to ASCII case through the index, also after edits; the
// first of two equal keys wins and a deleted key leaves the others reachable.
TEST(IniFile, IndexedLookupsFollowTheCaseRules)
{
    std::string dir = FreshDir("ini");
    // The literal is split after each hex escape because a following "a" would otherwise be read
    // as part of the escape. The two headers [Sec] and [sec] differ only in case.
    WriteFile(dir + "/a.ini", "[Sec]\nKey=1\nkey=2\n\xB0\xA1"
                              "a=gbk\nOther=3\n[sec]\nLate=4\n");
    TIniFile ini(dir + "/a.ini");
    // "KEY" finds "Key" ahead of "key", since the first of equal keys wins. The high bytes match
    // only byte for byte while the trailing ASCII letter is folded. "late" is found from [sec]
    // through "SEC".
    const std::pair<const char *, const char *> reads[] = {{"KEY", "1"},
                                                           {"\xB0\xA1"
                                                            "A",
                                                            "gbk"},
                                                           {"other", "3"},
                                                           {"late", "4"}};
    for (const auto &[key, value] : reads)
        EXPECT_EQ(ini.ReadString("SEC", key, "-"), value) << key;
    // Both Key and key go away, as ValueExists and the later ReadSection show. Other stays
    // reachable.
    ini.DeleteKey("sec", "kEy");
    EXPECT_EQ(ini.ReadString("Sec", "Other", "-"), "3");
    EXPECT_FALSE(ini.ValueExists("Sec", "key"));
    // A write in another case updates the existing entry. ReadSection then still lists it as
    // "Other".
    ini.WriteString("SEC", "other", "5");
    // Late from [sec] is listed under "Sec", so both headers act as one section.
    EXPECT_EQ(ini.ReadSection("Sec"), (std::vector<std::string>{"\xB0\xA1"
                                                                "a",
                                                                "Other", "Late"}));
    EXPECT_EQ(ini.ReadString("sec", "OTHER", "-"), "5");
    // The erase removes both headers. The next write creates a new section that the case-blind
    // index still finds.
    ini.EraseSection("sEC");
    ini.WriteString("New", "k", "v");
    EXPECT_FALSE(ini.SectionExists("Sec"));
    EXPECT_EQ(ini.ReadString("new", "K", "-"), "v");
}

TEST(ClientConfig, ProxyPasswordNeverReachesTheUserFile)
{
    std::string dir = FreshDir("secret");
    WriteFile(dir + "/user.cfg", "[NetSetting]\nFirewallHost=p\nFirewallPassword=s3cret!\n");
    auto keyring = std::make_shared<FakeKeyring>();

    TClientConfig cfg(dir, keyring);
    cfg.Load(false);
    EXPECT_EQ(cfg.ProxyPassword, "s3cret!"); // an old clear value is read once...
    // Load moves the clear value at once: the file is rewritten and the keyring written before any
    // Save.
    EXPECT_TRUE(cfg.ClearPasswordFound());
    std::string text = ReadFile(dir + "/user.cfg"); // ...and leaves the file at once
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    EXPECT_NE(text.find("FirewallHost=p"), std::string::npos);
    // SecretKey names the keyring entry that holds the proxy password.
    EXPECT_EQ(keyring->values[cfg.SecretKey()], "s3cret!");
    ASSERT_TRUE(cfg.Save());
    EXPECT_FALSE(cfg.ProxyPasswordSessionOnly()); // the keyring keeps it
    text = ReadFile(dir + "/user.cfg");
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    EXPECT_EQ(text.find("FirewallPassword"), std::string::npos);
    EXPECT_EQ(keyring->values[cfg.SecretKey()], "s3cret!");

    // The next start finds it in the keyring.
    TClientConfig again(dir, keyring);
    again.Load(false);
    EXPECT_FALSE(again.ClearPasswordFound());
    EXPECT_EQ(again.ProxyPassword, "s3cret!");
    again.ProxyPassword = "changed";
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(ReadFile(dir + "/user.cfg").find("changed"), std::string::npos);
    EXPECT_EQ(keyring->values[cfg.SecretKey()], "changed");

    // Clearing the password removes it from the keyring too.
    again.ProxyPassword.clear();
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(keyring->values.count(cfg.SecretKey()), 0u);

    // Without a keyring the password lives for the session only: a new process has none.
    auto session = std::make_shared<TSessionSecretStore>();
    // s1 and s2 share one session store and so see the same value, while a config with a new store
    // sees none, like a new process.
    TClientConfig s1(dir, session);
    s1.Load(false);
    s1.ProxyPassword = "session-only";
    ASSERT_TRUE(s1.Save());
    EXPECT_TRUE(s1.ProxyPasswordSessionOnly()); // the window says so
    s1.ProxyPassword.clear();
    ASSERT_TRUE(s1.Save());
    EXPECT_FALSE(s1.ProxyPasswordSessionOnly()); // nothing to lose
    s1.ProxyPassword = "session-only";
    ASSERT_TRUE(s1.Save());
    TClientConfig s2(dir, session);
    s2.Load(false);
    EXPECT_EQ(s2.ProxyPassword, "session-only");
    TClientConfig fresh(dir, std::make_shared<TSessionSecretStore>());
    fresh.Load(false);
    EXPECT_EQ(fresh.ProxyPassword, "");
    EXPECT_EQ(ReadFile(dir + "/user.cfg").find("session-only"), std::string::npos);
}

TEST(KeychainSecretStore, KeepsTheValueWhetherOrNotAKeyringAnswers)
{
    // These are static because QCoreApplication keeps the argc reference and argv for its whole
    // life. The application is created only when none exists yet.
    static int argc = 1;
    static char arg0[] = "orv_app_tests";
    static char *argv[] = {arg0, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    TKeychainSecretStore store("OrvantaTest", 2000);
    // The test needs the full write, read and remove round trip to pass whether or not a system
    // keyring answers.
    ASSERT_TRUE(store.Write("unit-test-key", "v4lue"));
    std::string v;
    ASSERT_TRUE(store.Read("unit-test-key", v));
    EXPECT_EQ(v, "v4lue");
    EXPECT_TRUE(store.Remove("unit-test-key"));
    std::string gone;
    EXPECT_FALSE(store.Read("unit-test-key", gone));
}

// --proxy: the run's proxy reaches every connection but not the file, and takes the keyring's
// password only for the very proxy it was saved for.
TEST(ClientConfig, AProxyOfThisRunIsUsedNotSavedAndGetsOnlyItsOwnPassword)
{
    std::string dir = FreshDir("override");
    WriteFile(dir + "/user.cfg",
              "[NetSetting]\nFirewallTypes=1\nFirewallHost=saved.local\nFirewallPort=3128\n"
              "FirewallUser=bob\n");
    auto keyring = std::make_shared<FakeKeyring>();
    {
        TClientConfig first(dir, keyring);
        first.Load(false);
        first.ProxyPassword = "kept-in-keyring";
        ASSERT_TRUE(first.Save());
    }
    struct Case
    {
        const char *host;
        int port;
        const char *user;
        const char *given; // from the environment
        const char *used;
    };
    // The host compares without regard to case. A password given for the run wins over the
    // keyring. Any other host, port or user gets an empty password.
    const Case cases[] = {
        {"SAVED.local", 3128, "bob", "", "kept-in-keyring"}, // the saved proxy: its password
        {"saved.local", 3128, "bob", "from-env", "from-env"},
        {"other.local", 3128, "bob", "", ""}, // another host never gets it
        {"saved.local", 3129, "bob", "", ""},
        {"saved.local", 3128, "eve", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.host) + ":" + std::to_string(c.port) + " " + c.user);
        TClientConfig cfg(dir, keyring);
        cfg.Load(false);
        TProxySettings p;
        // Type 3 differs from the saved FirewallTypes=1, so the checks after Save show the run's
        // values are not written.
        p.Type = 3;
        p.Host = c.host;
        p.Port = c.port;
        p.User = c.user;
        p.Password = c.given;
        cfg.OverrideProxy(p);
        EXPECT_TRUE(cfg.ProxyOverridden());
        EXPECT_EQ(cfg.TradingEndpoint().Proxy.Host, c.host);
        EXPECT_EQ(cfg.TradingEndpoint().Proxy.Type, 3);
        EXPECT_EQ(cfg.Proxy().Password, c.used);
        // Save keeps the saved proxy in the file and leaves the keyring entry as it was, whatever
        // the override.
        ASSERT_TRUE(cfg.Save());
        TIniFile ini(dir + "/user.cfg");
        EXPECT_EQ(ini.ReadInteger("NetSetting", "FirewallTypes", 0), 1);
        EXPECT_EQ(ini.ReadString("NetSetting", "FirewallHost", ""), "saved.local");
        EXPECT_EQ(ini.ReadInteger("NetSetting", "FirewallPort", 0), 3128);
        EXPECT_EQ(keyring->values[cfg.SecretKey()], "kept-in-keyring");
    }
}
