// Ticks per second along the whole quote path: the container stores the tick and hands it to
// the product list, the open positions and the pending orders, then the account figures are
// recomputed, as the main window does after every tick.

#include "model/custbills.h"
#include "model/customeritem.h"
#include "model/products.h"
#include "model/tickcontainer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace orv {
namespace {

constexpr int kProducts = 20;

// Owns the whole quote path; members are destroyed in reverse order, so the tick container, which
// holds pointers to the three lists, goes before them.
struct Book
{
    TProducts products;
    // The flag is false for the open-position list and true for the pending-order list.
    TCustBills open{false};
    TCustBills pending{true};
    TCustomerItem cust;
    TTickContainer ticks;
    std::vector<TTickRecord> feed; // one tick per product, prices moving

    Book(int positions, int pendingOrders)
    {
        char sym[16];
        for (int i = 0; i < kProducts; ++i) {
            std::snprintf(sym, sizeof sym, "SYM%02d", i);
            TProductItem *p = products.AddNew();
            p->Symbol = sym;
            // Every fourth product (indexes 3, 7, 11, 15, 19) gets itype 2 and the rest 1, so 5 of
            // the 20 differ.
            p->itype = i % 4 == 3 ? 2 : 1;
            p->Digit = 5;
            p->dUnit = 0.0001;
            p->DAmount = 100000;
            ticks.AddSymbol(sym, sym, p->dUnit, 2);
        }
        open.Products = &products;
        pending.Products = &products;
        // The first `positions` bills go to the open list and the rest to the pending list, with
        // symbols cycling over the products; with 1000 positions each product carries 50 open
        // bills, and bill 1000 is the first pending one, on SYM00.
        for (int i = 0; i < positions + pendingOrders; ++i) {
            const bool isPending = i >= positions;
            TCustBillItem *b = (isPending ? pending : open).AddNew();
            std::snprintf(sym, sizeof sym, "SYM%02d", i % kProducts);
            b->BillId = "B" + std::to_string(i);
            b->CustId = "C1";
            b->Symbol = sym;
            b->itype = i % 2;
            b->OpenPrice = 1.1;
            b->Amount = 100000;
            b->Qty = 100;
            b->dUnit = 0.0001;
            b->usedMrg = 1000;
            b->State = isPending ? 2 : 1;
        }
        cust.CustId = "C1";
        cust.Balance = 1e6;
        cust.Bills = &open;
        cust.PendBills = &pending;
        // The observers are registered in this order: products, then open positions, then pending
        // orders.
        ticks.AddObserver(&products);
        ticks.AddObserver(&open);
        ticks.AddObserver(&pending);
        ticks.StartFeed(true); // no connection: ticks are injected directly

        // Builds 1000 ticks, 50 per product; 97 is not a multiple of 20, so a product's price
        // moves between its ticks: SYM00 gets bid 1.1 at i=0 and 1.1002 at i=20.
        for (int i = 0; i < kProducts * 50; ++i) {
            TTickRecord t;
            std::snprintf(sym, sizeof sym, "SYM%02d", i % kProducts);
            t.SetSymbol(sym);
            t.Bid = 1.1 + (i % 97) * 0.00001;
            t.Ask = t.Bid + 0.0002;
            feed.push_back(t);
        }
    }
};

void BM_TickToAccount(benchmark::State &state)
{
    Book book(int(state.range(0)), int(state.range(1)));
    size_t i = 0;
    for (auto _ : state) {
        book.ticks.ProcessTick(book.feed[i]);
        book.cust.RecomputeIfChanged();
        // Wraps the index, so the feed repeats every 1000 ticks.
        if (++i == book.feed.size())
            i = 0;
    }
    benchmark::DoNotOptimize(book.cust.Equity);
    // Checks after timing that the account was recomputed and that the first open bill got a close
    // price, which shows the ticks went all the way through.
    if (!book.cust.Recomputed || book.open.At(0)->ClosePrice == 0)
        state.SkipWithError("the tick did not reach the account");
    state.SetItemsProcessed(int64_t(state.iterations()));
}
// The arguments are the open-position count and the pending-order count.
BENCHMARK(BM_TickToAccount)->Args({1000, 200})->Args({100, 20});

// The same through the feed's frame handler, 20 ticks per frame.
void BM_FrameToAccount(benchmark::State &state)
{
    Book book(1000, 200);
    std::vector<std::vector<uint8_t>> frames;
    // Packs 20 consecutive feed ticks per frame, one per product, giving 50 frames.
    for (size_t f = 0; f < book.feed.size(); f += kProducts)
        frames.push_back(EncodeTicks(std::vector<TTickRecord>(
            book.feed.begin() + long(f), book.feed.begin() + long(f) + kProducts)));
    size_t i = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> &frame = frames[i];
        // Hands the handler one record at a time and recomputes after each, so the work per tick
        // matches BM_TickToAccount.
        for (size_t off = 0; off < frame.size(); off += kTickRecordSize) {
            book.ticks.OnIPClientRecvDataX(kTickFeedMsgCode, frame.data() + off,
                                           uint32_t(kTickRecordSize));
            book.cust.RecomputeIfChanged();
        }
        if (++i == frames.size())
            i = 0;
    }
    benchmark::DoNotOptimize(book.cust.Equity);
    // Each iteration delivers one frame of 20 ticks.
    state.SetItemsProcessed(int64_t(state.iterations()) * kProducts);
}
BENCHMARK(BM_FrameToAccount);

} // namespace
} // namespace orv
