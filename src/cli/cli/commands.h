#pragma once

#include "cli/cli/cliargs.h"

namespace orv::cli {

class TCliSession;

// Each command prints its JSON lines and returns the exit code; failures throw CliError.

// Installation files, no server.
int CmdMakeDistribution(const TCliArgs &args);
int CmdShowDistribution(const TCliArgs &args);
int CmdMakeLanguage(const TCliArgs &args);

// Account and queries (the session is logged in and loaded).
int CmdLogin(TCliSession &s, const TCliArgs &args);
int CmdPositions(TCliSession &s, const TCliArgs &args);
int CmdPending(TCliSession &s, const TCliArgs &args);
int CmdHistory(TCliSession &s, const TCliArgs &args);
int CmdFunds(TCliSession &s, const TCliArgs &args);
int CmdSummary(TCliSession &s, const TCliArgs &args);
int CmdQuotes(TCliSession &s, const TCliArgs &args);
int CmdWatch(TCliSession &s, const TCliArgs &args);
int CmdPasswd(TCliSession &s, const TCliArgs &args);
// Not logged in: connects for registration itself.
int CmdRegister(TCliSession &s, const TCliArgs &args);

// Orders.
int CmdMarket(TCliSession &s, const TCliArgs &args, bool isBuy);
int CmdEntry(TCliSession &s, const TCliArgs &args);
int CmdClose(TCliSession &s, const TCliArgs &args);
int CmdModify(TCliSession &s, const TCliArgs &args);
int CmdCancel(TCliSession &s, const TCliArgs &args);

// Market news: fetches the feed itself, no login (newscommand.cpp).
int CmdNews(int argc, char **argv, const TCliArgs &args);
// An account statement rendered into a file (statementcommand.cpp).
int CmdStatement(TCliSession &s, const TCliArgs &args);

// Chart history (barscommand.cpp).
int CmdBars(TCliSession &s, const TCliArgs &args);

} // namespace orv::cli
