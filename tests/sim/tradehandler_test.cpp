// The trading protocol as the terminal speaks it: one frame in, replies and pushes out.
#include "core/toolsutils.h"
#include "model/custbill_query.h"
#include "model/custfund_query.h"
#include "net/frameheader.h"
#include "sim/tradehandler.h"
#include "simtestutil.h"

#include <cstring>

using namespace orv;
using namespace orv::sim;
using namespace orv::sim::test;

namespace {

// One decoded frame from the handler's output: the request id it answers, its code and its payload
// bytes.
struct Reply
{
    uint32_t Id = 0;
    int16_t Code = 0;
    std::vector<uint8_t> Payload;

    // Reads the first four payload bytes as an int32 in host byte order, or returns 0 when fewer
    // than four came. Refusals carry their rc code there.
    int ResultCode() const
    {
        int32_t v = 0;
        if (Payload.size() >= 4)
            std::memcpy(&v, Payload.data(), 4);
        return v;
    }
    // Decodes the payload as a TradeResult, failing the current test without stopping it if the
    // payload does not decode.
    TradeResult Result() const
    {
        TradeResult r;
        EXPECT_TRUE(DecodeTradeResult(Payload.data(), Payload.size(), r)) << Payload.size();
        return r;
    }
};

class TradeHandlerTest : public ::testing::Test
{
protected:
    std::vector<Reply> Send(uint32_t id, int16_t code, const std::vector<uint8_t> &payload)
    {
        const auto frame = EncodeTradingFrame(id, code, payload.data(), payload.size());
        return SendRaw(frame);
    }
    // Runs one frame through HandleFrame against the fixture's session and decodes every frame the
    // handler produced, in order. An empty list means the handler answered nothing.
    std::vector<Reply> SendRaw(const std::vector<uint8_t> &frame)
    {
        std::vector<std::vector<uint8_t>> out;
        handler.HandleFrame(session, frame.data(), frame.size(), out);
        std::vector<Reply> replies;
        for (const auto &f : out) {
            TTradingFrame t;
            EXPECT_TRUE(DecodeTradingFrame(f.data(), f.size(), t));
            replies.push_back({t.RequestId, t.Code, {t.Payload, t.Payload + t.PayloadSize}});
        }
        return replies;
    }
    // The raw bytes of a string, with no terminator, as the queries that take an id expect them.
    static std::vector<uint8_t> Text(const std::string &s) { return {s.begin(), s.end()}; }
    // Logs in with request id 7, so tests can check that the reply echoes it. The password goes as
    // its digest, and the code can be switched to ReLogin.
    std::vector<Reply> Login(const std::string &cust, const std::string &password,
                             int16_t code = code::Login)
    {
        TCustomerItem c;
        c.CustId = cust;
        c.password = PasswordDigest(password);
        return Send(7, code, c.Encode());
    }

    // k is declared before handler, so the desk and its dealer exist when the handler is built on
    // them.
    Desk k;
    TradeHandler handler{k.dealer};
    // Every request goes through this one session; assigning {} stands for a new connection.
    Session session;
};

} // namespace

