// The main window against a real orvanta-sim: a trader's day in one process (buy from the
// quote grid, watch the position, the stop fires, the history shows it) and the forced
// log-out that ends the application over an open order dialog.

#include "explorerfixture.h"

#include "model/custbills.h"
#include "model/custhistorys.h"
#include "net/clienttrading.h"
#include "ui/dialogs/ordernewdlgex.h"
#include "ui/grids/kvhistordergrid.h"
#include "ui/grids/kvordergrids.h"
#include "ui/grids/kvrategrid.h"
#include "ui/workspace/tfrmexplorer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace orv {
namespace {

using wstest::SimDM;
using wstest::WaitFor;

TfrmOrderNewDlgEx *OpenOrderDialog()
{
    return qobject_cast<TfrmOrderNewDlgEx *>(QApplication::activeModalWidget());
}

TEST(ExplorerAgainstSim, BuyFromQuoteGridStopFiresHistoryShowsIt)
{
    SimDM s;
    ASSERT_TRUE(s.Start()) << s.error;
    TfrmExplorer w(*s.dm, {});
    w.resize(1366, 768);
    w.show();
    w.FinishStartup();
    ASSERT_TRUE(
        WaitFor([&] { return w.BuyButton()->text().startsWith(QStringLiteral("买入 1.0")); }));
    const int positionsBefore = w.OrderGrid()->DataRowCount();

    // A double click on EURUSD's ask cell asks for an order; the dialog runs modally, so the
    // rest happens from inside its event loop.
    bool filled = false;
    QString failure;
    QTimer::singleShot(0, [&] {
        if (!WaitFor([] { return OpenOrderDialog() != nullptr; }, 5000)) {
            failure = "no order dialog";
            return;
        }
        TfrmOrderNewDlgEx *dlg = OpenOrderDialog();
        dlg->Ui().market.stop.check->setChecked(true);
        dlg->Ui().market.stop.field->setValue(0.005); // a distance: the stop lands 50 pips under the ask
        dlg->SubmitMarket(true);
        filled = WaitFor([&] { return dlg->CurrentPage() == TfrmOrderNewDlgEx::pgOk; }, 10000);
        if (!filled)
            failure = dlg->Status().failText ? dlg->Status().failText->text() : QStringLiteral("no result");
        QTest::mouseClick(filled ? dlg->Status().okOk : dlg->Status().failOk, Qt::LeftButton);
        if (dlg->isVisible())
            dlg->reject();
    });
    const int row = w.RateGrid()->FindRow("EURUSD");
    ASSERT_GE(row, 0);
    const QModelIndex ask = w.RateGrid()->model()->index(row, int(TKvRateGrid::Column::Ask));
    QWidget *cells = w.RateGrid()->viewport();
    const QPoint at = w.RateGrid()->visualRect(ask).center();
    bool asked = false;
    QObject::connect(w.RateGrid(), &TKvRateGrid::OnSymbolTrade, [&] { asked = true; });
    // A press first, as a real double click has, so that the view knows the pressed cell.
    QTest::mouseClick(cells, Qt::LeftButton, {}, at);
    QTest::mouseDClick(cells, Qt::LeftButton, {}, at);
    EXPECT_TRUE(asked);
    ASSERT_TRUE(WaitFor([&] { return filled || !failure.isEmpty(); }, 20000));
    ASSERT_TRUE(filled) << failure.toStdString();

    // The pushed bill reaches the position grid and the summary line counts its margin.
    ASSERT_TRUE(WaitFor([&] { return w.OrderGrid()->DataRowCount() == positionsBefore + 1; }));
    ASSERT_TRUE(WaitFor([&] { return s.dm->Customer->usedMrg > 0; }));
    w.FlushViews();
    EXPECT_NEAR(s.dm->Bills->At(0)->Stop, s.dm->Bills->At(0)->OpenPrice - 0.005, 1e-9);
    EXPECT_FALSE(w.AccountSummaryHtml().contains(QStringLiteral("已用预付款 <B>0.00</B>")));
    // ORV_SHOT_DIR keeps a picture of the window with a live position (for people to look at).
    const QString shots = qEnvironmentVariable("ORV_SHOT_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        w.setWindowState(Qt::WindowNoState);
        w.resize(1366, 768);
        for (int tab : {0, 4}) {
            w.BottomTabs()->setCurrentIndex(tab);
            QTest::qWait(50);
            EXPECT_TRUE(w.grab().save(shots + QStringLiteral("/main-tab%1.png").arg(tab)));
        }
        w.BottomTabs()->setCurrentIndex(0);
    }

    // The price falls through the stop: the position leaves the grid.
    ASSERT_EQ(s.sim.Control("price EURUSD 1.0795 1.0797"), "ok");
    ASSERT_TRUE(WaitFor([&] { return w.OrderGrid()->DataRowCount() == positionsBefore; }, 15000));

    // "检索" over today finds the closed trade.
    w.HistFromDate()->setDate(QDate::currentDate().addDays(-1));
    w.HistToDate()->setDate(QDate::currentDate().addDays(1));
    ASSERT_TRUE(w.SearchHistory());
    ASSERT_GT(w.HistGrid()->DataRowCount(), 0);
    bool found = false;
    for (int r = 0; r < w.HistGrid()->DataRowCount(); ++r)
        found |=
            w.HistGrid()->GetCell(int(TKvHistOrderGrid::Column::ClosePrice), r).startsWith("1.079");
    EXPECT_TRUE(found);
}

TEST(ExplorerAgainstSim, HistorySearchFailureKeepsTheGrid)
{
    SimDM s;
    ASSERT_TRUE(s.Start()) << s.error;
    TfrmExplorer w(*s.dm, {});
    w.HistFromDate()->setDate(QDate::currentDate().addDays(-30));
    ASSERT_TRUE(w.SearchHistory());
    const int rows = w.HistGrid()->DataRowCount();
    const int listed = s.dm->Historys->Count();
    s.sim.Stop();
    ASSERT_TRUE(WaitFor([&] { return !s.dm->Trading->IsConnected(); }, 10000));
    EXPECT_FALSE(w.SearchHistory());
    EXPECT_EQ(w.HistGrid()->DataRowCount(), rows);
    EXPECT_EQ(s.dm->Historys->Count(), listed);
}

TEST(ExplorerAgainstSim, ForcedLogoutEndsTheApplicationOverAModalDialog)
{
    SimDM s;
    ASSERT_TRUE(s.Start()) << s.error;
    TfrmExplorer w(*s.dm, {});
    w.show();
    w.FinishStartup();
    bool forced = false, dialogOpened = false, dialogReturned = false;
    QObject::connect(&w, &TfrmExplorer::ForcedLogout, [&] { forced = true; });
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            dialogOpened = WaitFor([] { return OpenOrderDialog() != nullptr; }, 5000);
            EXPECT_EQ(s.sim.Control("kick DEMO1"), "ok");
        });
        w.OpenNewOrder("EURUSD", TTradeSide::Either); // runs the new-order dialog modally
        dialogReturned = true;
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(20000);
    const int rc = QApplication::exec();
    watchdog.stop();
    EXPECT_EQ(rc, 0) << "the application did not end on the forced log-out";
    EXPECT_TRUE(dialogOpened);
    EXPECT_TRUE(dialogReturned);
    EXPECT_TRUE(forced);
    EXPECT_EQ(OpenOrderDialog(), nullptr);
}

} // namespace
} // namespace orv
