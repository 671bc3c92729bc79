#include "cli/cli/clisession.h"

#include "app/appdm.h"
#include "app/clientconfig.h"
#include "app/keychainsecretstore.h"
#include "app/sysresources.h"
#include "core/textcodec.h"
#include "core/toolsutils.h"
#include "model/customeritem.h"
#include "model/products.h"
#include "model/tickcontainer.h"
#include "net/clienttrading.h"
#include "net/eventwait.h"

#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace orv::cli {

namespace {

std::string Upper(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return s;
}

std::string Trim(const std::string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

} // namespace

std::string ReadStdinLine(const char *prompt, bool &ok)
{
    std::string line;
    const bool tty = isatty(STDIN_FILENO);
    termios saved{};
    bool restored = true;
    if (tty) {
        std::cerr << prompt << ": " << std::flush;
        if (tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios quiet = saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            restored = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0;
        }
    }
    ok = bool(std::getline(std::cin, line));
    if (tty) {
        if (!restored)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << "\n";
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

TCliSession::TCliSession(const TCliArgs &args) : m_args(args)
{
    TAppDM::Options o;
    o.AppDir = args.Str("dir");
    if (!o.AppDir.empty())
        o.AppDir = StripTrailingBackslash(o.AppDir);
    o.DebugSwitch =
        args.Has("debug") || args.Has("host") || args.Has("port") || args.Has("tick-port");
    o.Secrets = std::make_shared<TKeychainSecretStore>();
    m_dm = std::make_unique<TAppDM>(std::move(o));
    if (!m_dm->DistributionLoaded())
        throw CliError{m_dm->StartError(), 0};
    if (args.Has("host"))
        m_dm->Config->ORV_Host = args.Str("host");
    if (auto p = args.Int("port"))
        m_dm->Config->Trade_Port = int32_t(*p);
    if (auto p = args.Int("tick-port"))
        m_dm->Config->Tick_Port = int32_t(*p);
    m_dm->Trading->TradeDialog = this;
    m_dm->Trading->OnForcedLogout = [this] { m_forcedOut = true; };
}

TCliSession::~TCliSession()
{
    if (m_dm) {
        m_dm->Trading->TradeDialog = nullptr;
        m_dm->Trading->OnForcedLogout = nullptr;
    }
}

std::string TCliSession::ReadSecretLine(const char *what)
{
    bool ok = false;
    std::string line = ReadStdinLine(what, ok);
    if (!ok)
        throw CliError{Text("NoInput", "standard input ended before the ") + what, 0};
    return line;
}

std::string TCliSession::Text(const std::string &key, const std::string &utf8Default)
{
    return GbkToUtf8(m_dm->Resources->Res("orvanta-cli", key, Utf8ToGbk(utf8Default)));
}

std::string TCliSession::CodeText(int code, const char *utf8Default)
{
    return GbkToUtf8(m_dm->Trading->CodeText(code, Utf8ToGbk(utf8Default)));
}

void TCliSession::Open()
{
    TClientConfig &cfg = *m_dm->Config;
    std::string user = Upper(Trim(m_args.Str("user", cfg.lastuser)));
    if (user.empty())
        throw CliError{Text("NoUser", "no account id: use --user ID"), 0};
    int type = cfg.LastUserType;
    if (m_args.Has("type")) {
        const std::string t = m_args.Str("type");
        if (t == "practice" || t == "0")
            type = 0;
        else if (t == "live" || t == "1")
            type = 1;
        else
            throw CliError{"--type must be practice or live", 0};
    }
    m_line = 0;
    if (auto l = m_args.Int("line")) {
        if (*l < 0 || *l > 2)
            throw CliError{"--line must be 0, 1 or 2", 0};
        m_line = int(*l);
    }
    const std::string password = Trim(ReadSecretLine("Password"));
    if (password.empty())
        throw CliError{Text("NoPassword", "the password is empty"), 0};

    std::string err;
    if (!m_dm->Login(user, password, type, m_line, m_server, err))
        throw CliError{GbkToUtf8(err), m_dm->LastCode()};
    // Remember the choices as the login dialog does (the proxy password goes to the keyring,
    // never into the file).
    cfg.LastUserType = type;
    cfg.lastuser = user;
    cfg.LastServer = m_server;
    cfg.LastNet = m_line;
    cfg.Save();
    if (!m_dm->LoadAccountData(err))
        throw CliError{GbkToUtf8(err), m_dm->LastCode()};
    m_dm->Customer->Recompute(false);
}

void TCliSession::ConnectForRegistration()
{
    std::string err;
    if (!m_dm->ConnectForRegistration(err))
        throw CliError{GbkToUtf8(err), m_dm->LastCode()};
}

void TCliSession::StartQuotes()
{
    if (m_quotesStarted)
        return;
    m_quotesStarted = true;
    m_dm->RegisterTickObservers();
    m_dm->SetQuoteStreamActive(true);
    m_dm->Trading->NotifyReady();
}

TProductItem &TCliSession::ProductWithPrice(const std::string &symbol, int ms)
{
    TProductItem *product = nullptr;
    if (!m_dm->Products->FindProduct(symbol, product) || !product)
        throw CliError{Text("UnknownProduct", "no such product: ") + symbol, 0};
    if (product->State != 1)
        throw CliError{Text("ProductClosed", "the product is not open for trading: ") + symbol, 0};
    StartQuotes();
    TTickRecord tick;
    WaitPumpingEvents([&] { return m_dm->TickContainer->GetLastTick(symbol, tick); }, ms);
    // Looked up again: a product list pushed meanwhile replaces the items.
    if (!m_dm->Products->FindProduct(symbol, product) || !product)
        throw CliError{Text("UnknownProduct", "no such product: ") + symbol, 0};
    if (!(product->Bid > 0) || !(product->Ask > 0))
        throw CliError{Text("NoPrice", "no price for ") + symbol, 0};
    return *product;
}

void TCliSession::DoOrderResult(const TTradeResult &result)
{
    m_results.push_back(result);
}

bool TCliSession::WaitTradeResult(TTradeResult &result, int ms)
{
    if (!WaitPumpingEvents([&] { return !m_results.empty() || m_forcedOut; }, ms) ||
        m_results.empty())
        return false;
    result = m_results.front();
    m_results.erase(m_results.begin());
    return true;
}

} // namespace orv::cli
