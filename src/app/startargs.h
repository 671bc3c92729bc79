#pragma once

// The connection choices that orvanta-cli and orvanta both take from their command line:
//   --dir DIR                          installation directory (default: the executable's)
//   --debug                            servers from "CntConfig.ini" instead of the distribution
//   --host H --port P --tick-port Q    the debug servers (imply --debug)
//   --chart-host H --chart-port P      the chart history server
//   --proxy http|socks4|socks5://[USER@]HOST:PORT   a proxy for this run (not saved)
//   --user ID --type practice|live --line 0|1|2
// and the password, which comes from standard input only.

#include "app/appdm.h"
#include "app/cmdargs.h"
#include "model/proxysettings.h"
#include "model/tickfeedclient.h"

#include <string>

namespace orv {

class TClientConfig;

// Data module options for the installation and the debug switch of the command line (the
// desktop keyring keeps the proxy password).
TAppDM::Options DMOptionsFromArgs(const TCmdArgs &args);
// Where --proxy takes its password from: this environment variable, else the keyring.
constexpr const char *kProxyPasswordVariable = "ORVANTA_PROXY_PASSWORD";
// The proxy of --proxy with the password of kProxyPasswordVariable (empty when unset; the
// configuration then looks in the keyring). Throws TCmdError for a malformed address.
TProxySettings ProxyFromArgs(const TCmdArgs &args);
// Points the configuration at --host/--port/--tick-port/--chart-host/--chart-port when given,
// and at --proxy for this run.
// Throws TCmdError for a port that is not a whole number or not in 1..65535 (a configuration
// error).
void ApplyServerArgs(TAppDM &dm, const TCmdArgs &args);

// The account to log in: --user (default: the remembered one), upper-cased and trimmed;
// --type (default: the remembered kind); --line (default 0, automatic).
struct TLoginChoice
{
    std::string User;
    int UserType = 0;
    int Line = 0;
};
// Throws TCmdError for a --type or --line outside the values above.
TLoginChoice LoginChoiceFromArgs(const TCmdArgs &args, const TClientConfig &config);

// The next line of standard input without its line end; on a terminal, `prompt` on standard
// error and no echo. ok is false when the input has ended.
std::string ReadStdinLine(const char *prompt, bool &ok);

} // namespace orv
