#include "dialogfixture.h"

#include "ui/dialogs/boundspin.h"
#include "ui/dialogs/orderdialogs.h"
#include "ui/dialogs/ordernewdlgex.h"
#include "ui/dialogs/orderselldlgex.h"
#include "ui/dialogs/pricepanel.h"
#include "ui/dialogs/tradependdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace orv::test {

namespace {
QString U(const char *s)
{
    return QString::fromUtf8(s);
}
} // namespace

using OrderSellDlg = DialogFixture;

// A partly closed position offers what is still open; a click on the close price posts the
// closing order; the server's fill gives the result text.
TEST_F(OrderSellDlg, ClosesWhatIsStillOpen)
{
    dm->Bills->AppendCopy(Position("B1", 1, 10, 4));
    PushResultOn(5304, [] { return ResultBytes("B2", 1.1, 5001, 0); });
    TfrmOrderSellDlgEx dlg(*dm);
    dlg.RegisterAsTradeDialog();
    ASSERT_TRUE(dlg.Prepare("B1", true));
    Activate(dlg);
    const auto &ui = dlg.Ui();
    EXPECT_EQ(dlg.windowTitle(), U("Order # B1"));
    EXPECT_EQ(ui.closeQty->count(), 6);
    EXPECT_EQ(ui.closeQty->currentText(), U("6.0"));
    EXPECT_EQ(ui.amount->text(), U("600,000"));
    EXPECT_EQ(ui.closeSide->currentText(), U("买入"));
    EXPECT_EQ(ui.closePanel->PriceText(), U("1.10000")); // a buy closes at the bid
    EXPECT_TRUE(ui.pages->isTabVisible(TfrmOrderSellDlgEx::pgModify));
    SaveShot(dlg, "close");
    ui.closeQty->setCurrentIndex(1);
    EXPECT_EQ(ui.amount->text(), U("200,000"));
    QTest::mouseClick(ui.closePanel, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return dlg.CurrentPage() == TfrmOrderSellDlgEx::pgOk; }));
    const TCustBillItem sent = Sent(5304).at(0);
    EXPECT_EQ(sent.stype, "CT");
    EXPECT_EQ(sent.itype, 0);
    EXPECT_EQ(sent.Qty, 2);
    EXPECT_EQ(sent.Amount, 200000);
    EXPECT_EQ(sent.RefBillId, "B1");
    EXPECT_EQ(sent.BillId, "");
    EXPECT_EQ(dlg.Status().okText->text(),
              U("市价订单 #B2 \n买入 10.00 欧元美元 于价位: 1.095 成功\n平仓 2.00 于价位 1.1"));
    SaveShot(dlg, "close-ok");

    // A refusal: the error page, whose "确定" goes back to the close page.
    TfrmOrderSellDlgEx again(*dm);
    again.RegisterAsTradeDialog();
    ASSERT_TRUE(again.Prepare("B1", true));
    PushResultOn(5304, [] { return ResultBytes("", 0, 5002, 777); });
    again.SubmitClose();
    ASSERT_TRUE(WaitFor([&] { return again.CurrentPage() == TfrmOrderSellDlgEx::pgFail; }));
    EXPECT_EQ(again.Status().failText->text(), U("交易发生未知错误."));
    QTest::mouseClick(again.Status().failOk, Qt::LeftButton);
    EXPECT_EQ(again.CurrentPage(), TfrmOrderSellDlgEx::pgClose);
}

