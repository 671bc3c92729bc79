/*
 * Builds and drives one client session around a TAppDM data module. The constructor loads the
 * installation, applies the server options, rejects a configuration error, and hooks the session
 * in as the trading service's dialog and as a listener for forced logouts; the destructor unhooks
 * it. Open reads the password from standard input, logs in, saves the login choices and loads the
 * account. Commands then call StartQuotes, ProductWithPrice and WaitTradeResult, which pump events
 * until a tick, a trade result or a forced logout arrives. Trade results queue in m_results in
 * arrival order.
 */
#include "cli/cli/clisession.h"

#include "app/appdm.h"
#include "app/clientconfig.h"
#include "app/startargs.h"
#include "app/sysresources.h"
#include "core/secrets.h"
#include "core/textcodec.h"
#include "core/toolsutils.h"
#include "model/customeritem.h"
#include "model/products.h"
#include "model/tickcontainer.h"
#include "net/clienttrading.h"
#include "net/eventwait.h"

namespace orv::cli {

namespace {

// Strips leading and trailing bytes up to space, control characters included, and keeps inner
// ones. Bytes compare unsigned, so GBK or UTF-8 bytes above 127 are kept. For example, "\t pw x
// \r" gives "pw x".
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

TCliSession::TCliSession(const TCliArgs &args) : m_args(args)
{
    m_dm = std::make_unique<TAppDM>(DMOptionsFromArgs(args));
    if (!m_dm->DistributionLoaded())
        throw CliError{m_dm->StartError(), 0};
    ApplyServerArgs(*m_dm, args);
    // Settings that cannot work are a configuration error, not a failed connection later.
    const std::string configError = m_dm->Config->ConfigError();
    if (!configError.empty())
        throw CliError{Text("ConfigError", "configuration error: ") + configError, 0};
    // From here the trading service hands trade results to DoOrderResult; with m_listener as
    // context, the forced-logout connection lives only as long as the session.
    m_dm->Trading->TradeDialog = this;
    QObject::connect(m_dm->Trading.get(), &TClientTrading::OnForcedLogout, &m_listener,
                     [this] { m_forcedOut = true; });
}

TCliSession::~TCliSession()
{
    if (m_dm) {
        // Unhooked so that the trading service no longer refers to this session.
        m_dm->Trading->TradeDialog = nullptr;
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
    // The UTF-8 default is converted to GBK for the lookup in the "orvanta-cli" section, and the
    // found text is converted back to UTF-8.
    return GbkToUtf8(m_dm->Resources->Res("orvanta-cli", key, Utf8ToGbk(utf8Default)));
}

std::string TCliSession::CodeText(int code, const char *utf8Default)
{
    return GbkToUtf8(m_dm->Trading->CodeText(code, Utf8ToGbk(utf8Default)));
}

void TCliSession::Open()
{
    TClientConfig &cfg = *m_dm->Config;
    const TLoginChoice choice = LoginChoiceFromArgs(m_args, cfg);
    const std::string &user = choice.User;
    if (user.empty())
        throw CliError{Text("NoUser", "no account id: use --user ID"), 0};
    const int type = choice.UserType;
    // m_line and m_server are passed to Login, and after a successful login they are saved as the
    // last line and server.
    m_line = choice.Line;
    std::string line = ReadSecretLine("Password");
    // The line is trimmed, so surrounding blanks and a carriage return are not part of the
    // password; the untrimmed copy is wiped at once.
    std::string password = Trim(line);
    WipeString(line);
    if (password.empty())
        throw CliError{Text("NoPassword", "the password is empty"), 0};

    // The password is needed for the login request only (the session keeps its digest).
    std::string err;
    const bool in = m_dm->Login(user, password, type, m_line, m_server, err);
    // Wiped right after the login call and before its outcome is checked, so a failed login also
    // leaves no copy.
    WipeString(password);
    if (!in)
        throw CliError{GbkToUtf8(err), m_dm->LastCode()};
    // Remember the choices as the login dialog does (the proxy password goes to the keyring,
    // never into the file).
    cfg.LastUserType = type;
    cfg.lastuser = user;
    cfg.LastServer = m_server;
    cfg.LastNet = m_line;
    // Saved only after a successful login, so a failed attempt leaves the remembered choices
    // unchanged.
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
    // The flag keeps later calls from registering the tick observers again.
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
    // Only State 1 counts as open; any other state throws before quotes are started.
    if (product->State != 1)
        throw CliError{Text("ProductClosed", "the product is not open for trading: ") + symbol, 0};
    StartQuotes();
    TTickRecord tick;
    // Waits up to ms for a last tick of the symbol while events are pumped. The result is ignored,
    // because the price check below decides.
    WaitPumpingEvents([&] { return m_dm->TickContainer->GetLastTick(symbol, tick); }, ms);
    // Looked up again: a product list pushed meanwhile replaces the items.
    if (!m_dm->Products->FindProduct(symbol, product) || !product)
        throw CliError{Text("UnknownProduct", "no such product: ") + symbol, 0};
    // Both Bid and Ask must be above zero; the negated comparison also rejects NaN.
    if (!(product->Bid > 0) || !(product->Ask > 0))
        throw CliError{Text("NoPrice", "no price for ") + symbol, 0};
    return *product;
}

// Queued rather than handled at once, so that WaitTradeResult can hand results out in arrival
// order.
void TCliSession::DoOrderResult(const TTradeResult &result)
{
    m_results.push_back(result);
}

bool TCliSession::WaitTradeResult(TTradeResult &result, int ms)
{
    // Returns false when the wait times out, or when it ends by a forced logout with no result
    // queued; otherwise it takes the oldest result off the front.
    if (!WaitPumpingEvents([&] { return !m_results.empty() || m_forcedOut; }, ms) ||
        m_results.empty())
        return false;
    result = m_results.front();
    m_results.erase(m_results.begin());
    return true;
}

} // namespace orv::cli
