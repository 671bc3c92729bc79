#include "dialogfixture.h"

#include "model/tickrecord.h"
#include "ui/dialogs/ordernewdlgex.h"
#include "ui/dialogs/pricepanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <set>

namespace orv::test {

namespace {

using Dlg = TfrmOrderNewDlgEx;

QString U(const char *s)
{
    return QString::fromUtf8(s);
}

// Answers the next message box that opens with `key`.
void AnswerNextBox(int key)
{
    QTimer::singleShot(50, [key] {
        if (QWidget *box = QApplication::activeModalWidget())
            QTest::keyClick(box, Qt::Key(key));
    });
}

} // namespace

using OrderNewDlg = DialogFixture;

// The distance rules of both pages, boundaries inclusive: a passing order is posted, a failing
// one marks its field's label red, focuses the field and sends nothing.
TEST_F(OrderNewDlg, ChecksMarkTheFirstFailingFieldRed)
{
    struct Case
    {
        const char *what;
        bool entry, buy;
        double stopDist, limitDist; // 0: box not ticked
        double price;               // entry price
        const char *failing;        // "", "stop", "limit", "price"
        const char *stype;
    };
    // Bid 1.10000, Ask 1.10020, dUnit 0.0001, StopPips 20, LimitPips 30, HangPips 10.
    const Case cases[] = {
        {"buy stop at Ask - 0.0020", false, true, 0.00200, 0, 0, "", "MO"},
        {"buy stop one point short", false, true, 0.00199, 0, 0, "stop", ""},
        {"sell stop at Bid + 0.0020", false, false, 0.00200, 0, 0, "", "MO"},
        {"sell limit at Bid - 0.0030", false, false, 0, 0.00300, 0, "", "MO"},
        {"sell limit one point short", false, false, 0, 0.00299, 0, "limit", ""},
        {"buy: stop checked before limit", false, true, 0.00199, 0.00299, 0, "stop", ""},
        {"entry sell ES at Bid - 0.0010", true, false, 0, 0, 1.09900, "", "ES"},
        {"entry sell ES a point too near", true, false, 0, 0, 1.09901, "price", ""},
        {"entry sell at the bid is ES", true, false, 0, 0, 1.10000, "price", ""},
        {"entry sell EL at Bid + 0.0010", true, false, 0, 0, 1.10100, "", "EL"},
        {"entry buy ES at Ask + 0.0010", true, true, 0, 0, 1.10120, "", "ES"},
        {"entry buy ES a point too near", true, true, 0, 0, 1.10119, "price", ""},
        {"entry buy EL at Ask - 0.0010", true, true, 0, 0, 1.09920, "", "EL"},
        {"entry buy EL a point too near", true, true, 0, 0, 1.09921, "price", ""},
        {"entry buy with stop and limit", true, true, 0.00020, 0.00030, 1.09920, "", "EL"},
    };
    int sent = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Dlg dlg(*dm);
        dlg.Prepare("EURUSD", c.entry);
        Activate(dlg);
        const auto &ui = dlg.Ui();
        if (c.entry) {
            (c.buy ? ui.buy : ui.sell)->setChecked(true);
            ui.price->setValue(c.price);
        }
        const Dlg::OrderFields &page = c.entry ? ui.entry : ui.market;
        QCheckBox *stopCheck = page.stop.check;
        QCheckBox *limitCheck = page.limit.check;
        QDoubleSpinBox *stop = page.stop.field;
        QDoubleSpinBox *limit = page.limit.field;
        if (c.stopDist != 0) {
            QTest::mouseClick(stopCheck, Qt::LeftButton);
            stop->setMinimum(0); // let the test go below the field's own minimum
            stop->setValue(c.stopDist);
        }
        if (c.limitDist != 0) {
            QTest::mouseClick(limitCheck, Qt::LeftButton);
            limit->setMinimum(0);
            limit->setValue(c.limitDist);
        }
        if (c.entry)
            QTest::mouseClick(ui.submit, Qt::LeftButton);
        else
            QTest::mouseClick(c.buy ? static_cast<QWidget *>(ui.buyPanel) : ui.sellPanel,
                              Qt::LeftButton);
        const std::string failing = c.failing;
        if (failing.empty()) {
            ++sent;
            EXPECT_EQ(dlg.CurrentPage(), Dlg::pgWait);
            ASSERT_TRUE(WaitFor([&] { return int(Sent(5301).size()) == sent; }));
            const TCustBillItem o = Sent(5301).back();
            EXPECT_EQ(o.stype, c.stype);
            EXPECT_EQ(o.itype, c.buy ? 1 : 0);
            EXPECT_EQ(o.Qty, 1);
            EXPECT_EQ(o.Amount, 100000);
            if (c.entry && c.stopDist != 0) {
                EXPECT_NEAR(o.Stop, c.price - c.stopDist, 1e-9);
                EXPECT_NEAR(o.Limit, c.price + c.limitDist, 1e-9);
            }
            continue;
        }
        EXPECT_NE(dlg.CurrentPage(), Dlg::pgWait);
        QWidget *label = failing == "price"  ? static_cast<QWidget *>(ui.priceLabel)
                         : failing == "stop" ? static_cast<QWidget *>(stopCheck)
                                             : static_cast<QWidget *>(limitCheck);
        QWidget *field = failing == "price"  ? static_cast<QWidget *>(ui.price)
                         : failing == "stop" ? static_cast<QWidget *>(stop)
                                             : static_cast<QWidget *>(limit);
        SaveShot(dlg, c.entry ? "new-entry-red" : "new-market-red");
        EXPECT_TRUE(TfrmBaseDlgEx::IsMarked(label));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), BgrColor(255));
        EXPECT_TRUE(field->hasFocus());
        WaitFor([] { return false; }, 50);
        EXPECT_EQ(int(Sent(5301).size()), sent);
    }
}