TEST_F(OrderSellDlg, ModifyStopLimit)
{
    TCustBillItem pos = Position("S1", 0, 1);
    pos.Stop = 1.10500;
    dm->Bills->AppendCopy(pos);
    server->On(5205, 101, ResultBytes("S1", 0, 5001, 0));
    {
        // Nothing changed: closed with Cancel, nothing sent.
        TfrmOrderSellDlgEx dlg(*dm);
        ASSERT_TRUE(dlg.Prepare("S1", false));
        Activate(dlg);
        EXPECT_TRUE(dlg.Ui().stop.check->isChecked());
        EXPECT_FALSE(dlg.Ui().limit.check->isChecked());
        SaveShot(dlg, "modify");
        QTest::keyClick(dlg.Ui().stop.field, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.isVisible());
    }
    struct Case
    {
        double stop;
        bool ok;
    };
    // A sell position: the stop at least Ask + dUnit x StopPips = 1.10220.
    for (const Case &c : {Case{1.10219, false}, Case{1.10220, true}}) {
        TfrmOrderSellDlgEx dlg(*dm);
        ASSERT_TRUE(dlg.Prepare("S1", false));
        Activate(dlg);
        dlg.Ui().stop.field->setValue(c.stop);
        QTest::mouseClick(dlg.Ui().submit, Qt::LeftButton);
        if (c.ok) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            ASSERT_EQ(Sent(5205).size(), 1u);
            EXPECT_DOUBLE_EQ(Sent(5205)[0].Stop, 1.10220);
        } else {
            EXPECT_TRUE(TfrmBaseDlgEx::IsMarked(dlg.Ui().stop.check));
            EXPECT_TRUE(dlg.Ui().stop.field->hasFocus());
            EXPECT_TRUE(Sent(5205).empty());
        }
    }
    // Ticking an empty limit presets it at the nearest price the check allows (sell: Ask - 30
    // pips of dUnit).
    TfrmOrderSellDlgEx dlg(*dm);
    ASSERT_TRUE(dlg.Prepare("S1", false));
    dlg.Ui().limit.check->setChecked(true);
    EXPECT_NEAR(dlg.Ui().limit.field->value(), 1.09720, 1e-12);
}

// Ticked empty stop and limit fields start where the dialog's own check passes: submitting them
// sends the change, for prices of 5, 3 and 2 decimals and positions of either side.
TEST_F(OrderSellDlg, StopLimitPresetsPassTheModifyCheck)
{
    TProductItem rules = *dm->Products->ProductBySymbol("EURUSD");
    dm->Products->AppendCopy(
        Quoted(rules, "USDJPY", "美元日元", 3, 0.01, 100000, 151.200, 151.220));
    dm->Products->AppendCopy(Quoted(rules, "XPTUSD", "铂金", 2, 0.1, 100, 950.00, 951.00));
    server->On(5205, 101, ResultBytes("", 0, 5001, 0));
    size_t sent = 0;
    for (const char *symbol : {"EURUSD", "USDJPY", "XPTUSD"}) {
        const TProductItem p = *dm->Products->ProductBySymbol(symbol);
        for (int side : {0, 1}) {
            SCOPED_TRACE(std::string(symbol) + (side ? " buy" : " sell"));
            const std::string id = std::string("M") + symbol + char('0' + side);
            TCustBillItem pos = Position(id, side, 1);
            pos.Symbol = symbol;
            pos.OpenPrice = p.Bid;
            dm->Bills->AppendCopy(pos);
            TfrmOrderSellDlgEx dlg(*dm);
            ASSERT_TRUE(dlg.Prepare(id, false));
            Activate(dlg);
            dlg.Ui().stop.check->setChecked(true);
            dlg.Ui().limit.check->setChecked(true);
            QTest::mouseClick(dlg.Ui().submit, Qt::LeftButton);
            EXPECT_FALSE(TfrmBaseDlgEx::IsMarked(dlg.Ui().stop.check));
            EXPECT_FALSE(TfrmBaseDlgEx::IsMarked(dlg.Ui().limit.check));
            ASSERT_EQ(Sent(5205).size(), ++sent);
            const TCustBillItem m = Sent(5205).back();
            const double close = side ? p.Bid : p.Ask, dir = side ? -1 : 1;
            EXPECT_NEAR(m.Stop, close + dir * p.dUnit * p.StopPips, 1e-9);
            EXPECT_NEAR(m.Limit, close - dir * p.dUnit * p.LimitPips, 1e-9);
        }
    }
}

