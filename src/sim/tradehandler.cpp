/*
 * Turns each decoded trading frame from one connection into the reply frames for that connection,
 * asking the dealer for all account, order and market data. HandleFrame decodes the header and
 * passes the request id, code and payload to Dispatch. Dispatch first serves the codes that need
 * no login (test, login, re-login, register), then requires Session::CustId to name a customer the
 * dealer still knows. Session is the only per-connection state: a successful login sets CustId, a
 * failed or throttled login clears it, and Ready and BadFrames are updated along the way. The two
 * LoginThrottle members are shared by every session passed to this handler and are keyed by
 * "account:" and "peer:" strings.
 */
#include "sim/tradehandler.h"

#include "core/debuglog.h"
#include "model/custbill_query.h"
#include "model/custfund_query.h"
#include "net/frameheader.h"
#include "sim/dealer.h"

namespace orv::sim {

namespace {

// Only this many malformed or refused requests per session are written to the log; later ones are
// still counted in Session::BadFrames.
constexpr int kMaxLoggedBadFrames = 20;

std::string RawText(const uint8_t *p, size_t n)
{
    // A raw string payload: the bytes of the id, perhaps NUL-terminated by some senders.
    size_t len = 0;
    // Stops at the first zero byte or at n. With n=7, "ab\0junk" yields "ab", and an empty payload
    // yields an empty id.
    while (len < n && p[len])
        ++len;
    return std::string(reinterpret_cast<const char *>(p), len);
}

// Appends one reply frame with the given request id and code; the refresh bundle and the mail list
// below use id 0.
void Reply(std::vector<std::vector<uint8_t>> &out, uint32_t id, int16_t code,
           const std::vector<uint8_t> &payload)
{
    out.push_back(EncodeTradingFrame(id, code, payload.data(), payload.size()));
}

// A refusal echoes the request id under code::Refused, with the rc:: result code encoded as its
// payload.
void Refuse(std::vector<std::vector<uint8_t>> &out, uint32_t id, int resultCode)
{
    Reply(out, id, code::Refused, EncodeResultCode(resultCode));
}

void TradeReply(std::vector<std::vector<uint8_t>> &out, uint32_t id, int16_t code,
                const TradeResult &r)
{
    const auto b = EncodeTradeResult(r);
    out.push_back(EncodeTradingFrame(id, code, b.data(), b.size()));
}

// Decodes one record from the payload. An empty payload fails without calling the reader, and the
// used count is ignored, so trailing bytes are accepted.
template <class T>
bool DecodeOne(const uint8_t *p, size_t n, T &rec)
{
    uint32_t used = 0;
    return n > 0 && rec.ReadObjectFromBuf(p, uint32_t(n), used);
}

// An empty id means the caller's own account; otherwise the id must equal the session's account
// ignoring ASCII case, so "abc1" matches "ABC1".
bool IsSelf(const Session &s, const std::string &custId)
{
    return custId.empty() || UpperAscii(custId) == UpperAscii(s.CustId);
}

} // namespace

// Every malformed or refused request counts against the session; the counter is never reset here,
// so after 20 entries the session no longer appears in the log.
void TradeHandler::Bad(Session &s, int16_t code, const char *why)
{
    if (++s.BadFrames <= kMaxLoggedBadFrames)
        WriteLogFmt("orvanta-sim: request %d refused: %s", int(code), why);
}

// A frame too short for its header gets no reply at all, because it yields no request id to
// answer.
void TradeHandler::HandleFrame(Session &session, const uint8_t *data, size_t size,
                               std::vector<std::vector<uint8_t>> &replies)
{
    TTradingFrame f;
    if (!DecodeTradingFrame(data, size, f)) {
        Bad(session, 0, "frame shorter than its header");
        return;
    }
    Dispatch(session, f.RequestId, f.Code, f.Payload, f.PayloadSize, replies);
}

void TradeHandler::Dispatch(Session &s, uint32_t id, int16_t c, const uint8_t *p, size_t n,
                            std::vector<std::vector<uint8_t>> &out)
{
    Dealer &d = m_dealer;

    // Requests that need no login.
    switch (c) {
    // Test echoes an empty frame with the same id, even before login.
    case code::Test:
        Reply(out, id, code::Test, {});
        return;
    case code::Login:
    case code::ReLogin: {
        TCustomerItem req;
        if (!DecodeOne(p, n, req)) {
            Bad(s, c, "undecodable customer record");
            Refuse(out, id, rc::BadRecord);
            return;
        }
        // Failures are tracked under two keys, the upper-cased account and the peer address. If
        // either key is locked, the login is refused before the password is checked.
        const std::string account = "account:" + UpperAscii(req.CustId);
        const std::string peer = "peer:" + s.Peer;
        if (m_logins.WaitMs(account) > 0 || m_logins.WaitMs(peer) > 0) {
            Bad(s, c, "too many failed logins for this account or address");
            // A throttled login also ends any login the connection already had.
            s.CustId.clear();
            Refuse(out, id, rc::LoginRefused);
            return;
        }
        const int err = d.CheckLogin(req.CustId, req.password);
        if (err) {
            s.CustId.clear();
            if (err != rc::AccountDisabled) { // a disabled account had the right password
                // Every wrong login counts against the address. Only logins naming an existing
                // account count against that account, so guessing unknown names builds up no
                // lockout for any account.
                m_logins.Count(peer);
                if (d.FindCustomer(req.CustId))
                    m_logins.Count(account);
            }
            Refuse(out, id, err);
            return;
        }
        // Success clears only the account's failures; the address keeps its count.
        m_logins.Clear(account);
        // The session stores the id as the dealer's record spells it, not as it was sent.
        s.CustId = d.FindCustomer(req.CustId)->CustId;
        TCustomerItem view = d.CustomerView(s.CustId);
        // Only the copy sent back is marked online.
        view.bOnline = 1;
        Reply(out, id, code::LoginOk, view.Encode());
        return;
    }
    case code::Register: {
        TCustomerItem req, created;
        if (!DecodeOne(p, n, req)) {
            Bad(s, c, "undecodable customer record");
            Refuse(out, id, rc::BadRecord);
            return;
        }
        const std::string peer = "peer:" + s.Peer;
        // Registrations are limited per address only. Every attempt counts, successful or not,
        // because Count runs before Register.
        if (m_registrations.WaitMs(peer) > 0) {
            Bad(s, c, "too many registrations from this address");
            Refuse(out, id, rc::OperationRefused);
            return;
        }
        m_registrations.Count(peer);
        const int err = d.Register(req, created);
        if (err)
            Refuse(out, id, err);
        else
            Reply(out, id, code::Accepted, created.Encode());
        return;
    }
    default:
        break;
    }

    // Everything below needs a session whose account still exists in the dealer. A request with id
    // 0 gets no reply here.
    if (s.CustId.empty() || !d.FindCustomer(s.CustId)) {
        Bad(s, c, "not logged in");
        if (id != 0)
            Refuse(out, id, rc::OperationRefused);
        return;
    }

    switch (c) {
    case code::Customer: {
        // Customer and Refresh take the account id as raw payload bytes and only ever answer with
        // the session's own account.
        if (!IsSelf(s, RawText(p, n))) {
            Refuse(out, id, rc::OperationRefused);
            return;
        }
        Reply(out, id, code::Customer, d.CustomerView(s.CustId).Encode());
        return;
    }
    case code::Refresh: {
        if (!IsSelf(s, RawText(p, n)))
            return;
        // Refresh answers with three frames under id 0: the account, then its bills of state 1,
        // then its bills of state 2.
        Reply(out, 0, code::Customer, d.CustomerView(s.CustId).Encode());
        Reply(out, 0, code::BillsReplace, EncodeRecords(d.BillsOf(s.CustId, 1)));
        Reply(out, 0, code::PendReplace, EncodeRecords(d.BillsOf(s.CustId, 2)));
        return;
    }
    case code::Company: {
        // The root company and the account's own company chain are visible to it.
        const std::string want = RawText(p, n);
        // The search starts at the account's company and follows PCompID upwards. It stops at a
        // match, an empty or unknown parent, or after 32 levels.
        const TCompanyItem *own = d.FindCompany(d.FindCustomer(s.CustId)->CompId);
        const TCompanyItem *found = nullptr;
        const TCompanyItem *x = own;
        for (int depth = 0; x && !found && depth < 32; ++depth) { // a bad tree cannot loop
            if (UpperAscii(x->CompId) == UpperAscii(want))
                found = x;
            x = x->PCompID.empty() ? nullptr : d.FindCompany(x->PCompID);
        }
        // A company outside the chain is given only when it is ROOT in any letter case, looked up
        // with the id as sent.
        if (!found && UpperAscii(want) == "ROOT")
            found = d.FindCompany(want);
        if (!found) {
            Refuse(out, id, rc::OperationRefused);
            return;
        }
        Reply(out, id, code::Company, found->Encode());
        return;
    }
    case code::Products:
        Reply(out, id, code::Products, EncodeRecords(d.Products()));
        return;
    case code::SysParams:
        Reply(out, id, code::SysParams, EncodeRecords(d.SysParams()));
        return;
    case code::CompParams: {
        const std::string comp = RawText(p, n);
        // Parameters are given only for the account's own company, compared ignoring letter case;
        // the lookup uses the id as sent.
        if (UpperAscii(comp) != UpperAscii(d.FindCustomer(s.CustId)->CompId)) {
            Refuse(out, id, rc::OperationRefused);
            return;
        }
        Reply(out, id, code::CompParams, EncodeRecords(d.CompParamsOf(comp)));
        return;
    }
    case code::ChangePassword: {
        PasswordChange pc;
        if (!DecodePasswordChange(p, n, pc)) {
            Bad(s, c, "short password change");
            Refuse(out, id, rc::PasswordChangeFailed);
            return;
        }
        // Unlike IsSelf alone, this rejects an empty id; the change is applied to s.CustId.
        if (!IsSelf(s, pc.CustId) || pc.CustId.empty()) {
            Refuse(out, id, rc::PasswordChangeFailed);
            return;
        }
        const int err = d.ChangePassword(s.CustId, pc.Digest);
        if (err)
            Refuse(out, id, err);
        else
            Reply(out, id, code::Accepted, {});
        return;
    }
    case code::Open:
    case code::Close: {
        TCustBillItem bill;
        if (!DecodeOne(p, n, bill)) {
            Bad(s, c, "undecodable order");
            // An undecodable open or close still gets a trade result, a failure with rc::BadOrder,
            // instead of a Refused frame.
            TradeReply(out, id, code::BadOrderResult, TradeResult::Fail(rc::BadOrder));
            return;
        }
        if (c == code::Open) {
            const TradeResult r = d.Open(s.CustId, bill);
            // A market order ("MO") is answered with OpenResult; any other order type with
            // EntryResult.
            TradeReply(out, id, bill.stype == "MO" ? code::OpenResult : code::EntryResult, r);
        } else {
            TradeReply(out, id, code::CloseResult, d.Close(s.CustId, bill));
        }
        return;
    }
    case code::Cancel:
    case code::Modify: {
        TCustBillItem bill;
        if (!DecodeOne(p, n, bill)) {
            Bad(s, c, "undecodable order");
            // Cancel and Modify always answer under code::Accepted; success or failure travels
            // inside the trade result.
            TradeReply(out, id, code::Accepted, TradeResult::Fail(rc::BadOrder));
            return;
        }
        const TradeResult r =
            c == code::Cancel ? d.Cancel(s.CustId, bill) : d.Modify(s.CustId, bill);
        TradeReply(out, id, code::Accepted, r);
        return;
    }
    case code::QueryBills: {
        TCustBill_Query q;
        // Queries name an account in the record. A record naming another account is refused as a
        // bad record, and the data is always read for s.CustId.
        if (!DecodeOne(p, n, q) || !IsSelf(s, q.CustId)) {
            Refuse(out, id, rc::BadRecord);
            return;
        }
        Reply(out, id, code::QueryBills, EncodeRecords(d.BillsOf(s.CustId, q.BillState)));
        return;
    }
    case code::QueryHistory: {
        TCustBill_Query q;
        if (!DecodeOne(p, n, q) || !IsSelf(s, q.CustId)) {
            Refuse(out, id, rc::BadRecord);
            return;
        }
        Reply(out, id, code::QueryHistory, EncodeRecords(d.History(s.CustId, q.dtStart, q.dtEnd)));
        return;
    }
    case code::FundSumms:
    case code::Funds: {
        TCustFund_Query q;
        if (!DecodeOne(p, n, q) || !IsSelf(s, q.CustId)) {
            Refuse(out, id, rc::BadRecord);
            return;
        }
        // FundSumms returns one encoded summary record, Funds a list filtered by stype.
        if (c == code::FundSumms)
            Reply(out, id, code::FundSumms, d.FundSummary(s.CustId, q.dtStart, q.dtEnd).Encode());
        else
            Reply(out, id, code::Funds,
                  EncodeRecords(d.Funds(s.CustId, q.dtStart, q.dtEnd, q.stype)));
        return;
    }
    case code::Ready: {
        // Marks the workspace as up and sends what RecentMails(20) returns as one frame under id
        // 0, unless that list is empty.
        s.Ready = true;
        const std::vector<TMailItem> mails = d.RecentMails(20);
        if (!mails.empty())
            Reply(out, 0, code::Mails, EncodeRecords(mails));
        return;
    }
    default:
        // An unknown code is logged; with id 0 it gets no reply.
        Bad(s, c, "unknown message code");
        if (id != 0)
            Refuse(out, id, rc::OperationRefused);
        return;
    }
}

} // namespace orv::sim
