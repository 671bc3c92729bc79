// Arbitrary bytes as they would arrive on a trading connection: through the frame codec into
// the request handler, with and without a logged-in account. The desk must never crash and
// never hold a bill that breaks its own rules.
#include "core/debuglog.h"
#include "core/toolsutils.h"
#include "net/framecodec.h"
#include "net/frameheader.h"
#include "sim/dealer.h"
#include "sim/seedloader.h"
#include "sim/simstore.h"
#include "sim/simwire.h"
#include "sim/tradehandler.h"

#include "model/custbill_query.h"
#include "model/custfund_query.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

using namespace orv;
using namespace orv::sim;

namespace {

struct World
{
    World()
    {
        if (!store.Open(":memory:")) {
            std::fprintf(stderr, "cannot open database\n");
            std::abort();
        }
        SeedLoader seed(store, dealer);
        if (!seed.LoadFile(ORV_SIM_SEED)) {
            std::fprintf(stderr, "seed: %s\n", seed.Error().c_str());
            std::abort();
        }
    }
    SimStore store;
    Dealer dealer{store};
    TradeHandler handler{dealer};
};

std::unique_ptr<World> g_world;
int g_runs = 0;

void Check(Dealer &d)
{
    for (const char *cust : {"DEMO1", "DEMO2", "LIVE1"})
        for (int state : {1, 2})
            for (const TCustBillItem &b : d.BillsOf(cust, state))
                if (b.Qty <= 0 || b.CloseQty < 0 || b.CloseQty >= b.Qty || b.Amount <= 0 ||
                    b.usedMrg < 0)
                    std::abort();
}

} // namespace

// With ORV_FUZZ_SEEDS=<dir> the target first writes a starting corpus of well-formed requests
// (a flag byte, then the frame), so the fuzzer begins at real orders instead of at noise.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const char *dir = std::getenv("ORV_FUZZ_SEEDS");
    if (!dir)
        return 0;
    auto put = [&](const std::string &name, int16_t code, const std::vector<uint8_t> &payload,
                   bool compressed) {
        std::vector<uint8_t> f = EncodeTradingFrame(1, code, payload.data(), payload.size());
        if (compressed)
            f = TFrameCodec::BuildFrame(f.data(), f.size(), true);
        f.insert(f.begin(), uint8_t(1));
        std::ofstream(std::string(dir) + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char *>(f.data()), std::streamsize(f.size()));
    };
    TCustomerItem login;
    login.CustId = "DEMO1";
    login.password = PasswordDigest("demo123");
    put("login", code::Login, login.Encode(), false);
    put("login.z", code::Login, login.Encode(), true);
    TCustBillItem b;
    b.CustId = "DEMO1";
    b.Symbol = "EURUSD";
    b.itype = 1;
    b.Qty = 1;
    b.stype = "MO";
    put("open", code::Open, b.Encode(), false);
    put("open.z", code::Open, b.Encode(), true);
    b.stype = "ES";
    b.OpenPrice = 1.0900;
    put("entry", code::Open, b.Encode(), false);
    b.BillId = "10000001";
    b.RefBillId = "10000001";
    b.stype = "CT";
    put("close", code::Close, b.Encode(), false);
    b.Stop = 1.07;
    put("modify", code::Modify, b.Encode(), false);
    put("cancel", code::Cancel, b.Encode(), false);
    TCustBill_Query q;
    q.CustId = "DEMO1";
    q.BillState = 1;
    put("bills", code::QueryBills, q.Encode(), false);
    put("history", code::QueryHistory, q.Encode(), false);
    TCustFund_Query fq;
    fq.CustId = "DEMO1";
    put("funds", code::Funds, fq.Encode(), false);
    put("summ", code::FundSumms, fq.Encode(), false);
    put("password", code::ChangePassword,
        EncodePasswordChange({"DEMO1", 0, PasswordDigest("demo123")}), false);
    TCustomerItem reg;
    reg.FirstName = "Fuzz";
    put("register", code::Register, reg.Encode(), false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool quiet = [] {
        SetLogFileName("/dev/null");
        return true;
    }();
    (void)quiet;
    if (!g_world || ++g_runs % 5000 == 0)
        g_world = std::make_unique<World>(); // keep the database small
    if (size == 0)
        return 0;

    Session session;
    if (data[0] & 1)
        session.CustId = "DEMO1";
    std::vector<std::vector<uint8_t>> replies;

    // The bytes as one inflated frame, which reaches the handler's decoding directly...
    g_world->handler.HandleFrame(session, data + 1, size - 1, replies);
    // ...and as a raw stream through the codec, as a socket would deliver them.
    TFrameCodec codec(true, 1u << 20);
    codec.Append(data + 1, size - 1);
    std::vector<uint8_t> frame;
    while (codec.Next(frame))
        g_world->handler.HandleFrame(session, frame.data(), frame.size(), replies);
    for (const auto &r : replies) {
        TTradingFrame t;
        if (!DecodeTradingFrame(r.data(), r.size(), t))
            std::abort(); // every reply carries its header
    }
    g_world->dealer.TakePushes();
    Check(g_world->dealer);
    return 0;
}
