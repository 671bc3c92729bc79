#pragma once

#include "model/companyitem.h"
#include "model/compparamitem.h"
#include "model/custbillitem.h"
#include "model/custfunditem.h"
#include "model/custfundsummitem.h"
#include "model/custhistoryitem.h"
#include "model/customeritem.h"
#include "model/mailitem.h"
#include "model/productitem.h"
#include "model/sysparamitem.h"
#include "sim/simstore.h"
#include "sim/simwire.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orv::sim {

// A message for the trading connections of one account (every logged-in connection when
// CustId is empty). Logout closes those connections once the message is sent.
struct Push
{
    std::string CustId;
    int16_t Code = 0;
    std::vector<uint8_t> Payload;
    bool Logout = false;
};

// The figures of an account computed from its balance and open positions, the way the
// terminal computes them.
struct AccountFigures
{
    double Balance = 0;
    double MTMpl = 0;
    double Comm = 0;
    double Prms = 0;
    double Netpl = 0;
    double Equity = 0;
    double UsedMargin = 0; // positions, plus pending orders when "PendBillUseMrg" is 1
    double FreeMargin = 0;
    double Risk = 0; // equity / used margin x 100; 0 without margin
    int OpenTrades = 0;
    int Qty = 0;
    int Amount = 0;
};

// The dealing desk: accounts, positions, pending orders, prices and the bookings that follow
// from them. Every change is written to the store in one transaction before it becomes
// visible; a booking that cannot be written leaves memory and database as they were. Each
// applied change queues the messages that bring the account's terminals up to date.
class Dealer
{
public:
    explicit Dealer(SimStore &store);

    // Reads companies, accounts, products, parameters and the open and pending bills.
    bool Load();

    // The dealer's clock (local date-time); tests replace it.
    void SetClock(std::function<double()> clock) { m_clock = std::move(clock); }
    double Now() const;

    // --- reference data
    const std::vector<TProductItem> &Products() const { return m_products; }
    const TProductItem *FindProduct(std::string_view symbol) const;
    // By the chart symbol (DSymbol), falling back to the trading symbol.
    const TProductItem *FindChartProduct(std::string_view chartSymbol) const;
    const TCustomerItem *FindCustomer(std::string_view custId) const;
    const TCompanyItem *FindCompany(std::string_view compId) const;
    std::vector<TCompParamItem> CompParamsOf(std::string_view compId) const;
    const std::vector<TSYSParamItem> &SysParams() const { return m_sysParams; }
    // A parameter with State 1, as integer or text; the default otherwise.
    int ParamInt(std::string_view name, int def) const;
    std::string ParamStr(std::string_view name, const std::string &def) const;

    // --- accounts
    // 0 when the digest matches the account, else the refusal code.
    int CheckLogin(std::string_view custId, std::string_view digest) const;
    // The account record with its current figures, as the terminal receives it.
    TCustomerItem CustomerView(std::string_view custId) const;
    AccountFigures Figures(std::string_view custId) const;
    int ChangePassword(std::string_view custId, std::string_view digest);
    // Opens a practice account; `created` receives the record (with the new CustId).
    int Register(const TCustomerItem &request, TCustomerItem &created);
    // Deposit (positive) or withdrawal (negative); 0 or a result code.
    int Deposit(std::string_view custId, double amount, const std::string &description);
    // A dividend (or, negative, a charge) booked as a fund movement of kind "DV".
    int PayDividend(std::string_view custId, double amount, const std::string &description);
    std::vector<TCustBillItem> BillsOf(std::string_view custId, int state) const;

    // --- orders of the logged-in account `custId`
    TradeResult Open(std::string_view custId, const TCustBillItem &order);
    TradeResult Close(std::string_view custId, const TCustBillItem &order);
    TradeResult Modify(std::string_view custId, const TCustBillItem &order);
    TradeResult Cancel(std::string_view custId, const TCustBillItem &order);

    // --- prices: sets bid and ask (rounded to the product's digits), revalues positions and
    // runs entry, stop, limit and stop-out triggers. False for an unknown symbol or a price
    // that is not positive or has ask below bid.
    bool SetPrice(std::string_view symbol, double bid, double ask);
    // Writes the current prices to the store (on shutdown).
    bool SavePrices();

