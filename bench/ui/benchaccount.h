#pragma once

// What the window benchmarks share: a quote feed that never connects, an account of synthetic
// products with open positions, and a main() that runs the benchmarks under an offscreen
// QApplication.

#include "app/appdm.h"
#include "model/custbills.h"
#include "model/customeritem.h"
#include "model/products.h"
#include "model/tickcontainer.h"
#include "model/tickfeedclient.h"
#include "ui/kit/uikit.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <string>

namespace orv::bench {

class NullFeed : public ITickFeedClient
{
public:
    void SetActive(bool on) override { m_on = on; }
    bool Connected() const override { return m_on; }
    void ApplySettings(const TTickFeedSettings &) override {}
    void SetFrameHandler(FrameHandler) override {}

private:
    bool m_on = false;
};

inline std::string SymbolOf(int i)
{
    return "SYM" + std::to_string(i);
}

// `products` five-digit products quoted at `price`, and `positions` open positions spread over
// the first `positionSymbols` of them, alternately sold and bought.
inline void FillAccount(TAppDM &dm, int products, int positions, int positionSymbols, double price)
{
    dm.Customer->CustId = "BENCH";
    dm.Customer->bCanTrade = 1;
    dm.Customer->Balance = 1e6;
    for (int i = 0; i < products; ++i) {
        TProductItem *p = dm.Products->AddNew();
        p->Symbol = p->sName = p->DSymbol = SymbolOf(i);
        p->Digit = 5;
        p->dUnit = 0.0001;
        p->State = 1;
        p->itype = 1;
        p->DAmount = 100000;
        p->FMrgRate = 100;
        p->Bid = price;
        p->Ask = price + 0.0002;
        dm.TickContainer->AddSymbol(p->Symbol, p->Symbol, p->dUnit, 2);
    }
    for (int i = 0; i < positions; ++i) {
        TCustBillItem *b = dm.Bills->AddNew();
        b->BillId = std::to_string(10000000 + i);
        b->CustId = "BENCH";
        b->Symbol = SymbolOf(i % positionSymbols);
        b->itype = i % 2;
        b->Amount = 100000;
        b->Qty = 1;
        b->OpenPrice = price;
        b->dUnit = 0.0001;
        b->usedMrg = 1000;
        b->State = 1;
        b->stype = "MO";
    }
    dm.Bills->Modified();
    dm.Customer->Recompute(false);
}

inline int RunOffscreenBenchmarks(int argc, char **argv, bool appStyle)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (appStyle)
        ApplyAppStyle(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace orv::bench
