// The outcome of an order whose reply was lost: the service that watches the link and reloads
// the lists, and the one rule that finds the order in them.
#include "app/appdm.h"
#include "app/clientconfig.h"
#include "app/orderoutcomeservice.h"
#include "model/custbills.h"
#include "model/customeritem.h"
#include "model/tickfeedclient.h"
#include "net/clienttrading.h"
#include "service/scriptedbills.h"
#include "service/scriptedserver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace orv;
using namespace orv::test;

namespace {

using TKind = TPostedOrder::TKind;
using TResult = TOrderOutcome::TKind;
using Bills = std::vector<TCustBillItem>;

TCustBillItem Bill(const char *id, int itype, int qty, int closeQty = 0)
{
    return EurBill(id, itype, qty, closeQty);
}

TCustBillItem Pending(const char *id, int itype, int qty)
{
    return EurBill(id, itype, qty, 0, 2);
}

TCustBillItem WithStops(TCustBillItem b, double stop, double limit)
{
    b.Stop = stop;
    b.Limit = limit;
    return b;
}

// The closing record of `position` for `qty`.
TCustBillItem Closing(const TCustBillItem &position, int qty)
{
    TCustBillItem c = Bill("", 1 - position.itype, qty);
    c.stype = "CT";
    c.RefBillId = position.BillId;
    return c;
}

std::vector<std::string> Ids(const Bills &bills)
{
    std::vector<std::string> ids;
    for (const TCustBillItem &b : bills)
        ids.push_back(b.BillId);
    return ids;
}

void Fill(TCustBills &list, const Bills &bills)
{
    list.Clear();
    for (const TCustBillItem &b : bills)
        list.AppendCopy(b);
}

// How the reply was lost, and whether the server's lists could be read afterwards.
enum class Link {
    NoReply,     // no result in time, the link stays up, the lists are read
    DropAndBack, // the link drops and comes back, the lists are read
    NotBack,     // the lists cannot be read: the outcome stays unknown
};

class OrderOutcome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        TAppDM::Options o;
        o.AppDir = dir.path().toStdString();
        dm = std::make_unique<TAppDM>(std::move(o));
        dm->Customer->CustId = "C1";
        server = std::make_unique<TScriptedServer>();
        dm->Config->ORV_Host = "127.0.0.1";
        dm->Config->Trade_Port = server->Port();
        dm->Trading->RequestTimeout = 400;
        dm->Trading->TradeResultTimeout = 50;
        dm->Trading->Transport().SetKeepAliveInterval(100); // a dropped link is back soon
        dm->Trading->SetConnected(true);
        ASSERT_TRUE(dm->Trading->IsConnected());
    }

    void TearDown() override
    {
        server.reset();
        dm.reset();
    }

    QTemporaryDir dir;
    std::unique_ptr<TAppDM> dm;
    std::unique_ptr<TScriptedServer> server;
};

} // namespace

