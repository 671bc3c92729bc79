/*
 * Carries out the trading protocol and applies its messages to the shared model lists. Requests
 * are encoded into a bounded buffer and either sent through the transport, which hands back the
 * reply's code and payload, or posted without waiting. A reply is checked against the codes it may
 * carry and decoded into a local object, which is then copied into the target under that target's
 * lock. Unsolicited messages take the same decode-then-copy path in HandleMessage and raise the
 * change signals. A restored link leads to an automatic re-login through Connected.
 */
#include "net/clienttrading.h"

#include "core/debuglog.h"
#include "core/textcodec.h"
#include "model/companyitem.h"
#include "model/compparams.h"
#include "model/custbill_query.h"
#include "model/custbills.h"
#include "model/custfund_query.h"
#include "model/custfunds.h"
#include "model/custfundsumms.h"
#include "model/custhistorys.h"
#include "model/customeritem.h"
#include "model/mails.h"
#include "model/products.h"
#include "model/sysparams.h"
#include "model/tickcontainer.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace orv {

namespace {

// Requests are encoded into a buffer of this size; a larger record cannot be sent.
constexpr int kRequestBufSize = 8187;

// Message codes.
constexpr int16_t kMsgPasswordChange = 20;
constexpr int16_t kMsgForcedLogout = 108;
constexpr int16_t kMsgCustomer = 301;
constexpr int16_t kMsgRegister = 303;
constexpr int16_t kMsgLogin = 306;
constexpr int16_t kMsgReLogin = 307;
constexpr int16_t kMsgAccountRefresh = 323;
constexpr int16_t kMsgCompany = 2001;
constexpr int16_t kMsgProducts = 2012;
constexpr int16_t kMsgSysParams = 2041;
constexpr int16_t kMsgCompParams = 2501;
constexpr int16_t kMsgBillsPush = 5105;
constexpr int16_t kMsgPendBillsPush = 5106;
constexpr int16_t kMsgHistoryPush = 5108;
constexpr int16_t kMsgCancelPending = 5203;
constexpr int16_t kMsgModifyOrder = 5205;
constexpr int16_t kMsgOpenOrder = 5301;
constexpr int16_t kMsgCloseOrder = 5304;
constexpr int16_t kMsgFundSumms = 6001;
constexpr int16_t kMsgFunds = 6003;
constexpr int16_t kMsgBills = 6021;
constexpr int16_t kMsgHistorys = 6022;
constexpr int16_t kMsgBillsReplace = 6030;
constexpr int16_t kMsgPendBillsReplace = 6031;
constexpr int16_t kMsgReady = 6501;
constexpr int16_t kMsgMails = 6514;

// Default texts, used when no language table is attached (GBK).
const std::string &Gbk(const char *utf8)
{
    // Keyed by the pointer, not the text: each kTxt constant below is converted once per thread,
    // and later calls return the same string. The reference stays valid for the thread's life,
    // since entries are never erased.
    thread_local std::map<const char *, std::string> cache;
    auto it = cache.find(utf8);
    if (it == cache.end())
        it = cache.emplace(utf8, Utf8ToGbk(utf8)).first;
    return it->second;
}
const char *const kTxtUnknown = "未知的错误.";
const char *const kTxtNoConnection = "网络连接无效或操作超时网络连接无效或操作超时";
const char *const kTxtEncode = "对象序列化错误";
const char *const kTxtRegister = "新建账户未知错误.";
const char *const kTxtLogin = "帐号或密码错误，登录失败.";
const char *const kTxtPassword = "修改密码失败";
const char *const kTxtTrade = "交易发生未知错误.";

// Encodes into a zero-filled buffer of kRequestBufSize bytes, then trims it to the length
// WriteToBuf reports: a record that writes 120 bytes leaves `out` at 120. On failure `out` keeps
// the full zeroed buffer and callers send nothing.
bool EncodeRecord(const TCollectionItemEx &record, std::vector<uint8_t> &out)
{
    out.assign(kRequestBufSize, 0);
    int written = 0;
    if (!record.WriteToBuf(out.data(), kRequestBufSize, written))
        return false;
    out.resize(size_t(written));
    return true;
}

// Turns the transport's signed lengths into the unsigned sizes the decoders take. Zero or a
// negative value such as -1 gives 0, so the decoder sees an empty payload.
uint32_t ULen(int len)
{
    return len > 0 ? uint32_t(len) : 0;
}

// Replaces the items of `target` by copies of those of `source`, under the target's lock.
template <class L>
void ReplaceItems(L &target, const L &source)
{
    // Holding the lock across Clear and the copies means a reader that also takes the lock sees
    // either the old items or the whole new set, never a partly filled list.
    TCollectionEx::LockGuard guard(target);
    target.Clear();
    for (int i = 0; i < source.Count(); ++i)
        target.AppendCopy(*source.At(i));
}

// Like ReplaceItems but keeps the existing items; used for history and mail pushes.
template <class L>
void AppendItems(L &target, const L &source)
{
    TCollectionEx::LockGuard guard(target);
    for (int i = 0; i < source.Count(); ++i)
        target.AppendCopy(*source.At(i));
}

// The query sent by QueryBillsByState and QueryHistoryRange. Customer and state are set, company
// and symbol are empty, CustiType is -1, subCust is 1, and the date range is zero until
// QueryHistoryRange overwrites it.
TCustBill_Query BillQuery(const std::string &custId, int state)
{
    TCustBill_Query q;
    q.CustId = custId;
    q.CompId.clear();
    q.CustiType = -1;
    q.BillState = state;
    q.Symbol.clear();
    q.subCust = 1;
    q.dtStart = 0;
    q.dtEnd = 0;
    return q;
}

} // namespace

