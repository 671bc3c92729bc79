/*
 * Drives TClientTrading against the fixture's scripted server. Most tests script an answer per
 * request code with server->On, call one trading method, and then check three things: the returned
 * flag, the error text, and the request bytes the server recorded for that code. Pushed frames go
 * through server->Push and are handled asynchronously, so their effects are seen through the
 * fixture's per-list events counters and WaitFor. Expected texts are compared in GBK through G.
 * Several checks rely on order: frames are handled in arrival order, and a push sent before a
 * reply is applied first.
 */
#include "service/servicefixture.h"

#include "core/textcodec.h"
#include "model/custbill_query.h"
#include "model/custfund_query.h"
#include "model/custfunds.h"
#include "model/custfundsumms.h"

#include <cstring>

using namespace orv;
using namespace orv::test;

namespace {

// Converts a UTF-8 literal so that expected texts can be compared byte for byte with the error
// strings the client returns.
std::string G(const char *utf8)
{
    return Utf8ToGbk(utf8);
}

// Dialog that keeps every trade result it is given, in arrival order, so a test can count and
// inspect them after WaitFor.
struct RecordingDialog : ITradeDialog
{
    void DoOrderResult(const TTradeResult &r) override { results.push_back(r); }
    std::vector<TTradeResult> results;
};

// Customer as the server sends it, with bOnline 0 and Balance 1000. Tests use it to see that the
// client keeps its own online flag and derives Equity, here 1000.
TCustomerItem ServerCustomer()
{
    TCustomerItem c;
    c.CustId = "C1";
    c.CompId = "AG1";
    c.Balance = 1000;
    c.bOnline = 0;
    return c;
}

} // namespace

using ClientTradingTest = ServiceFixture;

TEST_F(ClientTradingTest, LoginRetriesOnlyAfterNetworkFailures)
{
    customer.CustId = "C1";
    customer.password = "0123456789abcdef";
    customer.itype = 1;
    Connect();

    // Refused with 20005: one attempt, code 20005.
    server->On(306, 5, Int32Payload(20005));
    // code is an out parameter: on a refusal with reply 5 it holds the 32-bit code from the
    // payload.
    int code = 0;
    EXPECT_FALSE(trading.CustomerLogin(customer, code));
    EXPECT_EQ(code, 20005);
    // A single 306 request shows that a refusal is not retried, unlike the timeouts below.
    ASSERT_EQ(server->RequestsWith(306).size(), 1u);
    TCustomerItem sent;
    uint32_t used = 0;
    const auto p = server->RequestsWith(306)[0].payload;
    // The login payload is a serialized TCustomerItem; decoding it back shows that id, password
    // and itype are sent unchanged.
    ASSERT_TRUE(sent.ReadObjectFromBuf(p.data(), uint32_t(p.size()), used));
    EXPECT_EQ(sent.CustId, "C1");
    EXPECT_EQ(sent.password, "0123456789abcdef");
    EXPECT_EQ(sent.itype, 1);
    // LoginKind stays 0 after a failed login; the successful login at the end sets it to 1.
    EXPECT_EQ(trading.LoginKind, 0);

    // A refusal too short to carry a code is an unknown error.
    server->On(306, 5, {1, 2});
    EXPECT_FALSE(trading.CustomerLogin(customer, code));
    // Two bytes cannot hold the four-byte code, so 10001 is reported, the same value ResultCode
    // gives for a three-byte buffer.
    EXPECT_EQ(code, 10001);

    // A server that never answers: three attempts, then 10002.
    server->Requests.clear();
    // An Answer whose last field is false sends nothing back, so each attempt ends at the
    // transport timeout.
    server->On(306, [](const TScriptedServer::Request &) {
        return TScriptedServer::Answer{0, {}, false};
    });
    // A short timeout keeps the three timed-out attempts quick.
    trading.Transport().Timeout = 150;
    EXPECT_FALSE(trading.CustomerLogin(customer, code));
    EXPECT_EQ(code, 10002);
    // Requests was cleared first, so these three requests are the attempts of this call alone.
    EXPECT_EQ(server->RequestsWith(306).size(), 3u);

    // Reply 103 with no payload is a successful login, and it sets bOnline on the customer passed
    // in.
    server->On(306, 103);
    EXPECT_TRUE(trading.CustomerLogin(customer, code));
    EXPECT_EQ(customer.bOnline, 1);
    EXPECT_EQ(trading.LoginKind, 1);
}

