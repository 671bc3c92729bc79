#include "app/appdm.h"
#include "app/clientconfig.h"
#include "app/orderrules.h"
#include "e2e/e2eharness.h"
#include "model/compparams.h"
#include "model/custbills.h"
#include "model/customeritem.h"
#include "model/products.h"
#include "model/tickfeedclient.h"
#include "net/clienttrading.h"
#include "service/scriptedserver.h"
#include "ui/dialogs/ordernewdlgex.h"
#include "ui/dialogs/orderselldlgex.h"
#include "ui/dialogs/pricepanel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace orv::test {

namespace {

// A data module of the installation `inst`, pointed at the simulator `sim` (not yet logged in).
std::unique_ptr<TAppDM> ClientOf(const e2e::SimProcess &sim, const e2e::Installation &inst)
{
    TAppDM::Options o;
    o.AppDir = inst.Dir().toStdString();
    o.DebugSwitch = true;
    auto dm = std::make_unique<TAppDM>(std::move(o));
    dm->Config->ORV_Host = "127.0.0.1";
    dm->Config->Trade_Port = sim.TradePort;
    dm->Config->Tick_Port = sim.QuotePort;
    return dm;
}

} // namespace

// A market order and its close through the dialogs, against the simulator: the order goes out
// over the real protocol, the simulator books it, the result page shows its bill, the pushed
// position appears in the account, and closing it from the close dialog empties the list.
TEST(DialogSimRoundTrip, BuyThenCloseThroughTheDialogs)
{
    if (!QFileInfo::exists(e2e::BinDir() + "/orvanta-sim"))
        GTEST_SKIP() << "orvanta-sim is not built beside the tests (ORV_BIN_DIR)";
    e2e::SimProcess sim;
    ASSERT_TRUE(sim.Start(e2e::DemoSeed()));
    ASSERT_EQ(sim.Control("price EURUSD 1.10000 1.10020"), "ok");
    e2e::Installation inst;
    const std::unique_ptr<TAppDM> client = ClientOf(sim, inst);
    TAppDM &dm = *client;
    int line = 0, server = 0;
    std::string err;
    ASSERT_TRUE(dm.Login("DEMO1", "demo123", 0, line, server, err)) << err;
    ASSERT_TRUE(dm.LoadAccountData(err)) << err;
    const int before = dm.Bills->Count();

    TfrmOrderNewDlgEx dlg(dm);
    dlg.Prepare("EURUSD", false);
    dlg.show();
    QTest::mouseClick(dlg.Ui().buyPanel, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return dlg.CurrentPage() >= TfrmOrderNewDlgEx::pgFail; }, 8000));
    ASSERT_EQ(dlg.CurrentPage(), TfrmOrderNewDlgEx::pgOk)
        << dlg.Status().failText->text().toStdString();
    const QString text = dlg.Status().okText->text();
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("市价订单 #"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("买入 1.00 欧元美元"))) << text.toStdString();
    ASSERT_TRUE(WaitFor([&] { return dm.Bills->Count() == before + 1; }, 5000));
    std::string billId;
    dm.Bills->ForEachBill([&](const TCustBillItem &b) {
        if (text.contains(QString::fromStdString("#" + b.BillId + " ")))
            billId = b.BillId;
    });
    ASSERT_FALSE(billId.empty()) << text.toStdString();
    QTest::mouseClick(dlg.Status().okOk, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    TfrmOrderSellDlgEx close(dm);
    close.RegisterAsTradeDialog();
    ASSERT_TRUE(close.Prepare(billId, true));
    close.show();
    QTest::mouseClick(close.Ui().closePanel, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return close.CurrentPage() >= TfrmOrderSellDlgEx::pgOk; }, 8000));
    ASSERT_EQ(close.CurrentPage(), TfrmOrderSellDlgEx::pgOk)
        << close.Status().failText->text().toStdString();
    EXPECT_TRUE(close.Status().okText->text().contains(QString::fromUtf8("\n平仓 1.00 于价位 ")))
        << close.Status().okText->text().toStdString();
    EXPECT_TRUE(WaitFor([&] { return dm.Bills->Count() == before; }, 5000));
}

} // namespace orv::test