TEST_F(OrderNewDlg, OpeningFillsListsHintsPricesAndMargin)
{
    dm->Customer->DefaultQty = 3;
    dm->Customer->Currency = "USD";
    dm->Company->QtyList = "1;3;5";
    Dlg dlg(*dm);
    dlg.Prepare("EURUSD", false);
    const auto &ui = dlg.Ui();
    EXPECT_EQ(ui.productName->text(), U("欧元美元"));
    EXPECT_EQ(ui.market.qty->count(), 3);
    EXPECT_EQ(ui.market.qty->currentText(), U("3.0"));
    EXPECT_EQ(ui.entry.qty->currentText(), U("3.0"));
    EXPECT_EQ(ui.market.amount->text(), U("300,000"));
    // What the order books, in the account's currency: 300000 / leverage 100 x MRate 1.
    EXPECT_EQ(ui.margin->text(), U("3,000.00 USD"));
    // Hints and presets in the units of the checks: market and entry price pips x dUnit,
    // the entry order's stop and limit pips x point.
    EXPECT_EQ(ui.market.stop.hint->text(), U("距离当前价格 0.00200"));
    EXPECT_EQ(ui.entry.limit.hint->text(), U("距离委托价 0.00030"));
    EXPECT_EQ(ui.priceHint->text(), U("距离当前价格 0.00100"));
    EXPECT_NEAR(ui.market.stop.field->value(), 0.002, 1e-12);
    EXPECT_NEAR(ui.price->value(), 1.10100, 1e-12);
    EXPECT_EQ(ui.kind->itemText(0), U("限价"));
    EXPECT_EQ(ui.current->text(), U(" 1.10000 / 1.10020"));
    EXPECT_EQ(ui.sellPanel->PriceText(), U("1.10000"));
    EXPECT_EQ(ui.sellPanel->Title(), U("卖出"));
    EXPECT_EQ(ui.buy->text(), U("买入"));
    EXPECT_TRUE(ui.sell->isChecked());
    EXPECT_FALSE(ui.market.stop.field->isEnabled());
    SaveShot(dlg, "new-market");
    ui.pages->setCurrentIndex(Dlg::pgEntry);
    SaveShot(dlg, "new-entry");
    ui.pages->setCurrentIndex(Dlg::pgMarket);
    ui.market.stop.check->setChecked(true);
    EXPECT_TRUE(ui.market.stop.field->isEnabled());
    // Two tabs at most, the market one selected.
    EXPECT_TRUE(ui.pages->isTabVisible(Dlg::pgMarket));
    EXPECT_TRUE(ui.pages->isTabVisible(Dlg::pgEntry));
    EXPECT_FALSE(ui.pages->isTabVisible(Dlg::pgWait));

    // A tick of the dialog's symbol (any letter case) moves the prices; the small values show
    // its high and low.
    TTickRecord t;
    t.SetSymbol("eurusd");
    t.Bid = 1.10105;
    t.Ask = 1.10125;
    t.High = 1.2;
    t.Low = 1.0;
    dlg.DoTick(t);
    EXPECT_EQ(ui.current->text(), U(" 1.10105 / 1.10125"));
    EXPECT_EQ(ui.buyPanel->PriceText(), U("1.10125"));
    t.SetSymbol("XAUUSD");
    t.Bid = 5;
    dlg.DoTick(t);
    EXPECT_EQ(ui.current->text(), U(" 1.10105 / 1.10125"));
}

