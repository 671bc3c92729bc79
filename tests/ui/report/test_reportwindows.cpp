// The statement windows: period dialog rules, preview paging and zoom, the layout editor's
// live preview and saving, and a look at the rendered preview.
#include "app/appdm.h"
#include "app/clientconfig.h"
#include "app/softdistribution.h"
#include "app/sysresources.h"
#include "core/dataset.h"
#include "core/datetime.h"
#include "model/companyitem.h"
#include "model/compparams.h"
#include "model/custbills.h"
#include "model/custhistorys.h"
#include "model/customeritem.h"
#include "model/custtradelogs.h"
#include "model/mails.h"
#include "model/products.h"
#include "model/sysparams.h"
#include "model/tickcontainer.h"
#include "model/tickfeedclient.h"
#include "net/clienttrading.h"
#include "report/reportengine.h"
#include "report/reportlayoutparser.h"
#include "report/statementreport.h"
#include "ui/kit/uikit.h"
#include "ui/report/accountrptdlg.h"
#include "ui/report/reporteditordlg.h"
#include "ui/report/reportpreviewdlg.h"
#include "ui/report/reportpreviewpane.h"
#include "ui/report/statementwindows.h"

#include "core/dataset.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Three pages of 80 numbered rows.
TReportData Rows()
{
    // Fills an in-memory dataset with one integer column n holding 1 to 80, each row appended and
    // posted in turn. Under kRowsLayout the engine splits these rows into the three pages that the
    // tests below assert.
    auto t = std::make_shared<TMemDataSet>();
    t->AddColumn("n", TFieldType::Integer);
    t->Open();
    for (int n = 1; n <= 80; ++n) {
        t->Append();
        t->SetValue("n", int64_t(n));
        t->Post();
    }
    TReportData data;
    data.AddDataset("Rows", t);
    return data;
}

// One data band per row of Rows, 10 high, with one framed field showing n. The text has three
// lines, so a field line appended to it is the fourth, which is the line the editor test's error
// message names.
const char kRowsLayout[] = "report title=\"Rows\"\n"
                           "band data dataset=Rows height=10\n"
                           "  field x=0 y=0 w=40 h=8 value=n frame=1\n";

// Checks with EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
// returning void. On failure the caller still gets a document back, and its own page-count checks
// report the damage.
TReportDocument Prepared(const QString &text, const TReportData &data)
{
    TReportLayout l;
    TReportDocument doc;
    QString error;
    EXPECT_TRUE(TReportLayoutParser::Parse(text, l, error)) << error.toStdString();
    EXPECT_TRUE(TReportEngine::Prepare(l, data, 0, doc, error)) << error.toStdString();
    return doc;
}

TEST(ReportWindows, PreviewPagesAndZooms)
{
    TReportPreviewPane pane;
    pane.resize(800, 900);
    pane.SetDocument(Prepared(kRowsLayout, Rows()));
    ASSERT_EQ(pane.Document().pages.size(), 3u);
    auto *label = pane.findChild<QLabel *>("lblPage");
    // The label counts pages from one, while Page() counts from zero, so the last of three pages
    // is Page() 2.
    EXPECT_EQ(label->text(), "1 / 3");
    QTest::mouseClick(pane.findChild<QToolButton *>("btnNextPage"), Qt::LeftButton);
    EXPECT_EQ(label->text(), "2 / 3");
    QTest::mouseClick(pane.findChild<QToolButton *>("btnLastPage"), Qt::LeftButton);
    EXPECT_EQ(pane.Page(), 2);
    EXPECT_FALSE(pane.findChild<QToolButton *>("btnNextPage")->isEnabled());
    // Home and PageDown are handled by the pane itself, with no button involved.
    QTest::keyClick(&pane, Qt::Key_Home);
    EXPECT_EQ(pane.Page(), 0);
    QTest::keyClick(&pane, Qt::Key_PageDown);
    EXPECT_EQ(pane.Page(), 1);

    auto *picture = pane.findChild<QScrollArea *>("scrollPage")->widget();
    auto *shown = qobject_cast<QLabel *>(picture);
    ASSERT_NE(shown, nullptr);
    const int at100 = shown->pixmap().width();
    // At 100 % the page is drawn as 210 mm at 96 pixels per inch: 210 * 96 / 25.4 is about 793.7
    // pixels, allowed 2 pixels either way.
    EXPECT_NEAR(at100, 210 * 96 / 25.4, 2);
    pane.SetZoom(200);
    EXPECT_NEAR(shown->pixmap().width(), 2 * at100, 2);
    auto *zoom = pane.findChild<QComboBox *>("cbZoom");
    zoom->setCurrentIndex(zoom->findData(-2)); // whole page
    // setCurrentIndex alone does not emit activated, which Qt sends only on user choice, so the
    // test emits it to make the pane apply the whole-page zoom.
    emit zoom->activated(zoom->currentIndex());
    EXPECT_LE(shown->pixmap().height(), pane.height());
}