TEST_F(ClientTradingTest, UnreachableServerReports10002AfterThreeAttempts)
{
    // No server listens on this port, so every connect fails; login still makes its three attempts
    // before reporting 10002.
    config.ep.Port = UnusedPort();
    int code = 0;
    EXPECT_FALSE(trading.CustomerLogin(customer, code));
    EXPECT_EQ(code, 10002);
    std::string err;
    // GetCustomer reports the same network failure as text instead of a code.
    EXPECT_FALSE(trading.GetCustomer("C1", customer, err));
    EXPECT_EQ(err, G("网络连接无效或操作超时网络连接无效或操作超时"));
    trading.Resources = nullptr; // the default text stands in without a language table
    err.clear();
    EXPECT_FALSE(trading.OpenOrder(Bill("", 1), err));
    EXPECT_EQ(err, G("网络连接无效或操作超时网络连接无效或操作超时"));
}

TEST_F(ClientTradingTest, SessionIsRestoredAfterAReconnect)
{
    // The keep-alive interval is shortened so that the dropped link leads to a re-login within
    // WaitFor's 5000 limit.
    trading.Transport().SetKeepAliveInterval(100);
    server->On(306, 103);
    server->On(307, 103);
    customer.CustId = "C1";
    customer.password = "digest";
    trading.SetConnected(true);
    int code = 0;
    ASSERT_TRUE(trading.CustomerLogin(customer, code));
    // Code 307 is the re-login request; none is sent while the first link lives.
    EXPECT_TRUE(server->RequestsWith(307).empty());

    // Dropping the server's clients forces a reconnect, and the client must send 307 by itself.
    server->DropClients();
    ASSERT_TRUE(WaitFor([&] { return !server->RequestsWith(307).empty(); }, 5000));
    TCustomerItem sent;
    uint32_t used = 0;
    const auto p = server->RequestsWith(307)[0].payload;
    ASSERT_TRUE(sent.ReadObjectFromBuf(p.data(), uint32_t(p.size()), used));
    EXPECT_EQ(sent.CustId, "C1");
    EXPECT_EQ(sent.password, "digest");
    // The restored session sends bOnline 1, the state left by the successful login.
    EXPECT_EQ(sent.bOnline, 1);
}

// Positions may change while the link is down: every restored session asks for the account
// and both bill lists again (the refresh, 323) and tells the windows, once per link; a refused
// re-login is told too, without a reload.
TEST_F(ClientTradingTest, EveryRestoredSessionReloadsTheAccountOnce)
{
    trading.Transport().SetKeepAliveInterval(100);
    server->On(306, 103);
    server->On(307, 103);
    customer.CustId = "C1";
    customer.password = "digest";
    std::vector<std::pair<bool, std::string>> notices;
    // Each restored or refused session emits OnSessionRestored with a success flag and an error
    // text; notices collects them in order.
    QObject::connect(&trading, &TClientTrading::OnSessionRestored,
                     [&](bool ok, const std::string &error) { notices.emplace_back(ok, error); });
    trading.SetConnected(true);
    int code = 0;
    ASSERT_TRUE(trading.CustomerLogin(customer, code));
    EXPECT_TRUE(server->RequestsWith(323).empty());
    for (size_t round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        server->DropClients();
        // Waiting for exactly round refresh requests checks for one refresh per reconnect, not
        // more.
        ASSERT_TRUE(WaitFor([&] { return server->RequestsWith(323).size() == round; }, 5000));
        const auto p = server->RequestsWith(323).back().payload;
        // The refresh payload is the bare customer id.
        EXPECT_EQ(std::string(p.begin(), p.end()), "C1");
        ASSERT_TRUE(WaitFor([&] { return server->RequestsWith(307).size() >= 2 * round; }, 5000));
        ASSERT_EQ(notices.size(), round);
        EXPECT_TRUE(notices.back().first);
    }
    server->On(307, 104); // refused
    server->DropClients();
    // A refused re-login is still announced. More than one refusal may arrive if the client keeps
    // reconnecting, so every notice from the third on is checked.
    ASSERT_TRUE(WaitFor([&] { return notices.size() >= 3; }, 5000));
    for (size_t i = 2; i < notices.size(); ++i)
        EXPECT_FALSE(notices[i].first);
    // The refresh count stays at two, so no reload follows a refused re-login.
    EXPECT_EQ(server->RequestsWith(323).size(), 2u);
}

