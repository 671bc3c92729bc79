#pragma once

#include "net/ipclienttrading.h"
#include "net/traderesult.h"
#include "net/tradinglinks.h"

#include <QObject>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace orv {

class TCollectionEx;
class TCollectionItemEx;
class TCompParams;
class TCompanyItem;
class TCustBill_Query;
class TCustBillItem;
class TCustBills;
class TCustFund_Query;
class TCustFunds;
class TCustFundSumms;
class TCustHistorys;
class TCustomerItem;
class TCustTradeLogs;
class TMails;
class TProducts;
class TSYSParams;
class TTickContainer;

// Result codes produced by the client itself.
constexpr int kResUnknownError = 10001;  // the reply could not be applied
constexpr int kResNoConnection = 10002;  // no connection or timeout
constexpr int kResEncodeError = 10003;   // a record could not be encoded or decoded
constexpr int kResBadTradeReply = 30000; // malformed trade reply

// Reply codes with a fixed meaning.
constexpr int16_t kReplyAccepted = 101; // registration, password change, order cancel/modify
constexpr int16_t kReplyLoginOk = 103;
constexpr int16_t kReplyAlternative = 106; // accepted by fund and order queries like their own

// The window message with which a forced log-out reaches the main window.
constexpr int kForcedLogoutMessage = 1125;

// The trading service: one method per protocol operation, the application of every pushed
// message to the shared model lists, and change events for the windows. It owns its transport
// and refers to the model lists without owning them; any reference may be null, in which case
// the updates of that list are skipped. Nothing here raises: operations return false and give
// an error text or result code, whose texts come from the language table.
class TClientTrading : public QObject
{
    Q_OBJECT
public:
    TClientTrading();
    ~TClientTrading() override;
    TClientTrading(const TClientTrading &) = delete;
    TClientTrading &operator=(const TClientTrading &) = delete;

    TIPClientTrading &Transport() { return *m_transport; }

    unsigned RequestTimeout = 5000; // copied into the transport by SetConnected
    // How long an order waits for its trade result before its outcome counts as unknown (the
    // order dialogs and the command-line client alike).
    long long TradeResultTimeout = 30000;
    uint8_t LoginKind = 0; // 0 none, 1 customer: the login restored after a reconnect

    ITradingConfig *Config = nullptr;
    TCompParams *CompParams = nullptr;
    TProducts *Products = nullptr;
    TCompanyItem *Company = nullptr;
    TCustomerItem *Customer = nullptr;
    TSYSParams *SysParams = nullptr;
    IResultTexts *Resources = nullptr;
    TTickContainer *TickContainer = nullptr;
    TCustBills *Bills = nullptr;
    TCustBills *PendBills = nullptr;
    TCustTradeLogs *TradeLogs = nullptr;
    TCustHistorys *Historys = nullptr;
    TMails *Mails = nullptr;
    ITradeDialog *TradeDialog = nullptr;

    bool GetCustomer(const std::string &CustId, TCustomerItem &Customer, std::string &ErrMsg);
    bool RegisterCustomer(TCustomerItem &Customer, std::string &ErrMsg);
    bool CustomerLogin(TCustomerItem &Customer, int &Code);
    bool CustomerReLogin(TCustomerItem &Customer, std::string &ErrMsg);
    bool RequestAccountRefresh(const std::string &CustId);
    bool GetCompany(const std::string &CompId, TCompanyItem &Company, std::string &ErrMsg);
    bool GetProducts(TProducts &Products, std::string &ErrMsg);
    bool GetSysParams(TSYSParams &SysParams, std::string &ErrMsg);
    bool GetCompParams(const std::string &CompId, TCompParams &CompParams);
    // The customer id and the digest must each fit their 20-byte field with its terminator.
    bool ChangePassword(const std::string &CustId, uint8_t Kind, const std::string &NewDigest,
                        std::string &ErrMsg);
    bool CancelPendingOrder(const TCustBillItem &Bill, std::string &ErrMsg);
    bool ModifyOrder(const TCustBillItem &Bill, std::string &ErrMsg);
    bool OpenOrder(const TCustBillItem &Bill, std::string &ErrMsg);
    bool CloseOrder(const TCustBillItem &Bill, std::string &ErrMsg);
    bool NotifyReady();
    bool QueryFundSumms(const TCustFund_Query &Query, TCustFundSumms &Summs);
    bool QueryFunds(const TCustFund_Query &Query, TCustFunds &Funds);
    bool QueryBills(const TCustBill_Query &Query, TCustBills &List);
    bool QueryBillsByState(const std::string &CustId, int State, TCustBills &List);
    bool QueryHistorys(const TCustBill_Query &Query, TCustHistorys &Historys);
    bool QueryHistoryRange(const std::string &CustId, int State, double dtStart, double dtEnd,
                           TCustHistorys &Historys);

