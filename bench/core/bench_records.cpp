// Encoding and decoding a list of 1,000 order-sized records through the list buffer calls,
// as a reply with a full position list is handled. Reported as records per second.
#include "core/collection.h"
#include "core/collectionitem.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace orv;

// Twelve fields of the kinds and sizes of an order record.
class TBenchOrder : public TRecord<TBenchOrder>
{
public:
    // Looked up as a static member of the record class; the value is the class's own name as a
    // string.
    static constexpr const char *kClassName = "TBenchOrder";
    // Four 32-bit integers, two strings and six doubles, matching the twelve entries that
    // DeclareFields registers by member pointer.
    int32_t BillID = 0;
    int32_t CustID = 0;
    int32_t itype = 0;
    int32_t State = 0;
    std::string Symbol;
    std::string Memo;
    double Lots = 0;
    double OpenPrice = 0;
    double SLPrice = 0;
    double TPPrice = 0;
    double Swaps = 0;
    // Declared through Date below, and Fill steps it by 1/1440 per record, one minute apart if the
    // value counts days.
    double OpenTime = 0;

    // Each chained call adds one field by name and member pointer, and Int, Str, Dbl or Date picks
    // its kind.
    static void DeclareFields(FieldTableBuilder<TBenchOrder> &f)
    {
        f.Int("BillID", &TBenchOrder::BillID)
            .Int("CustID", &TBenchOrder::CustID)
            .Int("itype", &TBenchOrder::itype)
            .Int("State", &TBenchOrder::State)
            .Str("Symbol", &TBenchOrder::Symbol)
            .Str("Memo", &TBenchOrder::Memo)
            .Dbl("Lots", &TBenchOrder::Lots)
            .Dbl("OpenPrice", &TBenchOrder::OpenPrice)
            .Dbl("SLPrice", &TBenchOrder::SLPrice)
            .Dbl("TPPrice", &TBenchOrder::TPPrice)
            .Dbl("Swaps", &TBenchOrder::Swaps)
            .Date("OpenTime", &TBenchOrder::OpenTime);
    }
};

using TBenchOrders = TCollectionOf<TBenchOrder>;

constexpr int kRecords = 1000;

// Appends kRecords orders whose values vary with i, so the encoded records differ in content and
// in length.
void Fill(TBenchOrders &list)
{
    // With i % 5 the symbols repeat every five records, and only every third record (i % 3 == 0)
    // carries the memo; i = 3 gets it, i = 4 gets an empty string.
    static const char *symbols[] = {"EURUSD", "USDJPY", "XAUUSD", "GBPUSD", "AUDUSD"};
    for (int i = 0; i < kRecords; ++i) {
        TBenchOrder *o = list.AddNew();
        o->BillID = 100000 + i;
        o->CustID = 8000 + i % 37;
        o->itype = i % 2;
        o->State = 1;
        o->Symbol = symbols[i % 5];
        o->Memo = i % 3 ? "" : "stop moved by dealer";
        // Gives 0.1 up to 2.0 lots in steps of 0.1, repeating every 20 records.
        o->Lots = 0.1 * (1 + i % 20);
        o->OpenPrice = 1.08 + i * 1e-5;
        o->SLPrice = o->OpenPrice - 0.005;
        o->TPPrice = o->OpenPrice + 0.01;
        o->Swaps = -0.35 * (i % 4);
        o->OpenTime = 45000.0 + i / 1440.0;
    }
}

std::vector<uint8_t> EncodeAll(TBenchOrders &list)
{
    // Reserves 256 bytes per record, 256,000 bytes in all. WriteToBuf sets len to the bytes it
    // used, and the vector is cut to that length.
    std::vector<uint8_t> buf(size_t(kRecords) * 256);
    int len = 0;
    if (!list.WriteToBuf(buf.data(), int(buf.size()), len))
        throw std::runtime_error("encoding failed");
    buf.resize(size_t(len));
    return buf;
}

// The list and the buffer are built before the loop, so the timed part is only WriteToBuf.
void BM_EncodeOrders(benchmark::State &state)
{
    TBenchOrders list;
    Fill(list);
    std::vector<uint8_t> buf(size_t(kRecords) * 256);
    for (auto _ : state) {
        int len = 0;
        bool ok = list.WriteToBuf(buf.data(), int(buf.size()), len);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(buf.data());
        if (!ok) {
            state.SkipWithError("encoding failed");
            break;
        }
        // Keeps the length of the latest encoding, the size of the whole 1,000-record reply.
        state.counters["bytes"] = len;
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// Encodes once, then decodes the same bytes into one reused list on every pass. Each pass must
// leave exactly kRecords items, or the run stops with an error.
void Decode(benchmark::State &state, bool insertFirst)
{
    TBenchOrders source;
    Fill(source);
    const std::vector<uint8_t> buf = EncodeAll(source);
    TBenchOrders list;
    for (auto _ : state) {
        bool ok = list.ReadFromBuf(buf.data(), uint32_t(buf.size()), true, insertFirst);
        if (!ok || list.Count() != kRecords) {
            state.SkipWithError("decoding failed");
            break;
        }
        // Reads a field of the last decoded record so the decoded data is used.
        benchmark::DoNotOptimize(list.At(kRecords - 1)->OpenTime);
    }
    // Gives records per second in the report.
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_DecodeOrders(benchmark::State &state)
{
    Decode(state, false);
}

void BM_DecodeOrdersInsertFirst(benchmark::State &state)
{
    Decode(state, true);
}

BENCHMARK(BM_EncodeOrders);
BENCHMARK(BM_DecodeOrders);
BENCHMARK(BM_DecodeOrdersInsertFirst);

} // namespace
