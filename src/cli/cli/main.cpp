// orvanta-cli: the client core from a shell. Every command prints JSON lines on standard
// output; a failure prints {"error": text, "code": result code or 0} and exits with 1; an
// order whose result never came prints {"outcome": "unknown", ...} and exits with 3.
#include "cli/cli/cliargs.h"
#include "cli/cli/cliout.h"
#include "cli/cli/clisession.h"
#include "cli/cli/commands.h"
#include "core/secrets.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

using namespace orv::cli;

namespace {

// Printed for --help, for the help command, and when no command is given.
const char kUsage[] =
    "usage: orvanta-cli [options] COMMAND [arguments]\n"
    "\n"
    "Connection options:\n"
    "  --dir DIR        installation directory (Distribution.dst, CntConfig.ini, user.cfg,\n"
    "                   language files); default: the executable's directory\n"
    "  --debug          debug start: servers from CntConfig.ini instead of the distribution\n"
    "  --host H --port P --tick-port Q   override the debug servers (imply --debug)\n"
    "  --user ID  --type practice|live  --line 0|1|2\n"
    "  --proxy http|socks4|socks5://[USER@]HOST:PORT   connect through this proxy for this\n"
    "                   run (user.cfg keeps its own); its password comes from the variable\n"
    "                   ORVANTA_PROXY_PASSWORD, else from the keyring\n"
    "The password is read from the first line of standard input (a prompt without echo on a\n"
    "terminal), never from the command line.\n"
    "\n"
    "Exit codes: 0 done; 1 failed, with a line {\"error\": text, \"code\": result code};\n"
    "3 the outcome of buy, sell, entry or close is unknown: the order went out but no result\n"
    "came (the link dropped, or the wait ran out). It may have been booked, so do not simply\n"
    "retry: the line {\"outcome\": \"unknown\", \"reconnected\": .., \"refreshed\": ..,\n"
    "\"server\": {..}} shows, after the client has reconnected, logged in again and reloaded\n"
    "the account, what the server holds for the order: \"positions\" (buy, sell) or\n"
    "\"pending\" (entry) booked for it, or for close the \"position\" left or \"closed\".\n"
    "\n"
    "Commands:\n"
    "  login                                   log in, print account, products, bills\n"
    "  quotes [--count N] [--seconds S]        one line per tick\n"
    "  buy|sell SYMBOL LOTS [--stop P] [--limit P]\n"
    "  entry buy|sell SYMBOL LOTS PRICE [--stop P] [--limit P]\n"
    "  close BILLID [LOTS]    modify BILLID [--stop P] [--limit P]    cancel BILLID\n"
    "  positions | pending\n"
    "  history --from T --to T    funds --from T --to T [--kind DV]    summary --from T --to T\n"
    "                                          (T: YYYY-MM-DD or YYYY-MM-DDThh:mm)\n"
    "  watch [--seconds S]                     every pushed change as an event line\n"
    "  passwd                                  old and new password on the next input lines\n"
    "  register --name N --area A --id ID --email E --address A --tel T --mobile M\n"
    "  make-distribution SOURCE.json OUT.dst   show-distribution FILE.dst\n"
    "  make-language SOURCE.txt OUT.lng\n"
    "  news --url URL                          one market-news feed through the terminal's\n"
    "                                          rules: time, title, link, description per item\n"
    "                                          (--timeout-ms N shortens the 15 s wait, for tests)\n"
    "  bars SYMBOL PERIOD [--count N] [--chart-host H] [--chart-port P]\n"
    "                                          chart history as CSV (date,time,open,high,low,\n"
    "                                          close, oldest first); PERIOD: M1 M5 M15 M30 H1\n"
    "                                          H4 D1 W1 MN or minutes; the chart server comes\n"
    "                                          from the configuration unless overridden\n"
    "  statement account|activity --from T --to T --format html|pdf|csv|txt|rtf|png|jpg\n"
    "            --out FILE [--report-date T]\n"
    "                                          the account or activity statement as a file\n"
    "                                          (pictures: one per page, page N as FILE_N.png);\n"
    "                                          the layout is the installation's\n"
    "                                          orv_RptCustSingle_cs.dat / orv_RptCustTrade_cs.dat\n"
    "                                          or the built-in one; the report date is the\n"
    "                                          server's time unless --report-date is given\n";

// Every option any command accepts. Run rejects any other name before dispatching, so a new option
// must be listed here as well.
const char *const kKnownOptions[] = {
    "dir",  "debug",  "host", "port",       "tick-port", "user", "type", "line", "count", "seconds",
    "stop", "limit",  "from", "to",         "kind",      "name", "area", "id",   "email", "address",
    "tel",  "mobile", "help", "chart-host", "chart-port", "proxy",
    // news
    "url", "timeout-ms",
    // statement
    "format", "out", "report-date"};

int Run(int argc, char **argv)
{
    // argv[0], the program path, is left out of the parsed arguments.
    const TCliArgs args = TCliArgs::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (args.Has("help") || args.command.empty() || args.command == "help") {
        std::fputs(kUsage, stdout);
        // Exit 0 when help was asked for, 1 when there was no command and no --help. For example,
        // "orvanta-cli" alone prints the usage and exits 1, while "orvanta-cli help" exits 0.
        return args.command.empty() && !args.Has("help") ? 1 : 0;
    }
    // Checked before any dispatch, so even the installation-file commands and news reject a
    // misspelled option.
    for (const std::string &name : args.OptionNames())
        if (std::find(std::begin(kKnownOptions), std::end(kKnownOptions), name) ==
            std::end(kKnownOptions))
            throw CliError{"unknown option --" + name, 0};

    // Installation files need no server and no event loop.
    if (args.command == "make-distribution")
        return CmdMakeDistribution(args);
    // These commands return before any application object or session exists, so they never read a
    // password or connect.
    if (args.command == "show-distribution")
        return CmdShowDistribution(args);
    if (args.command == "make-language")
        return CmdMakeLanguage(args);
    // The news feed is plain HTTP: no login.
    if (args.command == "news")
        return CmdNews(argc, argv, args);

    using Command = std::function<int(TCliSession &, const TCliArgs &)>;
    // Commands that run on a logged-in session; buy and sell share CmdMarket with the direction
    // bound. register is left out because it uses a session but skips Open.
    const std::map<std::string, Command> commands = {
        {"login", CmdLogin},
        {"positions", CmdPositions},
        {"pending", CmdPending},
        {"history", CmdHistory},
        {"funds", CmdFunds},
        {"summary", CmdSummary},
        {"quotes", CmdQuotes},
        {"watch", CmdWatch},
        {"passwd", CmdPasswd},
        {"buy", [](TCliSession &s, const TCliArgs &a) { return CmdMarket(s, a, true); }},
        {"sell", [](TCliSession &s, const TCliArgs &a) { return CmdMarket(s, a, false); }},
        {"entry", CmdEntry},
        {"close", CmdClose},
        {"modify", CmdModify},
        {"cancel", CmdCancel},
        {"bars", CmdBars},
        {"statement", CmdStatement},
    };
    const bool registering = args.command == "register";
    auto it = commands.find(args.command);
    // An unknown command fails before the application or the session is built, so no connection is
    // attempted.
    if (!registering && it == commands.end())
        throw CliError{"unknown command \"" + args.command + "\" (see --help)", 0};

    // Reports lay text out with fonts: a GUI application, on no screen.
    std::unique_ptr<QCoreApplication> app;
    // statement gets a QGuiApplication because reports lay text out with fonts. QT_QPA_PLATFORM
    // defaults to offscreen so it runs without a display, but a value already set in the
    // environment wins.
    if (args.command == "statement") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Built after app, so it is destroyed before app on return, since locals die in reverse order.
    // A configuration or start error throws from here.
    TCliSession session(args);
    if (registering)
        return CmdRegister(session, args);
    // Open reads the password and logs in, and any failure throws to main. register returned
    // above, so it never reaches this.
    session.Open();
    return it->second(session, args);
}

} // namespace

int main(int argc, char **argv)
{
    // A password passes through this process: no core file may keep it
    // (ORV_ALLOW_CORE_DUMPS=1 keeps core dumps for debugging).
    orv::DisableCoreDumps();
    // Every exception out of Run becomes one JSON error line and exit code 1. CliError keeps its
    // result code, and other std::exception types get code 0.
    try {
        return Run(argc, argv);
    } catch (const CliError &e) {
        PrintError(e.text, e.code);
    } catch (const std::exception &e) {
        PrintError(e.what(), 0);
    }
    // Reached only after one of the catches above.
    return 1;
}