TEST_F(TradeHandlerTest, LoginAnswersWithTheAccountOrTheRefusalCode)
{
    struct Case
    {
        const char *cust, *password;
        int result; // 0 = accepted
    } cases[] = {{"A1", "secret", 0},
                 {"a1", "secret", 0},
                 {"A1", "wrong", rc::WrongPassword},
                 {"NOPE", "secret", rc::UnknownAccount},
                 {"OFF", "x", rc::AccountDisabled}};
    for (const Case &c : cases) {
        // A fresh session for each case, so a login accepted earlier does not carry over. The case
        // "a1" logs in as A1: the reply and the session both hold the upper-case id.
        session = {};
        const auto r = Login(c.cust, c.password);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].Id, 7u);
        if (c.result == 0) {
            EXPECT_EQ(r[0].Code, code::LoginOk) << c.cust;
            TCustomerItem got;
            uint32_t used = 0;
            ASSERT_TRUE(
                got.ReadObjectFromBuf(r[0].Payload.data(), uint32_t(r[0].Payload.size()), used));
            EXPECT_EQ(got.CustId, "A1");
            EXPECT_EQ(got.bOnline, 1);
            EXPECT_EQ(session.CustId, "A1");
        } else {
            EXPECT_EQ(r[0].Code, code::Refused) << c.cust;
            EXPECT_EQ(r[0].ResultCode(), c.result) << c.cust;
            EXPECT_TRUE(session.CustId.empty());
        }
    }
    // The re-login after a reconnect is checked the same way.
    session = {};
    EXPECT_EQ(Login("A1", "wrong", code::ReLogin)[0].ResultCode(), rc::WrongPassword);
    EXPECT_EQ(Login("A1", "secret", code::ReLogin)[0].Code, code::LoginOk);
}

// Guessing is counted per account and per peer address, not per connection: a new
// connection (a fresh session) changes nothing, and the lock-out doubles with each failure.
TEST_F(TradeHandlerTest, GuessingIsLimitedPerAccountAndAddressWithAGrowingDelay)
{
    // The handler's clock reads now, so each step's advanceMs moves time without waiting.
    int64_t now = 1000000;
    handler.SetClock([&] { return now; });
    auto fresh = [&](const char *peer) {
        session = {};
        session.Peer = peer;
    };
    struct Step
    {
        const char *peer;
        const char *cust;
        const char *password;
        int64_t advanceMs; // before the attempt
        int result;        // 0: logged in
    };
    // The five wrong guesses lock A1 for 1000 ms, so the right password is refused at +0 and +999.
    // At +1000 a wrong guess is checked again and locks for 2000 ms, refusing a try 1999 ms later.
    // One more millisecond later the right password logs in and clears the count, so the next
    // wrong guess gets no lock.
    const std::vector<Step> steps = {
        // Five wrong passwords for A1, each on a new connection, are checked.
        {"10.0.0.1", "A1", "g1", 0, rc::WrongPassword},
        {"10.0.0.2", "A1", "g2", 0, rc::WrongPassword},
        {"10.0.0.3", "A1", "g3", 0, rc::WrongPassword},
        {"10.0.0.4", "A1", "g4", 0, rc::WrongPassword},
        {"10.0.0.5", "A1", "g5", 0, rc::WrongPassword},
        // Then A1 is locked for a second, whatever the connection or address.
        {"10.0.0.6", "A1", "secret", 0, rc::LoginRefused},
        {"10.0.0.7", "a1", "secret", 999, rc::LoginRefused},
        // Once the second has passed, a wrong guess locks it for two seconds.
        {"10.0.0.8", "A1", "g6", 1, rc::WrongPassword},
        {"10.0.0.8", "A1", "secret", 1999, rc::LoginRefused},
        // The right password after the delay logs in and clears the account's count.
        {"10.0.0.9", "A1", "secret", 1, 0},
        {"10.0.0.9", "A1", "g7", 0, rc::WrongPassword},
        {"10.0.0.9", "A1", "secret", 0, 0},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step &st = steps[i];
        // Time moves before each attempt, and fresh gives every attempt a new session with that
        // step's peer.
        now += st.advanceMs;
        fresh(st.peer);
        const auto r = Login(st.cust, st.password);
        ASSERT_EQ(r.size(), 1u);
        if (st.result == 0)
            EXPECT_EQ(r[0].Code, code::LoginOk) << "step " << i;
        else
            EXPECT_EQ(r[0].ResultCode(), st.result) << "step " << i;
    }

    // One address guessing at many accounts is locked as an address: A1's owner logs in from
    // elsewhere, not from there.
    now += kForgetAttemptsMs;
    // Five wrong attempts from one address, spread over known and unknown accounts. A1's count was
    // cleared by the last login above, so the refusal that follows comes from the address count.
    const char *targets[] = {"A2", "NOPE1", "A1", "NOPE2", "A2"};
    for (const char *cust : targets) {
        fresh("192.0.2.7");
        EXPECT_NE(Login(cust, "wrong")[0].Code, code::LoginOk) << cust;
    }
    fresh("192.0.2.7");
    EXPECT_EQ(Login("A1", "secret")[0].ResultCode(), rc::LoginRefused);
    fresh("192.0.2.8");
    // The same account and password from another address still log in.
    EXPECT_EQ(Login("A1", "secret")[0].Code, code::LoginOk);

    // Registrations: five per address, then a lock that reconnecting does not lift.
    TCustomerItem reg;
    reg.FirstName = "Flood";
    // Each of the kFreeRegistrations registrations from one address succeeds, each on a new
    // session.
    for (int i = 0; i < kFreeRegistrations; ++i) {
        fresh("198.51.100.1");
        EXPECT_EQ(Send(3, code::Register, reg.Encode())[0].Code, code::Accepted) << i;
    }
    fresh("198.51.100.1");
    // The next one from that address is refused, while a different address is not affected.
    EXPECT_EQ(Send(3, code::Register, reg.Encode())[0].ResultCode(), rc::OperationRefused);
    fresh("198.51.100.2");
    EXPECT_EQ(Send(3, code::Register, reg.Encode())[0].Code, code::Accepted);
    // Once kRegistrationDelayMs has passed one more registration is accepted; the next is refused
    // again.
    now += kRegistrationDelayMs;
    fresh("198.51.100.1");
    EXPECT_EQ(Send(3, code::Register, reg.Encode())[0].Code, code::Accepted);
    fresh("198.51.100.1"); // the lock doubled
    EXPECT_EQ(Send(3, code::Register, reg.Encode())[0].ResultCode(), rc::OperationRefused);
}

