/*
 * Tests the indicator formula editor and the indicator catalogue dialog through their own widgets.
 * Grids are read through their models, and cells are edited by typing into the view's editor.
 * Modal message boxes and dialogs are answered from zero-delay timers, which fire once the modal
 * loop is running. The catalogue dialog edits a copy of the catalogue it is given: the tests check
 * that the copy changes, and that the caller's catalogue changes only when Run's dialog is
 * accepted. The EditSource, AskName and ConfirmDelete hooks stand in for the sub-dialogs the
 * dialog would otherwise open.
 */
#include "chart/control/chartfixture.h"
#include "chart/frame/tfrmindcontent.h"
#include "chart/frame/tfrmindicatorscfg.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Reads the display text of one cell through the view's model. An index outside the model is
// invalid, and its data converts to an empty string.
QString Cell(QTableView *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

// Types `text` into a cell as a user does: the view's editor, then Enter. The view commits
// the text and drops the editor from the event loop.
void TypeInto(QTableView *grid, int row, int column, const QString &text)
{
    // The current index is set first so that edit() and the key clicks act on this cell. The line
    // edit is then found as a child of the viewport, where the view puts its editor.
    const QModelIndex index = grid->model()->index(row, column);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // Ctrl+A selects what the cell already holds, so the typed text replaces it instead of being
    // appended.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // processEvents does not deliver deferred deletes, so they are sent here. Without this the old
    // editor survives, and the next TypeInto's findChild could return it instead of the new
    // editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

using Fatal = QAbstractItemModelTester::FailureReportingMode;

// Clicks the compile button and returns the text of the box it shows.
QString CompileVerdict(TfrmIndContent &dlg)
{
    QString text;
    // The click below opens a modal box and blocks inside its loop. This zero-delay timer fires
    // inside that loop, reads the box's text and accepts it so the click can return. If no message
    // box is modal by then, the text stays empty.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box) {
            text = box->text();
            box->accept();
        }
    });
    QTest::mouseClick(dlg.CompileButton(), Qt::LeftButton);
    return text;
}

} // namespace

TEST(IndicatorContent, CompileTestTellsAFailingFormulaFromAGoodOneAndKeepsTheText)
{
    TfrmIndContent dlg;
    // The first line lacks its closing parenthesis, so the compile test must fail.
    const QString broken = "X:MA(CLOSE,3;\nY:=X*2;";
    dlg.Memo()->setPlainText(broken);
    EXPECT_FALSE(dlg.CompileTest(true));
    EXPECT_EQ(CompileVerdict(dlg), QString("代码错误"));
    // A failed compile leaves the memo's text as the user typed it.
    EXPECT_EQ(dlg.Memo()->toPlainText(), broken);

    // A formula using MA, REF, DATE and TIME passes, and the box shows the success verdict instead
    // of the error one.
    dlg.Memo()->setPlainText("X:MA(CLOSE,3);\nY:REF(X,1)+DATE*0+TIME*0;");
    EXPECT_TRUE(dlg.CompileTest(true));
    EXPECT_EQ(CompileVerdict(dlg), QString("编译通过"));

    // An empty formula also counts as a failure.
    dlg.Memo()->setPlainText("");
    EXPECT_FALSE(dlg.CompileTest(true));
}

TEST(IndicatorsCfg, EmptyCatalogueShowsOneEmptyRowAndNoCaption)
{
    TIndicators empty;
    TfrmIndicatorsCfg dlg(empty, true);
    // Even with no indicators the grid keeps one placeholder row, whose name cell is empty, and
    // nothing is selected.
    EXPECT_EQ(dlg.Indicators()->model()->rowCount(), 1);
    EXPECT_TRUE(Cell(dlg.Indicators(), 0, 0).isEmpty());
    EXPECT_TRUE(dlg.windowTitle().isEmpty());
    EXPECT_EQ(dlg.Current(), nullptr);
}