// Compression and automatic reconnection are set before any link exists. The connected event leads
// to Connected, which restores a logged-in session.
TClientTrading::TClientTrading() : m_transport(std::make_unique<TIPClientTrading>())
{
    m_transport->Compress = true;
    m_transport->AutoReconnect = true;
    // The service listens first: an order waiting for its outcome sees the session restored.
    connect(m_transport.get(), &TIPClientTrading::OnTradingData, this,
            &TClientTrading::HandleMessage);
    connect(m_transport.get(), &TIPClientBase::OnConnected, this, [this] { Connected(); });
}

// Disconnecting first keeps data or connect events raised while the link shuts down from reaching
// a half-destroyed service.
TClientTrading::~TClientTrading()
{
    m_transport->disconnect(this);
    m_transport->SetActive(false);
}

std::string TClientTrading::CodeText(int Code, const std::string &Default)
{
    if (!Resources)
        return Default;
    std::string text;
    Resources->GetResByCode("", Code, text, Default);
    return text;
}

std::string TClientTrading::ErrorText(int Code, const std::string &Default)
{
    // Recording the code here keeps LastCode in step with the error text the caller receives.
    m_lastCode = Code;
    return CodeText(Code, Default);
}

int TClientTrading::ResultCode(const uint8_t *Data, int Len)
{
    // A refusal too short to carry its code is reported as an unknown error.
    if (!Data || Len < 4)
        return kResUnknownError;
    // Copied rather than cast because the payload may be unaligned. The four bytes are read in
    // host order, so on a little-endian host 0x11 0x27 0x00 0x00 gives 10001.
    int32_t code = 0;
    std::memcpy(&code, Data, 4);
    return code;
}

bool TClientTrading::BuildPasswordPayload(const std::string &CustId, uint8_t Kind,
                                          const std::string &NewDigest, uint8_t out[41])
{
    // Layout: bytes 0–19 hold the customer id, byte 20 holds Kind, and bytes 21–40 hold the
    // digest. Zeroing first NUL-pads both text fields. The limit of 19 keeps at least one NUL in
    // each: a 19-byte id fills bytes 0–18 and leaves byte 19 at 0, while a 20-byte id is refused.
    std::memset(out, 0, 41);
    if (CustId.size() > 19 || NewDigest.size() > 19)
        return false;
    std::memcpy(out, CustId.data(), CustId.size());
    out[20] = Kind;
    std::memcpy(out + 21, NewDigest.data(), NewDigest.size());
    return true;
}

