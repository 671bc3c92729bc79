#pragma once

// Realistic data for the grid tests and pictures: the demo seed's products (symbols, names,
// digits, contract sizes, prices) and an account with positions, pending orders and history.

#include "core/datetime.h"
#include "model/custbills.h"
#include "model/custhistorys.h"
#include "model/customeritem.h"
#include "model/products.h"
#include "model/tickrecord.h"
#include "ui/kit/uikit.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <functional>
#include <ostream>
#include <string>

// Readable QString values in test failures.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace orv::test {

struct TDemoProduct
{
    const char *symbol;
    const char *name;
    int digit;
    int damount;
    double bid, ask;
    int state;
};

inline const TDemoProduct kDemoProducts[] = {
    {"EURUSD", "欧元美元", 5, 100000, 1.08500, 1.08520, 1},
    {"GBPUSD", "英镑美元", 5, 100000, 1.27000, 1.27030, 1},
    {"AUDUSD", "澳元美元", 5, 100000, 0.66000, 0.66020, 1},
    {"USDJPY", "美元日元", 3, 100000, 151.200, 151.220, 1},
    {"USDCHF", "美元瑞郎", 5, 100000, 0.88000, 0.88030, 1},
    {"EURJPY", "欧元日元", 3, 100000, 164.100, 164.140, 1},
    {"GBPJPY", "英镑日元", 3, 100000, 192.000, 192.050, 1},
    {"XAUUSD", "现货黄金", 2, 100, 2030.00, 2030.50, 1},
    {"XAGUSD", "现货白银", 3, 5000, 23.000, 23.030, 1},
    {"USDX", "美元指数", 2, 100, 104.25, 104.25, 0},
};

inline void FillDemoProducts(TProducts &products)
{
    for (const TDemoProduct &d : kDemoProducts) {
        TProductItem *p = products.AddNew();
        p->Symbol = d.symbol;
        p->sName = GbkLit(d.name);
        p->Digit = d.digit;
        p->DAmount = d.damount;
        p->Bid = d.bid;
        p->Ask = d.ask;
        p->State = d.state;
        p->dUnit = d.digit == 5 ? 0.0001 : d.digit == 3 ? 0.01 : 0.1;
    }
}

inline TTickRecord MakeTick(const char *symbol, double bid, double ask, int flag, uint32_t time = 0)
{
    TTickRecord t;
    t.SetSymbol(symbol);
    t.Bid = bid;
    t.Ask = ask;
    t.High = bid + 0.001;
    t.Low = bid - 0.001;
    t.Time = time;
    t.Flag = uint8_t(int8_t(flag));
    return t;
}

inline TCustBillItem *AddBill(TCustBills &bills, const char *id, const char *symbol, int itype,
                              int amount, double open, double close, double stop, double limit,
                              double margin, double profit, const char *stype = "MO")
{
    TCustBillItem *b = bills.AddNew();
    b->BillId = id;
    b->CustId = "DEMO1";
    b->Symbol = symbol;
    b->itype = itype;
    b->stype = stype;
    b->Amount = amount;
    b->OpenPrice = open;
    b->ClosePrice = close;
    b->Stop = stop;
    b->Limit = limit;
    b->usedMrg = margin;
    b->MTMpl = profit;
    b->Comm = 1.5;
    b->Prms = -0.25;
    b->State = bills.ListState();
    b->dtOpen = EncodeDateTime(2026, 12, 11, 9, 30, 15);
    return b;
}

inline void FillDemoAccount(TCustomerItem &c)
{
    c.CustId = "DEMO1";
    c.FirstName = GbkLit("张三");
    c.Balance = 10000;
    c.Equity = 10234.56;
    c.MC = 0;
    c.MTMpl = 234.56;
    c.usedMrg = 2169.7;
    c.usblMrg = 8064.86;
}

// Waits for `done` with a bound, letting the event loop run.
inline bool WaitFor(const std::function<bool()> &done, int ms = 2000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A double click as a person makes it: press, release, then the double-click event (a widget
// view only takes the double click on the item it saw pressed).
inline void DoubleClick(QWidget *w, const QPoint &pos)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(w, Qt::LeftButton, {}, pos);
}

inline QString Cell(const QAbstractItemModel *m, int row, int col, int role = Qt::DisplayRole)
{
    return m->index(row, col).data(role).toString();
}

} // namespace orv::test