TEST_F(OrderSellDlg, PendingBoundsHintsAndChecks)
{
    TCustBillItem pend = Position("P1", 1, 2, 0, 2);
    pend.Symbol = "XAUUSD";
    pend.stype = "EL";
    pend.OpenPrice = 1990.00;
    dm->PendBills->AppendCopy(pend);
    server->On(5205, 101, ResultBytes("P1", 0, 5001, 0));
    TfrmTradePendDlg dlg(*dm);
    ASSERT_TRUE(dlg.Prepare("P1"));
    Activate(dlg);
    const auto &ui = dlg.Ui();
    EXPECT_EQ(dlg.windowTitle(), U("Pending Order # P1"));
    EXPECT_EQ(ui.kind->currentIndex(), 2); // "BuyEL"
    // XAUUSD: 2 decimals, StopPips 20, LimitPips 30: stop <= 1989.80, limit >= 1990.30.
    EXPECT_EQ(ui.stopHint->text(), U("<= 1,989.80"));
    EXPECT_EQ(ui.limitHint->text(), U(">= 1,990.30"));
    EXPECT_EQ(ui.price->text(), U("1,990.00"));
    SaveShot(dlg, "pending");
    // An arrow on an empty field jumps to its boundary.
    ui.stop->setFocus();
    QTest::keyClick(ui.stop, Qt::Key_Up);
    EXPECT_NEAR(ui.stop->value(), 1989.80, 1e-9);
    ui.limit->setValue(1990.29);
    QTest::mouseClick(ui.modify, Qt::LeftButton);
    EXPECT_TRUE(TfrmBaseDlgEx::IsMarked(ui.limitLabel));
    EXPECT_TRUE(Sent(5205).empty());
    ui.limit->setValue(1990.30);
    QTest::mouseClick(ui.modify, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(Sent(5205).size(), 1u);
    EXPECT_DOUBLE_EQ(Sent(5205)[0].Limit, 1990.30);
    // The list's own record waits for the server's push.
    TCustBillItem *own = nullptr;
    ASSERT_TRUE(dm->PendBills->FindBill("P1", own));
    EXPECT_EQ(own->Limit, 0);
}

TEST_F(OrderSellDlg, PendingCancelRefusedThenLinkLost)
{
    dm->PendBills->AppendCopy(Position("P2", 0, 1, 0, 2));
    std::vector<uint8_t> refusal = ResultBytes("", 0, 5002, 31);
    server->On(5203, 5203, refusal);
    TfrmTradePendDlg dlg(*dm);
    ASSERT_TRUE(dlg.Prepare("P2"));
    Activate(dlg);
    QTimer::singleShot(50, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(dlg.Ui().del, Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    // Now the server takes the cancel and the link drops before the answer: once the bills are
    // read again the dialog says the order is gone.
    server->On(5203, [&](const TScriptedServer::Request &) {
        QTimer::singleShot(0, [&] { server->DropClients(); });
        return TScriptedServer::Answer{0, {}, false};
    });
    ServeBills({}, {});
    QTest::mouseClick(dlg.Ui().del, Qt::LeftButton);
    EXPECT_FALSE(dlg.Ui().del->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return dlg.Ui().status->text().contains(U("订单已删除")); }, 14000))
        << dlg.Ui().status->text().toStdString();
    EXPECT_EQ(dm->PendBills->Count(), 0);
}

TEST_F(OrderSellDlg, EntryPointsRefuseMissingOrInactive)
{
    dm->Bills->AppendCopy(Position("B1", 1, 1));
    TCustBillItem off = Position("B9", 1, 1);
    off.Symbol = "OFFUSD";
    dm->Bills->AppendCopy(off);
    EXPECT_FALSE(RunNewOrderDialog(nullptr, *dm, "NOPE", false));
    EXPECT_FALSE(RunNewOrderDialog(nullptr, *dm, "OFFUSD", true));
    EXPECT_FALSE(RunCloseDialog(nullptr, *dm, "NOPE"));
    EXPECT_FALSE(RunCloseDialog(nullptr, *dm, "B9"));
    EXPECT_FALSE(RunModifyStopLimitDialog(nullptr, *dm, ""));
    EXPECT_FALSE(RunPendingDialog(nullptr, *dm, "B1")); // an open position, not pending
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The main window ends the application while a dialog is open (forced log-out): the dialog's
// loop ends, the dialog is freed and its registrations are gone.
TEST_F(OrderSellDlg, ApplicationQuitUnderAnOpenDialog)
{
    dm->Bills->AppendCopy(Position("B1", 1, 1));
    const int listeners = dm->TickAnnouncer->ListenerCount();
    bool sawDialog = false;
    QTimer::singleShot(1500, [&] {
        sawDialog = QApplication::activeModalWidget() != nullptr;
        QApplication::exit(0);
    });
    EXPECT_TRUE(RunCloseDialog(nullptr, *dm, "B1"));
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(dm->Trading->TradeDialog, nullptr);
    EXPECT_EQ(dm->TickAnnouncer->ListenerCount(), listeners);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // exit() also ends every later nested loop until the application loop ran once; let it run
    // so that the tests after this one can open dialogs.
    QTimer::singleShot(0, [] { QApplication::exit(0); });
    QApplication::exec();
}

} // namespace orv::test

namespace orv::test {

// Things that change under an open dialog: the position is closed elsewhere, the product is
// switched off. A clear message, nothing sent, the dialog stays usable.
TEST_F(OrderSellDlg, ChangesUnderAnOpenDialog)
{
    dm->Bills->AppendCopy(Position("B1", 1, 1));
    TfrmOrderSellDlgEx close(*dm);
    close.RegisterAsTradeDialog();
    ASSERT_TRUE(close.Prepare("B1", true));
    Activate(close);
    dm->Bills->DeleteBill("B1");
    QString seen;
    QTimer::singleShot(50, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen = box->text();
            box->accept();
        }
    });
    QTest::mouseClick(close.Ui().closePanel, Qt::LeftButton);
    EXPECT_EQ(seen, U("这个持仓已经不存在(可能已经平仓)."));
    EXPECT_EQ(close.CurrentPage(), TfrmOrderSellDlgEx::pgClose);
    EXPECT_TRUE(Sent(5304).empty());

    TfrmOrderNewDlgEx order(*dm);
    order.Prepare("EURUSD", false);
    Activate(order);
    TProductItem *p = nullptr;
    ASSERT_TRUE(dm->Products->FindProduct("EURUSD", p));
    p->State = 0;
    seen.clear();
    QTimer::singleShot(50, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen = box->text();
            box->accept();
        }
    });
    QTest::mouseClick(order.Ui().buyPanel, Qt::LeftButton);
    EXPECT_EQ(seen, U("该交易品种不存在或已停止交易."));
    EXPECT_EQ(order.CurrentPage(), TfrmOrderNewDlgEx::pgMarket);
    EXPECT_TRUE(Sent(5301).empty());
}

} // namespace orv::test