TEST_F(TradeHandlerTest, OnlyTheTestRequestAndRegistrationWorkBeforeLogin)
{
    // The Test request is answered with one frame echoing its request id, whatever its payload.
    const auto test = Send(0x1234, code::Test, std::vector<uint8_t>(1024, 0xAB));
    ASSERT_EQ(test.size(), 1u);
    EXPECT_EQ(test[0].Id, 0x1234u);
    EXPECT_EQ(test[0].Code, code::Test);

    // Each of these, sent before login with request id 9, gets one Refused reply carrying
    // rc::OperationRefused.
    for (int16_t c : {code::Customer, code::Products, code::SysParams, code::QueryBills, code::Open,
                      code::ChangePassword}) {
        const auto r = Send(9, c, Text("A1"));
        ASSERT_EQ(r.size(), 1u) << c;
        EXPECT_EQ(r[0].Code, code::Refused) << c;
        EXPECT_EQ(r[0].ResultCode(), rc::OperationRefused) << c;
    }
    EXPECT_TRUE(Send(0, code::Open, {}).empty()); // a post is not answered
    // The posted Open left A1 with no open position.
    EXPECT_TRUE(k.dealer.BillsOf("A1", 1).empty());

    TCustomerItem reg;
    reg.FirstName = "Zoe";
    const auto r = Send(3, code::Register, reg.Encode());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Code, code::Accepted);
    TCustomerItem created;
    uint32_t used = 0;
    ASSERT_TRUE(
        created.ReadObjectFromBuf(r[0].Payload.data(), uint32_t(r[0].Payload.size()), used));
    // The new account's id is the register section's first_id, 800001. The login below shows its
    // password is that same id.
    EXPECT_EQ(created.CustId, "800001");
    EXPECT_EQ(Login("800001", "800001")[0].Code, code::LoginOk);
}

