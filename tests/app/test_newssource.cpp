// Where the news list reads its feed: the installation's provider, the command line's
// override, the language's path.
#include "app/clientconfig.h"
#include "app/newssource.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

using namespace orv;

TEST(NewsSource, FeedAddressOfBaseAndLanguage)
{
    struct Case
    {
        const char *base;
        int language;
        const char *url; // "" for no news
    };
    const Case cases[] = {
        {"http://127.0.0.1:4795", 1, "http://127.0.0.1:4795/CHS/news/content/xml/rss.xml"},
        {"http://127.0.0.1:4795/", 0, "http://127.0.0.1:4795/EN/news/content/xml/rss.xml"},
        {"https://news.example.net/feeds//", 2,
         "https://news.example.net/feeds/EN/news/content/xml/rss.xml"},
        {"", 1, ""},
        {"news.example.net", 1, ""},       // no scheme
        {"ftp://news.example.net", 1, ""}, // not http
        {"http://news.example.net/?a=1", 1, ""},
        {"http://", 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base);
        const QString base = QString::fromLatin1(c.base);
        EXPECT_EQ(NewsFeedUrl(base, c.language), QString::fromLatin1(c.url));
        QString error;
        EXPECT_EQ(CheckNewsBase(base, error), *c.url != '\0' || base.isEmpty());
        if (!error.isEmpty()) {
            EXPECT_TRUE(error.contains(base)) << error.toStdString();
        }
    }
}

TEST(NewsSource, ProviderOfTheInstallation)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string appDir = dir.path().toStdString();
    EXPECT_EQ(NewsBaseOfInstallation(appDir), QString()); // no CntConfig.ini: no news
    std::ofstream(appDir + "/CntConfig.ini") << "[SvrConfig]\r\nORV_Host=127.0.0.1\r\n"
                                                "[News]\r\nBaseUrl= http://news.example.net:8080 "
                                                "\r\n";
    EXPECT_EQ(NewsBaseOfInstallation(appDir), QStringLiteral("http://news.example.net:8080"));
    // The section is no trouble for the connection settings of a debug start.
    TClientConfig config(appDir);
    config.Load(true);
    EXPECT_EQ(config.ConfigError(), "");
}