TEST_F(ClientTradingTest, RecordOperations)
{
    Connect();
    // Customer: replaced from the reply, the online flag kept, the figures recomputed.
    customer.bOnline = 1;
    // On(request, reply, payload): request 301 is answered with reply code 301 and the encoded
    // customer.
    server->On(301, 301, ServerCustomer().Encode());
    std::string err = "untouched";
    ASSERT_TRUE(trading.GetCustomer("C1", customer, err));
    // The request payload is the customer id's raw bytes.
    EXPECT_EQ(server->RequestsWith(301)[0].payload, (std::vector<uint8_t>{'C', '1'}));
    EXPECT_EQ(customer.CompId, "AG1");
    EXPECT_EQ(customer.bOnline, 1);
    EXPECT_DOUBLE_EQ(customer.Equity, 1000);
    // Recomputed shows that the figures were rerun after the record was replaced.
    EXPECT_TRUE(customer.Recomputed);
    // events counts announcements by list name; each successful refresh adds one.
    EXPECT_EQ(events["customer"], 1);
    server->On(301, 999);
    EXPECT_FALSE(trading.GetCustomer("C1", customer, err));
    // An unscripted reply code becomes the generic unknown-error text.
    EXPECT_EQ(err, G("未知的错误."));

    // Company: "root" asked by its raw id; Online kept; another code leaves the text alone.
    company.Online = 1;
    TCompanyItem root;
    root.CompId = "root";
    root.QtyList = "1;2";
    server->On(2001, 2001, root.Encode());
    err = "untouched";
    ASSERT_TRUE(trading.GetCompany("root", company, err));
    EXPECT_EQ(company.CompId, "root");
    EXPECT_EQ(company.Online, 1);
    server->On(2001, 2002);
    EXPECT_FALSE(trading.GetCompany("root", company, err));
    // Reply 2002 fails without touching err, unlike the unknown code used for the customer.
    EXPECT_EQ(err, "untouched");
    // The right reply code with an undecodable payload fails with the unknown-error text.
    server->On(2001, 2001, {0xFF, 0xFF, 0xFF, 0x7F});
    EXPECT_FALSE(trading.GetCompany("root", company, err));
    EXPECT_EQ(err, G("未知的错误."));
    EXPECT_EQ(company.CompId, "root"); // an undecodable reply changes nothing

    // Products: replaced, registered with the tick container in list order, announced.
    TProducts list;
    for (const char *s : {"EURUSD", "XAUUSD"}) {
        TProductItem *p = list.AddNew();
        p->Symbol = s;
        p->DSymbol = std::string(s) + ".f";
        p->dUnit = 0.01;
        p->Pips = 3;
    }
    // The products go out as one encoded list; ticks gets one entry per product, in the same
    // order.
    server->On(2012, 2012, EncodeList(list));
    ASSERT_TRUE(trading.GetProducts(products, err));
    ASSERT_EQ(products.Count(), 2);
    ASSERT_EQ(ticks.Count(), 2);
    EXPECT_EQ(ticks.At(1)->Symbol, "XAUUSD");
    EXPECT_EQ(ticks.At(1)->DSymbol, "XAUUSD.f");
    // Digit 2 matches dUnit 0.01, not Pips 3.
    EXPECT_EQ(ticks.At(1)->Digit, 2);
    EXPECT_EQ(events["products"], 1);
    // A damaged list keeps both the old products and the old announcement count.
    server->On(2012, 2012, {9, 0, 0, 0, 'x'});
    EXPECT_FALSE(trading.GetProducts(products, err));
    EXPECT_EQ(products.Count(), 2); // the old list stays
    EXPECT_EQ(events["products"], 1);

    // System and company parameters.
    TSYSParams params;
    TSYSParamItem *pi = params.AddNew();
    pi->ParamId = "PendBillUseMrg";
    pi->ParamValue = "1";
    pi->State = 1;
    server->On(2041, 2041, EncodeList(params));
    ASSERT_TRUE(trading.GetSysParams(sysParams, err));
    // GetInt reads the parameter by id, with 0 as the fallback.
    EXPECT_EQ(sysParams.GetInt("PendBillUseMrg", 0), 1);
    TCompParams cps;
    TCompParamItem *cp = cps.AddNew();
    cp->CompId = "AG1";
    cp->Symbol = "XAUUSD";
    cp->CanTrade = 0;
    server->On(2501, 2501, EncodeList(cps));
    // GetCompParams returns only a flag and gives no error text.
    ASSERT_TRUE(trading.GetCompParams("AG1", compParams));
    EXPECT_EQ(server->RequestsWith(2501)[0].payload, (std::vector<uint8_t>{'A', 'G', '1'}));
    // CanTrade 0 for this company and symbol makes CanTradeSymbol false.
    EXPECT_FALSE(compParams.CanTradeSymbol("AG1", "XAUUSD"));
    server->On(2501, 2502);
    EXPECT_FALSE(trading.GetCompParams("AG1", compParams));
    // A refused refresh keeps the one record already loaded.
    EXPECT_EQ(compParams.Count(), 1);
}