TEST(ReportWindows, EditorShowsWhyATextDoesNotLayOutAndSavesTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("orv_RptCustTrade_cs.dat");
    TfrmReportEditor editor(file, kRowsLayout, Rows(), 0);
    EXPECT_TRUE(editor.Problem().isEmpty());
    EXPECT_EQ(editor.Pane()->Document().pages.size(), 3u);

    // Tripling the band height turns the same 80 rows into 9 pages.
    editor.Editor()->setPlainText(QString(kRowsLayout).replace("height=10", "height=30"));
    // The test calls Refresh itself after each edit, so the checks below see the new parse and
    // preview at once.
    editor.Refresh();
    EXPECT_TRUE(editor.Problem().isEmpty());
    EXPECT_EQ(editor.Pane()->Document().pages.size(), 9u);

    editor.Editor()->setPlainText(QString(kRowsLayout) + "  field x=0 y=0 w=1 h=1 value=m\n");
    editor.Refresh();
    EXPECT_EQ(editor.Problem(), "line 4: unknown name m");
    EXPECT_EQ(editor.findChild<QLabel *>("lblStatus")->text(), editor.Problem());
    EXPECT_EQ(editor.Pane()->Document().pages.size(), 9u); // the last good preview stays

    // Save writes the editor's current text even while it has a problem, so the file holds the bad
    // fourth line too.
    QTest::mouseClick(editor.findChild<QPushButton *>("btnSave"), Qt::LeftButton);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), editor.Editor()->toPlainText());
}

