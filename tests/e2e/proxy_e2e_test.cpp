// orvanta-cli through real proxies (tinyproxy, microsocks) to orvanta-sim with --proxy: the
// proxy password from the environment, a refused login and a proxy that never answers end
// with an error naming the proxy, and the run's proxy is not saved.
#include "e2eharness.h"
#include "support/proxydaemon.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>

using namespace orv::e2e;
using orv::test::ProxyDaemon;

namespace {

// Sets ORVANTA_PROXY_PASSWORD for the processes started while it lives.
class ProxyPassword
{
public:
    explicit ProxyPassword(const QByteArray &value) { qputenv("ORVANTA_PROXY_PASSWORD", value); }
    ~ProxyPassword() { qunsetenv("ORVANTA_PROXY_PASSWORD"); }
};

QString Show(const CliRun &r)
{
    QString s = QString("exit %1, stderr: %2\n").arg(r.ExitCode).arg(r.Err);
    for (const QJsonObject &o : r.Lines)
        s += QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n";
    return s;
}

class CliThroughProxy : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(sim.Start(DemoSeed())); }

    CliRun Login(const QString &proxyUrl, int timeoutMs = 30000)
    {
        return RunCli(inst, At(sim, "DEMO1") + QStringList{"--proxy", proxyUrl, "login"},
                      "demo123\n", timeoutMs);
    }

    QByteArray UserCfg() const
    {
        QFile f(inst.Dir() + "/user.cfg");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    SimProcess sim;
    Installation inst;
};

TEST_F(CliThroughProxy, Socks5AndHttpLogInWithThePasswordFromTheEnvironment)
{
    struct Case
    {
        const char *scheme;
        bool socks;
    };
    for (const Case &c : {Case{"socks5", true}, Case{"http", false}}) {
        SCOPED_TRACE(c.scheme);
        ProxyDaemon proxy;
        const QString err = c.socks ? proxy.StartMicrosocks("bob", "pa55word")
                                    : proxy.StartTinyproxy("bob", "pa55word");
        if (!err.isEmpty())
            GTEST_SKIP() << err.toStdString();
        const QString url = QString("%1://bob@127.0.0.1:%2").arg(c.scheme).arg(proxy.Port());

        {
            ProxyPassword pw("pa55word");
            const CliRun ok = Login(url);
            ASSERT_EQ(ok.ExitCode, 0) << Show(ok).toStdString();
            EXPECT_EQ(ok.First("account")["account"].toString(), "DEMO1");
        }
        // The proxy of the run is not saved; the login choices are.
        const QByteArray cfg = UserCfg();
        EXPECT_TRUE(cfg.contains("lastuser=DEMO1")) << cfg.toStdString();
        EXPECT_FALSE(cfg.contains(QByteArray::number(proxy.Port()))) << cfg.toStdString();
        EXPECT_FALSE(cfg.contains("pa55word"));

        // A refused proxy login: exit 1, the proxy named, no password shown.
        ProxyPassword wrongPw("wrong");
        const CliRun refused = Login(url);
        EXPECT_EQ(refused.ExitCode, 1) << Show(refused).toStdString();
        const QString text = refused.First("error")["error"].toString();
        EXPECT_TRUE(text.contains(url)) << Show(refused).toStdString();
        EXPECT_FALSE(Show(refused).contains("wrong"));
    }
}

TEST_F(CliThroughProxy, AProxyThatNeverAnswersEndsWithAnErrorNamingIt)
{
    // Takes connections (the kernel's backlog) and never says a word.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const QString url = QString("socks5://127.0.0.1:%1").arg(silent.serverPort());
    const CliRun r = Login(url, 60000);
    ASSERT_TRUE(r.Finished) << "orvanta-cli hangs on a silent proxy";
    EXPECT_EQ(r.ExitCode, 1) << Show(r).toStdString();
    const QString text = r.First("error")["error"].toString();
    EXPECT_TRUE(text.contains(url)) << Show(r).toStdString();
    EXPECT_TRUE(text.contains("no answer")) << Show(r).toStdString();
}

TEST_F(CliThroughProxy, AMalformedProxyOrAPasswordInItIsRefusedBeforeAnyConnection)
{
    const char *const bad[] = {"127.0.0.1:1080", "ftp://127.0.0.1:21", "socks5://127.0.0.1",
                               "socks5://127.0.0.1:99999", "http://bob:secret@127.0.0.1:3128"};
    for (const char *url : bad) {
        SCOPED_TRACE(url);
        const CliRun r = Login(url);
        EXPECT_EQ(r.ExitCode, 1) << Show(r).toStdString();
        const QString text = r.First("error")["error"].toString();
        EXPECT_TRUE(text.startsWith("configuration error: --proxy")) << Show(r).toStdString();
        EXPECT_FALSE(text.contains("secret"));
    }
    EXPECT_EQ(sim.Control("sessions DEMO1"), "0");
}

} // namespace