namespace orv::test {

// The simulator books the order and drops the link before its result: the dialog reports no
// failure, says the outcome is unknown and, after the reconnect and re-login, shows the bill
// the server booked; the account list holds it once.
TEST(DialogSimRoundTrip, LostReplyShowsTheBookedOrder)
{
    if (!QFileInfo::exists(e2e::BinDir() + "/orvanta-sim"))
        GTEST_SKIP() << "orvanta-sim is not built beside the tests (ORV_BIN_DIR)";
    e2e::SimProcess sim;
    ASSERT_TRUE(sim.Start(e2e::DemoSeed()));
    if (sim.Control("losereply 1") != "ok")
        GTEST_SKIP() << "this orvanta-sim has no 'losereply' control command";
    e2e::Installation inst;
    const std::unique_ptr<TAppDM> client = ClientOf(sim, inst);
    TAppDM &dm = *client;
    int line = 0, server = 0;
    std::string err;
    ASSERT_TRUE(dm.Login("DEMO1", "demo123", 0, line, server, err)) << err;
    ASSERT_TRUE(dm.LoadAccountData(err)) << err;
    const int before = dm.Bills->Count();

    TfrmOrderNewDlgEx dlg(dm);
    dlg.Prepare("EURUSD", false);
    dlg.show();
    QTest::mouseClick(dlg.Ui().buyPanel, Qt::LeftButton);
    ASSERT_EQ(dlg.CurrentPage(), TfrmOrderNewDlgEx::pgWait);
    ASSERT_TRUE(WaitFor(
        [&] { return dlg.Status().waitTitle->text() == QString::fromUtf8("连接中断,订单结果未知"); },
        5000));
    ASSERT_TRUE(WaitFor([&] { return dlg.CurrentPage() != TfrmOrderNewDlgEx::pgWait; }, 15000));
    ASSERT_EQ(dlg.CurrentPage(), TfrmOrderNewDlgEx::pgOk)
        << dlg.Status().failText->text().toStdString();
    EXPECT_TRUE(dlg.Status().okText->text().startsWith(
        QString::fromUtf8("连接曾经中断。重新登录后,服务器上有这个订单")))
        << dlg.Status().okText->text().toStdString();
    EXPECT_EQ(dm.Bills->Count(), before + 1);
    std::string billId;
    dm.Bills->ForEachBill([&](const TCustBillItem &b) { billId = b.BillId; });
    EXPECT_TRUE(dlg.Status().okText->text().contains(QString::fromStdString("#" + billId + " ")))
        << dlg.Status().okText->text().toStdString();
}

} // namespace orv::test

namespace orv::test {

// The margin the new-order dialog shows is the margin the dealer books, in the account's
// currency and labelled with it: every tradable product of the demo seed, on two accounts of
// different companies (and different leverage and unit size).
TEST(DialogSimRoundTrip, MarginEstimateIsWhatTheDealerBooks)
{
    if (!QFileInfo::exists(e2e::BinDir() + "/orvanta-sim"))
        GTEST_SKIP() << "orvanta-sim is not built beside the tests (ORV_BIN_DIR)";
    e2e::SimProcess sim;
    ASSERT_TRUE(sim.Start(e2e::DemoSeed())); // tick rate 0: prices stay where they are set
    for (const char *account : {"DEMO2", "LIVE1"}) {
        SCOPED_TRACE(account);
        e2e::Installation inst;
        const std::unique_ptr<TAppDM> client = ClientOf(sim, inst);
        TAppDM &dm = *client;
        int line = 0, server = 0;
        std::string err;
        ASSERT_TRUE(dm.Login(account, std::string(account) == "DEMO2" ? "demo456" : "live123", 0,
                             line, server, err))
            << err;
        ASSERT_TRUE(dm.LoadAccountData(err)) << err;
        const std::string currency = dm.Customer->Currency;
        ASSERT_FALSE(currency.empty());
        std::vector<std::string> symbols;
        for (int i = 0; i < dm.Products->Count(); ++i) {
            const TProductItem &p = *dm.Products->At(i);
            if (p.State == 1 && dm.CompParams->CanTradeSymbol(dm.Customer->CompId, p.Symbol))
                symbols.push_back(p.Symbol);
        }
        ASSERT_GE(symbols.size(), 7u);
        for (const std::string &symbol : symbols) {
            SCOPED_TRACE(symbol);
            const int before = dm.Bills->Count();
            TfrmOrderNewDlgEx dlg(dm);
            dlg.Prepare(symbol, false);
            dlg.show();
            const QString shown = dlg.Ui().margin->text();
            ASSERT_TRUE(shown.endsWith(QLatin1Char(' ') + QString::fromStdString(currency)))
                << shown.toStdString();
            bool ok = false;
            const double estimate =
                shown.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char(',')).toDouble(&ok);
            ASSERT_TRUE(ok) << shown.toStdString();
            QTest::mouseClick(dlg.Ui().buyPanel, Qt::LeftButton);
            ASSERT_TRUE(
                WaitFor([&] { return dlg.CurrentPage() >= TfrmOrderNewDlgEx::pgFail; }, 8000));
            ASSERT_EQ(dlg.CurrentPage(), TfrmOrderNewDlgEx::pgOk)
                << dlg.Status().failText->text().toStdString();
            ASSERT_TRUE(WaitFor([&] { return dm.Bills->Count() == before + 1; }, 5000));
            TCustBillItem booked;
            dm.Bills->ForEachBill([&](const TCustBillItem &b) {
                if (b.Symbol == symbol)
                    booked = b;
            });
            EXPECT_NEAR(booked.usedMrg, estimate, 0.005) << shown.toStdString();
            // Close it again, so the next product finds the free margin it needs.
            TCustBillItem closing;
            ASSERT_TRUE(BuildCloseOrder(booked, *dm.Customer, 0, closing, err)) << err;
            ASSERT_TRUE(dm.Trading->CloseOrder(closing, err)) << err;
            ASSERT_TRUE(WaitFor([&] { return dm.Bills->Count() == before; }, 5000));
        }
        dm.Trading->SetConnected(false);
    }
}

} // namespace orv::test