TEST_F(OrderOutcome, TheServersListsDecideWhatBecameOfTheOrder)
{
    const TCustBillItem old = Bill("OLD1", 1, 1);
    const TCustBillItem pos = Bill("B5", 0, 3);
    const TCustBillItem pend = WithStops(Pending("P5", 1, 2), 1.09, 1.12);
    struct Case
    {
        const char *what;
        TKind kind;
        TCustBillItem order;
        Bills openBefore, pendingBefore;
        Bills openAfter, pendingAfter;
        Link link;
        TResult expected;
        std::vector<std::string> open, pending; // the bills reported, by list
    };
    // clang-format off
    const Case cases[] = {
        {"market booked", TKind::Market, Bill("", 1, 1), {old}, {},
         {old, Bill("b9", 1, 1)}, {}, Link::NoReply, TResult::Booked, {"b9"}, {}},
        {"market booked, link dropped and back", TKind::Market, Bill("", 1, 1), {old}, {},
         {old, Bill("B9", 1, 1)}, {}, Link::DropAndBack, TResult::Booked, {"B9"}, {}},
        // The older bill comes back with its id in other letters: still the same bill.
        {"market not booked", TKind::Market, Bill("", 1, 1), {old}, {},
         {Bill("old1", 1, 1)}, {}, Link::NoReply, TResult::NotBooked, {}, {}},
        {"market of another side or size is not ours", TKind::Market, Bill("", 1, 1), {old}, {},
         {old, Bill("B9", 0, 1), Bill("B10", 1, 2)}, {}, Link::NoReply, TResult::NotBooked, {}, {}},
        {"market booked, lists not read again", TKind::Market, Bill("", 1, 1), {old}, {},
         {old, Bill("B9", 1, 1)}, {}, Link::NotBack, TResult::Unknown, {}, {}},
        {"entry booked", TKind::Entry, Pending("", 0, 2), {old}, {},
         {old}, {Pending("P9", 0, 2)}, Link::NoReply, TResult::Booked, {}, {"P9"}},
        {"entry filled meanwhile", TKind::Entry, Pending("", 0, 2), {old}, {},
         {old, Bill("P9", 0, 2)}, {}, Link::DropAndBack, TResult::Booked, {"P9"}, {}},
        {"entry not booked", TKind::Entry, Pending("", 0, 2), {old}, {},
         {old}, {}, Link::NoReply, TResult::NotBooked, {}, {}},
        {"close booked", TKind::Close, Closing(pos, 3), {old, pos}, {},
         {old}, {}, Link::NoReply, TResult::Booked, {}, {}},
        {"close booked in part", TKind::Close, Closing(pos, 1), {old, pos}, {},
         {old, Bill("b5", 0, 3, 1)}, {}, Link::DropAndBack, TResult::Booked, {"b5"}, {}},
        {"close not booked", TKind::Close, Closing(pos, 3), {old, pos}, {},
         {old, pos}, {}, Link::NoReply, TResult::NotBooked, {"B5"}, {}},
        {"close, lists not read again", TKind::Close, Closing(pos, 3), {old, pos}, {},
         {old}, {}, Link::NotBack, TResult::Unknown, {}, {}},
        {"modify booked", TKind::Modify, WithStops(pend, 1.08, 1.13), {}, {pend},
         {}, {WithStops(pend, 1.08, 1.13)}, Link::NoReply, TResult::Booked, {}, {"P5"}},
        {"modify not booked", TKind::Modify, WithStops(pend, 1.08, 1.13), {}, {pend},
         {}, {pend}, Link::NoReply, TResult::NotBooked, {}, {"P5"}},
        {"modify of a bill gone", TKind::Modify, WithStops(pend, 1.08, 1.13), {}, {pend},
         {}, {}, Link::NoReply, TResult::NotBooked, {}, {}},
        {"cancel booked", TKind::Cancel, pend, {}, {pend},
         {}, {}, Link::NoReply, TResult::Booked, {}, {}},
        {"cancel of an order filled meanwhile", TKind::Cancel, pend, {}, {pend},
         {Bill("P5", 1, 2)}, {}, Link::NoReply, TResult::NotBooked, {"P5"}, {}},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fill(*dm->Bills, c.openBefore);
        Fill(*dm->PendBills, c.pendingBefore);
        ServeBills(*server, c.openAfter, c.pendingAfter, c.link != Link::NotBack);
        ASSERT_TRUE(WaitFor([&] { return dm->Trading->IsConnected(); }));

        TOrderOutcomeService service(*dm);
        int lost = 0, failed = 0, settled = 0;
        QObject::connect(&service, &TOrderOutcomeService::lost, [&] { ++lost; });
        QObject::connect(&service, &TOrderOutcomeService::reloadFailed, [&] { ++failed; });
        QObject::connect(&service, &TOrderOutcomeService::settled,
                         [&](const TOrderOutcome &) { ++settled; });
        // A long wait for the result when the link is to drop: the drop, not the time-out,
        // makes the outcome unknown.
        dm->Trading->TradeResultTimeout = c.link == Link::DropAndBack ? 60000 : 50;
        service.Arm(c.kind, c.order);
        ASSERT_TRUE(service.Armed());
        if (c.link == Link::DropAndBack)
            server->DropClients();

        ASSERT_TRUE(WaitFor([&] { return settled + failed > 0; }, 5000));
        EXPECT_EQ(lost, 1);
        EXPECT_EQ(service.TimedOut(), c.link != Link::DropAndBack);
        const TOrderOutcome &o = service.Outcome();
        EXPECT_EQ(o.kind, c.expected);
        EXPECT_EQ(Ids(o.open), c.open);
        EXPECT_EQ(Ids(o.pending), c.pending);
        if (c.expected == TResult::Unknown) {
            EXPECT_EQ(settled, 0);
            EXPECT_TRUE(service.Armed() && service.Lost()) << "waits for the next chance";
            continue;
        }
        EXPECT_EQ(settled, 1);
        EXPECT_FALSE(service.Armed());
        // The account's lists are the server's now.
        EXPECT_EQ(dm->Bills->Count(), int(c.openAfter.size()));
        EXPECT_EQ(dm->PendBills->Count(), int(c.pendingAfter.size()));
    }
}

// The order's result arrives in time: the owner disarms the service, and nothing it does later
// (a drop, a reconnect) reloads the lists or announces an outcome.
TEST_F(OrderOutcome, DisarmedByTheResultItStaysQuiet)
{
    Fill(*dm->Bills, {Bill("OLD1", 1, 1)});
    ServeBills(*server, {}, {});
    dm->Trading->TradeResultTimeout = 60000;
    TOrderOutcomeService service(*dm);
    int announced = 0;
    QObject::connect(&service, &TOrderOutcomeService::lost, [&] { ++announced; });
    QObject::connect(&service, &TOrderOutcomeService::settled,
                     [&](const TOrderOutcome &) { ++announced; });
    service.Arm(TKind::Market, Bill("", 1, 1));
    service.Disarm();
    server->DropClients();
    ASSERT_TRUE(WaitFor([&] { return !dm->Trading->IsConnected(); }));
    ASSERT_TRUE(WaitFor([&] { return dm->Trading->IsConnected(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(announced, 0);
    EXPECT_TRUE(server->RequestsWith(6021).empty());
    EXPECT_EQ(dm->Bills->Count(), 1);
}
