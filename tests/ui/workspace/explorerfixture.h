/*
 * Builds TAppDM data modules for the main-window tests in two ways. OfflineDM fills an account,
 * products and system parameters by hand in a temporary folder, and feeds ticks straight into the
 * tick container through a feed that never delivers frames. SimDM starts the simulator with its
 * demo seed, points the configuration at its local ports, logs in as DEMO1 and loads the account.
 * WaitFor keeps the Qt event loop running until a condition holds or time runs out, so tests can
 * wait for pushed data without blocking. SimDM's inst and dm are only set once Start has got that
 * far, and any failure leaves its reason in error.
 */
#pragma once

// Data modules for the main-window tests: an offline one filled by hand (a fake quote feed,
// no server), and one logged in to a real orvanta-sim as DEMO1.

#include "app/appdm.h"
#include "app/clientconfig.h"
#include "app/softdistribution.h"
#include "e2e/e2eharness.h"
#include "model/custbills.h"
#include "model/customeritem.h"
#include "model/products.h"
#include "model/sysparams.h"
#include "model/tickcontainer.h"
#include "model/tickfeedclient.h"
#include "ui/kit/uikit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

namespace orv::wstest {

// Connected reports whatever SetActive last set. Settings and the frame handler are dropped, so no
// frames ever arrive from it.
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

// The condition is checked first, so one that already holds returns at once without processing
// events. Each wait processes events for up to 10 ms, and the call gives up with false once more
// than ms milliseconds have passed.
inline bool WaitFor(const std::function<bool()> &cond, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A data module with an account, products and parameters set by hand.
struct OfflineDM
{
    // dir is declared before dm, so dm is destroyed first, before the folder it was given is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<TAppDM> dm;

    OfflineDM()
    {
        TAppDM::Options o;
        o.AppDir = dir.path().toStdString();
        o.DebugSwitch = true;
        o.FeedClient = std::make_unique<NullFeed>();
        dm = std::make_unique<TAppDM>(std::move(o));
        dm->Distribution->SoftName = GbkLit("奥凡特交易终端");
        TCustomerItem &c = *dm->Customer;
        c.CustId = "DEMO1";
        c.FirstName = GbkLit("张三");
        c.itype = 0;
        c.bCanTrade = 1;
        c.Balance = 10000;
        c.Equity = 10000;
        c.usblMrg = 10000;
        SetParam("Account_ForceSell", "70");
    }

    TProductItem &AddProduct(const std::string &symbol, int digit, double bid, double ask,
                             int state = 1)
    {
        TProductItem *p = dm->Products->AddNew();
        p->Symbol = symbol;
        p->sName = symbol;
        p->DSymbol = symbol;
        p->Digit = digit;
        // Four or more digits give a unit of 0.0001, fewer give 0.01: Digit 5 gives 0.0001, Digit
        // 2 gives 0.01.
        p->dUnit = digit >= 4 ? 0.0001 : 0.01;
        p->State = state;
        p->CanTrade = 1;
        p->itype = 1;
        p->DAmount = 100000;
        p->FMrgRate = 100;
        p->Bid = bid;
        p->Ask = ask;
        // The symbol is also registered with the tick container, with the same unit, so ticks for
        // it can be processed.
        dm->TickContainer->AddSymbol(symbol, symbol, p->dUnit, 2);
        return *p;
    }

    // Updates the parameter with this name if one exists, else adds one. Either way its value is
    // replaced and its State set to 1.
    void SetParam(const std::string &name, const std::string &value)
    {
        TSYSParamItem *item = nullptr;
        if (!dm->SysParams->FindParam(name, item))
            item = dm->SysParams->AddNew();
        item->ParamId = name;
        item->ParamValue = value;
        item->State = 1;
    }

    void Tick(const std::string &symbol, double bid, double ask)
    {
        TTickRecord t;
        t.SetSymbol(symbol);
        t.Bid = bid;
        t.Ask = ask;
        t.High = ask;
        // The tick's high and low are taken from the ask and the bid.
        t.Low = bid;
        dm->TickContainer->ProcessTick(t);
    }
};

// orvanta-sim with the demo seed and a data module logged in to it as DEMO1.
struct SimDM
{
    e2e::SimProcess sim;
    std::unique_ptr<e2e::Installation> inst;
    std::unique_ptr<TAppDM> dm;
    std::string error;

    // The steps run in order: simulator, installation folder, data module, local ports, login,
    // account data, then a recompute. The first failing step returns false, with error set here
    // for the simulator and by Login or LoadAccountData otherwise.
    bool Start(double tickRate = 0)
    {
        if (!sim.Start(e2e::DemoSeed(), tickRate)) {
            error = "orvanta-sim did not start (ORV_BIN_DIR=" + e2e::BinDir().toStdString() + ")";
            return false;
        }
        inst = std::make_unique<e2e::Installation>();
        TAppDM::Options o;
        o.AppDir = inst->Dir().toStdString();
        o.DebugSwitch = true;
        dm = std::make_unique<TAppDM>(std::move(o));
        dm->Config->ORV_Host = "127.0.0.1";
        dm->Config->Trade_Port = sim.TradePort;
        dm->Config->Tick_Port = sim.QuotePort;
        dm->Config->TickCenter_Host = "127.0.0.1";
        dm->Config->TickCenter_Port = sim.DataPort;
        // The line and server chosen by Login are filled in but not used.
        int line = 0, server = 0;
        if (!dm->Login("DEMO1", "demo123", 0, line, server, error))
            return false;
        if (!dm->LoadAccountData(error))
            return false;
        dm->Customer->Recompute(false);
        return true;
    }
};

} // namespace orv::wstest