TEST(IndicatorsCfg, FillsRowsShowsDetailsAndEditsParametersEvenWhenNotEditable)
{
    TIndicators cat = orv::testing::SampleCatalogue();
    // The second argument false makes the dialog non-editable. The Add button is hidden and the
    // title column takes no edits, yet parameter values can still be typed in.
    TfrmIndicatorsCfg dlg(cat, false);
    ASSERT_EQ(dlg.Indicators()->model()->rowCount(), cat.Count());
    EXPECT_EQ(Cell(dlg.Indicators(), 1, 0), QString("MACD"));
    EXPECT_EQ(Cell(dlg.Indicators(), 1, 2), QString("趋向类指标"));
    EXPECT_EQ(dlg.windowTitle(), QString("MA - MA title"));
    EXPECT_FALSE(dlg.AddButton()->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Indicators()->model()->index(0, 1).flags() & Qt::ItemIsEditable);

    // The name is given in lower case, and the parameter grid still shows MACD's three parameters,
    // with LONG in row 1.
    dlg.ShowDetails("macd");
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    ASSERT_EQ(dlg.Parameters()->model()->rowCount(), 3);
    EXPECT_EQ(Cell(dlg.Parameters(), 1, 0), QString("LONG"));
    TypeInto(dlg.Parameters(), 1, 1, "30");
    EXPECT_EQ(dlg.Copy().Find("MACD")->FindParameter("LONG")->Value, "30");
    // The typed value reaches the dialog's copy only. The catalogue passed in keeps its original
    // 26.
    EXPECT_EQ(cat.Find("MACD")->FindParameter("LONG")->Value, "26"); // only the copy

    // Double click is for the editable dialog only.
    bool opened = false;
    // The hook records whether it was called. A non-editable dialog must not open the source
    // editor for a row.
    dlg.EditSource = [&](const QString &, std::string &) { return opened = true; };
    dlg.EditRow(1);
    EXPECT_FALSE(opened);

    // An unknown name clears both the current indicator and the window title.
    dlg.ShowDetails("nosuch");
    EXPECT_EQ(dlg.Current(), nullptr);
    EXPECT_TRUE(dlg.windowTitle().isEmpty());
}

TEST(IndicatorsCfg, OkAssignsTheCopyCancelDiscardsIt)
{
    // Runs once accepting and once rejecting the dialog. Each pass starts from a fresh sample
    // catalogue, in which MA's P1 is 5.
    for (const bool confirm : {true, false}) {
        TIndicators cat = orv::testing::SampleCatalogue();
        // Run blocks in the dialog's modal loop, so the edit and the accept or reject are done
        // from this timer. The timer finds the dialog as the active modal widget.
        QTimer::singleShot(0, [confirm] {
            auto *dlg = qobject_cast<TfrmIndicatorsCfg *>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            dlg->ShowDetails("MA");
            TypeInto(dlg->Parameters(), 0, 1, "9");
            confirm ? dlg->accept() : dlg->reject();
        });
        // Run returns whether the dialog was accepted. Only on accept is the edited copy written
        // back into cat.
        EXPECT_EQ(TfrmIndicatorsCfg::Run(cat, false), confirm);
        EXPECT_EQ(cat.Find("MA")->FindParameter("P1")->Value, confirm ? "9" : "5");
    }
}

TEST(IndicatorsCfg, EditableDialogAddsEditsSourceAndDeletes)
{
    TIndicators cat;
    // Item 1 of the sample catalogue is MACD, so the dialog starts with one row.
    cat.Append(orv::testing::SampleCatalogue().Items(1)); // MACD alone
    TfrmIndicatorsCfg dlg(cat, true);
    EXPECT_TRUE(dlg.AddButton()->isVisibleTo(&dlg));

    // Edit the source: title, group and parameters come from the edited text.
    dlg.EditSource = [](const QString &caption, std::string &text) {
        EXPECT_EQ(caption, QString("MACD"));
        EXPECT_NE(text.find("TECHNAME"), std::string::npos);
        TIndicator ind;
        ind.ParseSource(text);
        ind.STitle = "new title";
        ind.Parameters.pop_back();
        text = ind.FullSource();
        return true;
    };
    dlg.EditRow(0);
    EXPECT_EQ(Cell(dlg.Indicators(), 0, 1), QString("new title"));
    EXPECT_EQ(dlg.Copy().Items(0).Parameters.size(), 2u);
    EXPECT_EQ(dlg.Parameters()->model()->rowCount(), 2);

    // Adding a name that exists makes a second entry.
    dlg.AskName = [](std::string &name) {
        name = "MACD";
        return true;
    };
    dlg.AddIndicator();
    EXPECT_EQ(dlg.Copy().Count(), 2);
    EXPECT_EQ(dlg.Indicators()->model()->rowCount(), 2);

    dlg.ConfirmDelete = [] { return true; };
    // Row 0 is selected before each delete, so the two entries are removed one after the other.
    for (int i = 0; i < 2; ++i) {
        dlg.Indicators()->setCurrentIndex(dlg.Indicators()->model()->index(0, 0));
        dlg.DeleteIndicator();
    }
    EXPECT_EQ(dlg.Copy().Count(), 0);
    // With no indicators left, the grid falls back to its single empty row.
    EXPECT_EQ(dlg.Indicators()->model()->rowCount(), 1); // one empty row
}

