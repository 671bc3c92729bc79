// The main window under load. Run offscreen (QT_QPA_PLATFORM=offscreen is set when unset).
//  - Explorer_TickHandler: ticks through the tick container's whole fan-out (products, open
//    positions, pending orders, then the window's handler with the quote grid, the tiles, the
//    position and account grids and the summary line) with 20 products and 500 open
//    positions; the event loop runs every 256 ticks so the coalesced repaints happen too.
//  - Explorer_ShowAfterLoad: from an account loaded from orvanta-sim to the window shown.
//  - Explorer_LoginToShown: from the login request to the window shown.

#include "app/appdm.h"
#include "app/clientconfig.h"
#include "benchaccount.h"
#include "e2e/e2eharness.h"
#include "model/custbills.h"
#include "model/customeritem.h"
#include "model/products.h"
#include "model/sysparams.h"
#include "model/tickcontainer.h"
#include "model/tickfeedclient.h"
#include "ui/kit/uikit.h"
#include "ui/workspace/tfrmexplorer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace orv {
namespace {

using bench::FillAccount;
using bench::SymbolOf;

constexpr int kProducts = 20;
constexpr int kPositions = 500;

void BM_Explorer_TickHandler(benchmark::State &state)
{
    QTemporaryDir dir;
    TAppDM::Options o;
    o.AppDir = dir.path().toStdString();
    o.DebugSwitch = true;
    o.FeedClient = std::make_unique<bench::NullFeed>();
    TAppDM dm(std::move(o));
    FillAccount(dm, kProducts, kPositions, kProducts, 1.1);

    TfrmExplorer w(dm, {});
    w.resize(1366, 768);
    w.show();
    w.FinishStartup();
    QCoreApplication::processEvents();

    TTickRecord t;
    uint64_t n = 0;
    for (auto _ : state) {
        const int i = int(n % kProducts);
        t.SetSymbol(SymbolOf(i));
        const double move = 0.0001 * double((n / kProducts) % 50);
        t.Bid = 1.1 + move;
        t.Ask = t.Bid + 0.0002;
        dm.TickContainer->ProcessTick(t);
        if ((++n & 255) == 0)
            QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["ticks/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Explorer_TickHandler)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

struct Sim
{
    e2e::SimProcess sim;
    bool ok = false;
    Sim() { ok = sim.Start(e2e::DemoSeed()); }
};

Sim &SharedSim()
{
    static Sim sim;
    return sim;
}

std::unique_ptr<TAppDM> NewDM(QTemporaryDir &dir)
{
    TAppDM::Options o;
    o.AppDir = dir.path().toStdString();
    o.DebugSwitch = true;
    auto dm = std::make_unique<TAppDM>(std::move(o));
    dm->Config->ORV_Host = "127.0.0.1";
    dm->Config->Trade_Port = SharedSim().sim.TradePort;
    dm->Config->Tick_Port = SharedSim().sim.QuotePort;
    return dm;
}

bool LoginAndLoad(TAppDM &dm, std::string &err)
{
    int line = 0, server = 0;
    return dm.Login("DEMO1", "demo123", 0, line, server, err) && dm.LoadAccountData(err);
}

// The window is shown when it is visible and has painted once.
void ShowWindow(TfrmExplorer &w)
{
    w.show();
    w.grab(); // forces the first layout and paint, as the screen would
    QCoreApplication::processEvents();
}

void BM_Explorer_ShowAfterLoad(benchmark::State &state)
{
    if (!SharedSim().ok) {
        state.SkipWithError("orvanta-sim did not start; set ORV_BIN_DIR");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir dir;
        auto dm = NewDM(dir);
        std::string err;
        if (!LoginAndLoad(*dm, err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        const auto t0 = std::chrono::steady_clock::now();
        {
            TfrmExplorer w(*dm, {});
            ShowWindow(w);
            const auto t1 = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        }
    }
}
BENCHMARK(BM_Explorer_ShowAfterLoad)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_Explorer_LoginToShown(benchmark::State &state)
{
    if (!SharedSim().ok) {
        state.SkipWithError("orvanta-sim did not start; set ORV_BIN_DIR");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir dir;
        auto dm = NewDM(dir);
        std::string err;
        const auto t0 = std::chrono::steady_clock::now();
        if (!LoginAndLoad(*dm, err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        TfrmExplorer w(*dm, {});
        ShowWindow(w);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_Explorer_LoginToShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace orv

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("ORV_BIN_DIR"))
        qputenv("ORV_BIN_DIR", ORV_BIN_DEFAULT);
    return orv::bench::RunOffscreenBenchmarks(argc, argv, true);
}