TEST_F(TradeHandlerTest, StartUpQueriesAnswerWithTheirRecords)
{
    ASSERT_EQ(Login("A1", "secret")[0].Code, code::LoginOk);

    auto r = Send(1, code::SysParams, {});
    std::vector<TSYSParamItem> params;
    ASSERT_TRUE(DecodeRecords(r[0].Payload.data(), r[0].Payload.size(), params));
    EXPECT_EQ(r[0].Code, code::SysParams);
    // The two parameters of the seed come back as two records.
    EXPECT_EQ(params.size(), 2u);

    // The account's own company and its parent root can be read; C2 cannot.
    for (const char *comp : {"root", "C1"}) {
        r = Send(2, code::Company, Text(comp));
        ASSERT_EQ(r[0].Code, code::Company) << comp;
        TCompanyItem c;
        uint32_t used = 0;
        ASSERT_TRUE(c.ReadObjectFromBuf(r[0].Payload.data(), uint32_t(r[0].Payload.size()), used));
        EXPECT_EQ(c.CompId, comp);
    }
    EXPECT_EQ(Send(2, code::Company, Text("C2"))[0].Code, code::Refused); // not its company

    r = Send(3, code::Customer, Text("A1"));
    EXPECT_EQ(r[0].Code, code::Customer);
    EXPECT_EQ(Send(3, code::Customer, Text("A2"))[0].Code, code::Refused);

    r = Send(4, code::Products, {});
    std::vector<TProductItem> products;
    ASSERT_TRUE(DecodeRecords(r[0].Payload.data(), r[0].Payload.size(), products));
    ASSERT_EQ(products.size(), 5u);
    EXPECT_EQ(products[0].Symbol, "EURUSD");
    // 1.2001 is the midpoint of the seeded bid 1.2000 and ask 1.2002.
    EXPECT_NEAR(products[0].MRate, 1.2001, 1e-12);

    r = Send(5, code::CompParams, Text("C1"));
    std::vector<TCompParamItem> cps;
    ASSERT_TRUE(DecodeRecords(r[0].Payload.data(), r[0].Payload.size(), cps));
    // C1 has one company parameter row, the one for XAUUSD.
    ASSERT_EQ(cps.size(), 1u);
    EXPECT_EQ(cps[0].Symbol, "XAUUSD");
    EXPECT_EQ(Send(5, code::CompParams, Text("C2"))[0].Code, code::Refused);

    TCustBill_Query q;
    q.CustId = "A1";
    q.BillState = 1;
    q.CustiType = -1;
    q.subCust = 1;
    r = Send(6, code::QueryBills, q.Encode());
    EXPECT_EQ(r[0].Code, code::QueryBills);
    // A1 holds no positions yet, so the answer is a QueryBills frame with an empty payload rather
    // than a refusal.
    EXPECT_TRUE(r[0].Payload.empty());
    q.CustId = "A2";
    EXPECT_EQ(Send(6, code::QueryBills, q.Encode())[0].Code, code::Refused);
}

