/*
 * Turns the parsed command line into start-up settings: options for the data module, server and
 * proxy overrides written into its configuration, and the account to log in. Each function reads
 * TCmdArgs on its own and throws TCmdError with a second value of 0 for a value it rejects.
 * ProxyFromArgs runs from ApplyServerArgs only when --proxy is given. ReadStdinLine reads the
 * password from standard input one byte at a time, with echo off on a terminal.
 */
#include "app/startargs.h"

#include "app/clientconfig.h"
#include "app/keychainsecretstore.h"
#include "core/secrets.h"
#include "core/toolsutils.h"

#include <cerrno>
#include <cstdlib>

#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace orv {

namespace {

// Drops leading and trailing bytes up to and including space, control characters among them, and
// upper-cases ASCII letters only, so "  ab12x \t" becomes "AB12X"; bytes above 127 are left
// unchanged.
std::string UpperTrimmed(const std::string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    std::string out = s.substr(b, e - b);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return out;
}

} // namespace

TAppDM::Options DMOptionsFromArgs(const TCmdArgs &args)
{
    TAppDM::Options o;
    o.AppDir = args.Str("dir");
    if (!o.AppDir.empty())
        o.AppDir = StripTrailingBackslash(o.AppDir);
    // Any server switch counts as debug, so "--port 4791" on its own turns on the debug server
    // settings.
    o.DebugSwitch =
        args.Has("debug") || args.Has("host") || args.Has("port") || args.Has("tick-port");
    o.Secrets = std::make_shared<TKeychainSecretStore>();
    return o;
}

void ApplyServerArgs(TAppDM &dm, const TCmdArgs &args)
{
    if (args.Has("host"))
        dm.Config->ORV_Host = args.Str("host");
    // Checked before narrowing: 4294971087 must not become port 4791.
    auto port = [&](const char *name) {
        const long long p = *args.Int(name);
        if (p < 1 || p > 65535)
            throw TCmdError{"configuration error: --" + std::string(name) + " " +
                                std::to_string(p) + " is not a port (1..65535)",
                            0};
        return int32_t(p);
    };
    if (args.Has("port"))
        dm.Config->Trade_Port = port("port");
    if (args.Has("tick-port"))
        dm.Config->Tick_Port = port("tick-port");
    if (args.Has("chart-host"))
        dm.Config->TickCenter_Host = args.Str("chart-host");
    if (args.Has("chart-port"))
        dm.Config->TickCenter_Port = port("chart-port");
    if (args.Has("proxy"))
        dm.Config->OverrideProxy(ProxyFromArgs(args));
}

TProxySettings ProxyFromArgs(const TCmdArgs &args)
{
    TProxySettings proxy;
    std::string error;
    if (!TProxySettings::ParseUrl(args.Str("proxy"), proxy, error))
        throw TCmdError{"configuration error: --proxy: " + error, 0};
    // The password never comes from the command line (the process list shows it to everyone).
    if (const char *secret = std::getenv(kProxyPasswordVariable); secret && *secret)
        proxy.Password = secret;
    return proxy;
}

TLoginChoice LoginChoiceFromArgs(const TCmdArgs &args, const TClientConfig &config)
{
    TLoginChoice c;
    c.User = UpperTrimmed(args.Str("user", config.lastuser));
    c.UserType = config.LastUserType;
    if (args.Has("type")) {
        const std::string t = args.Str("type");
        if (t == "practice" || t == "0")
            c.UserType = 0;
        else if (t == "live" || t == "1")
            c.UserType = 1;
        else
            throw TCmdError{"--type must be practice or live", 0};
    }
    // Without --line, Line stays 0; a value outside 0..2 is refused, not clamped.
    if (auto l = args.Int("line")) {
        if (*l < 0 || *l > 2)
            throw TCmdError{"--line must be 0, 1 or 2", 0};
        c.Line = int(*l);
    }
    return c;
}

std::string ReadStdinLine(const char *prompt, bool &ok)
{
    std::string line;
    const bool tty = isatty(STDIN_FILENO);
    termios saved{};
    bool quiet = false;
    // Echo is turned off only when the settings could be read and set; quiet records whether they
    // must be restored, so a failed tcsetattr leaves nothing to undo.
    if (tty) {
        std::cerr << prompt << ": " << std::flush;
        if (tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios noEcho = saved;
            noEcho.c_lflag &= ~tcflag_t(ECHO);
            quiet = tcsetattr(STDIN_FILENO, TCSAFLUSH, &noEcho) == 0;
        }
    }
    // Byte by byte from the descriptor: a buffered stream would keep a copy of the line (a
    // password) in its buffer for the rest of the run. The line is capped; a longer one is
    // read to its end and cut.
    constexpr size_t kMaxLine = 4096;
    line.reserve(256);
    // ok turns true on the first byte read, so an empty line ("\n") gives ok true with an empty
    // result, and end of input before any byte gives ok false; a last line without '\n' comes back
    // with ok true.
    ok = false;
    char c = 0;
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        // A read interrupted by a signal is retried; any other error ends the line as end of input
        // does.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        ok = true;
        if (c == '\n')
            break;
        // Bytes past 4096 are still read up to the newline, so they do not become the next line,
        // but they are dropped.
        if (line.size() < kMaxLine) {
            if (line.size() == line.capacity()) {
                // Grow by hand so that the old buffer is wiped, not just freed.
                std::string bigger;
                // From the initial 256 bytes, four doublings reach 4096; after the swap, bigger
                // holds the wiped old buffer and frees it at the end of the block.
                bigger.reserve(line.capacity() * 2);
                bigger.assign(line);
                WipeString(line);
                line.swap(bigger);
            }
            line.push_back(c);
        }
    }
    if (tty) {
        if (quiet)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << "\n";
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace orv