TEST_F(ClientTradingTest, RegistrationAndPasswordChange)
{
    Connect();
    TCustomerItem reg;
    reg.FirstName = "Wang";
    TCustomerItem created = reg;
    created.CustId = "P1001";
    // Reply 101 carries the created record, and the client copies the server-assigned CustId back
    // into reg.
    server->On(303, 101, created.Encode());
    std::string err;
    ASSERT_TRUE(trading.RegisterCustomer(reg, err));
    EXPECT_EQ(reg.CustId, "P1001");

    // Each refusal lists a reply code and payload with the text RegisterCustomer must report; the
    // three-byte 101 payload fails to decode as a customer.
    const struct
    {
        int16_t reply;
        std::vector<uint8_t> payload;
        std::string text;
    } refusals[] = {
        {101, {1, 2, 3}, G("对象序列化错误")},
        {5, Int32Payload(20104), G("新建账户重复.")},
        {5, Int32Payload(20999), G("新建账户未知错误.")},
        {5, {}, G("未知的错误.")},
    };
    for (const auto &r : refusals) {
        server->On(303, r.reply, r.payload);
        err.clear();
        EXPECT_FALSE(trading.RegisterCustomer(reg, err));
        EXPECT_EQ(err, r.text) << r.reply;
    }
    // A code the table did not know has been learned with the operation's default.
    EXPECT_NE(resources.Find("", "20999"), nullptr);

    // The password payload: id in 20 bytes, kind byte, digest in 20 bytes.
    server->On(20, 101);
    const std::string id19 = "ABCDEFGHIJKLMNOPQRS";
    // 19 characters is the longest id that fits, because the 20-byte field keeps a terminating
    // zero, checked at p[19].
    ASSERT_TRUE(trading.ChangePassword(id19, 0, "0123456789abcdef", err));
    const auto p = server->RequestsWith(20).back().payload;
    // 41 bytes = 20 id bytes + 1 kind byte + 20 digest bytes.
    ASSERT_EQ(p.size(), 41u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(p.data())), id19);
    EXPECT_EQ(p[19], 0);
    // p[20] is the kind byte, the 0 passed to ChangePassword.
    EXPECT_EQ(p[20], 0);
    // The digest starts at offset 21 and is read up to its zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(p.data() + 21)), "0123456789abcdef");
    server->On(20, 5, Int32Payload(20006));
    EXPECT_FALSE(trading.ChangePassword("C1", 0, "0123456789abcdef", err));
    EXPECT_EQ(err, G("修改密码失败"));
    // An id that does not fit is refused before anything is sent.
    size_t sent = server->RequestsWith(20).size();
    EXPECT_FALSE(trading.ChangePassword(id19 + "T", 0, "0123456789abcdef", err));
    // No new request 20 shows that the 20-character id was refused locally.
    EXPECT_EQ(server->RequestsWith(20).size(), sent);
}

