// The terminal under a price storm: ticks on the symbol the charts show arrive at a fixed
// rate (state.range(0) per second) in the batches a socket read hands over, while a second
// thread sends an "input event" every 10 ms, as the window system would. The counters give
// how late these events were handled (the input lag a trader feels) and how many ticks the
// window kept up with. The main window runs with its quote grid, tiles, position and account
// grids and four charts of the storm's symbol (M1, M5, M30, H1) with MA and MACD, their
// history from a chart server on loopback.

#include "app/appdm.h"
#include "app/clientconfig.h"
#include "benchaccount.h"
#include "chart/control/chartfixture.h"
#include "chart/frame/chartpanelfactory.h"
#include "chart/frame/fakechartserver.h"
#include "chart/frame/tfrmstockchart.h"
#include "chart/frame/tkvcharttabsheet.h"
#include "chart/frame/tkvchartxmng.h"
#include "model/custbills.h"
#include "model/customeritem.h"
#include "model/products.h"
#include "model/tickcontainer.h"
#include "model/tickfeedclient.h"
#include "ui/kit/uikit.h"
#include "ui/workspace/tfrmexplorer.h"

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace orv {
namespace {

using bench::FillAccount;
using bench::SymbolOf;

using Clock = std::chrono::steady_clock;

const QEvent::Type kProbe = QEvent::Type(QEvent::User + 77);

struct ProbeEvent : QEvent
{
    explicit ProbeEvent(Clock::time_point at) : QEvent(kProbe), sent(at) {}
    Clock::time_point sent;
};

// Receives the probes on the main thread and notes how late each one came.
class ProbeReceiver : public QObject
{
public:
    std::vector<double> lagMs;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != kProbe)
            return QObject::event(e);
        const auto late = Clock::now() - static_cast<ProbeEvent *>(e)->sent;
        lagMs.push_back(std::chrono::duration<double, std::milli>(late).count());
        return true;
    }
};

constexpr int kProducts = 20;
constexpr int kPositions = 200;
constexpr int kBatchMax = 512; // about what one read of a busy quote socket hands over
const int kPeriods[] = {30, 1, 5, 60};

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void BM_Explorer_TickStormInputLag(benchmark::State &state)
{
    const double rate = double(state.range(0));
    testing::FakeChartServer server;
    for (int period : kPeriods)
        server.BarsByPeriod[period] = testing::RandomBars(2000, unsigned(period));

    QTemporaryDir dir;
    if (!testing::SampleCatalogue().SaveToFile(dir.filePath("Chart.ind").toStdString())) {
        state.SkipWithError("cannot write Chart.ind");
        return;
    }
    {
        QFile t(dir.filePath("chartind.dat"));
        t.open(QIODevice::WriteOnly);
        t.write("MA\r\nMACD\r\n");
    }
    TAppDM::Options o;
    o.AppDir = dir.path().toStdString();
    o.DebugSwitch = true;
    o.FeedClient = std::make_unique<bench::NullFeed>();
    TAppDM dm(std::move(o));
    dm.Config->TickCenter_Host = "127.0.0.1";
    dm.Config->TickCenter_Port = server.Port();
    FillAccount(dm, kProducts, kPositions, 4, 1.3); // many positions on the storm's symbol

    TfrmExplorer w(dm, &CreateChartPanel);
    w.resize(1366, 768);
    w.show();
    w.FinishStartup(); // opens the first product's M30 chart
    auto *charts = dynamic_cast<TKvChartXMng *>(w.ChartPanel());
    if (!charts) {
        state.SkipWithError("no chart panel");
        return;
    }
    for (int period : kPeriods)
        charts->OpenChart(SymbolOf(0), SymbolOf(0), period, 5, SymbolOf(0));
    charts->Tabs()->setCurrentIndex(0);
    const bool loaded = QTest::qWaitFor(
        [&] {
            for (int i = 0; i < charts->TabCount(); ++i)
                if (!charts->Sheet(i)->Frame()->Loaded)
                    return false;
            return charts->TabCount() == 4;
        },
        10000);
    if (!loaded) {
        state.SkipWithError("the four charts did not load");
        return;
    }

    ProbeReceiver probe;
    TTickRecord t;
    t.SetSymbol(SymbolOf(0));
    uint64_t n = 0;
    double injectedTotal = 0, seconds = 0;
    for (auto _ : state) {
        probe.lagMs.clear();
        std::atomic<bool> stop{false};
        std::thread input([&] {
            while (!stop) {
                QCoreApplication::postEvent(&probe, new ProbeEvent(Clock::now()));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        const auto start = Clock::now();
        uint64_t injected = 0;
        for (;;) {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            if (elapsed >= 3.0)
                break;
            const uint64_t due = uint64_t(rate * elapsed);
            const uint64_t batch = std::min<uint64_t>(due - std::min(due, injected), kBatchMax);
            for (uint64_t i = 0; i < batch; ++i, ++n) {
                t.Bid = 1.3 + 0.0001 * double(int(n % 200) - 100);
                t.Ask = t.Bid + 0.0002;
                dm.TickContainer->ProcessTick(t);
            }
            injected += batch;
            QCoreApplication::processEvents();
            if (batch == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        stop = true;
        input.join();
        QCoreApplication::processEvents();
        injectedTotal += double(injected);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["lag_p50_ms"] = Percentile(probe.lagMs, 0.5);
        state.counters["lag_p99_ms"] = Percentile(probe.lagMs, 0.99);
        state.counters["lag_max_ms"] = Percentile(probe.lagMs, 1.0);
    }
    state.counters["ticks_per_s"] = injectedTotal / std::max(seconds, 1e-9);
}
BENCHMARK(BM_Explorer_TickStormInputLag)
    ->Arg(1100)
    ->Arg(5000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orv

int main(int argc, char **argv)
{
    return orv::bench::RunOffscreenBenchmarks(argc, argv, true);
}