namespace orv::test {

TEST_F(OrderSellDlg, CloseWithLostReplyShowsThePositionGone)
{
    dm->Bills->AppendCopy(Position("B1", 1, 2));
    server->On(5304, [&](const TScriptedServer::Request &) {
        QTimer::singleShot(0, [&] { server->DropClients(); });
        return TScriptedServer::Answer{0, {}, false};
    });
    ServeBills({}, {});
    TfrmOrderSellDlgEx dlg(*dm);
    dlg.RegisterAsTradeDialog();
    ASSERT_TRUE(dlg.Prepare("B1", true));
    Activate(dlg);
    QTest::mouseClick(dlg.Ui().closePanel, Qt::LeftButton);
    ASSERT_EQ(dlg.CurrentPage(), TfrmOrderSellDlgEx::pgWait);
    ASSERT_TRUE(
        WaitFor([&] { return dlg.Status().waitTitle->text() == U("连接中断,订单结果未知"); }));
    ASSERT_TRUE(WaitFor([&] { return dlg.CurrentPage() != TfrmOrderSellDlgEx::pgWait; }, 12000));
    EXPECT_EQ(dlg.CurrentPage(), TfrmOrderSellDlgEx::pgOk);
    EXPECT_EQ(dlg.Status().okText->text(),
              U("连接曾经中断。重新登录后,服务器上这个持仓已经平仓。"));
    EXPECT_EQ(dm->Bills->Count(), 0);
}

} // namespace orv::test

namespace orv::test {

// The server takes the close and answers nothing for longer than the trade result's time-out:
// the close dialog too says the outcome is unknown, then shows the position as the server
// holds it once it answers.
TEST_F(OrderSellDlg, CloseWithoutAResultInTimeShowsWhatTheServerHolds)
{
    dm->Trading->TradeResultTimeout = 300;
    dm->Bills->AppendCopy(Position("B1", 1, 2));
    server->On(5304, [](const TScriptedServer::Request &) {
        return TScriptedServer::Answer{0, {}, false};
    });
    ServeBills({Position("B1", 1, 2)}, {});
    TfrmOrderSellDlgEx dlg(*dm);
    dlg.RegisterAsTradeDialog();
    ASSERT_TRUE(dlg.Prepare("B1", true));
    Activate(dlg);
    QTest::mouseClick(dlg.Ui().closePanel, Qt::LeftButton);
    ASSERT_EQ(dlg.CurrentPage(), TfrmOrderSellDlgEx::pgWait);
    ASSERT_TRUE(WaitFor([&] { return dlg.CurrentPage() != TfrmOrderSellDlgEx::pgWait; }, 5000))
        << dlg.Status().waitTitle->text().toStdString();
    EXPECT_EQ(dlg.CurrentPage(), TfrmOrderSellDlgEx::pgFail);
    EXPECT_EQ(dlg.Status().failText->text(),
              U("服务器曾经没有回应。现在服务器上这个持仓没有平仓:平仓没有执行。"));
    EXPECT_EQ(dm->Bills->Count(), 1);
}

} // namespace orv::test