TEST_F(ClientTradingTest, OrderRepliesAndPosts)
{
    Connect();
    struct Case
    {
        int16_t reply;
        std::vector<uint8_t> payload;
        bool ok;
        std::string text;
    };
    // Each case runs against both ModifyOrder (5205) and CancelPendingOrder (5203). A reply of 101
    // still fails when its result carries an error code, reply 5 is read for its result's code,
    // and a payload of the wrong size gives the unknown trade-error text.
    const Case cases[] = {
        {101, TradeResultBytes("B1", 1.25, 5001, 0), true, ""},
        {101, TradeResultBytes("B1", 0, 5002, 30009), false, G("无效的订单，操作失败.")},
        {5, TradeResultBytes("B1", 0, 0, 30012), false, G("该订单不能被取消.")},
        {101, TradeResultBytes("B1", 0, 5002, 31999), false, G("交易发生未知错误.")},
        {101, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false, G("交易发生未知错误.")},
    };
    for (const Case &c : cases) {
        for (int16_t op : {int16_t(5205), int16_t(5203)}) {
            server->On(op, c.reply, c.payload);
            std::string err;
            // A modify uses a state-1 bill and a cancel a state-2 one; Stop is set to prove it
            // travels in the payload.
            TCustBillItem b = Bill("B1", op == 5205 ? 1 : 2);
            b.Stop = 1.1;
            bool ok = op == 5205 ? trading.ModifyOrder(b, err) : trading.CancelPendingOrder(b, err);
            EXPECT_EQ(ok, c.ok) << op << " " << c.reply;
            EXPECT_EQ(err, c.text) << op << " " << c.reply;
        }
    }
    TCustBillItem sentBill;
    uint32_t used = 0;
    // The modify payload is the whole serialized bill.
    const auto mp = server->RequestsWith(5205)[0].payload;
    ASSERT_TRUE(sentBill.ReadObjectFromBuf(mp.data(), uint32_t(mp.size()), used));
    EXPECT_DOUBLE_EQ(sentBill.Stop, 1.1);

    // Market orders are posted; the outcome comes later as a pushed trade result.
    RecordingDialog dialog;
    std::string err;
    TCustBillItem order = Bill("", 1);
    order.stype = "MO";
    // Posts return true once sent; no reply is scripted for them.
    ASSERT_TRUE(trading.OpenOrder(order, err));
    TCustBillItem close = Bill("", 1);
    close.stype = "CT";
    close.RefBillId = "B7";
    ASSERT_TRUE(trading.CloseOrder(close, err));
    ASSERT_TRUE(trading.NotifyReady());
    ASSERT_TRUE(trading.RequestAccountRefresh("C1"));
    // Frames arrive in order, so once the last post (323) is seen, the earlier posts can be
    // counted too.
    ASSERT_TRUE(WaitFor([&] { return server->RequestsWith(323).size() == 1; }));
    for (int16_t code : {5301, 5304, 6501, 323})
        ASSERT_EQ(server->RequestsWith(code).size(), 1u) << code;
    // A posted order carries request id 0.
    EXPECT_EQ(server->RequestsWith(5301)[0].id, 0u);
    EXPECT_TRUE(server->RequestsWith(6501)[0].payload.empty());
    EXPECT_EQ(server->RequestsWith(323)[0].payload, (std::vector<uint8_t>{'C', '1'}));
    const auto cp = server->RequestsWith(5304)[0].payload;
    ASSERT_TRUE(sentBill.ReadObjectFromBuf(cp.data(), uint32_t(cp.size()), used));
    EXPECT_EQ(sentBill.RefBillId, "B7");

    // Trade results: only whole 24-byte results, only to an open dialog.
    server->Push(5302, TradeResultBytes("B9", 1.5, 5001, 0));
    TMails marker;
    marker.AddNew();
    server->Push(6514, EncodeList(marker)); // frames arrive in order: this one marks the end
    // Once the mails push has been handled, the 5302 before it has been handled too, with no
    // dialog.
    ASSERT_TRUE(WaitFor([&] { return events["mails"] == 1; }));
    trading.TradeDialog = &dialog;
    // 20 bytes is short of a whole 24-byte result, so it is dropped.
    server->Push(5302, std::vector<uint8_t>(20, 0));
    for (int16_t code : {5302, 5303, 5305, 5306})
        server->Push(code, TradeResultBytes("B9", 1.5, 5001, uint16_t(code)));
    ASSERT_TRUE(WaitFor([&] { return dialog.results.size() == 4; }));
    EXPECT_EQ(dialog.results[0].BillId, "B9");
    EXPECT_DOUBLE_EQ(dialog.results[0].Price, 1.5);
    EXPECT_TRUE(dialog.results[0].Done());
    EXPECT_EQ(dialog.results[3].MsgCode, 5306);
    // Cleared so the client keeps no pointer to the dialog on the stack.
    trading.TradeDialog = nullptr;
}