TEST_F(TradeHandlerTest, OrdersAnswerWithTradeResultsAndPushTheChanges)
{
    ASSERT_EQ(Login("A1", "secret")[0].Code, code::LoginOk);

    // A posted market order: the result on the same connection, the bills as pushes.
    auto r = Send(0, code::Open, Order("A1", "EURUSD", 1, 2).Encode());
    // A post with request id 0 still gets its OpenResult on this connection, carrying id 0.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Id, 0u);
    EXPECT_EQ(r[0].Code, code::OpenResult);
    const TradeResult open = r[0].Result();
    EXPECT_TRUE(open.Done());
    // The bills and customer changes go to the dealer's push queue, not into the handler's output.
    EXPECT_EQ(Codes(k.dealer.TakePushes()),
              (std::vector<int16_t>{code::BillsPush, code::Customer}));

    // An EL order with itype 0 at 1.2100 is answered with EntryResult and becomes the pending bill
    // cancelled below.
    r = Send(0, code::Open, Order("A1", "EURUSD", 0, 1, "EL", 1.2100).Encode());
    EXPECT_EQ(r[0].Code, code::EntryResult);
    const TradeResult entry = r[0].Result();
    EXPECT_TRUE(entry.Done());
    r = Send(0, code::Open, Order("A1", "EURUSD", 1, 0).Encode());
    EXPECT_EQ(r[0].Result().MsgCode, rc::BadQuantity);

    TCustBillItem pos = k.dealer.BillsOf("A1", 1).at(0);
    // 1.1990 lies StopPips 10 times dUnit 0.0001 below the seeded bid 1.2000 and is accepted.
    // 1.1999 lies one unit from it and is refused with BadOrder, though the frame code is still
    // Accepted.
    pos.Stop = 1.1990;
    r = Send(11, code::Modify, pos.Encode());
    EXPECT_EQ(r[0].Code, code::Accepted);
    EXPECT_EQ(r[0].Id, 11u);
    EXPECT_TRUE(r[0].Result().Done());
    pos.Stop = 1.1999;
    r = Send(12, code::Modify, pos.Encode());
    EXPECT_EQ(r[0].Code, code::Accepted);
    EXPECT_EQ(r[0].Result().Status, kStatusRefused);
    EXPECT_EQ(r[0].Result().MsgCode, rc::BadOrder);

    // BillsOf with 2 lists the pending entry, and the cancel result repeats its BillId.
    TCustBillItem pend = k.dealer.BillsOf("A1", 2).at(0);
    r = Send(13, code::Cancel, pend.Encode());
    EXPECT_TRUE(r[0].Result().Done());
    EXPECT_EQ(r[0].Result().BillId, entry.BillId);

    // Closing 1 of the 2 units answers with the BillId of the position opened above.
    r = Send(0, code::Close, CloseOf(pos, 1).Encode());
    EXPECT_EQ(r[0].Code, code::CloseResult);
    EXPECT_TRUE(r[0].Result().Done());
    EXPECT_EQ(r[0].Result().BillId, open.BillId);

    TCustBill_Query q;
    q.CustId = "A1";
    r = Send(14, code::QueryHistory, q.Encode());
    std::vector<TCustHistoryItem> hist;
    ASSERT_TRUE(DecodeRecords(r[0].Payload.data(), r[0].Payload.size(), hist));
    // The partial close leaves one history record.
    EXPECT_EQ(hist.size(), 1u);

    TCustFund_Query fq;
    fq.CustId = "A1";
    r = Send(15, code::Funds, fq.Encode());
    std::vector<TCustFundItem> funds;
    ASSERT_TRUE(DecodeRecords(r[0].Payload.data(), r[0].Payload.size(), funds));
    EXPECT_EQ(funds.size(), 2u);
    ASSERT_EQ(k.dealer.PayDividend("A1", 2.5, "Dividend"), 0);
    // A DV filter returns only the dividend just paid.
    fq.stype = "DV";
    r = Send(17, code::Funds, fq.Encode());
    funds.clear();
    ASSERT_TRUE(DecodeRecords(r[0].Payload.data(), r[0].Payload.size(), funds));
    ASSERT_EQ(funds.size(), 1u);
    EXPECT_EQ(funds[0].FUNDTYPE, "DV");
    fq.stype.clear();
    r = Send(16, code::FundSumms, fq.Encode());
    std::vector<TCustFundSummItem> summ;
    ASSERT_TRUE(DecodeRecords(r[0].Payload.data(), r[0].Payload.size(), summ));
    ASSERT_EQ(summ.size(), 1u);
    // The fund summary ends at the account's current balance.
    EXPECT_NEAR(summ[0].Balance_End, k.dealer.FindCustomer("A1")->Balance, 1e-9);
}

