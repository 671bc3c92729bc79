#pragma once

#include "report/reportdata.h"
#include "report/reportlayout.h"

#include <QString>

namespace orv {

class TAppDM;

enum class TStatementKind { Account, Activity };

// The two account statements: their tables from the trading service, their layouts from the
// installation or built in. Shared by the terminal's windows and orvanta-cli.
class TStatementReport
{
public:
    // "orv_RptCustSingle" (account statement) or "orv_RptCustTrade" (activity statement).
    static QString LayoutName(TStatementKind kind);
    // <appDir>/<name>_cs.dat
    static QString LayoutFile(const QString &appDir, TStatementKind kind);
    // The layout compiled into the program for this statement.
    static QString BuiltInLayoutText(TStatementKind kind);

    // The statement's layout text: its file in `appDir` when there is one, otherwise the
    // statement's own built-in layout (never the other statement's). `fromFile` tells which.
    // False with a reason when the file cannot be read.
    static bool LayoutText(const QString &appDir, TStatementKind kind, QString &text,
                           bool &fromFile, QString &error);
    // LayoutText, parsed and its expressions compiled. A file that does not parse is an error
    // naming the file and line.
    static bool LoadLayout(const QString &appDir, TStatementKind kind, TReportLayout &layout,
                           QString &error);

    // Queries the period's records and fills the statement's tables and the variables
    // "startdt" and "enddt". A query that fails leaves its table out.
    static void BuildData(TAppDM &dm, TStatementKind kind, double start, double end,
                          TReportData &data);
};

} // namespace orv