TEST_F(ClientTradingTest, Queries)
{
    Connect();
    // Fund queries accept 106 with an empty payload: empty list, success.
    TCustFund_Query fq;
    fq.CustId = "C1";
    TCustFunds funds;
    // A stale record shows that the list is cleared even when the reply is empty.
    funds.AddNew();
    server->On(6003, 106);
    EXPECT_TRUE(trading.QueryFunds(fq, funds));
    EXPECT_EQ(funds.Count(), 0);
    TCustFundSumms summs;
    TCustFundSumms reply;
    reply.AddNew()->CustId = "C1";
    server->On(6001, 6001, EncodeList(reply));
    EXPECT_TRUE(trading.QueryFundSumms(fq, summs));
    ASSERT_EQ(summs.Count(), 1);
    server->On(6001, 7000);
    EXPECT_FALSE(trading.QueryFundSumms(fq, summs));
    EXPECT_EQ(summs.Count(), 0); // cleared before sending

    // Order queries accept 6021, 106, 6030 and 6031 and append the records.
    for (int16_t code : {6021, 106, 6030, 6031}) {
        // Each accepted reply code adds both records to a fresh list.
        server->On(6021, code, EncodeBills({Bill("A", 1), Bill("B", 1)}));
        TCustBills list;
        EXPECT_TRUE(trading.QueryBillsByState("C1", 1, list)) << code;
        EXPECT_EQ(list.Count(), 2) << code;
    }
    TCustBill_Query q;
    uint32_t used = 0;
    const auto qp = server->RequestsWith(6021).back().payload;
    ASSERT_TRUE(q.ReadObjectFromBuf(qp.data(), uint32_t(qp.size()), used));
    EXPECT_EQ(q.CustId, "C1");
    EXPECT_EQ(q.BillState, 1);
    // QueryBillsByState fills the rest of the query itself: CustiType -1, subCust 1 and an empty
    // CompId.
    EXPECT_EQ(q.CustiType, -1);
    EXPECT_EQ(q.subCust, 1);
    EXPECT_EQ(q.CompId, "");

    // History range: replaced on success, kept on failure.
    TCustHistorys hist;
    TCustHistorys histReply;
    histReply.AddNew()->OPENBILLID = "H1";
    server->On(6022, 6022, EncodeList(histReply));
    // The range ends travel unchanged in dtStart and dtEnd.
    ASSERT_TRUE(trading.QueryHistoryRange("C1", 0, 45000.0, 45010.5, hist));
    ASSERT_EQ(hist.Count(), 1);
    const auto hp = server->RequestsWith(6022).back().payload;
    ASSERT_TRUE(q.ReadObjectFromBuf(hp.data(), uint32_t(hp.size()), used));
    EXPECT_DOUBLE_EQ(q.dtStart, 45000.0);
    EXPECT_DOUBLE_EQ(q.dtEnd, 45010.5);
    server->On(6022, 9);
    EXPECT_FALSE(trading.QueryHistoryRange("C1", 0, 1, 2, hist));
    // The failure keeps the one record from the earlier success.
    EXPECT_EQ(hist.Count(), 1);
}