bool TClientTrading::IsConnected() const
{
    return m_transport->IsConnected();
}

void TClientTrading::SetConnected(bool on)
{
    if (on == IsConnected())
        return;
    if (!on) {
        m_transport->SetActive(false);
        return;
    }
    // Deactivating before the settings change lets the timeout, host, port and proxy take effect
    // on the fresh activation. Without Config the previous endpoint is reused.
    m_transport->SetActive(false);
    m_transport->Timeout = RequestTimeout;
    if (Config) {
        const TTradingEndpoint ep = Config->TradingEndpoint();
        m_transport->RemoteHost = ep.Host;
        m_transport->RemotePort = ep.Port;
        m_transport->SetProxy(ep.Proxy);
    }
    m_transport->SetActive(true);
}

bool TClientTrading::Send(int16_t code, const void *data, int32_t len, Reply &reply)
{
    // Cleared first, so a failed send leaves no code or pointer from an earlier request.
    reply = Reply{};
    return m_transport->SendData(code, data, reply.len, reply.data, reply.code, len);
}

bool TClientTrading::Request(int16_t code, const void *data, int32_t len, Reply &reply,
                             std::string &ErrMsg)
{
    if (Send(code, data, len, reply))
        return true;
    // Any send failure, whether there is no link or the request times out, is reported with the
    // no-connection code and text.
    ErrMsg = ErrorText(kResNoConnection, Gbk(kTxtNoConnection));
    return false;
}

void TClientTrading::Connected()
{
    // A dropped trading link is re-established by the transport's timer; the session is
    // restored without the user's help, and the windows are told how it went.
    if (LoginKind == 1 && Customer && Customer->bOnline == 1) {
        std::string err;
        const bool ok = CustomerReLogin(*Customer, err);
        // The connect event comes twice per link; one reload and one notice are enough.
        const unsigned link = m_transport->LinkCount();
        if (ok && link == m_restoredLink)
            return;
        if (ok) {
            m_restoredLink = link;
            // Positions may have been opened or closed while the link was down (on another
            // terminal, by the dealer, by a stop): the lists kept here are stale. The same
            // load as the user's refresh.
            RequestAccountRefresh(Customer->CustId);
        }
        emit OnSessionRestored(ok, err);
    }
}

bool TClientTrading::ApplyCustomer(TCustomerItem &target, const uint8_t *data, int len)
{
    // Decoding into a fresh record means a malformed payload returns false before the shared
    // record is touched.
    TCustomerItem fresh;
    uint32_t used = 0;
    if (!fresh.ReadObjectFromBuf(data, ULen(len), used))
        return false;
    // bOnline is set on this side by CustomerLogin and is kept through the server's copy, because
    // Connected checks it to decide whether to restore the session.
    target.AssignFromExcept(&fresh, {"bOnline"});
    target.Recompute(false);
    emit OnCustomerChange();
    return true;
}

bool TClientTrading::ApplyCompany(TCompanyItem &target, const uint8_t *data, int len)
{
    TCompanyItem fresh;
    uint32_t used = 0;
    if (!fresh.ReadObjectFromBuf(data, ULen(len), used))
        return false;
    // Online keeps its local value. Unlike the customer, no change signal follows a company
    // update.
    target.AssignFromExcept(&fresh, {"Online"});
    return true;
}

bool TClientTrading::ApplyProducts(TProducts &target, const uint8_t *data, int len)
{
    TProducts fresh;
    if (!fresh.ReadFromBuf(data, ULen(len), true, false))
        return false;
    // The list is replaced first and then walked under its own lock. Every listed symbol is
    // registered with the tick container before OnProductsChange reaches the windows.
    ReplaceItems(target, fresh);
    if (TickContainer) {
        TCollectionEx::LockGuard guard(target);
        for (int i = 0; i < target.Count(); ++i) {
            const TProductItem *p = target.At(i);
            TickContainer->AddSymbol(p->Symbol, p->DSymbol, p->dUnit, p->Pips);
        }
    }
    emit OnProductsChange();
    return true;
}