TEST_F(OrderNewDlg, EntryPresetsFollowSideAndKind)
{
    Dlg dlg(*dm);
    dlg.Prepare("EURUSD", true);
    Activate(dlg);
    const auto &ui = dlg.Ui();
    ui.price->setValue(0);
    QTest::mouseClick(ui.buy, Qt::LeftButton, {},
                      QPoint(8, ui.buy->height() / 2)); // buy pairs with "止损" above the ask
    // The presets step dUnit x HangPips (0.0010 here) away from the market, as the check does.
    EXPECT_EQ(ui.kind->currentIndex(), 1);
    EXPECT_NEAR(ui.price->value(), 1.10120, 1e-12);
    ui.kind->setCurrentIndex(0);
    emit ui.kind->activated(0); // "限价" below the ask
    EXPECT_NEAR(ui.price->value(), 1.09920, 1e-12);
    ui.price->setValue(1.05); // below the bid: no sell limit, so it moves
    ui.sell->setFocus();
    QTest::keyClick(ui.sell, Qt::Key_Space); // sell pairs with "限价" above the bid
    EXPECT_EQ(ui.kind->currentIndex(), 0);
    EXPECT_NEAR(ui.price->value(), 1.10100, 1e-12);
}

// Every preset passes the check of its own dialog, for prices of 5, 3 and 2 decimals whose pip
// (dUnit) is ten points: ticking stop and limit and clicking a price sends the order, and so
// does an entry order at its preset price, on either side and of either kind.
TEST_F(OrderNewDlg, PresetsPassTheirOwnChecks)
{
    TProductItem rules = *dm->Products->ProductBySymbol("EURUSD");
    dm->Products->AppendCopy(
        Quoted(rules, "USDJPY", "美元日元", 3, 0.01, 100000, 151.200, 151.220));
    dm->Products->AppendCopy(Quoted(rules, "XPTUSD", "铂金", 2, 0.1, 100, 950.00, 951.00));
    int sent = 0;
    for (const char *symbol : {"EURUSD", "USDJPY", "XPTUSD"}) {
        const TProductItem p = *dm->Products->ProductBySymbol(symbol);
        const double dUnit = p.dUnit, point = std::pow(10.0, -p.Digit);
        for (bool buy : {false, true}) {
            SCOPED_TRACE(std::string(symbol) + (buy ? " market buy" : " market sell"));
            Dlg dlg(*dm);
            dlg.Prepare(symbol, false);
            Activate(dlg);
            QTest::mouseClick(dlg.Ui().market.stop.check, Qt::LeftButton);
            QTest::mouseClick(dlg.Ui().market.limit.check, Qt::LeftButton);
            QTest::mouseClick(buy ? static_cast<QWidget *>(dlg.Ui().buyPanel) : dlg.Ui().sellPanel,
                              Qt::LeftButton);
            ASSERT_EQ(dlg.CurrentPage(), Dlg::pgWait);
            ASSERT_TRUE(WaitFor([&] { return int(Sent(5301).size()) == sent + 1; }));
            ++sent;
            const TCustBillItem o = Sent(5301).back();
            const double base = buy ? p.Ask : p.Bid, dir = buy ? -1 : 1;
            EXPECT_NEAR(o.Stop, base + dir * dUnit * p.StopPips, 1e-9);
            EXPECT_NEAR(o.Limit, base - dir * dUnit * p.LimitPips, 1e-9);
        }
        for (bool buy : {false, true}) {
            for (int kind : {0, 1}) {
                SCOPED_TRACE(std::string(symbol) + (buy ? " entry buy" : " entry sell") +
                             (kind ? " stop" : " limit"));
                Dlg dlg(*dm);
                dlg.Prepare(symbol, true);
                Activate(dlg);
                const auto &ui = dlg.Ui();
                ui.price->setValue(0);
                (buy ? ui.buy : ui.sell)->setChecked(true);
                ui.kind->setCurrentIndex(kind);
                emit ui.kind->activated(kind);
                QTest::mouseClick(ui.entry.stop.check, Qt::LeftButton);
                QTest::mouseClick(ui.entry.limit.check, Qt::LeftButton);
                const double price = ui.price->value();
                QTest::mouseClick(ui.submit, Qt::LeftButton);
                ASSERT_EQ(dlg.CurrentPage(), Dlg::pgWait) << price;
                ASSERT_TRUE(WaitFor([&] { return int(Sent(5301).size()) == sent + 1; }));
                ++sent;
                const TCustBillItem o = Sent(5301).back();
                // Sell: limit entry above the bid, stop entry below; buy the other way round.
                const double market = buy ? p.Ask : p.Bid;
                const bool above = buy ? kind == 1 : kind == 0;
                EXPECT_NEAR(o.OpenPrice, market + (above ? 1 : -1) * dUnit * p.HangPips, 1e-9);
                EXPECT_EQ(o.stype, kind == 1 ? "ES" : "EL");
                const double dir = buy ? -1 : 1;
                EXPECT_NEAR(o.Stop, o.OpenPrice + dir * point * p.StopPips, 1e-9);
            }
        }
    }
}