TEST_F(TradeHandlerTest, PasswordChangeOnlyForTheOwnAccount)
{
    ASSERT_EQ(Login("A1", "secret")[0].Code, code::LoginOk);
    // A1's session cannot change A2's password, and A2's old password still works.
    auto r =
        Send(1, code::ChangePassword, EncodePasswordChange({"A2", 0, PasswordDigest("hijack")}));
    EXPECT_EQ(r[0].Code, code::Refused);
    EXPECT_EQ(r[0].ResultCode(), rc::PasswordChangeFailed);
    EXPECT_EQ(k.dealer.CheckLogin("A2", PasswordDigest("other")), 0);

    // A payload that does not decode as a password change is refused with the same code.
    r = Send(1, code::ChangePassword, {1, 2, 3});
    EXPECT_EQ(r[0].ResultCode(), rc::PasswordChangeFailed);

    r = Send(2, code::ChangePassword, EncodePasswordChange({"A1", 0, PasswordDigest("next")}));
    EXPECT_EQ(r[0].Code, code::Accepted);
    session = {};
    // After the change the old password fails and the new one logs in.
    EXPECT_EQ(Login("A1", "secret")[0].ResultCode(), rc::WrongPassword);
    EXPECT_EQ(Login("A1", "next")[0].Code, code::LoginOk);
}

TEST_F(TradeHandlerTest, MalformedRequestsAreAnsweredOrDroppedWithoutEffect)
{
    // Fewer bytes than a frame header produce no reply at all.
    EXPECT_TRUE(SendRaw({1, 2, 3}).empty()); // shorter than a header
    ASSERT_EQ(Login("A1", "secret")[0].Code, code::LoginOk);

    // Half of an encoded order is answered with BadOrderResult rather than dropped.
    std::vector<uint8_t> truncated = Order("A1", "EURUSD", 1, 1).Encode();
    truncated.resize(truncated.size() / 2);
    auto r = Send(0, code::Open, truncated);
    EXPECT_EQ(r[0].Code, code::BadOrderResult);
    EXPECT_EQ(r[0].Result().MsgCode, rc::BadOrder);

    std::vector<uint8_t> hugeString(16, 0);
    hugeString[0] = 0xFF; // a string length no buffer can hold
    hugeString[1] = 0xFF;
    hugeString[2] = 0xFF;
    hugeString[3] = 0x7F;
    r = Send(5, code::QueryBills, hugeString);
    EXPECT_EQ(r[0].Code, code::Refused);
    EXPECT_EQ(r[0].ResultCode(), rc::BadRecord);

    // An unknown code with a request id is refused, and as a post it gets no answer. Neither opens
    // a position nor queues a push.
    r = Send(6, 31000, {});
    EXPECT_EQ(r[0].Code, code::Refused);
    EXPECT_TRUE(Send(0, 31000, {}).empty());
    EXPECT_TRUE(k.dealer.BillsOf("A1", 1).empty());
    EXPECT_TRUE(k.dealer.TakePushes().empty());
}

TEST_F(TradeHandlerTest, RefreshAndReadyAnswerWithPushes)
{
    ASSERT_EQ(Login("A1", "secret")[0].Code, code::LoginOk);
    // The broadcast's pushes are discarded so that only Ready's own reply is counted.
    ASSERT_TRUE(k.dealer.Broadcast("Hello", "World"));
    k.dealer.TakePushes();
    auto r = Send(0, code::Ready, {});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Code, code::Mails);
    std::vector<TMailItem> mails;
    ASSERT_TRUE(DecodeRecords(r[0].Payload.data(), r[0].Payload.size(), mails));
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].subject, "Hello");

    // Refresh replies with three frames: the customer, then the bills and the pending bills that
    // replace the client's lists.
    r = Send(0, code::Refresh, Text("A1"));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].Code, code::Customer);
    EXPECT_EQ(r[1].Code, code::BillsReplace);
    EXPECT_EQ(r[2].Code, code::PendReplace);
}