bool TClientTrading::GetCustomer(const std::string &CustId, TCustomerItem &Customer,
                                 std::string &ErrMsg)
{
    Reply r;
    if (!Request(kMsgCustomer, CustId.data(), int32_t(CustId.size()), r, ErrMsg))
        return false;
    // The reply must echo request code 301. Any other code, or a payload that fails to decode,
    // gives the unknown-error text.
    if (r.code != kMsgCustomer || !ApplyCustomer(Customer, r.data, r.len)) {
        ErrMsg = ErrorText(kResUnknownError, Gbk(kTxtUnknown));
        return false;
    }
    return true;
}

bool TClientTrading::RegisterCustomer(TCustomerItem &Customer, std::string &ErrMsg)
{
    std::vector<uint8_t> buf;
    if (!EncodeRecord(Customer, buf))
        return false;
    Reply r;
    if (!Request(kMsgRegister, buf.data(), int32_t(buf.size()), r, ErrMsg))
        return false;
    // Only kReplyAccepted carries the new account; a refusal's payload holds the result code that
    // picks the error text.
    if (r.code != kReplyAccepted) {
        ErrMsg = ErrorText(ResultCode(r.data, r.len), Gbk(kTxtRegister));
        return false;
    }
    TCustomerItem fresh;
    uint32_t used = 0;
    if (!fresh.ReadObjectFromBuf(r.data, ULen(r.len), used)) {
        ErrMsg = ErrorText(kResEncodeError, Gbk(kTxtEncode));
        return false;
    }
    // An empty exception list copies every field from the server's record, bOnline included.
    Customer.AssignFromExcept(&fresh, {});
    return true;
}

bool TClientTrading::CustomerLogin(TCustomerItem &Customer, int &Code)
{
    std::vector<uint8_t> buf;
    if (!EncodeRecord(Customer, buf)) {
        Code = m_lastCode = kResEncodeError;
        return false;
    }
    // Up to three attempts, repeated only when the send itself fails; any reply ends the loop.
    // Three failed sends leave Code at kResNoConnection. On success Code is 0 and LastCode keeps
    // its earlier value.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Reply r;
        if (!Send(kMsgLogin, buf.data(), int32_t(buf.size()), r)) {
            Code = m_lastCode = kResNoConnection;
            continue;
        }
        if (r.code == kReplyLoginOk) {
            Code = 0;
            // bOnline together with LoginKind 1 is what lets Connected log the session in again
            // after a dropped link.
            Customer.bOnline = 1;
            LoginKind = 1;
            return true;
        }
        Code = m_lastCode = ResultCode(r.data, r.len);
        return false;
    }
    return false;
}

bool TClientTrading::CustomerReLogin(TCustomerItem &Customer, std::string &ErrMsg)
{
    std::vector<uint8_t> buf;
    if (!EncodeRecord(Customer, buf))
        return false;
    Reply r;
    if (!Request(kMsgReLogin, buf.data(), int32_t(buf.size()), r, ErrMsg))
        return false;
    if (r.code == kReplyLoginOk)
        return true;
    ErrMsg = ErrorText(ResultCode(r.data, r.len), Gbk(kTxtLogin));
    return false;
}

bool TClientTrading::RequestAccountRefresh(const std::string &CustId)
{
    // Posted without waiting for a reply; the refreshed account and lists arrive later as pushes
    // through HandleMessage.
    return m_transport->Post(kMsgAccountRefresh, CustId.data(), int32_t(CustId.size()));
}

