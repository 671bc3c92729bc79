#pragma once

#include "app/startargs.h"
#include "cli/cli/cliargs.h"
#include "net/traderesult.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace orv {
class TAppDM;
class TProductItem;
} // namespace orv

namespace orv::cli {

// One run of the client: the data module built on the installation directory, logged in and
// loaded, plus what the commands wait for (trade results, prices, pushed changes).
class TCliSession : public ITradeDialog
{
public:
    explicit TCliSession(const TCliArgs &args);
    ~TCliSession() override;

    TAppDM &DM() { return *m_dm; }

    // Reads the password and the account choice, logs in and loads the account. Throws
    // CliError with the operation's text on failure.
    void Open();
    // Only connects (for registration).
    void ConnectForRegistration();

    // The next line of standard input; on a terminal, a prompt without echo. `what` names the
    // line in the prompt and in the error when input has ended.
    std::string ReadSecretLine(const char *what);

    // Starts the quote stream (once) with the model lists as observers.
    void StartQuotes();
    // The product, with a current price: waits up to `ms` for a tick of its symbol, falls
    // back to the price loaded with the product list; throws CliError when it has none.
    TProductItem &ProductWithPrice(const std::string &symbol, int ms = 5000);

    // The trade result of the order just posted (the session is the service's order dialog).
    void DoOrderResult(const TTradeResult &result) override;
    bool WaitTradeResult(TTradeResult &result, int ms);

    // A text of the language table (UTF-8), for messages the client makes up itself.
    std::string Text(const std::string &key, const std::string &utf8Default);
    // The text of a result code (UTF-8).
    std::string CodeText(int code, const char *utf8Default);

    bool ForcedOut() const { return m_forcedOut; }
    int Line() const { return m_line; }
    int Server() const { return m_server; }

private:
    const TCliArgs &m_args;
    std::unique_ptr<TAppDM> m_dm;
    QObject m_listener; // context of the connections to the data module's signals
    std::vector<TTradeResult> m_results;
    bool m_quotesStarted = false;
    bool m_forcedOut = false;
    int m_line = 0;
    int m_server = 0;
};

// The login password and the further lines of standard input (shared with the terminal).
using orv::ReadStdinLine;

} // namespace orv::cli
