// The account menu's statements against a real orvanta-sim: the period dialog, then the
// preview over the account's records.

#include "explorerfixture.h"

#include "report/reportdocument.h"
#include "ui/report/accountrptdlg.h"
#include "ui/report/reportpreviewdlg.h"
#include "ui/report/reportpreviewpane.h"
#include "ui/workspace/tfrmexplorer.h"

#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace orv {
namespace {

using wstest::SimDM;

QStringList Texts(const TReportDocument &doc)
{
    QStringList texts;
    for (const TReportPage &p : doc.pages)
        for (const TReportItem &i : p.items)
            texts << i.text;
    return texts;
}

TEST(ExplorerStatements, ActivityStatementFromTheMenuShowsTheAccountsFunds)
{
    SimDM s;
    ASSERT_TRUE(s.Start()) << s.error;
    ASSERT_EQ(s.sim.Control("deposit DEMO1 -1234.5"), "ok");
    TfrmExplorer w(*s.dm, {});
    w.resize(1366, 768);
    w.show();

    // Both windows are modal, and the statement's queries wait in nested loops: a polling
    // timer answers whichever window is up, never blocking in between.
    bool asked = false;
    QStringList shown;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *period = qobject_cast<TfrmAccountRpt *>(modal); period && !asked) {
            asked = true;
            period->StartEdit()->setDate(QDate(2000, 1, 1));
            period->SubmitButton()->click();
        } else if (auto *preview = qobject_cast<TfrmReportPreview *>(modal)) {
            shown = Texts(preview->Pane()->Document());
            const QString shot = qEnvironmentVariable("ORV_SHOT_DIR");
            if (!shot.isEmpty())
                preview->grab().save(shot + "/activity_preview.png");
            poll.stop();
            preview->accept();
        }
    });
    poll.start();
    w.findChild<QAction *>("actAccountRpt2")->trigger();
    poll.stop();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(shown.contains("活动报表"));
    EXPECT_TRUE(shown.contains("DEMO1"));
    EXPECT_TRUE(shown.contains("(1,234.50)")) << shown.join('|').toStdString();
}

} // namespace
} // namespace orv