bool TClientTrading::GetCompany(const std::string &CompId, TCompanyItem &Company,
                                std::string &ErrMsg)
{
    Reply r;
    if (!Request(kMsgCompany, CompId.data(), int32_t(CompId.size()), r, ErrMsg))
        return false;
    if (r.code != kMsgCompany)
        return false;
    if (!ApplyCompany(Company, r.data, r.len)) {
        ErrMsg = ErrorText(kResUnknownError, Gbk(kTxtUnknown));
        return false;
    }
    return true;
}

bool TClientTrading::GetProducts(TProducts &Products, std::string &ErrMsg)
{
    Reply r;
    if (!Request(kMsgProducts, nullptr, 0, r, ErrMsg))
        return false;
    if (r.code != kMsgProducts || !ApplyProducts(Products, r.data, r.len)) {
        ErrMsg = ErrorText(kResUnknownError, Gbk(kTxtUnknown));
        return false;
    }
    return true;
}

bool TClientTrading::GetSysParams(TSYSParams &SysParams, std::string &ErrMsg)
{
    Reply r;
    if (!Request(kMsgSysParams, nullptr, 0, r, ErrMsg))
        return false;
    if (r.code != kMsgSysParams)
        return false;
    TSYSParams fresh;
    if (!fresh.ReadFromBuf(r.data, ULen(r.len), true, false)) {
        ErrMsg = ErrorText(kResUnknownError, Gbk(kTxtUnknown));
        return false;
    }
    ReplaceItems(SysParams, fresh);
    return true;
}

bool TClientTrading::GetCompParams(const std::string &CompId, TCompParams &CompParams)
{
    Reply r;
    if (!Send(kMsgCompParams, CompId.data(), int32_t(CompId.size()), r))
        return false;
    if (r.code != kMsgCompParams)
        return false;
    TCompParams fresh;
    if (!fresh.ReadFromBuf(r.data, ULen(r.len), true, false))
        return false;
    ReplaceItems(CompParams, fresh);
    return true;
}

bool TClientTrading::ChangePassword(const std::string &CustId, uint8_t Kind,
                                    const std::string &NewDigest, std::string &ErrMsg)
{
    uint8_t payload[41];
    // A longer id would be cut and could name another account: refuse it.
    if (!BuildPasswordPayload(CustId, Kind, NewDigest, payload)) {
        ErrMsg = ErrorText(kResEncodeError, Gbk(kTxtEncode));
        return false;
    }
    Reply r;
    if (!Request(kMsgPasswordChange, payload, 41, r, ErrMsg))
        return false;
    if (r.code == kReplyAccepted)
        return true;
    ErrMsg = ErrorText(ResultCode(r.data, r.len), Gbk(kTxtPassword));
    return false;
}

bool TClientTrading::OrderRequest(int16_t code, const TCustBillItem &bill, std::string &errMsg)
{
    std::vector<uint8_t> buf;
    if (!EncodeRecord(bill, buf)) {
        errMsg = ErrorText(kResEncodeError, Gbk(kTxtEncode));
        return false;
    }
    Reply r;
    if (!Request(code, buf.data(), int32_t(buf.size()), r, errMsg))
        return false;
    // The payload is decoded as a trade result whatever the reply code is; a payload that cannot
    // be decoded gives kResBadTradeReply.
    TTradeResult result;
    if (!TTradeResult::Decode(r.data, ULen(r.len), result)) {
        errMsg = ErrorText(kResBadTradeReply, Gbk(kTxtTrade));
        return false;
    }
    // Success needs both the accepted reply code and a result that reports itself done. Otherwise
    // the result's own MsgCode picks the error text, even when the reply code was accepted.
    if (r.code == kReplyAccepted && result.Done())
        return true;
    errMsg = ErrorText(result.MsgCode, Gbk(kTxtTrade));
    return false;
}

bool TClientTrading::OrderPost(int16_t code, const TCustBillItem &bill, std::string &errMsg)
{
    std::vector<uint8_t> buf;
    if (!EncodeRecord(bill, buf)) {
        errMsg = ErrorText(kResEncodeError, Gbk(kTxtEncode));
        return false;
    }
    // True means only that the request was posted; the trade's outcome is not awaited here.
    if (!m_transport->Post(code, buf.data(), int32_t(buf.size()))) {
        errMsg = ErrorText(kResNoConnection, Gbk(kTxtNoConnection));
        return false;
    }
    return true;
}

