// The news feed below the windows: RSS documents from files (good and broken), the list's
// date and headline rules, the description as text, and fetching over real HTTP with a
// time-out.
#include "net/newsitems.h"
#include "net/rssfeed.h"
#include "net/rssfetcher.h"
#include "support/fixedzone.h"
#include "support/httpstub.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Reads a fixture from the source tree's tests/net/rss folder; a file that cannot be opened fails
// the test and yields an empty array.
QByteArray Feed(const char *name)
{
    QFile f(QStringLiteral(ORV_SOURCE_ROOT "/tests/net/rss/%1").arg(QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Runs one fetch to its end; the Finished arguments.
std::pair<bool, QString> FetchToEnd(TRssFetcher &fetcher, const QString &url)
{
    // The spy exists before Fetch is called, so it records Finished; the wait ends at the first
    // signal or after 10 seconds.
    QSignalSpy spy(&fetcher, &TRssFetcher::Finished);
    EXPECT_TRUE(fetcher.Fetch(QUrl(url)));
    EXPECT_TRUE(spy.wait(10000));
    // No signal in time counts as a failure with no message; otherwise the two Finished arguments
    // are the success flag and the error text.
    if (spy.isEmpty())
        return {false, QString()};
    return {spy[0][0].toBool(), spy[0][1].toString()};
}

} // namespace

TEST(RssFeed, ReadsDocumentsAndRefusesBrokenOnes)
{
    struct Case
    {
        const char *file;
        bool ok;
        int items;             // when ok
        const char *errorPart; // when not
    };
    // Good files give their item count; broken ones must name their fault in the error, for
    // example a cut-off document as malformed and an HTML page as not RSS.
    const Case cases[] = {
        {"mixed.xml", true, 4, ""},
        {"rdf.xml", true, 2, ""},
        {"gbk.xml", true, 1, ""}, // a Chinese provider's own encoding, declared
        {"empty-channel.xml", true, 0, ""},
        {"truncated.xml", false, 0, "malformed feed"},
        {"mismatched.xml", false, 0, "malformed feed"},
        {"trailing-garbage.xml", false, 0, "malformed feed"},
        {"html-page.xml", false, 0, "not an RSS document"},
        {"empty.xml", false, 0, "empty"},
        {"binary.xml", false, 0, "not an XML document"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        TRssFeed feed;
        // Seven items beforehand tell replacing from appending: a good parse leaves only the
        // feed's items (4 for mixed.xml, not 11), and a failed one leaves all seven.
        feed.Items.resize(7); // what the caller had: kept on failure
        QString error;
        EXPECT_EQ(ParseRss(Feed(c.file), feed, error), c.ok) << error.toStdString();
        if (c.ok) {
            EXPECT_EQ(int(feed.Items.size()), c.items);
        } else {
            EXPECT_EQ(feed.Items.size(), 7u);
            EXPECT_TRUE(error.contains(QLatin1String(c.errorPart))) << error.toStdString();
        }
    }
    TRssFeed gbk;
    QString error;
    ASSERT_TRUE(ParseRss(Feed("gbk.xml"), gbk, error));
    EXPECT_EQ(gbk.Items.at(0).Title, QStringLiteral("DJ 黄金上涨"));
    TRssFeed big;
    // One byte above kMaxRssBytes is refused with an error that mentions the size, whatever the
    // bytes are.
    EXPECT_FALSE(ParseRss(QByteArray(kMaxRssBytes + 1, ' '), big, error));
    EXPECT_TRUE(error.contains(QLatin1String("larger"))) << error.toStdString();
}

TEST(RssFeed, MixedFeedBecomesTheListsRowsInFeedOrder)
{
    // The POSIX zone CST-8 means eight hours east of UTC, so GMT times below move forward by eight
    // hours.
    orv::testing::FixedZone zone("CST-8"); // UTC+8, no daylight saving
    TRssFeed feed;
    QString error;
    ASSERT_TRUE(ParseRss(Feed("mixed.xml"), feed, error)) << error.toStdString();
    EXPECT_EQ(feed.Title, QStringLiteral("市场新闻"));
    // One row per item, in feed order, including an item whose date cannot be read.
    const std::vector<TNewsItem> items = NewsItems(feed);
    ASSERT_EQ(items.size(), 4u);

    EXPECT_EQ(items[0].TimeText, QStringLiteral("2026.03.05 10:15"));
    EXPECT_EQ(items[0].Title, QStringLiteral(" 欧元兑美元报1.0851"));
    EXPECT_EQ(items[0].Link, QStringLiteral("http://news.example.net/CHS/1.html"));
    EXPECT_EQ(RssHtmlToText(items[0].Description), QStringLiteral("欧元走强 & 美元回落\n第二段"));

    // RFC 822 in GMT shows in the machine's local time; "DJ" past the fourth place stays.
    EXPECT_EQ(items[1].TimeText, QStringLiteral("2026.03.05 10:15"));
    EXPECT_EQ(items[1].Title, QStringLiteral("Gold ends higher; DJ index flat"));
    EXPECT_EQ(RssHtmlToText(items[1].Description), QStringLiteral("Gold & silver\nup"));

    // A date form nobody reads keeps its row, with an empty time.
    EXPECT_EQ(items[2].TimeText, QString());
    // An unreadable date is stored as 0, which NewsTimeText shows as an empty string.
    EXPECT_EQ(items[2].PubDate, 0.0);
    EXPECT_EQ(items[2].Title, QStringLiteral("Yen steady"));

    EXPECT_EQ(items[3].TimeText, QStringLiteral("2025.12.31 23:59"));
    EXPECT_EQ(items[3].Title, QStringLiteral("-Sterling slips"));
    EXPECT_EQ(items[3].Link, QString());
}

TEST(NewsRules, PublicationDates)
{
    orv::testing::FixedZone zone("CST-8");
    // For example, 23:30 at -0500 on 31 December is 04:30 UTC on 1 January, which is 12:30 at
    // UTC+8; a two-digit year 97 is read as 1997.
    const std::pair<const char *, const char *> cases[] = {
        // The long form, as it is (no zone shift).
        {"March 5, 2026 10:15", "2026.03.05 10:15"},
        {"  MARCH 5, 2026 10:15:59  ", "2026.03.05 10:15"},
        {"September 30, 2025 0:05", "2025.09.30 00:05"},
        {"February 29, 2024 12:00 AM", "2024.02.29 00:00"},
        {"July 4, 2026 12:30 p.m.", "2026.07.04 12:30"},
        // RFC 822, into local time (UTC+8 here).
        {"Thu, 05 Mar 2026 02:15:00 GMT", "2026.03.05 10:15"},
        {"05 Mar 2026 10:15 +0800", "2026.03.05 10:15"},
        {"Wed, 31 Dec 2025 23:30:00 -0500", "2026.01.01 12:30"},
        {"Sat, 01 Feb 97 07:00:00 EST", "1997.02.01 20:00"},
        {"Mon, 2 Feb 2026 08:00:00 UT", "2026.02.02 16:00"},
        // Unknown: no made-up dates.
        {"Mars 5, 2026 10:15", ""},      // not an English month
        {"March x, 2026 10:15", ""},     // day is no number
        {"February 30, 2026 10:15", ""}, // no such day
        {"March 5, 2026", ""},           // no time of day
        {"March 5, 2026 25:00", ""},     // no such time
        {"Thu, 05 Foo 2026 02:15:00 GMT", ""},
        {"Thu, 05 Mar 2026 02:15:00 XYZW", ""},
        {"2026-03-05T10:15:00Z", ""},
        {"", ""},
    };
    // Each text goes through ParseNewsDate and then NewsTimeText; a value of 0 must occur exactly
    // for the cases expected to be unreadable, so 0 never stands for a real date.
    for (const auto &[text, shown] : cases) {
        SCOPED_TRACE(text);
        const double v = ParseNewsDate(QString::fromUtf8(text));
        EXPECT_EQ(NewsTimeText(v), QString::fromUtf8(shown));
        EXPECT_EQ(v == 0, *shown == '\0');
    }
}

// The cut removes an upper-case DJ together with everything before it, only when the mark begins
// in one of the first four characters: in "   DJ x" it starts at place 4, leaving " x".
TEST(NewsRules, AgencyMarkBeforeTheFifthCharacterIsCut)
{
    const std::pair<const char *, const char *> cases[] = {
        {"DJ Euro gains", " Euro gains"},
        {"DJEuro", "Euro"},
        {"   DJ x", " x"},                // "DJ" at place 4
        {"    DJ x", "    DJ x"},         // place 5: kept
        {"Fed: DJ flat", "Fed: DJ flat"}, // place 6
        {"Euro DJ", "Euro DJ"},
        {"dj lower case", "dj lower case"},
        {"DJ", ""},
        {"", ""},
    };
    for (const auto &[title, shown] : cases)
        EXPECT_EQ(NewsHeadline(QString::fromUtf8(title)), QString::fromUtf8(shown)) << title;
}

// Tags are dropped, p and br end a line, runs of spaces and tabs become one space, known entities
// are decoded while unknown or invalid ones stay as written, and script, style and comment
// contents vanish; in "€5 &nbsp;ok" a space and a non-breaking space collapse into one.
TEST(RssFeed, DescriptionAsText)
{
    const std::pair<const char *, const char *> cases[] = {
        {"<p>One</p><p>Two</p>", "One\nTwo"},
        {"a<br>b<BR/>c", "a\nb\nc"},
        {"<b>x</b>  &amp;\t y", "x & y"},
        {"&lt;b&gt; is a tag", "<b> is a tag"},
        {"&#20013;&#x6587; &euro;5 &nbsp;ok", "中文 €5 ok"},
        {"&bogus; &#0; &#xD800;", "&bogus; &#0; &#xD800;"},
        {"<script>alert(1)</script>shown<style>p{}</style>", "shown"},
        {"<!-- hidden -->seen", "seen"},
        {"", ""},
    };
    for (const auto &[html, text] : cases)
        EXPECT_EQ(RssHtmlToText(QString::fromUtf8(html)), QString::fromUtf8(text)) << html;
}

// One fetcher is reused: the first fetch gives four items, then each failure must be classed by
// LastFailure as a network or document fault and leave those four items in place.
TEST(RssFetcher, FetchesAndKeepsTheLastGoodFeedOnFailure)
{
    orv::testing::HttpStub server;
    server.Body = Feed("mixed.xml");
    TRssFetcher fetcher;
    auto [ok, error] = FetchToEnd(fetcher, server.Url());
    ASSERT_TRUE(ok) << error.toStdString();
    EXPECT_EQ(fetcher.Items().size(), 4u);
    // The stub records the request line, showing a plain HTTP/1.1 GET.
    EXPECT_EQ(server.LastRequestLine, QByteArray("GET /feed.xml HTTP/1.1"));

    struct Case
    {
        int status;
        QByteArray body;
        TRssFetcher::Failure failure;
        const char *errorPart;
    };
    const Case cases[] = {
        {404, "gone", TRssFetcher::Failure::Network, "cannot fetch"},
        {200, Feed("truncated.xml"), TRssFetcher::Failure::Document, "malformed feed"},
        {200, Feed("html-page.xml"), TRssFetcher::Failure::Document, "not an RSS document"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.errorPart);
        server.Status = c.status;
        server.Body = c.body;
        std::tie(ok, error) = FetchToEnd(fetcher, server.Url());
        EXPECT_FALSE(ok);
        EXPECT_EQ(fetcher.LastFailure(), c.failure);
        EXPECT_TRUE(error.contains(QLatin1String(c.errorPart))) << error.toStdString();
        EXPECT_EQ(fetcher.Items().size(), 4u); // the last good feed stays
    }
}

// With a 300 ms limit against a server that accepts and never replies, the fetch ends as a Timeout
// after a single connection and leaves the fetcher idle.
TEST(RssFetcher, ServerThatNeverAnswersTimesOut)
{
    orv::testing::HttpStub server;
    server.Silent = true;
    TRssFetcher fetcher;
    fetcher.SetTimeoutMs(300);
    auto [ok, error] = FetchToEnd(fetcher, server.Url());
    EXPECT_FALSE(ok);
    EXPECT_EQ(fetcher.LastFailure(), TRssFetcher::Failure::Timeout);
    EXPECT_TRUE(error.contains(QLatin1String("no answer"))) << error.toStdString();
    EXPECT_EQ(server.Connections, 1);
    EXPECT_FALSE(fetcher.Busy());
}

// Bad schemes, an empty host and text that is no URL are refused by Fetch at once: it returns
// false, never turns busy and never emits Finished.
TEST(RssFetcher, RefusesAddressesThatAreNotHttp)
{
    TRssFetcher fetcher;
    QSignalSpy spy(&fetcher, &TRssFetcher::Finished);
    for (const char *url : {"file:///etc/passwd", "ftp://host/x", "http://", "no url"}) {
        EXPECT_FALSE(fetcher.Fetch(QUrl(QString::fromLatin1(url)))) << url;
        EXPECT_FALSE(fetcher.Busy());
    }
    EXPECT_TRUE(spy.isEmpty());
}