TEST(ReportWindows, PeriodDialogTakesTheSameDayButNoEndBeforeTheStart)
{
    QTemporaryDir dir;
    TAppDM::Options o;
    o.AppDir = dir.path().toStdString();
    TAppDM dm(std::move(o));
    dm.Customer->CustId = "DEMO1";
    dm.Customer->FirstName = GbkLit("演示");
    TfrmAccountRpt dlg(dm);
    EXPECT_EQ(dlg.findChild<QLineEdit *>("edtCustId")->text(), "DEMO1");
    EXPECT_EQ(dlg.findChild<QLineEdit *>("edtName")->text(), "演示");
    // The start defaults to the first day of a month, and the end to a date no earlier than the
    // start.
    EXPECT_EQ(dlg.StartEdit()->date().day(), 1);
    EXPECT_GE(dlg.EndEdit()->date(), dlg.StartEdit()->date());

    dlg.show();
    // An end one day before the start is refused silently: the dialog stays open and its result
    // stays 0.
    dlg.StartEdit()->setDateTime(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    dlg.EndEdit()->setDateTime(QDateTime(QDate(2026, 3, 9), QTime(18, 0)));
    QTest::mouseClick(dlg.SubmitButton(), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible()); // nothing happens, no message
    EXPECT_EQ(dlg.result(), 0);

    // An end on the start's day but at an earlier hour is accepted, so the check compares dates
    // only. The values returned are widened to whole days, from 00:00:00 on the first day to
    // 23:59:59 on the last.
    dlg.EndEdit()->setDateTime(QDateTime(QDate(2026, 3, 10), QTime(8, 0)));
    QTest::mouseClick(dlg.SubmitButton(), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_DOUBLE_EQ(dlg.StartValue(), EncodeDateTime(2026, 3, 10, 0, 0, 0));
    EXPECT_DOUBLE_EQ(dlg.EndValue(), EncodeDateTime(2026, 3, 10, 23, 59, 59));
}

TEST(ReportWindows, BuiltInStatementPreviewRenders)
{
    // The account statement over an empty account, drawn as the preview shows it.
    TReportLayout l;
    QString error;
    ASSERT_TRUE(TReportLayoutParser::Parse(
        TStatementReport::BuiltInLayoutText(TStatementKind::Account), l, error));
    TReportData data;
    // The period comes in as Date variables with the same names the built-in layout reads. Over an
    // empty account it fits on one page.
    data.SetVariable("startdt", TReportValue::Date(46082));
    data.SetVariable("enddt", TReportValue::Date(46112));
    data.SetVariable("ReportStatement", TReportValue::Text("Statement text."));
    TReportDocument doc;
    ASSERT_TRUE(TReportEngine::Prepare(l, data, 46112.5, doc, error)) << error.toStdString();
    TfrmReportPreview preview(doc);
    preview.resize(900, 1100);
    preview.show();
    // The picture is saved only when ORV_SHOT_DIR is set, so by default the test writes no file.
    const QString shot = qEnvironmentVariable("ORV_SHOT_DIR");
    if (!shot.isEmpty())
        preview.grab().save(shot + "/statement_preview.png");
    EXPECT_EQ(preview.Pane()->Document().pages.size(), 1u);
}

// Opens a statement and reports which window came up (and the editor's text), closing it.
struct ShownWindow
{
    // name is the modal window's objectName; text stays empty unless that window is the layout
    // editor.
    QString name, text;
};

// ShowStatementOf runs its window modally and returns only when it closes. A 20 ms timer therefore
// polls from inside that nested loop: it records the first active modal widget, copies the
// editor's text when there is one, closes the widget and stops itself.
ShownWindow ShowAndClose(TAppDM &dm, TStatementKind kind)
{
    ShownWindow shown;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        shown.name = w->objectName();
        if (auto *editor = qobject_cast<TfrmReportEditor *>(w))
            shown.text = editor->Editor()->toPlainText();
        w->close();
        poll.stop();
    });
    poll.start();
    ShowStatementOf(dm, nullptr, kind, 46082, 46112);
    return shown;
}

TEST(ReportWindows, DebugModeOpensTheEditorOnEachStatementsOwnLayout)
{
    QTemporaryDir dir;
    {
        // A Debug=1 line in the installation's CntConfig.ini is what makes ClientDebug() true.
        QFile ini(dir.filePath("CntConfig.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Client]\nDebug=1\n");
    }
    TAppDM::Options o;
    o.AppDir = dir.path().toStdString();
    TAppDM debug(std::move(o));
    ASSERT_TRUE(debug.ClientDebug());
    // No layout files in the installation: each statement gets its own built-in layout, in
    // either order (the statements' queries fail here: no server, the tables stay out).
    for (TStatementKind kind :
         {TStatementKind::Activity, TStatementKind::Account, TStatementKind::Activity}) {
        // Activity is shown again after Account, so a layout kept from an earlier statement would
        // give the wrong text.
        const ShownWindow shown = ShowAndClose(debug, kind);
        EXPECT_EQ(shown.name, "TfrmReportEditor");
        EXPECT_EQ(shown.text, TStatementReport::BuiltInLayoutText(kind));
    }

    // A fresh folder without the ini turns debug off, and the statement opens in the plain
    // preview.
    QTemporaryDir plainDir;
    TAppDM::Options p;
    p.AppDir = plainDir.path().toStdString();
    TAppDM plain(std::move(p));
    EXPECT_EQ(ShowAndClose(plain, TStatementKind::Account).name, "TfrmReportPreview");
}

} // namespace