// Cancelling and modifying wait for the server's trade result; opening and closing below only
// post.
bool TClientTrading::CancelPendingOrder(const TCustBillItem &Bill, std::string &ErrMsg)
{
    return OrderRequest(kMsgCancelPending, Bill, ErrMsg);
}

bool TClientTrading::ModifyOrder(const TCustBillItem &Bill, std::string &ErrMsg)
{
    return OrderRequest(kMsgModifyOrder, Bill, ErrMsg);
}

bool TClientTrading::OpenOrder(const TCustBillItem &Bill, std::string &ErrMsg)
{
    return OrderPost(kMsgOpenOrder, Bill, ErrMsg);
}

bool TClientTrading::CloseOrder(const TCustBillItem &Bill, std::string &ErrMsg)
{
    return OrderPost(kMsgCloseOrder, Bill, ErrMsg);
}

bool TClientTrading::NotifyReady()
{
    return m_transport->Post(kMsgReady, nullptr, 0);
}

bool TClientTrading::QueryList(int16_t request, const TCollectionItemEx &query,
                               std::initializer_list<int16_t> accepted, TCollectionEx &list)
{
    // Emptied before anything can fail, so every false return leaves the list empty.
    list.Clear();
    std::vector<uint8_t> buf;
    if (!EncodeRecord(query, buf))
        return false;
    Reply r;
    if (!Send(request, buf.data(), int32_t(buf.size()), r))
        return false;
    if (std::find(accepted.begin(), accepted.end(), r.code) == accepted.end())
        return false;
    // The reply is the server's whole state. A push (5105, 5106) may have reached the list
    // while the request waited; appending the reply to it would count those records twice.
    TCollectionEx fresh([&list] { return list.NewItem(); });
    if (!fresh.ReadFromBuf(r.data, ULen(r.len), false, false))
        return false;
    list.TakeItems(fresh);
    return true;
}

bool TClientTrading::QueryFundSumms(const TCustFund_Query &Query, TCustFundSumms &Summs)
{
    return QueryList(kMsgFundSumms, Query, {kMsgFundSumms, kReplyAlternative}, Summs);
}

bool TClientTrading::QueryFunds(const TCustFund_Query &Query, TCustFunds &Funds)
{
    return QueryList(kMsgFunds, Query, {kMsgFunds, kReplyAlternative}, Funds);
}

bool TClientTrading::QueryBills(const TCustBill_Query &Query, TCustBills &List)
{
    return QueryList(kMsgBills, Query,
                     {kMsgBills, kReplyAlternative, kMsgBillsReplace, kMsgPendBillsReplace}, List);
}

bool TClientTrading::QueryBillsByState(const std::string &CustId, int State, TCustBills &List)
{
    return QueryBills(BillQuery(CustId, State), List);
}

bool TClientTrading::QueryHistorys(const TCustBill_Query &Query, TCustHistorys &Historys)
{
    return QueryList(kMsgHistorys, Query, {kMsgHistorys}, Historys);
}

bool TClientTrading::QueryHistoryRange(const std::string &CustId, int State, double dtStart,
                                       double dtEnd, TCustHistorys &Historys)
{
    TCustBill_Query q = BillQuery(CustId, State);
    q.dtStart = dtStart;
    q.dtEnd = dtEnd;
    std::vector<uint8_t> buf;
    if (!EncodeRecord(q, buf))
        return false;
    Reply r;
    if (!Send(kMsgHistorys, buf.data(), int32_t(buf.size()), r))
        return false;
    if (r.code != kMsgHistorys)
        return false;
    // Unlike QueryHistorys, the list is neither cleared first nor touched on failure. A failed
    // request keeps the earlier history; a successful one swaps it in under the list's lock.
    TCustHistorys fresh;
    if (!fresh.ReadFromBuf(r.data, ULen(r.len), true, false))
        return false;
    ReplaceItems(Historys, fresh);
    return true;
}