// While an order waits for its result the window has no close box; it comes back with the
// result.
TEST_F(OrderNewDlg, NoCloseBoxWhileWaiting)
{
    Dlg dlg(*dm);
    dlg.Prepare("EURUSD", false);
    Activate(dlg);
    EXPECT_TRUE(dlg.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QTest::mouseClick(dlg.Ui().sellPanel, Qt::LeftButton);
    ASSERT_EQ(dlg.CurrentPage(), Dlg::pgWait);
    EXPECT_FALSE(dlg.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    ASSERT_NE(dlg.windowHandle(), nullptr);
    EXPECT_FALSE(dlg.windowHandle()->flags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(dlg.isVisible());
    server->Push(5302, ResultBytes("B5", 1.1, 5001, 0));
    ASSERT_TRUE(WaitFor([&] { return dlg.CurrentPage() == Dlg::pgOk; }));
    EXPECT_TRUE(dlg.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(dlg.windowHandle()->flags().testFlag(Qt::WindowCloseButtonHint));
}

// The read-only fields are wide enough for their whole text, however large the figure.
TEST_F(OrderNewDlg, ReadOnlyFieldsShowTheirWholeText)
{
    dm->Customer->Currency = "USD";
    dm->Customer->Leverage = 1;
    dm->Company->QtyList = "1;100";
    Dlg dlg(*dm);
    dlg.Prepare("EURUSD", false);
    dlg.Ui().market.qty->setCurrentIndex(1);
    Activate(dlg);
    EXPECT_EQ(dlg.Ui().margin->text(), U("10,000,000.00 USD"));
    // Whatever a field is given later grows it, not only what it held when the window opened.
    dlg.Ui().market.amount->setText(QStringLiteral("1,234,567,890,123,456,789"));
    QTest::qWait(30);
    for (QLineEdit *e : {dlg.Ui().margin, dlg.Ui().market.amount}) {
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e);
        const QRect inner = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()) + 4, inner.width())
            << e->objectName().toStdString() << " \"" << e->text().toStdString() << "\"";
    }
}

// The server's answer on the wire: a refusal shows the language text of its code and "确定"
// goes back to the page the order came from; a fill shows the result text and Enter closes.
TEST_F(OrderNewDlg, ResultTextsFromTheServer)
{
    dm->Resources->SetResByCode("", 20011, true, GbkLit("保证金不足"));
    int reply = 0;
    PushResultOn(5301, [&] {
        ++reply;
        if (reply == 1)
            return ResultBytes("", 0, 5002, 20011);
        if (reply == 2)
            return ResultBytes("", 0, 5002, 999);
        return ResultBytes("B1001", 1.1002, 5001, 0);
    });
    Dlg dlg(*dm);
    dlg.Prepare("EURUSD", false);
    Activate(dlg);
    const auto &ui = dlg.Ui();
    QTest::mouseClick(ui.buyPanel, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return dlg.CurrentPage() == Dlg::pgFail; }));
    EXPECT_EQ(dlg.Status().failText->text(), U("保证金不足"));
    SaveShot(dlg, "new-fail");
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_EQ(dlg.CurrentPage(), Dlg::pgMarket);

    ui.buyPanel->setFocus();
    QTest::keyClick(ui.buyPanel, Qt::Key_Space); // the tile is a button for the keyboard too
    ASSERT_TRUE(WaitFor([&] { return dlg.CurrentPage() == Dlg::pgFail; }));
    EXPECT_EQ(dlg.Status().failText->text(), U("交易发生未知错误."));
    QTest::mouseClick(dlg.Status().failOk, Qt::LeftButton);

    QTest::mouseClick(ui.buyPanel, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return dlg.CurrentPage() == Dlg::pgOk; }));
    EXPECT_EQ(dlg.Status().okText->text(),
              U("市价订单 #B1001 \n买入 1.00 欧元美元 \n于价位: 1.1002 成功"));
    EXPECT_FALSE(ui.pages->isTabVisible(Dlg::pgMarket));
    SaveShot(dlg, "new-ok");
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(OrderNewDlg, EntryResultTextNamesTheKind)
{
    PushResultOn(5301, [] { return ResultBytes("P7", 1.099, 5001, 0); });
    Dlg dlg(*dm);
    dlg.Prepare("EURUSD", true);
    Activate(dlg);
    dlg.Ui().price->setValue(1.09900);               // sell below the bid: an entry stop
    QTest::keyClick(dlg.Ui().price, Qt::Key_Return); // Enter submits the entry page
    ASSERT_TRUE(WaitFor([&] { return dlg.CurrentPage() == Dlg::pgOk; }));
    EXPECT_EQ(dlg.Status().okText->text(),
              U("委托订单 #P7 \n卖出止损 1.00 欧元美元 \n于价位: 1.099 成功"));
}

