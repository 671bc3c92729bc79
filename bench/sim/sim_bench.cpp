// Simulator throughput on loopback sockets, server and clients on one event loop:
// - tick fan-out: ticks per second delivered to each of 50 connected quote clients;
// - market orders: request/result round trips per second for one trading client;
// - chart history: one answer of 1,486 bars per period, folded from the product's price path
//   (the first request of a product also builds its days).
#include "core/debuglog.h"
#include "core/toolsutils.h"
#include "sim/simclient.h"
#include "sim/simulator.h"

#include <benchmark/benchmark.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace orv;
using namespace orv::sim;
using namespace orv::sim::test;

namespace {

std::unique_ptr<Simulator> StartSim(const std::string &db)
{
    App();
    SetLogFileName("/dev/null");
    SimOptions o;
    o.Db = db;
    o.Seed = ORV_SIM_SEED;
    o.TradePort = o.QuotePort = o.DataPort = o.ControlPort = 0;
    o.TickRate = 0;
    auto sim = std::make_unique<Simulator>(o);
    if (!sim->Start())
        return nullptr;
    return sim;
}

quint16 PortOf(Simulator &sim, const char *name)
{
    return quint16(
        QJsonDocument::fromJson(QByteArray::fromStdString(sim.PortsJson())).object()[name].toInt());
}

size_t TickCount(const SimClient &c)
{
    size_t n = 0;
    for (const auto &f : c.Frames)
        n += f.size() > 5 ? (f.size() - 5) / 45 : 0;
    return n;
}

// Ticks per batch as the argument: 1 is a "price" command, 20 a busy random-walk batch.
void BM_TickFanOut50Clients(benchmark::State &state)
{
    auto sim = StartSim(":memory:");
    if (!sim) {
        state.SkipWithError("simulator did not start");
        return;
    }
    const int batch = int(state.range(0));
    std::vector<std::unique_ptr<SimClient>> clients;
    for (int i = 0; i < 50; ++i) {
        clients.push_back(std::make_unique<SimClient>());
        if (!clients.back()->Connect(PortOf(*sim, "quote"))) {
            state.SkipWithError("quote client did not connect");
            return;
        }
    }
    PumpUntil([&] {
        for (auto &c : clients)
            if (c->Frames.empty())
                return false;
        return true;
    });
    for (auto &c : clients)
        c->Frames.clear();
    size_t expected = 0;
    for (auto _ : state) {
        sim->EmitRandomTicks(batch);
        expected += size_t(batch);
        const bool all = PumpUntil(
            [&] {
                for (auto &c : clients)
                    if (TickCount(*c) < expected)
                        return false;
                return true;
            },
            10000);
        if (!all) {
            state.SkipWithError("ticks lost");
            return;
        }
    }
    state.SetItemsProcessed(int64_t(expected)); // ticks that reached every one of the 50
    state.counters["deliveries/s"] =
        benchmark::Counter(double(expected) * 50, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TickFanOut50Clients)->Arg(1)->Arg(20)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Argument 0: in-memory database; 1: a database file (WAL), as the demo runs it.
void BM_MarketOrderRoundTrips(benchmark::State &state)
{
    QTemporaryDir dir;
    auto sim = StartSim(state.range(0) ? dir.filePath("bench.db").toStdString() : ":memory:");
    if (!sim) {
        state.SkipWithError("simulator did not start");
        return;
    }
    SimClient c;
    if (!c.Connect(PortOf(*sim, "trade"))) {
        state.SkipWithError("no connection");
        return;
    }
    TTradingFrame f;
    std::vector<uint8_t> s;
    TCustomerItem login;
    login.CustId = "DEMO1";
    login.password = PasswordDigest("demo123");
    c.SendTrading(1, code::Login, login.Encode());
    if (!c.WaitTrading(code::LoginOk, f, s)) {
        state.SkipWithError("login failed");
        return;
    }
    TCustBillItem order;
    order.CustId = "DEMO1";
    order.Symbol = "EURUSD";
    order.itype = 1;
    order.Qty = 1;
    order.stype = "MO";
    const std::vector<uint8_t> open = order.Encode();
    int64_t trips = 0;
    for (auto _ : state) {
        c.SendTrading(0, code::Open, open);
        if (!c.WaitTrading(code::OpenResult, f, s)) {
            state.SkipWithError("no open result");
            return;
        }
        TradeResult r;
        DecodeTradeResult(f.Payload, f.PayloadSize, r);
        TCustBillItem close = order;
        close.stype = "CT";
        close.itype = 0;
        close.RefBillId = r.BillId;
        c.SendTrading(0, code::Close, close.Encode());
        if (!c.WaitTrading(code::CloseResult, f, s)) {
            state.SkipWithError("no close result");
            return;
        }
        c.Frames.clear(); // the pushes behind each result
        trips += 2;
    }
    state.SetItemsProcessed(trips);
}
BENCHMARK(BM_MarketOrderRoundTrips)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Argument: the period in minutes.
void BM_HistoryAnswer(benchmark::State &state)
{
    auto sim = StartSim(":memory:");
    if (!sim) {
        state.SkipWithError("simulator did not start");
        return;
    }
    const std::vector<uint8_t> frame = EncodeChartRequest("XAUUSD", int32_t(state.range(0)), 2, -5);
    ChartRequest req;
    if (!DecodeChartRequest(frame.data(), frame.size(), req)) {
        state.SkipWithError("bad request");
        return;
    }
    sim->HistoryAnswer(req); // the days of the product
    size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> a = sim->HistoryAnswer(req);
        bytes += a.size();
        benchmark::DoNotOptimize(a.data());
    }
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_HistoryAnswer)
    ->Arg(1)
    ->Arg(5)
    ->Arg(30)
    ->Arg(240)
    ->Arg(1440)
    ->Arg(10080)
    ->Arg(43200)
    ->Unit(benchmark::kMicrosecond);

} // namespace