TEST(IndicatorsCfg, EditsLandInTheIndicatorOfTheirRow)
{
    // Two entries with one name, and parameters titled apart from their names: an edit must
    // not go to the first entry of that name or miss a parameter whose title is not its name.
    TIndicators cat = orv::testing::SampleCatalogue();
    // A second MACD whose first parameter has the title "short span" instead of its name. It is
    // appended as the last row.
    TIndicator second = cat.Items(1);
    second.Parameters[0].STitle = "short span";
    cat.Append(second);
    TfrmIndicatorsCfg dlg(cat, true);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Fatal mode makes any inconsistency in either model during the edits below abort the test at
    // once.
    QAbstractItemModelTester inds(dlg.Indicators()->model(), Fatal::Fatal);
    QAbstractItemModelTester parms(dlg.Parameters()->model(), Fatal::Fatal);
    const int last = cat.Count() - 1;
    // The name column is read-only even in the editable dialog. Title and group are the cells that
    // can be edited.
    EXPECT_FALSE(dlg.Indicators()->model()->index(last, 0).flags() & Qt::ItemIsEditable);
    TypeInto(dlg.Indicators(), last, 1, "second title");
    TypeInto(dlg.Indicators(), last, 2, "second group");
    EXPECT_EQ(dlg.Copy().Items(last).STitle, "second title");
    EXPECT_EQ(dlg.Copy().Items(last).GroupName, "second group");
    // The first MACD entry keeps its own title, so edits are matched by row, not by name.
    EXPECT_EQ(dlg.Copy().Items(1).STitle, cat.Items(1).STitle);

    // Clicking the last row's name cell selects that row. Current must then point at that row's
    // entry in the copy, not at the first entry with the same name.
    QTest::mouseClick(
        dlg.Indicators()->viewport(), Qt::LeftButton, {},
        dlg.Indicators()->visualRect(dlg.Indicators()->model()->index(last, 0)).center());
    ASSERT_EQ(dlg.Current(), &dlg.Copy().Items(last));
    EXPECT_EQ(Cell(dlg.Parameters(), 0, 0), QString("short span"));
    TypeInto(dlg.Parameters(), 0, 1, "7");
    EXPECT_EQ(dlg.Copy().Items(last).Parameters[0].Value, "7");
    // The first MACD's first parameter keeps its sample value of 12.
    EXPECT_EQ(dlg.Copy().Items(1).Parameters[0].Value, "12");
    // The empty row of an indicator without parameters takes nothing.
    dlg.ShowDetailsOf(-1);
    EXPECT_EQ(dlg.Parameters()->model()->rowCount(), 1);
    EXPECT_FALSE(dlg.Parameters()->model()->setData(dlg.Parameters()->model()->index(0, 1), "3"));
}

TEST(IndicatorsCfg, ShowsTheCatalogueAsATraderSeesIt)
{
    TIndicators cat = orv::testing::SampleCatalogue();
    TfrmIndicatorsCfg dlg(cat, true);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const QAbstractItemModel *inds = dlg.Indicators()->model();
    // Header texts are checked as the user reads them: the first column of the indicator grid and
    // the value column of the parameter grid.
    EXPECT_EQ(inds->headerData(0, Qt::Horizontal).toString(), QString("名称"));
    EXPECT_EQ(dlg.Parameters()->model()->headerData(1, Qt::Horizontal).toString(), QString("值"));
    // Every name is readable in full in its column.
    const QFontMetrics fm(dlg.Indicators()->font());
    // Each name's pixel width in the view's font must fit the width of column 0, so no name is cut
    // off.
    for (int row = 0; row < inds->rowCount(); ++row)
        EXPECT_LE(fm.horizontalAdvance(Cell(dlg.Indicators(), row, 0)),
                  dlg.Indicators()->columnWidth(0));
    // When ORV_CHART_SHOTS names a directory, the dialog is saved there as a picture. Without it,
    // nothing is written.
    const QString shots = qEnvironmentVariable("ORV_CHART_SHOTS");
    if (!shots.isEmpty())
        dlg.grab().save(QDir(shots).filePath("indicators-cfg.png"));
}
