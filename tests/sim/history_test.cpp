// The chart-history answers of the simulator with its demo products: every period folded
// from the shorter ones, exactly, with live ticks on top of the made-up past.
#include "sim/baraggregate.h"
#include "sim/simulator.h"
#include "simclient.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::sim;
using namespace orv::sim::test;

namespace {

std::vector<Bar> Answer(Simulator &sim, const TProductItem &p, int period)
{
    const std::vector<uint8_t> frame =
        EncodeChartRequest(p.DSymbol.empty() ? p.Symbol : p.DSymbol, period, p.Digit, -5);
    ChartRequest req;
    EXPECT_TRUE(DecodeChartRequest(frame.data(), frame.size(), req));
    const std::vector<uint8_t> a = sim.HistoryAnswer(req);
    std::vector<Bar> bars;
    for (size_t at = kChartHeaderSize; at + kChartBarSize <= a.size(); at += kChartBarSize)
        bars.push_back(DecodeBar(a.data() + at));
    return bars;
}

TEST(SimulatorHistory, EveryPeriodOfEveryDemoProductFoldsFromTheShorterOnes)
{
    App();
    SimOptions o;
    o.Seed = ORV_SIM_SEED;
    o.TradePort = o.QuotePort = o.DataPort = o.ControlPort = 0;
    o.TickRate = 0;
    Simulator sim(o);
    ASSERT_TRUE(sim.Start()) << sim.Error();
    sim.EmitRandomTicks(300); // live minutes on top of the made-up past
    std::vector<TProductItem> products(sim.Desk().Products().begin(), sim.Desk().Products().end());
    ASSERT_GE(products.size(), 9u);
    // Answers of one instant: nothing ticks between the requests of one product.
    for (const TProductItem &p : products) {
        SCOPED_TRACE(p.Symbol);
        std::map<int, std::vector<Bar>> bars;
        for (int period : {1, 5, 15, 30, 60, 240, 1440, 10080, 43200}) {
            bars[period] = Answer(sim, p, period);
            ASSERT_FALSE(bars[period].empty()) << period;
            EXPECT_DOUBLE_EQ(bars[period].back().Close, sim.Desk().FindProduct(p.Symbol)->Bid)
                << "every period ends at the current price: " << period;
        }
        for (const auto &[fine, coarse] : kFoldChain)
            EXPECT_TRUE(FoldsInto(bars[fine], bars[coarse], coarse)) << fine << " -> " << coarse;
        // One answer carries what a 16-bit length allows, and the deep periods reach back
        // only as far as the market does.
        EXPECT_EQ(bars[1].size(), kMaxChartBars);
        EXPECT_EQ(bars[1440].size(), kMaxChartBars);
        EXPECT_LT(bars[43200].size(), kMaxChartBars);
        EXPECT_GE(bars[43200].size(), 12u * 25);
    }
}

} // namespace
