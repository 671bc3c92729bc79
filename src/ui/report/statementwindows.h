#pragma once

#include "report/statementreport.h"

class QWidget;

namespace orv {

class TAppDM;

// The account statement and the activity statement of the data module: the period's tables,
// the statement's layout (its file, or its own built-in one), then the preview, or with
// "Debug" set in CntConfig.ini the layout editor on the statement's layout file. A layout
// file that does not parse is reported (and, in debug mode, opened in the editor to fix).
void ShowStatement(TAppDM &dm, QWidget *parent, double start, double end);
void ShowTradeStatement(TAppDM &dm, QWidget *parent, double start, double end);
void ShowStatementOf(TAppDM &dm, QWidget *parent, TStatementKind kind, double start, double end);

} // namespace orv
