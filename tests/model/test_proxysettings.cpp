#include "model/proxysettings.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(ProxySettings, ParsesTheCommandLineForm)
{
    struct Case
    {
        const char *url;
        uint8_t type;
        const char *host;
        int port;
        const char *user;
    };
    const Case good[] = {
        {"http://proxy.local:3128", 1, "proxy.local", 3128, ""},
        {"SOCKS4://10.0.0.1:1080", 2, "10.0.0.1", 1080, ""},
        {"socks5://bob@127.0.0.1:1", 3, "127.0.0.1", 1, "bob"},
        {"socks5://me@corp@gw:65535/", 3, "gw", 65535, "me@corp"},
        {"http://[::1]:8080", 1, "::1", 8080, ""},
    };
    for (const Case &c : good) {
        SCOPED_TRACE(c.url);
        TProxySettings p;
        std::string error;
        ASSERT_TRUE(TProxySettings::ParseUrl(c.url, p, error)) << error;
        EXPECT_EQ(p.Type, c.type);
        EXPECT_EQ(p.Host, c.host);
        EXPECT_EQ(p.Port, c.port);
        EXPECT_EQ(p.User, c.user);
        EXPECT_TRUE(p.Password.empty());
    }

    const char *const bad[] = {"",
                               "127.0.0.1:1080",
                               "ftp://host:21",
                               "socks5://host",
                               "socks5://host:",
                               "socks5://host:0",
                               "socks5://host:65536",
                               "socks5://host:4294968376", // would wrap to 1080
                               "socks5://host:80x",
                               "socks5://:1080",
                               "socks5://@host:1080",
                               "socks5://ho st:1080",
                               "socks5://bob:secret@host:1080"};
    for (const char *url : bad) {
        SCOPED_TRACE(url);
        TProxySettings p;
        p.Host = "kept";
        std::string error;
        EXPECT_FALSE(TProxySettings::ParseUrl(url, p, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(p.Host, "kept");
        EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    }
}

TEST(ProxySettings, UrlNamesTheProxyWithoutItsPassword)
{
    TProxySettings p;
    p.Type = 3;
    p.Host = "10.1.2.3";
    p.Port = 1080;
    p.User = "bob";
    p.Password = "pa55";
    EXPECT_EQ(p.Url(), "socks5://bob@10.1.2.3:1080");
    p.Type = 1;
    p.User.clear();
    p.Host = "::1";
    EXPECT_EQ(p.Url(), "http://[::1]:1080");
}