    bool IsConnected() const;
    void SetConnected(bool on);
    // The language-table text of a result code, or `Default` without a table.
    std::string CodeText(int Code, const std::string &Default);

    // The result code behind the last error text an operation gave (or the last login code).
    int LastCode() const { return m_lastCode; }

    // Pushed messages and late replies (the transport's OnTradingData).
    void HandleMessage(int16_t Code, int Len, const uint8_t *Data);

    // The 32-bit result code at the start of a refusal's payload; 10001 when it is shorter.
    static int ResultCode(const uint8_t *Data, int Len);
    // The 41-byte payload of a password change; false when a field does not fit.
    static bool BuildPasswordPayload(const std::string &CustId, uint8_t Kind,
                                     const std::string &NewDigest, uint8_t out[41]);

signals:
    // A pushed message changed the customer record, the product list, the open positions,
    // the pending orders, the history or the messages.
    void OnCustomerChange();
    void OnProductsChange();
    void OnBillsChange();
    void OnPendBillsChange();
    void OnHistoryChange();
    void OnMailsChange();
    // Message 108: the server ends the session. Queued to the event loop (never raised from
    // inside the message handler); the main window ends the application at once.
    void OnForcedLogout();
    // After the transport restored a dropped link and the session was logged in again by
    // itself: `ok` tells whether the re-login succeeded (`error` says why not). On success the
    // account and both bill lists have been asked for again (the pushes follow), since the
    // server's positions may have changed while the link was down. Raised once per link.
    void OnSessionRestored(bool ok, const std::string &error);

private:
    std::string ErrorText(int Code, const std::string &Default);
    // A reply as the transport hands it over: its code and payload (valid until the next
    // request).
    struct Reply
    {
        int16_t code = 0;
        const uint8_t *data = nullptr;
        int32_t len = 0;
    };
    bool Send(int16_t code, const void *data, int32_t len, Reply &reply);
    // Send that reports a failed send as the no-connection text in ErrMsg.
    bool Request(int16_t code, const void *data, int32_t len, Reply &reply, std::string &ErrMsg);
    bool OrderRequest(int16_t code, const TCustBillItem &bill, std::string &errMsg);
    bool OrderPost(int16_t code, const TCustBillItem &bill, std::string &errMsg);
    // Encodes `query`, sends it and, when the reply's code is one of `accepted`, decodes the
    // reply's records into `list` (emptied first).
    bool QueryList(int16_t request, const TCollectionItemEx &query,
                   std::initializer_list<int16_t> accepted, TCollectionEx &list);
    bool ApplyCustomer(TCustomerItem &target, const uint8_t *data, int len);
    bool ApplyCompany(TCompanyItem &target, const uint8_t *data, int len);
    bool ApplyProducts(TProducts &target, const uint8_t *data, int len);
    void Connected();

    std::unique_ptr<TIPClientTrading> m_transport;
    int m_lastCode = 0;
    unsigned m_restoredLink = 0; // the transport's link the session was last restored on
};

} // namespace orv
