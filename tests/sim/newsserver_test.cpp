// The simulator's news feeds over real HTTP: both language paths, new headlines over time,
// and requests a web server must refuse.
#include "core/textcodec.h"
#include "net/newsitems.h"
#include "net/rssfeed.h"
#include "sim/newsdesk.h"
#include "sim/simulator.h"
#include "simclient.h"
#include "simtestutil.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace orv;
using namespace orv::sim;
using namespace orv::sim::test;

namespace {

// Status code, headers and body of one answer; status stays 0 when the first line has no second
// word.
struct HttpAnswer
{
    int status = 0;
    QByteArray head, body;
};

// Sends `request` as it is and reads until the server closes the connection.
HttpAnswer Exchange(quint16 port, const QByteArray &request)
{
    // Everything runs on the test's thread, so the answer is gathered by the readyRead handler
    // while PumpUntil runs the event loop.
    QTcpSocket s;
    QByteArray got;
    bool closed = false;
    QObject::connect(&s, &QTcpSocket::readyRead, [&] { got += s.readAll(); });
    QObject::connect(&s, &QTcpSocket::disconnected, [&] { closed = true; });
    s.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(PumpUntil([&] { return s.state() == QAbstractSocket::ConnectedState; }));
    s.write(request);
    EXPECT_TRUE(PumpUntil([&] { return closed; })) << request.left(40).toStdString();
    // Takes in any bytes still buffered after the disconnect.
    got += s.readAll();
    HttpAnswer a;
    // When no blank line arrives, the head is everything received and the body stays empty.
    const qsizetype end = got.indexOf("\r\n\r\n");
    a.head = got.left(end);
    a.body = end < 0 ? QByteArray() : got.mid(end + 4);
    // The status is the second word of the first line, as in "HTTP/1.1 200 OK".
    const QList<QByteArray> first = a.head.left(a.head.indexOf("\r\n")).split(' ');
    a.status = first.size() > 1 ? first[1].toInt() : 0;
    return a;
}

HttpAnswer Get(quint16 port, const QByteArray &path)
{
    return Exchange(port, "GET " + path + " HTTP/1.1\r\nHost: localhost\r\n\r\n");
}

constexpr const char *kChinese = "/CHS/news/content/xml/rss.xml";
constexpr const char *kEnglish = "/EN/news/content/xml/rss.xml";

// Each test gets its own simulator, seeded from a file in a temporary directory, with its news
// port read from the simulator's port list.
class SimNews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App();
        ASSERT_TRUE(m_dir.isValid());
        const QString seed = m_dir.filePath("seed.json");
        QFile f(seed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kTestSeed);
        f.close();
        SimOptions o;
        o.Seed = seed.toStdString();
        // Port 0 lets the system choose free ports.
        o.TradePort = o.QuotePort = o.DataPort = o.ControlPort = 0; // the news port follows
        o.TickRate = 0;
        sim = std::make_unique<Simulator>(o);
        ASSERT_TRUE(sim->Start()) << sim->Error();
        // The chosen news port is read from the "news" member of the port list.
        port = quint16(QJsonDocument::fromJson(QByteArray::fromStdString(sim->PortsJson()))
                           .object()["news"]
                           .toInt());
        ASSERT_NE(port, 0);
    }

    // Fetches one feed, checks its status and content type, and returns the stories parsed from
    // its RSS.
    std::vector<TNewsItem> Items(const char *path)
    {
        const HttpAnswer a = Get(port, path);
        EXPECT_EQ(a.status, 200) << a.head.toStdString();
        EXPECT_TRUE(a.head.contains("Content-Type: application/rss+xml; charset=utf-8"));
        TRssFeed feed;
        QString error;
        EXPECT_TRUE(ParseRss(a.body, feed, error)) << error.toStdString();
        return NewsItems(feed);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Simulator> sim;
    quint16 port = 0;
};

} // namespace

// Both language feeds list the same stories in the same order, each with its own words.
TEST_F(SimNews, BothFeedsCarryTheSameStoriesWithReadableDates)
{
    const std::vector<TNewsItem> zh = Items(kChinese), en = Items(kEnglish);
    ASSERT_EQ(zh.size(), 8u);
    ASSERT_EQ(en.size(), zh.size());
    for (size_t i = 0; i < zh.size(); ++i) {
        SCOPED_TRACE(i);
        // One story, two dates forms: the long form and RFC 822 give the same local minute.
        EXPECT_FALSE(zh[i].TimeText.isEmpty());
        // The same story gives the same local time text in both feeds.
        EXPECT_EQ(zh[i].TimeText, en[i].TimeText);
        EXPECT_FALSE(zh[i].Title.startsWith(QLatin1String("DJ")));
        EXPECT_TRUE(en[i].Link.endsWith(QLatin1String(".html")));
        EXPECT_TRUE(zh[i].Description.contains(QStringLiteral("买价")));
        EXPECT_TRUE(en[i].Description.contains(QLatin1String("bid")));
        if (i > 0) {
            EXPECT_LE(zh[i].PubDate, zh[i - 1].PubDate); // newest first
        }
    }
}

// Control("news") adds one story; after 31 more the list is cut to its maximum length.
TEST_F(SimNews, NewStoriesComeOnTopAndTheListStaysShort)
{
    const std::vector<TNewsItem> before = Items(kEnglish);
    EXPECT_EQ(sim->Control("news"), "ok");
    std::vector<TNewsItem> after = Items(kEnglish);
    ASSERT_EQ(after.size(), before.size() + 1);
    // The new story goes first and the earlier first one moves to second place.
    EXPECT_NE(after[0].Link, before[0].Link);
    EXPECT_EQ(after[1].Link, before[0].Link);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(sim->Control("news"), "ok");
    EXPECT_EQ(Items(kChinese).size(), NewsDesk::kMaxStories);
}

// Only GET and HEAD on the two feed paths are served; each other request gets the error status
// listed with it.
TEST_F(SimNews, RefusesWhatIsNoFeedRequest)
{
    struct Case
    {
        QByteArray request;
        int status;
    };
    // A query string still serves the feed; HEAD answers with headers only; a method other than
    // these two gives 405; a request line without a path or protocol gives 400; a head of kMaxHead
    // bytes or more gives 431.
    const Case cases[] = {
        {"GET /CHS/news/content/xml/rss.xml?lang=1 HTTP/1.0\r\n\r\n", 200},
        {"HEAD /EN/news/content/xml/rss.xml HTTP/1.1\r\n\r\n", 200},
        {"GET /EN/other.xml HTTP/1.1\r\n\r\n", 404},
        {"GET /../../etc/passwd HTTP/1.1\r\n\r\n", 404},
        {"POST /EN/news/content/xml/rss.xml HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405},
        {"GET\r\n\r\n", 400},
        {"HELLO WORLD\r\n\r\n", 400},
        {"GET /" + QByteArray(NewsServer::kMaxHead, 'a') + " HTTP/1.1\r\n\r\n", 431},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.request.left(40).toStdString());
        const HttpAnswer a = Exchange(port, c.request);
        EXPECT_EQ(a.status, c.status) << a.head.toStdString();
        if (c.request.startsWith("HEAD")) {
            EXPECT_TRUE(a.body.isEmpty());
        }
    }
    // After all the refusals, the same server still answers a feed request.
    EXPECT_EQ(Items(kEnglish).size(), 8u); // still serving
}