TEST_F(ClientTradingTest, QueryReplyReplacesRecordsPushedWhileItWaits)
{
    Connect();
    customer.CustId = "C1";
    customer.bOnline = 1;
    TCustHistorys history;
    history.AddNew()->OPENBILLID = "H1";
    TCustBill_Query hq;
    hq.CustId = "C1";
    // The server pushes a record just before the reply that already holds it: the list must
    // hold the server's state once, not the push plus the reply.
    struct Case
    {
        const char *event;
        int16_t request;
        int16_t push;
        std::vector<uint8_t> pushed;
        std::vector<uint8_t> reply;
        // query runs the request, count reads the list it fills, and expected is the server's
        // record count.
        std::function<bool()> query;
        std::function<int()> count;
        int expected;
    };
    const std::vector<Case> cases = {
        {"bills", 6021, 5105, EncodeBills({Bill("B1", 1)}),
         EncodeBills({Bill("B1", 1), Bill("B2", 1)}),
         [&] { return trading.QueryBillsByState("C1", 1, bills); }, [&] { return bills.Count(); },
         2},
        {"pending", 6021, 5106, EncodeBills({Bill("P1", 2)}), EncodeBills({Bill("P1", 2)}),
         [&] { return trading.QueryBillsByState("C1", 2, pendBills); },
         [&] { return pendBills.Count(); }, 1},
        {"history", 6022, 5108, EncodeList(history), EncodeList(history),
         [&] { return trading.QueryHistorys(hq, historys); }, [&] { return historys.Count(); }, 1},
    };
    for (const Case &c : cases) {
        // The handler pushes before it answers, so the push frame reaches the client ahead of the
        // reply.
        server->On(c.request, [&](const TScriptedServer::Request &) {
            server->Push(c.push, c.pushed);
            return TScriptedServer::Answer{c.request, c.reply};
        });
        const int before = events[c.event];
        ASSERT_TRUE(c.query()) << c.event;
        // Only one announcement is added during each query.
        EXPECT_EQ(events[c.event], before + 1) << c.event << ": the push was applied first";
        // The count equals the reply alone; for bills that is 2, not the 3 that push plus reply
        // would give.
        EXPECT_EQ(c.count(), c.expected) << c.event;
    }
}

TEST_F(ClientTradingTest, PushedMessagesUpdateTheLists)
{
    Connect();
    int forced = 0;
    // Counting OnForcedLogout detects the 108 push.
    QObject::connect(&trading, &TClientTrading::OnForcedLogout, [&] { ++forced; });
    TProductItem *eur = products.AddNew();
    eur->Symbol = "EURUSD";
    eur->Bid = 1.2050;
    eur->Ask = 1.2052;
    eur->Rate = 1;
    bills.AppendCopy(Bill("B1", 1));
    bills.AppendCopy(Bill("B2", 1));
    pendBills.AppendCopy(Bill("P1", 2));
    customer.CustId = "C1";
    customer.bOnline = 1;

    // 5105: state 3 removes B1, a new open bill is appended and revalued.
    server->Push(5105, EncodeBills({Bill("b1", 3), Bill("B3", 1)}));
    ASSERT_TRUE(WaitFor([&] { return events["bills"] == 1; }));
    ASSERT_EQ(bills.Count(), 2);
    EXPECT_EQ(bills.At(0)->BillId, "B2");
    EXPECT_EQ(bills.At(1)->BillId, "B3");
    // pips of the appended bill is recomputed from the EURUSD quote set above.
    EXPECT_EQ(bills.At(1)->pips, 50);
    // 5106: the pending order turned into a position leaves the pending list.
    server->Push(5106, EncodeBills({Bill("P1", 1)}));
    ASSERT_TRUE(WaitFor([&] { return events["pending"] == 1; }));
    EXPECT_EQ(pendBills.Count(), 0);
    // 6031: the pending list is rebuilt.
    server->Push(6031, EncodeBills({Bill("P7", 2), Bill("P8", 2)}));
    ASSERT_TRUE(WaitFor([&] { return events["pending"] == 2; }));
    EXPECT_EQ(pendBills.Count(), 2);
    // 6030: the open positions are replaced.
    server->Push(6030, EncodeBills({Bill("B9", 1)}));
    ASSERT_TRUE(WaitFor([&] { return events["bills"] == 2; }));
    ASSERT_EQ(bills.Count(), 1);
    EXPECT_EQ(bills.At(0)->BillId, "B9");
    // 5108 appends history, 6022 replaces it.
    TCustHistorys h;
    h.AddNew()->OPENBILLID = "H1";
    server->Push(5108, EncodeList(h));
    // Two pushes of the same record both append; nothing is de-duplicated.
    server->Push(5108, EncodeList(h));
    ASSERT_TRUE(WaitFor([&] { return events["history"] == 2; }));
    EXPECT_EQ(historys.Count(), 2);
    server->Push(6022, EncodeList(h));
    ASSERT_TRUE(WaitFor([&] { return events["history"] == 3; }));
    EXPECT_EQ(historys.Count(), 1);
    // 6514 appends messages.
    TMails m;
    m.AddNew()->subject = "news";
    server->Push(6514, EncodeList(m));
    ASSERT_TRUE(WaitFor([&] { return events["mails"] == 1; }));
    EXPECT_EQ(mails.Count(), 1);
    // 301 replaces the customer (online flag kept), 2001 the company, 2041 the parameters.
    server->Push(301, ServerCustomer().Encode());
    ASSERT_TRUE(WaitFor([&] { return events["customer"] == 1; }));
    EXPECT_EQ(customer.CompId, "AG1");
    EXPECT_EQ(customer.bOnline, 1);
    TCompanyItem comp;
    comp.CompId = "AG9";
    server->Push(2001, comp.Encode());
    TSYSParams sp;
    sp.AddNew()->ParamId = "X";
    server->Push(2041, EncodeList(sp));
    // One wait covers both pushes, because frames are handled in order.
    ASSERT_TRUE(WaitFor([&] { return company.CompId == "AG9" && sysParams.Count() == 1; }));
    // Damaged payloads change nothing and announce nothing.
    const std::vector<uint8_t> junk = {0x40, 0, 0, 0, 1};
    // Every list-carrying code gets the damaged payload, 2012 included, so products must stay
    // unannounced.
    for (int16_t code : {5105, 5106, 6030, 6031, 5108, 6022, 6514, 301, 2012})
        server->Push(code, junk);
    // 108 is posted to the event loop: the forced log-out.
    server->Push(108, {});
    ASSERT_TRUE(WaitFor([&] { return forced == 1; }));
    EXPECT_EQ(bills.Count(), 1);
    EXPECT_EQ(pendBills.Count(), 2);
    EXPECT_EQ(historys.Count(), 1);
    EXPECT_EQ(mails.Count(), 1);
    EXPECT_EQ(customer.CompId, "AG1");
    EXPECT_EQ(events["bills"], 2);
    EXPECT_EQ(events["pending"], 2);
    EXPECT_EQ(events["history"], 3);
    EXPECT_EQ(events["customer"], 1);
    EXPECT_EQ(events["products"], 0);
}