// Esc closes the order pages; on the waiting page it asks first (the order is not withdrawn),
// and "No" keeps the dialog waiting for the result, which still arrives.
TEST_F(OrderNewDlg, EscapeOnEachPage)
{
    {
        Dlg dlg(*dm);
        dlg.Prepare("EURUSD", true);
        Activate(dlg);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.isVisible());
    }
    Dlg dlg(*dm);
    dlg.Prepare("EURUSD", false);
    Activate(dlg);
    QTest::mouseClick(dlg.Ui().sellPanel, Qt::LeftButton);
    ASSERT_EQ(dlg.CurrentPage(), Dlg::pgWait);
    SaveShot(dlg, "new-wait");
    AnswerNextBox(Qt::Key_N);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.CurrentPage(), Dlg::pgWait);
    server->Push(5302, ResultBytes("B5", 1.1, 5001, 0));
    ASSERT_TRUE(WaitFor([&] { return dlg.CurrentPage() == Dlg::pgOk; }));

    Dlg other(*dm);
    other.Prepare("EURUSD", false);
    Activate(other);
    QTest::mouseClick(other.Ui().sellPanel, Qt::LeftButton);
    AnswerNextBox(Qt::Key_Y);
    QTest::mouseClick(other.Status().cancelWait, Qt::LeftButton);
    EXPECT_EQ(other.result(), QDialog::Rejected);
    EXPECT_FALSE(other.isVisible());
}