    // --- statements
    std::vector<TCustHistoryItem> History(std::string_view custId, double from, double to);
    // The movements of the period; of one kind ("DV", "DP", ...) when `fundType` is given.
    std::vector<TCustFundItem> Funds(std::string_view custId, double from, double to,
                                     const std::string &fundType = {});
    TCustFundSummItem FundSummary(std::string_view custId, double from, double to);

    // --- administration
    bool SetParam(const std::string &name, const std::string &value);
    // Sets one integer or floating field of a product by its name (e.g. "bCanOpen").
    bool SetProductField(std::string_view symbol, std::string_view field, const std::string &value,
                         std::string &error);
    bool Broadcast(const std::string &subject, const std::string &content);
    std::vector<TMailItem> RecentMails(size_t max);
    // A forced log-out of the account's connections.
    void Kick(std::string_view custId);

    // Messages queued since the last call, in the order they must be sent.
    std::vector<Push> TakePushes();
    bool HasPushes() const { return !m_pushes.empty(); }

    // Profit factor and margin factor of a product at the current prices.
    double ProfitRate(const TProductItem &p) const;
    double MarginRate(const TProductItem &p) const;

    const std::string &LastError() const { return m_lastError; }

private:
    struct Booking
    {
        std::vector<TCustBillItem> Bills;
        std::vector<TCustomerItem> Customers;
        std::vector<TCustHistoryItem> History;
        std::vector<TCustFundItem> Funds;
        std::set<std::string> Touched; // accounts whose figures changed
    };

    bool Commit(Booking &b);
    TCustomerItem *MutableCustomer(std::string_view custId);
    TProductItem *MutableProduct(std::string_view symbol);
    const TCompParamItem *FindCompParam(std::string_view compId, std::string_view symbol) const;
    void UpdateFactors();
    void Revalue(TCustBillItem &bill) const;
    std::string NextBillId();
    int32_t NextFundId() { return m_nextFund++; }
    std::string HolderName(const TCustomerItem &c) const;

    // Closes `qty` units of an open position at `price` into `b` (position, history, funds,
    // balance).
    void BookClose(const TCustBillItem &position, int qty, double price, Booking &b,
                   const std::string &closeBillId);
    // A cash movement of `fundType` on the account, with its booking committed; 0 or a
    // result code.
    int BookCash(std::string_view custId, const std::string &fundType, double amount,
                 const std::string &description);
    void BookFund(TCustomerItem &cust, const std::string &fundType, double amount,
                  const std::string &description, const TCustBillItem *bill, double closePrice,
                  Booking &b);
    // State a bill id has in the store when it is not active (3 closed, 4 cancelled, 0 none).
    int StoredState(const std::string &billId);
    int CheckStopLimit(const TProductItem &p, const TCustBillItem &bill, double stop, double limit,
                       bool positionRule, bool onlyChanged) const;
    void RunTriggers(const std::string &symbol);
    void FillEntry(const TCustBillItem &pending);
    void CheckStopOut(const std::string &custId);
    double CommissionPerLot(const TCustomerItem &c, const TProductItem &p, bool close) const;

    SimStore &m_store;
    std::function<double()> m_clock;
    std::vector<TProductItem> m_products;
    std::map<std::string, TCustomerItem> m_customers; // key: upper-case CustId
    std::map<std::string, TCompanyItem> m_companies;  // key: upper-case CompId
    std::vector<TCompParamItem> m_compParams;
    std::vector<TSYSParamItem> m_sysParams;
    std::map<std::string, TCustBillItem> m_bills; // open (1) and pending (2), by BillId
    int64_t m_nextBill = 10000001;
    int32_t m_nextFund = 1;
    int32_t m_nextHistory = 1;
    int32_t m_nextMail = 1;
    std::vector<Push> m_pushes;
    std::string m_lastError;
    bool m_inTriggers = false;
};

std::string UpperAscii(std::string_view s);
double RoundTo(double x, int decimals);

} // namespace orv::sim