TEST_F(ClientTradingTest, LateReplyIsAppliedAsAPush)
{
    Connect();
    // The server answers 2012 only after the request has given up; the late reply is applied
    // like a push of the same code.
    TProducts list;
    list.AddNew()->Symbol = "GBPUSD";
    const auto payload = EncodeList(list);
    // The handler never answers, so GetProducts times out.
    server->On(2012, [](const TScriptedServer::Request &) {
        return TScriptedServer::Answer{0, {}, false};
    });
    trading.Transport().Timeout = 100;
    std::string err;
    EXPECT_FALSE(trading.GetProducts(products, err));
    EXPECT_EQ(err, G("网络连接无效或操作超时网络连接无效或操作超时"));
    // The reply is sent with the original request id after the call has already returned.
    server->SendFrame(server->RequestsWith(2012)[0].id, 2012, payload);
    // The late reply is applied like a 2012 push: products replaced and announced once.
    ASSERT_TRUE(WaitFor([&] { return events["products"] == 1; }));
    ASSERT_EQ(products.Count(), 1);
    EXPECT_EQ(products.At(0)->Symbol, "GBPUSD");
}

TEST_F(ClientTradingTest, SetConnectedUsesTheConfigurationAndCodeTextTheTable)
{
    // SetConnected copies RequestTimeout into the transport's Timeout.
    trading.RequestTimeout = 4321;
    config.ep.Proxy.Type = 0;
    // Proxy type 0 with a user set: the firewall user is still copied to the transport.
    config.ep.Proxy.User = "u";
    trading.SetConnected(true);
    EXPECT_TRUE(trading.IsConnected());
    EXPECT_EQ(trading.Transport().Timeout, 4321u);
    EXPECT_EQ(trading.Transport().RemotePort, server->Port());
    EXPECT_EQ(trading.Transport().FirewallUser, "u");
    trading.SetConnected(false);
    EXPECT_FALSE(trading.IsConnected());

    EXPECT_EQ(trading.CodeText(20005, "x"), G("密码错误,登录失败"));
    // Without Resources, CodeText returns the default it was given.
    trading.Resources = nullptr;
    EXPECT_EQ(trading.CodeText(20005, "x"), "x");
    // ResultCode gives 10001 for a null buffer and for a three-byte one.
    EXPECT_EQ(TClientTrading::ResultCode(nullptr, 0), 10001);
    const uint8_t three[] = {1, 2, 3};
    EXPECT_EQ(TClientTrading::ResultCode(three, 3), 10001);
}
