// orvanta-cli news against the simulator's feeds over real HTTP, and against servers that
// fail: one that never answers, a path that does not exist, no address at all.
#include "e2eharness.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace orv::e2e;

namespace {

QString Feed(const SimProcess &sim, const char *lang)
{
    return QStringLiteral("http://127.0.0.1:%1/%2/news/content/xml/rss.xml")
        .arg(sim.NewsPort)
        .arg(QLatin1String(lang));
}

// A listening socket that nobody accepts from: connections complete in the kernel's backlog,
// requests are never read, no answer ever comes.
class SilentServer
{
public:
    SilentServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), len) != 0 ||
            ::listen(m_fd, 8) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len))
            return;
        m_port = ntohs(a.sin_port);
    }
    ~SilentServer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

class NewsCli : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(sim.Start(DemoSeed())); }
    CliRun News(const QStringList &args) { return RunCli(inst, QStringList{"news"} + args, {}); }

    SimProcess sim;
    Installation inst;
};

} // namespace

TEST_F(NewsCli, PrintsBothFeedsAsTheListShowsThem)
{
    const QRegularExpression time(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2} \\d{2}:\\d{2}$"));
    for (const char *lang : {"CHS", "EN"}) {
        SCOPED_TRACE(lang);
        const CliRun r = News({"--url", Feed(sim, lang)});
        ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        ASSERT_EQ(r.Lines.size(), 8u); // the simulator starts with the news of the last hour
        QString previous = QStringLiteral("9999");
        for (const QJsonObject &item : r.Lines) {
            const QString t = item["time"].toString();
            EXPECT_TRUE(time.match(t).hasMatch()) << t.toStdString();
            EXPECT_LE(t, previous); // the feed's order: newest first
            previous = t;
            const QString title = item["title"].toString();
            EXPECT_FALSE(title.isEmpty());
            EXPECT_FALSE(title.startsWith(QLatin1String("DJ"))) << title.toStdString();
            EXPECT_TRUE(item["link"].toString().startsWith(QLatin1String("http://")));
            const QString text = item["description"].toString();
            EXPECT_FALSE(text.contains(u'<')) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromUtf8(std::strcmp(lang, "CHS") ? "bid" : "买价")))
                << text.toStdString();
        }
    }
}

TEST_F(NewsCli, NewHeadlinesAppearOnTop)
{
    const CliRun before = News({"--url", Feed(sim, "EN")});
    ASSERT_EQ(before.ExitCode, 0) << before.Err.toStdString();
    ASSERT_EQ(sim.Control("news"), "ok");
    const CliRun after = News({"--url", Feed(sim, "EN")});
    ASSERT_EQ(after.ExitCode, 0) << after.Err.toStdString();
    ASSERT_EQ(after.Lines.size(), before.Lines.size() + 1);
    EXPECT_NE(after.Lines[0]["link"], before.Lines[0]["link"]);
    EXPECT_EQ(after.Lines[1], before.Lines[0]);
}

TEST_F(NewsCli, FailuresEndWithTheErrorLine)
{
    SilentServer silent;
    ASSERT_NE(silent.Port(), 0);
    struct Case
    {
        QStringList args;
        int code;
        const char *errorPart;
    };
    const Case cases[] = {
        {{"--url", QStringLiteral("http://127.0.0.1:%1/rss.xml").arg(silent.Port()), "--timeout-ms",
          "500"},
         10002,
         "no answer"},
        {{"--url", QStringLiteral("http://127.0.0.1:%1/nothing.xml").arg(sim.NewsPort)},
         10002,
         "Not Found"},
        {{"--url",
          QStringLiteral("http://127.0.0.1:%1/EN/news/content/xml/rss.xml").arg(sim.ControlPort),
          "--timeout-ms", "2000"},
         0, // the control port answers no HTTP: a failure of either kind
         ""},
        {{"--url", "file:///etc/passwd"}, 0, "not an http or https address"},
        {{}, 0, "--url"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = News(c.args);
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, 1);
        ASSERT_EQ(r.Lines.size(), 1u) << r.Err.toStdString();
        const QJsonObject e = r.Lines[0];
        EXPECT_TRUE(e["error"].toString().contains(QLatin1String(c.errorPart)))
            << e["error"].toString().toStdString();
        if (c.code) {
            EXPECT_EQ(e["code"].toInt(), c.code);
        }
    }
}
