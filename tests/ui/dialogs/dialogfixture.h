#pragma once

#include "app/appdm.h"
#include "app/clientconfig.h"
#include "app/sysresources.h"
#include "app/tickannouncer.h"
#include "model/companyitem.h"
#include "model/custbill_query.h"
#include "model/custbills.h"
#include "model/customeritem.h"
#include "model/products.h"
#include "model/tickcontainer.h"
#include "net/clienttrading.h"
#include "service/scriptedbills.h"
#include "service/scriptedserver.h"
#include "ui/kit/uikit.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orv::test {

// A data module with one account, two products and a scripted trading server on loopback.
// EURUSD shows 5 decimals with a pip (dUnit) of 0.0001, so that the market rules (pips x dUnit)
// and the fields' minimum (pips x point) differ; XAUUSD shows 2 decimals.
class DialogFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TAppDM::Options o;
        o.AppDir = dir.path().toStdString();
        dm = std::make_unique<TAppDM>(std::move(o));
        TProductItem rules;
        rules.State = 1;
        rules.StopPips = 20;
        rules.LimitPips = 30;
        rules.HangPips = 10;
        rules.MRate = 1;
        rules.FMrgRate = 1;
        const TProductItem eur =
            Quoted(rules, "EURUSD", "欧元美元", 5, 0.0001, 100000, 1.10000, 1.10020);
        dm->Products->AppendCopy(eur);
        dm->Products->AppendCopy(Quoted(rules, "XAUUSD", "黄金", 2, 0.01, 100, 2000.00, 2000.50));
        TProductItem off = eur;
        off.Symbol = "OFFUSD";
        off.State = 0;
        dm->Products->AppendCopy(off);
        dm->Customer->CustId = "C1";
        dm->Customer->CompId = "CO";
        dm->Customer->UnitSize = 100000; // one lot per quantity unit
        dm->Customer->DefaultQty = 1;
        dm->Customer->Leverage = 100;
        dm->Company->CompId = "CO";

        server = std::make_unique<TScriptedServer>();
        dm->Config->ORV_Host = "127.0.0.1";
        dm->Config->Trade_Port = server->Port();
        dm->Trading->RequestTimeout = 1500;
        dm->Trading->SetConnected(true);
        ASSERT_TRUE(dm->Trading->IsConnected());
        ASSERT_TRUE(WaitFor([&] { return server->ClientCount() > 0; }));
    }

    // A product with the trading rules of `rules` and its own name, precision, size and prices.
    static TProductItem Quoted(TProductItem p, const char *symbol, const char *utf8Name, int digit,
                               double unit, double amount, double bid, double ask)
    {
        p.Symbol = symbol;
        p.sName = GbkLit(utf8Name);
        p.Digit = digit;
        p.dUnit = unit;
        p.DAmount = amount;
        p.Bid = bid;
        p.Ask = ask;
        return p;
    }

    void TearDown() override
    {
        server.reset();
        dm.reset();
    }

    // The records the client sent with `code`.
    std::vector<TCustBillItem> Sent(int16_t code) const
    {
        std::vector<TCustBillItem> out;
        for (const auto &r : server->RequestsWith(code)) {
            TCustBillItem b;
            uint32_t used = 0;
            if (b.ReadObjectFromBuf(r.payload.data(), uint32_t(r.payload.size()), used))
                out.push_back(b);
        }
        return out;
    }

    // Answers bill queries with `open` (state 1) and `pending` (state 2).
    void ServeBills(std::vector<TCustBillItem> open, std::vector<TCustBillItem> pending)
    {
        test::ServeBills(*server, std::move(open), std::move(pending));
    }

    // The server takes `code` and pushes a trade result for it (results come as pushes).
    void PushResultOn(int16_t code, std::function<std::vector<uint8_t>()> result)
    {
        server->On(code, [this, code, result](const TScriptedServer::Request &) {
            const std::vector<uint8_t> bytes = result();
            QTimer::singleShot(0, [this, code, bytes] {
                server->Push(int16_t(code == 5304 ? 5305 : 5302), bytes);
            });
            return TScriptedServer::Answer{0, {}, false};
        });
    }

    static TCustBillItem Position(const std::string &id, int itype, int qty, int closeQty = 0,
                                  int state = 1)
    {
        return EurBill(id, itype, qty, closeQty, state);
    }

    static void Activate(QWidget &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        (void)QTest::qWaitForWindowActive(&w, 2000);
    }

    static void SaveShot(QWidget &w, const QString &name)
    {
        QDir().mkpath(QStringLiteral("/tmp/shots"));
        QTest::qWait(30); // pending layout requests: a text that grew must wrap in the picture
        w.grab().save(QStringLiteral("/tmp/shots/dlg-%1.png").arg(name));
    }

    QTemporaryDir dir;
    std::unique_ptr<TAppDM> dm;
    std::unique_ptr<TScriptedServer> server;
};

inline std::vector<uint8_t> ResultBytes(const std::string &id, double price, uint16_t status,
                                        uint16_t msg)
{
    TTradeResult r;
    r.BillId = id;
    r.Price = price;
    r.Status = status;
    r.MsgCode = msg;
    std::vector<uint8_t> out(TTradeResult::kSize);
    r.Encode(out.data());
    return out;
}

} // namespace orv::test