void TClientTrading::HandleMessage(int16_t Code, int Len, const uint8_t *Data)
{
    // Converted once for the decoders below; the Apply helpers take the signed Len and convert it
    // themselves. Each case skips its update when its list pointer is null or the payload fails to
    // decode.
    const uint32_t len = ULen(Len);
    switch (Code) {
    case kMsgForcedLogout:
        // Queued on this object: dropped when the service is gone before the loop gets to it.
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(
                this, [this] { emit OnForcedLogout(); }, Qt::QueuedConnection);
        else
            emit OnForcedLogout();
        break;
    case kMsgCustomer:
        if (Customer)
            ApplyCustomer(*Customer, Data, Len);
        break;
    case kMsgCompany:
        if (Company)
            ApplyCompany(*Company, Data, Len);
        break;
    case kMsgProducts:
        if (Products)
            ApplyProducts(*Products, Data, Len);
        break;
    case kMsgSysParams:
        if (SysParams) {
            TSYSParams fresh;
            if (fresh.ReadFromBuf(Data, len, true, false))
                ReplaceItems(*SysParams, fresh);
        }
        break;
    case kMsgBillsPush:
    case kMsgPendBillsPush: {
        // Both codes merge into a list rather than replace it. The pending flag picks the target,
        // the collection's constructor argument and the signal.
        const bool pending = Code == kMsgPendBillsPush;
        TCustBills *target = pending ? PendBills : Bills;
        if (!target)
            break;
        TCustBills incoming(pending);
        if (!incoming.ReadFromBuf(Data, len, true, false))
            break;
        target->Merge(incoming);
        if (pending)
            emit OnPendBillsChange();
        else
            emit OnBillsChange();
        break;
    }
    case kMsgHistoryPush:
        if (Historys) {
            TCustHistorys fresh;
            if (!fresh.ReadFromBuf(Data, len, true, false))
                break;
            AppendItems(*Historys, fresh);
            emit OnHistoryChange();
        }
        break;
    // Trade results are decoded and handed to the trade dialog only when one is attached; no
    // change signal is raised.
    case 5302:
    case 5303:
    case 5305:
    case 5306: {
        TTradeResult result;
        if (TradeDialog && TTradeResult::Decode(Data, len, result))
            TradeDialog->DoOrderResult(result);
        break;
    }
    // Code 6022 arriving here, as a push or a late reply, replaces the whole history, whereas 5108
    // appends to it.
    case kMsgHistorys:
        if (Historys) {
            TCustHistorys fresh;
            if (!fresh.ReadFromBuf(Data, len, true, false))
                break;
            ReplaceItems(*Historys, fresh);
            emit OnHistoryChange();
        }
        break;
    case kMsgBillsReplace:
        if (Bills) {
            TCustBills fresh(false);
            if (!fresh.ReadFromBuf(Data, len, true, false))
                break;
            ReplaceItems(*Bills, fresh);
            emit OnBillsChange();
        }
        break;
    case kMsgPendBillsReplace:
        if (PendBills) {
            TCustBills incoming(true);
            if (!incoming.ReadFromBuf(Data, len, true, false))
                break;
            {
                // Clear and Merge run under one lock, so a reader holding the lock never sees the
                // pending list empty between them.
                TCollectionEx::LockGuard guard(*PendBills);
                PendBills->Clear();
                PendBills->Merge(incoming);
            }
            emit OnPendBillsChange();
        }
        break;
    case kMsgMails:
        if (Mails) {
            TMails fresh;
            if (!fresh.ReadFromBuf(Data, len, true, false))
                break;
            // Mails are appended, never replaced, so each push only adds messages.
            AppendItems(*Mails, fresh);
            emit OnMailsChange();
        }
        break;
    default:
        break;
    }
}

} // namespace orv
