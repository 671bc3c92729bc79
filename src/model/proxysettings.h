#pragma once

#include <cstdint>
#include <string>

namespace orv {

// One proxy as every connection takes it: the trading, quote and chart data links and the
// line tests all copy this whole, never field by field.
struct TProxySettings
{
    // 0 none, 1 HTTP CONNECT tunnel, 2 SOCKS4, 3 SOCKS5 (the socket client's FirewallType).
    uint8_t Type = 0;
    std::string Host;
    int Port = 0;
    std::string User;
    std::string Password;

    bool Used() const { return Type != 0; }
    // How messages name the proxy: "socks5://bob@10.0.0.1:1080" (never the password).
    std::string Url() const;
    // Reads "http|socks4|socks5://[USER@]HOST:PORT" (the scheme without regard to case; an
    // IPv6 address in brackets). False with a reason in `error` for anything else; `out` then
    // stays as it was.
    static bool ParseUrl(const std::string &url, TProxySettings &out, std::string &error);
};

} // namespace orv
