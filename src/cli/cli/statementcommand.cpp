// statement: one of the two account statements rendered headless into a file.
#include "app/appdm.h"
#include "app/recordjson.h"
#include "cli/cli/cliout.h"
#include "cli/cli/clisession.h"
#include "cli/cli/commands.h"
#include "model/sysparams.h"
#include "report/reportengine.h"
#include "report/reportexport.h"
#include "report/statementreport.h"

#include <QJsonArray>

namespace orv::cli {

// Validates the arguments first, then loads the layout, builds the data, prepares the pages and
// exports them. Any failing step throws CliError with code 0. On success it prints JSON with the
// page count, the written files and the dataset names.
int CmdStatement(TCliSession &s, const TCliArgs &args)
{
    const std::string which = args.Pos(0, "account or activity");
    if (which != "account" && which != "activity")
        throw CliError{"statement: account or activity, not \"" + which + "\"", 0};
    const TStatementKind kind =
        which == "account" ? TStatementKind::Account : TStatementKind::Activity;
    if (!args.Has("from") || !args.Has("to"))
        throw CliError{"--from and --to are required (YYYY-MM-DD or YYYY-MM-DDThh:mm)", 0};
    double from = 0, to = 0, printed = 0;
    if (!ParseDateTimeText(args.Str("from"), false, from))
        throw CliError{"--from is not a date: \"" + args.Str("from") + "\"", 0};
    if (!ParseDateTimeText(args.Str("to"), true, to))
        throw CliError{"--to is not a date: \"" + args.Str("to") + "\"", 0};
    // Equal --from and --to pass; only a reversed range is rejected.
    if (to < from)
        throw CliError{"--to is before --from", 0};
    TReportFormat format;
    if (!ReportFormatFromName(QString::fromStdString(args.Str("format", "html")), format))
        throw CliError{"--format must be html, pdf, csv, txt, rtf, png or jpg", 0};
    const QString out = QString::fromStdString(args.Str("out"));
    if (out.isEmpty())
        throw CliError{"--out FILE is required", 0};
    TAppDM &dm = s.DM();
    if (args.Has("report-date")) {
        if (!ParseDateTimeText(args.Str("report-date"), false, printed))
            throw CliError{"--report-date is not a date: \"" + args.Str("report-date") + "\"", 0};
    } else {
        // Without --report-date, the printed date is the server time from SysParams, or 0 when
        // SysParams is null.
        printed = dm.SysParams ? dm.SysParams->ServerNow() : 0;
    }

    TReportLayout layout;
    QString error;
    // The layout is chosen by statement kind and read relative to the application directory. Its
    // error text becomes the CLI message as is.
    if (!TStatementReport::LoadLayout(QString::fromStdString(dm.AppDir()), kind, layout, error))
        throw CliError{error.toStdString(), 0};
    TReportData data;
    // BuildData reports no failure here. Whatever it gathers for the range is what Prepare lays
    // out.
    TStatementReport::BuildData(dm, kind, from, to, data);
    TReportDocument doc;
    if (!TReportEngine::Prepare(layout, data, printed, doc, error))
        throw CliError{error.toStdString(), 0};
    QStringList written;
    // written is a list, so one export can report several files, and every one is printed under
    // "files".
    if (!ExportReport(doc, format, out, written, error))
        throw CliError{error.toStdString(), 0};

    QJsonObject o;
    o.insert("statement", QString::fromStdString(which));
    o.insert("pages", int(doc.pages.size()));
    QJsonArray files;
    for (const QString &f : written)
        files.append(f);
    o.insert("files", files);
    QJsonArray tables;
    // The dataset names come from the built data, not from the layout.
    for (const QString &name : data.DatasetNames())
        tables.append(name);
    o.insert("datasets", tables);
    PrintJson(o);
    return 0;
}

} // namespace orv::cli