// The link drops after the order left and before its result: no failure is reported; the
// dialog says the outcome is unknown and, after the reconnect, shows what the server holds.
TEST_F(OrderNewDlg, LostReplyShowsWhatTheServerHolds)
{
    for (bool booked : {true, false}) {
        SCOPED_TRACE(booked ? "booked" : "not booked");
        server->On(5301, [&](const TScriptedServer::Request &) {
            QTimer::singleShot(0, [&] { server->DropClients(); });
            return TScriptedServer::Answer{0, {}, false};
        });
        TCustBillItem mine = Position("B777", 1, 1);
        mine.OpenPrice = 1.1002;
        ServeBills(booked ? std::vector<TCustBillItem>{Position("OLD1", 0, 2), mine}
                          : std::vector<TCustBillItem>{Position("OLD1", 0, 2)},
                   {});
        dm->Bills->Clear();
        dm->Bills->AppendCopy(Position("OLD1", 0, 2));
        Dlg dlg(*dm);
        dlg.Prepare("EURUSD", false);
        Activate(dlg);
        QTest::mouseClick(dlg.Ui().buyPanel, Qt::LeftButton);
        ASSERT_EQ(dlg.CurrentPage(), Dlg::pgWait);
        ASSERT_TRUE(WaitFor(
            [&] { return dlg.Status().waitTitle->text() == U("连接中断,订单结果未知"); }, 3000));
        EXPECT_EQ(dlg.CurrentPage(), Dlg::pgWait);
        if (booked)
            SaveShot(dlg, "new-unknown");
        // The transport reconnects on its keep-alive timer (5 s).
        ASSERT_TRUE(WaitFor([&] { return dlg.CurrentPage() != Dlg::pgWait; }, 12000));
        if (booked) {
            EXPECT_EQ(dlg.CurrentPage(), Dlg::pgOk);
            EXPECT_TRUE(dlg.Status().okText->text().contains(U("#B777 买入 1.00 欧元美元")))
                << dlg.Status().okText->text().toStdString();
            SaveShot(dlg, "new-outcome");
        } else {
            EXPECT_EQ(dlg.CurrentPage(), Dlg::pgFail);
            EXPECT_TRUE(dlg.Status().failText->text().contains(U("没有这个订单")));
        }
        // The account lists are the server's again.
        TCustBillItem *b = nullptr;
        EXPECT_EQ(dm->Bills->FindBill("B777", b), booked);
        EXPECT_EQ(dm->Bills->Count(), booked ? 2 : 1);
        ASSERT_TRUE(WaitFor([&] { return dm->Trading->IsConnected(); }, 8000));
    }
}

