#include "model/proxysettings.h"

#include <cctype>

namespace orv {

namespace {

// The index equals the Type code; slot 0 means no proxy, and both Url and ParseUrl skip it.
const char *const kSchemes[] = {"", "http", "socks4", "socks5"};

std::string Lower(std::string s)
{
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool HostCharsOk(const std::string &host)
{
    // The colon is allowed so that a bracketed IPv6 address still passes once its brackets are
    // removed.
    for (unsigned char c : host)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':'))
            return false;
    return true;
}

} // namespace

std::string TProxySettings::Url() const
{
    const std::string scheme = Type < 4 && Type > 0 ? kSchemes[Type] : "proxy";
    // An IPv6 host is bracketed so that the port separator is unambiguous: host ::1 with port 8080
    // gives [::1]:8080.
    std::string host = Host.find(':') != std::string::npos ? "[" + Host + "]" : Host;
    return scheme + "://" + (User.empty() ? "" : User + "@") + host + ":" + std::to_string(Port);
}

bool TProxySettings::ParseUrl(const std::string &url, TProxySettings &out, std::string &error)
{
    const std::string form = " (expected http|socks4|socks5://[USER@]HOST:PORT)";
    const size_t sep = url.find("://");
    if (sep == std::string::npos) {
        error = "proxy \"" + url + "\" has no scheme" + form;
        return false;
    }
    TProxySettings p;
    const std::string scheme = Lower(url.substr(0, sep));
    for (uint8_t t = 1; t < 4; ++t)
        if (scheme == kSchemes[t])
            p.Type = t;
    if (p.Type == 0) {
        error = "proxy scheme \"" + scheme + "\" is not http, socks4 or socks5";
        return false;
    }
    std::string rest = url.substr(sep + 3);
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    // Splitting at the last '@' lets the user name itself contain '@'.
    const size_t at = rest.rfind('@');
    if (at != std::string::npos) {
        p.User = rest.substr(0, at);
        rest = rest.substr(at + 1);
        // A password in the address would end up in the process list and shell history.
        if (p.User.find(':') != std::string::npos) {
            error = "the proxy password is never given on the command line: set "
                    "ORVANTA_PROXY_PASSWORD or keep it in the keyring";
            return false;
        }
        if (p.User.empty()) {
            error = "proxy \"" + url + "\" has an empty user name" + form;
            return false;
        }
    }
    // Splitting at the last colon keeps the colons of an IPv6 host: "[::1]:1080" gives host
    // "[::1]" and port "1080". A trailing colon counts as no port.
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon + 1 >= rest.size()) {
        error = "proxy \"" + url + "\" has no port" + form;
        return false;
    }
    std::string host = rest.substr(0, colon);
    const std::string port = rest.substr(colon + 1);
    // The size above 2 leaves "[]" unstripped, and HostCharsOk then rejects it.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host.empty() || !HostCharsOk(host)) {
        error = "proxy \"" + url + "\" has no valid host" + form;
        return false;
    }
    long value = 0;
    // Any non-digit, or a running value already above 65535 when another digit follows, sets the
    // value to -1. For example "80a" gives -1.
    for (char c : port) {
        if (c < '0' || c > '9' || value > 65535) {
            value = -1;
            break;
        }
        value = value * 10 + (c - '0');
    }
    // The length cap rejects six or more digits, such as "070000"; a value below 1 rejects both
    // "0" and the -1 marker.
    if (port.size() > 5 || value < 1 || value > 65535) {
        error = "proxy port \"" + port + "\" is not a port (1..65535)";
        return false;
    }
    p.Host = host;
    p.Port = int(value);
    out = p;
    error.clear();
    return true;
}

} // namespace orv
