/*
 * Builds the statement data for the period, gets the layout text, then opens either the layout
 * editor in client debug mode or a preview of the prepared document. ShowStatement and
 * ShowTradeStatement only choose the kind. A failure to get, load or prepare the layout ends in
 * one information box and no window.
 */
#include "ui/report/statementwindows.h"

#include "app/appdm.h"
#include "core/datetime.h"
#include "model/sysparams.h"
#include "report/reportengine.h"
#include "report/reportlayoutparser.h"
#include "ui/kit/uikit.h"
#include "ui/report/reporteditordlg.h"
#include "ui/report/reportpreviewdlg.h"
#include "ui/report/reporttexts.h"

#include <QApplication>

namespace orv {

void ShowStatement(TAppDM &dm, QWidget *parent, double start, double end)
{
    ShowStatementOf(dm, parent, TStatementKind::Account, start, end);
}

void ShowTradeStatement(TAppDM &dm, QWidget *parent, double start, double end)
{
    ShowStatementOf(dm, parent, TStatementKind::Activity, start, end);
}

void ShowStatementOf(TAppDM &dm, QWidget *parent, TStatementKind kind, double start, double end)
{
    const QString appDir = QString::fromStdString(dm.AppDir());
    // The report's current time is the server's when system parameters exist, otherwise the local
    // clock.
    const double now = dm.SysParams ? dm.SysParams->ServerNow() : NowDateTime();
    TReportData data;
    // The wait cursor covers only the data build; the layout work below runs under the normal
    // cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TStatementReport::BuildData(dm, kind, start, end, data);
    QApplication::restoreOverrideCursor();

    QString text, error;
    bool fromFile = false;
    if (!TStatementReport::LayoutText(appDir, kind, text, fromFile, error)) {
        InfoBox(parent, ReportText("ReportLayoutBroken", "报表布局无法使用：") + error);
        return;
    }
    // The editor gets the raw layout text before any parsing, so a layout that LoadLayout would
    // reject can still be opened.
    if (dm.ClientDebug()) {
        TfrmReportEditor editor(TStatementReport::LayoutFile(appDir, kind), text, data, now,
                                parent);
        editor.exec();
        return;
    }
    TReportLayout layout;
    TReportDocument doc;
    if (!TStatementReport::LoadLayout(appDir, kind, layout, error) ||
        !TReportEngine::Prepare(layout, data, now, doc, error)) {
        InfoBox(parent, ReportText("ReportLayoutBroken", "报表布局无法使用：") + error);
        return;
    }
    TfrmReportPreview preview(doc, parent);
    preview.exec();
}

} // namespace orv