// The server takes the order and then answers nothing (stopped): the wait ends after the trade
// result's time-out with the outcome unknown, and once the server answers queries again the
// dialog shows what it holds. A result that comes late still wins over the reload.
TEST_F(OrderNewDlg, ResultThatNeverComesEndsAsUnknownAndShowsWhatTheServerHolds)
{
    enum class Then { Booked, NotBooked, LateResult };
    for (Then then : {Then::Booked, Then::NotBooked, Then::LateResult}) {
        SCOPED_TRACE(int(then));
        dm->Trading->TradeResultTimeout = 300;
        server->On(5301, [](const TScriptedServer::Request &) {
            return TScriptedServer::Answer{0, {}, false};
        });
        TCustBillItem mine = Position("B778", 1, 1);
        mine.OpenPrice = 1.1002;
        std::vector<TCustBillItem> held{Position("OLD1", 0, 2)};
        if (then == Then::Booked)
            held.push_back(mine);
        // The first query for the bills finds the server still stopped: no answer.
        int queries = 0;
        server->On(6021, [&, held](const TScriptedServer::Request &r) {
            if (++queries == 1)
                return TScriptedServer::Answer{0, {}, false};
            if (then == Then::LateResult) {
                const std::vector<uint8_t> result = ResultBytes("B778", 1.1003, 5001, 0);
                QTimer::singleShot(0, [&, result] { server->Push(5302, result); });
                return TScriptedServer::Answer{0, {}, false};
            }
            TCustBill_Query q;
            uint32_t used = 0;
            q.ReadObjectFromBuf(r.payload.data(), uint32_t(r.payload.size()), used);
            std::vector<uint8_t> out;
            for (const TCustBillItem &b : q.BillState == 2 ? std::vector<TCustBillItem>{} : held) {
                const std::vector<uint8_t> one = b.Encode();
                out.insert(out.end(), one.begin(), one.end());
            }
            return TScriptedServer::Answer{6021, out};
        });
        dm->Bills->Clear();
        dm->Bills->AppendCopy(Position("OLD1", 0, 2));
        Dlg dlg(*dm);
        dlg.Prepare("EURUSD", false);
        Activate(dlg);
        QTest::mouseClick(dlg.Ui().buyPanel, Qt::LeftButton);
        ASSERT_EQ(dlg.CurrentPage(), Dlg::pgWait);
        ASSERT_TRUE(WaitFor(
            [&] { return dlg.Status().waitTitle->text() == U("服务器没有回应,订单结果未知"); },
            3000))
            << "the wait for the result has no end";
        EXPECT_TRUE(dm->Trading->IsConnected());
        ASSERT_TRUE(WaitFor([&] { return dlg.CurrentPage() != Dlg::pgWait; }, 10000));
        EXPECT_GE(queries, 2);
        switch (then) {
        case Then::Booked:
            EXPECT_EQ(dlg.CurrentPage(), Dlg::pgOk);
            EXPECT_TRUE(dlg.Status().okText->text().startsWith(U("服务器曾经没有回应")))
                << dlg.Status().okText->text().toStdString();
            EXPECT_TRUE(dlg.Status().okText->text().contains(U("#B778 买入 1.00 欧元美元")));
            break;
        case Then::NotBooked:
            EXPECT_EQ(dlg.CurrentPage(), Dlg::pgFail);
            EXPECT_TRUE(dlg.Status().failText->text().contains(U("没有这个订单")));
            break;
        case Then::LateResult:
            EXPECT_EQ(dlg.CurrentPage(), Dlg::pgOk);
            EXPECT_TRUE(dlg.Status().okText->text().contains(U("#B778")))
                << dlg.Status().okText->text().toStdString();
            break;
        }
    }
}

TEST_F(OrderNewDlg, SubscribesToTicksAfterOneSecondAndLeavesOnClose)
{
    const int before = dm->TickAnnouncer->ListenerCount();
    Dlg dlg(*dm);
    dlg.Prepare("EURUSD", false);
    EXPECT_FALSE(dlg.Subscribed());
    ASSERT_TRUE(WaitFor([&] { return dlg.Subscribed(); }, 3000));
    EXPECT_EQ(dm->TickAnnouncer->ListenerCount(), before + 1);
    dlg.reject();
    EXPECT_EQ(dm->TickAnnouncer->ListenerCount(), before);
    EXPECT_EQ(dm->Trading->TradeDialog, &dlg);
    {
        Dlg gone(*dm);
        gone.Prepare("EURUSD", false);
    }
    EXPECT_EQ(dm->Trading->TradeDialog, nullptr);
}

} // namespace orv::test

namespace orv::test {

// Every control a trader uses is reachable with the Tab key, the price tiles included.
TEST_F(OrderNewDlg, TabReachesEveryControl)
{
    Dlg dlg(*dm);
    dlg.Prepare("EURUSD", false);
    Activate(dlg);
    const auto &ui = dlg.Ui();
    ui.market.stop.check->setChecked(true);
    ui.market.limit.check->setChecked(true);
    std::set<QWidget *> seen;
    for (int i = 0; i < 30; ++i) {
        seen.insert(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.market.qty, ui.market.stop.check, ui.market.stop.field, ui.market.limit.check,
             ui.market.limit.field, ui.sellPanel, ui.buyPanel})
        EXPECT_TRUE(seen.count(w) || seen.count(w->focusProxy())) << w->objectName().toStdString();
    // Enter on a focused tile submits it (without the stop and limit, whose minimum distance
    // in points is nearer than the market rule in pips).
    ui.market.stop.check->setChecked(false);
    ui.market.limit.check->setChecked(false);
    ui.sellPanel->setFocus();
    QTest::keyClick(ui.sellPanel, Qt::Key_Return);
    EXPECT_EQ(dlg.CurrentPage(), Dlg::pgWait);
}

} // namespace orv::test
