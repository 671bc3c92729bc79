#include "chart/control/chartfixture.h"
#include "chart/frame/tfrmindcontent.h"
#include "chart/frame/tfrmindicatorscfg.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orv;

namespace {

QString Cell(QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Clicks the compile button and returns the text of the box it shows.
QString CompileVerdict(TfrmIndContent &dlg)
{
    QString text;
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
    const QString broken = "X:MA(CLOSE,3;\nY:=X*2;";
    dlg.Memo()->setPlainText(broken);
    EXPECT_FALSE(dlg.CompileTest(true));
    EXPECT_EQ(CompileVerdict(dlg), QString("代码错误"));
    EXPECT_EQ(dlg.Memo()->toPlainText(), broken);

    dlg.Memo()->setPlainText("X:MA(CLOSE,3);\nY:REF(X,1)+DATE*0+TIME*0;");
    EXPECT_TRUE(dlg.CompileTest(true));
    EXPECT_EQ(CompileVerdict(dlg), QString("编译通过"));

    dlg.Memo()->setPlainText("");
    EXPECT_FALSE(dlg.CompileTest(true));
}

TEST(IndicatorsCfg, EmptyCatalogueShowsOneEmptyRowAndNoCaption)
{
    TIndicators empty;
    TfrmIndicatorsCfg dlg(empty, true);
    EXPECT_EQ(dlg.Indicators()->rowCount(), 1);
    EXPECT_TRUE(Cell(dlg.Indicators(), 0, 0).isEmpty());
    EXPECT_TRUE(dlg.windowTitle().isEmpty());
    EXPECT_EQ(dlg.Current(), nullptr);
}

TEST(IndicatorsCfg, FillsRowsShowsDetailsAndEditsParametersEvenWhenNotEditable)
{
    TIndicators cat = orv::testing::SampleCatalogue();
    TfrmIndicatorsCfg dlg(cat, false);
    ASSERT_EQ(dlg.Indicators()->rowCount(), cat.Count());
    EXPECT_EQ(Cell(dlg.Indicators(), 1, 0), QString("MACD"));
    EXPECT_EQ(Cell(dlg.Indicators(), 1, 2), QString("趋向类指标"));
    EXPECT_EQ(dlg.windowTitle(), QString("MA - MA title"));
    EXPECT_FALSE(dlg.AddButton()->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Indicators()->item(0, 1)->flags() & Qt::ItemIsEditable);

    dlg.ShowDetails("macd");
    ASSERT_EQ(dlg.Parameters()->rowCount(), 3);
    EXPECT_EQ(Cell(dlg.Parameters(), 1, 0), QString("LONG"));
    dlg.Parameters()->item(1, 1)->setText("30");
    EXPECT_EQ(dlg.Copy().Find("MACD")->FindParameter("LONG")->Value, "30");
    EXPECT_EQ(cat.Find("MACD")->FindParameter("LONG")->Value, "26"); // only the copy

    // Double click is for the editable dialog only.
    bool opened = false;
    dlg.EditSource = [&](const QString &, std::string &) { return opened = true; };
    dlg.EditRow(1);
    EXPECT_FALSE(opened);

    dlg.ShowDetails("nosuch");
    EXPECT_EQ(dlg.Current(), nullptr);
    EXPECT_TRUE(dlg.windowTitle().isEmpty());
}

TEST(IndicatorsCfg, OkAssignsTheCopyCancelDiscardsIt)
{
    for (const bool confirm : {true, false}) {
        TIndicators cat = orv::testing::SampleCatalogue();
        QTimer::singleShot(0, [confirm] {
            auto *dlg = qobject_cast<TfrmIndicatorsCfg *>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            dlg->ShowDetails("MA");
            dlg->Parameters()->item(0, 1)->setText("9");
            confirm ? dlg->accept() : dlg->reject();
        });
        EXPECT_EQ(TfrmIndicatorsCfg::Run(cat, false), confirm);
        EXPECT_EQ(cat.Find("MA")->FindParameter("P1")->Value, confirm ? "9" : "5");
    }
}

TEST(IndicatorsCfg, EditableDialogAddsEditsSourceAndDeletes)
{
    TIndicators cat;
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
    EXPECT_EQ(dlg.Parameters()->rowCount(), 2);

    // Adding a name that exists makes a second entry.
    dlg.AskName = [](std::string &name) {
        name = "MACD";
        return true;
    };
    dlg.AddIndicator();
    EXPECT_EQ(dlg.Copy().Count(), 2);
    EXPECT_EQ(dlg.Indicators()->rowCount(), 2);

    dlg.ConfirmDelete = [] { return true; };
    for (int i = 0; i < 2; ++i) {
        dlg.Indicators()->setCurrentCell(0, 0);
        dlg.DeleteIndicator();
    }
    EXPECT_EQ(dlg.Copy().Count(), 0);
    EXPECT_EQ(dlg.Indicators()->rowCount(), 1); // one empty row
}
