/*
 * Holds the simulated dealing state in memory: products, customers, companies, parameters, and the
 * open (State 1) and pending (State 2) bills that Load reads from SimStore. SetPrice stores a
 * rounded quote, recomputes every product's profit and margin factors, revalues every bill and
 * then runs triggers that fill entry orders, close positions at their stop or limit, and stop out
 * accounts whose risk has fallen too low. Every change is collected in a Booking and written in
 * one transaction by Commit. Only after that write is the Booking applied to memory, and Commit
 * also queues per-customer pushes that TakePushes hands out. Lookups by id or symbol ignore ASCII
 * case.
 */
#include "sim/dealer.h"

#include "core/datetime.h"
#include "core/debuglog.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv::sim {

// Changes only ASCII a to z, so other bytes, UTF-8 included, pass through untouched.
std::string UpperAscii(std::string_view s)
{
    std::string r(s);
    for (char &c : r)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return r;
}

// Decimals are clamped to 0..10, and NaN or infinity comes back unchanged. Example:
// RoundTo(1.23456, 4) scales to 12345.6, rounds to 12346 and returns 1.2346.
double RoundTo(double x, int decimals)
{
    if (!std::isfinite(x))
        return x;
    const double f = std::pow(10.0, std::clamp(decimals, 0, 10));
    return std::nearbyint(x * f) / f;
}

Dealer::Dealer(SimStore &store) : m_store(store) {}

// When an injected clock is set, it supplies every timestamp the dealer writes.
double Dealer::Now() const
{
    return m_clock ? m_clock() : NowDateTime();
}

// Replaces all in-memory state from the store. Products are kept in Seq, then rowid order, which
// is the order the linear lookups scan. Only bills with State 1 or 2 are kept, keyed by BillId.
// Factors are updated before the bills are revalued, so that products of other types carry a fresh
// Rate.
bool Dealer::Load()
{
    m_products = m_store.Products().LoadAs<TProductItem>({}, {}, "\"Seq\", rowid");
    m_customers.clear();
    for (TCustomerItem &c : m_store.Customers().LoadAs<TCustomerItem>())
        m_customers[UpperAscii(c.CustId)] = std::move(c);
    m_companies.clear();
    for (TCompanyItem &c : m_store.Companies().LoadAs<TCompanyItem>())
        m_companies[UpperAscii(c.CompId)] = std::move(c);
    m_compParams = m_store.CompParams().LoadAs<TCompParamItem>();
    m_sysParams = m_store.SysParams().LoadAs<TSYSParamItem>();
    m_bills.clear();
    for (TCustBillItem &b :
         m_store.Bills().LoadAs<TCustBillItem>("\"State\" IN (1, 2)", {}, "\"FId\""))
        m_bills[b.BillId] = std::move(b);

    // Counters continue after the highest number in use.
    {
        // Both ids are stored as text, so they are cast to numbers. Example: if the highest BillId
        // is 120 and the highest CLOSEBILLID is 135, the next bill is 136. A NULL result from
        // empty tables leaves the counter as it is, and the counter is never lowered.
        SqlStatement st(m_store.Db(),
                        "SELECT MAX(n) FROM (SELECT MAX(CAST(BillId AS INTEGER)) AS n FROM bills "
                        "UNION ALL SELECT MAX(CAST(CLOSEBILLID AS INTEGER)) FROM history)");
        if (st.Step() && !st.IsNull(0))
            m_nextBill = std::max<int64_t>(m_nextBill, st.Int(0) + 1);
    }
    m_nextFund = int32_t(m_store.Funds().MaxOf("FID") + 1);
    m_nextHistory = int32_t(m_store.History().MaxOf("FID") + 1);
    m_nextMail = int32_t(m_store.Mails().MaxOf("FId") + 1);

    UpdateFactors();
    for (auto &[id, bill] : m_bills)
        Revalue(bill);
    return true;
}

// ---------------------------------------------------------------- lookups

const TProductItem *Dealer::FindProduct(std::string_view symbol) const
{
    // Linear, case-insensitive scan. The returned pointer points into m_products and is valid
    // until Load replaces that vector.
    const std::string key = UpperAscii(symbol);
    for (const TProductItem &p : m_products)
        if (UpperAscii(p.Symbol) == key)
            return &p;
    return nullptr;
}

TProductItem *Dealer::MutableProduct(std::string_view symbol)
{
    return const_cast<TProductItem *>(FindProduct(symbol));
}

// Matches the chart symbol (DSymbol) first. Products with an empty DSymbol are skipped, and if
// nothing matches it falls back to the trading symbol.
const TProductItem *Dealer::FindChartProduct(std::string_view chartSymbol) const
{
    const std::string key = UpperAscii(chartSymbol);
    for (const TProductItem &p : m_products)
        if (!p.DSymbol.empty() && UpperAscii(p.DSymbol) == key)
            return &p;
    return FindProduct(chartSymbol);
}

const TCustomerItem *Dealer::FindCustomer(std::string_view custId) const
{
    auto it = m_customers.find(UpperAscii(custId));
    return it == m_customers.end() ? nullptr : &it->second;
}

TCustomerItem *Dealer::MutableCustomer(std::string_view custId)
{
    auto it = m_customers.find(UpperAscii(custId));
    return it == m_customers.end() ? nullptr : &it->second;
}

const TCompanyItem *Dealer::FindCompany(std::string_view compId) const
{
    auto it = m_companies.find(UpperAscii(compId));
    return it == m_companies.end() ? nullptr : &it->second;
}

std::vector<TCompParamItem> Dealer::CompParamsOf(std::string_view compId) const
{
    std::vector<TCompParamItem> out;
    const std::string key = UpperAscii(compId);
    for (const TCompParamItem &c : m_compParams)
        if (UpperAscii(c.CompId) == key)
            out.push_back(c);
    return out;
}

const TCompParamItem *Dealer::FindCompParam(std::string_view compId, std::string_view symbol) const
{
    const std::string c = UpperAscii(compId), s = UpperAscii(symbol);
    for (const TCompParamItem &p : m_compParams)
        if (UpperAscii(p.CompId) == c && UpperAscii(p.Symbol) == s)
            return &p;
    return nullptr;
}

// The first entry with a matching name decides the result: if it is not enabled (State other than
// 1), the default is returned without looking further.
std::string Dealer::ParamStr(std::string_view name, const std::string &def) const
{
    const std::string key = UpperAscii(name);
    for (const TSYSParamItem &p : m_sysParams)
        if (UpperAscii(p.ParamId) == key)
            return p.State == 1 ? p.ParamValue : def;
    return def;
}

int Dealer::ParamInt(std::string_view name, int def) const
{
    const std::string v = ParamStr(name, {});
    if (v.empty())
        return def;
    char *end = nullptr;
    // The whole value must be a base-10 integer that fits in int. "70" gives 70, while "70x" or an
    // out-of-range number gives the default; leading blanks and a sign are accepted.
    const long n = std::strtol(v.c_str(), &end, 10);
    if (end == v.c_str() || *end != '\0' || n < std::numeric_limits<int>::min() ||
        n > std::numeric_limits<int>::max())
        return def;
    return int(n);
}

std::string Dealer::HolderName(const TCustomerItem &c) const
{
    if (c.LastName.empty())
        return c.FirstName;
    if (c.FirstName.empty())
        return c.LastName;
    return c.FirstName + " " + c.LastName;
}

// ---------------------------------------------------------------- valuation

double Dealer::ProfitRate(const TProductItem &p) const
{
    // The factor that turns (amount x price difference) into the account currency.
    switch (p.itype) {
    case 1:
    case 4:
        return 1.0;
    case 2:
        // For type 2, the profit factor is 1/Ask rounded to 4 decimals; Ask 1.25 gives 0.8.
        // Without a positive Ask, the stored Rate is kept.
        return p.Ask > 0 ? RoundTo(1.0 / p.Ask, 4) : p.Rate;
    case 3: {
        // For type 3, the factor comes from the RefSymbol product: its Bid if it is type 1, 1/Ask
        // if it is type 2. A missing or other reference gives 0, which makes profit and loss zero.
        const TProductItem *ref = FindProduct(p.RefSymbol);
        if (!ref)
            return 0;
        if (ref->itype == 1)
            return RoundTo(ref->Bid, 4);
        if (ref->itype == 2)
            return RoundTo(1.0 / (ref->Ask > 0 ? ref->Ask : 1.0), 4);
        return 0;
    }
    default:
        return p.Rate;
    }
}

double Dealer::MarginRate(const TProductItem &p) const
{
    // The value of one unit of the product in the account currency.
    switch (p.itype) {
    case 1:
    case 4:
        // For types 1 and 4, the margin factor is the mid price at the product's digits. Example:
        // Bid 1.1000, Ask 1.1002, Digit 4 gives 1.1001.
        return RoundTo((p.Ask + p.Bid) / 2, p.Digit);
    case 2:
        return 1.0;
    case 3: {
        // For type 3, the factor is the mid price of CurrRefSymbol, rounded to 4 decimals and then
        // to the product's digits. It is used only when that reference is type 1, and is 0
        // otherwise.
        const TProductItem *ref = FindProduct(p.CurrRefSymbol);
        if (!ref || ref->itype != 1)
            return 0;
        return RoundTo(RoundTo((ref->Ask + ref->Bid) / 2, 4), p.Digit);
    }
    default:
        return p.MRate;
    }
}

void Dealer::UpdateFactors()
{
    // Products without a positive Bid and Ask keep their stored Rate and MRate. Type 3 reads its
    // reference's quote rather than the reference's factors, so the loop order does not change the
    // result.
    for (TProductItem &p : m_products) {
        if (p.Bid <= 0 || p.Ask <= 0)
            continue;
        p.Rate = ProfitRate(p);
        p.MRate = MarginRate(p);
    }
}

// Does nothing when the product is unknown or has no positive Bid. A pending bill's ClosePrice
// shows the side it would open at, while an open bill is marked at the side it would close at.
void Dealer::Revalue(TCustBillItem &bill) const
{
    const TProductItem *p = FindProduct(bill.Symbol);
    if (!p || p->Bid <= 0)
        return;
    const bool buy = bill.itype == 1;
    if (bill.State == 2) {
        bill.ClosePrice = buy ? p->Ask : p->Bid; // where the order would open
        return;
    }
    bill.ClosePrice = buy ? p->Bid : p->Ask;
    const double d = buy ? bill.ClosePrice - bill.OpenPrice : bill.OpenPrice - bill.ClosePrice;
    // Only the part not yet closed is valued. Example: a buy with 1000 open, OpenPrice 1.1000, Bid
    // 1.1050, dUnit 0.0001 and profit factor 1 gives d = 0.005, 50 pips and MTMpl 5.00.
    const double open = double(bill.Amount) - double(bill.CloseAmount);
    bill.pips = bill.dUnit > 0 ? int32_t(std::nearbyint(d / bill.dUnit)) : 0;
    bill.MTMpl = RoundTo(open * ProfitRate(*p) * d, 2);
}

AccountFigures Dealer::Figures(std::string_view custId) const
{
    AccountFigures f;
    const TCustomerItem *c = FindCustomer(custId);
    if (!c)
        return f;
    // Pending bills add only their margin, and only when PendBillUseMrg is 1; they never add
    // profit, commission or amounts.
    const bool pendingMargin = ParamInt("PendBillUseMrg", 0) == 1;
    f.Balance = c->Balance;
    for (const auto &[id, b] : m_bills) {
        if (UpperAscii(b.CustId) != UpperAscii(c->CustId))
            continue;
        if (b.State == 1) {
            f.OpenTrades++;
            f.MTMpl += b.MTMpl;
            f.Comm += b.Comm;
            f.Prms += b.Prms;
            f.UsedMargin += b.usedMrg;
            f.Qty += b.Qty - b.CloseQty;
            f.Amount += b.Amount - b.CloseAmount;
        } else if (b.State == 2 && pendingMargin) {
            f.OpenTrades++;
            f.UsedMargin += b.usedMrg;
        }
    }
    f.Netpl = f.Prms + f.Comm + f.MTMpl;
    // MC is subtracted from equity.
    f.Equity = f.Balance + f.Netpl - c->MC;
    f.FreeMargin = f.Equity - f.UsedMargin;
    // Risk is equity as a percentage of used margin: equity 700 against used margin 1000 gives 70.
    // Without used margin, Risk is 0.
    f.Risk = f.UsedMargin > 0 ? RoundTo(RoundTo(f.Equity, 2) / f.UsedMargin * 100, 2) : 0;
    return f;
}

TCustomerItem Dealer::CustomerView(std::string_view custId) const
{
    const TCustomerItem *c = FindCustomer(custId);
    if (!c)
        return {};
    TCustomerItem v = *c;
    const AccountFigures f = Figures(custId);
    v.Equity = RoundTo(f.Equity, 2);
    v.usedMrg = RoundTo(f.UsedMargin, 2);
    // Both scales are 0 when equity is zero. The usable scale is always 100 minus the used scale.
    v.usedMrgScale = f.Equity != 0 ? RoundTo(f.UsedMargin / f.Equity * 100, 2) : 0;
    v.usblMrg = RoundTo(f.FreeMargin, 2);
    v.usblMrgScale = 100 - v.usedMrgScale;
    v.Comm = RoundTo(f.Comm, 2);
    v.Prms = RoundTo(f.Prms, 2);
    v.MTMpl = RoundTo(f.MTMpl, 2);
    v.Netpl = RoundTo(f.Netpl, 2);
    v.OpenTrades = f.OpenTrades;
    v.Qty = f.Qty;
    v.Amount = f.Amount;
    v.MinMC = 0;
    v.Mnmt = 0;
    return v;
}

// Returns an empty list for an unknown customer.
std::vector<TCustBillItem> Dealer::BillsOf(std::string_view custId, int state) const
{
    std::vector<TCustBillItem> out;
    const TCustomerItem *c = FindCustomer(custId);
    if (!c)
        return out;
    // Open and pending bills come from memory, so they reflect the current revaluation, sorted by
    // FId. Other states are read from the store using the stored CustId.
    if (state == 1 || state == 2) {
        std::vector<const TCustBillItem *> sorted;
        for (const auto &[id, b] : m_bills)
            if (b.State == state && UpperAscii(b.CustId) == UpperAscii(c->CustId))
                sorted.push_back(&b);
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto *a, const auto *b) { return a->FId < b->FId; });
        for (const TCustBillItem *b : sorted)
            out.push_back(*b);
        return out;
    }
    return m_store.Bills().LoadAs<TCustBillItem>("\"CustId\"=? AND \"State\"=?",
                                                 {c->CustId, int64_t(state)}, "\"FId\"");
}

// ---------------------------------------------------------------- bookings

std::string Dealer::NextBillId()
{
    // Bill ids are decimal strings taken from a counter that only rises; an id is used up even if
    // its booking is never written.
    return std::to_string(m_nextBill++);
}

// All four record lists are saved in one transaction. Any failed save or a failed commit leaves
// memory and the push queue untouched, records LastError and returns false.
bool Dealer::Commit(Booking &b)
{
    {
        SqlTransaction t(m_store.Db());
        bool ok = t.Started();
        for (const TCustBillItem &x : b.Bills)
            ok = ok && m_store.Bills().Save(x);
        for (const TCustomerItem &x : b.Customers)
            ok = ok && m_store.Customers().Save(x);
        for (const TCustHistoryItem &x : b.History)
            ok = ok && m_store.History().Save(x);
        for (const TCustFundItem &x : b.Funds)
            ok = ok && m_store.Funds().Save(x);
        if (!ok || !t.Commit()) {
            m_lastError = m_store.LastError();
            WriteLog("orvanta-sim: booking not written: " + m_lastError);
            return false;
        }
    }

    // Written: now it becomes visible, and the terminals hear about it.
    std::map<std::string, std::vector<TCustBillItem>> positions, pending;
    for (TCustBillItem &x : b.Bills) {
        auto it = m_bills.find(x.BillId);
        // A bill not yet in memory counts as state 0, meaning new.
        const int oldState = it == m_bills.end() ? 0 : it->second.State;
        // Open and pending bills are revalued at the current quote and stored; any other state
        // removes the bill from memory.
        if (x.State == 1 || x.State == 2) {
            Revalue(x);
            m_bills[x.BillId] = x;
        } else if (it != m_bills.end()) {
            m_bills.erase(it);
        }
        const std::string key = UpperAscii(x.CustId);
        // A bill goes into a list if it was or becomes open or pending. For example, a filled
        // entry (2 to 1) appears in both the positions push and the pending push.
        if (oldState == 1 || x.State == 1)
            positions[key].push_back(x);
        if (oldState == 2 || x.State == 2)
            pending[key].push_back(x);
        b.Touched.insert(key);
    }
    for (TCustomerItem &x : b.Customers) {
        m_customers[UpperAscii(x.CustId)] = x;
        b.Touched.insert(UpperAscii(x.CustId));
    }
    std::map<std::string, std::vector<TCustHistoryItem>> history;
    for (const TCustHistoryItem &h : b.History)
        history[UpperAscii(h.CUSTID)].push_back(h);

    // For each touched customer that still exists, pushes are queued in a fixed order: positions,
    // pending, history, and last the customer record with freshly computed figures.
    for (const std::string &cust : b.Touched) {
        const TCustomerItem *c = FindCustomer(cust);
        if (!c)
            continue;
        if (auto it = positions.find(cust); it != positions.end())
            m_pushes.push_back({c->CustId, code::BillsPush, EncodeRecords(it->second)});
        if (auto it = pending.find(cust); it != pending.end())
            m_pushes.push_back({c->CustId, code::PendBillsPush, EncodeRecords(it->second)});
        if (auto it = history.find(cust); it != history.end())
            m_pushes.push_back({c->CustId, code::HistoryPush, EncodeRecords(it->second)});
        m_pushes.push_back({c->CustId, code::Customer, CustomerView(cust).Encode()});
    }
    return true;
}

void Dealer::BookFund(TCustomerItem &cust, const std::string &fundType, double amount,
                      const std::string &description, const TCustBillItem *bill, double closePrice,
                      Booking &b)
{
    TCustFundItem f;
    f.FID = NextFundId();
    f.CUSTID = cust.CustId;
    f.FUNDTYPE = fundType;
    f.DES = description;
    // The balance before and after is recorded around the rounded amount. Example: Balance 1000.00
    // and amount -12.344 book -12.34 and leave 987.66. The customer passed in is the booking's
    // copy, so the stored balance only changes on Commit.
    f.BEFAMOUNT = cust.Balance;
    f.AMOUNT = RoundTo(amount, 2);
    cust.Balance = RoundTo(cust.Balance + f.AMOUNT, 2);
    f.LASTAMOUNT = cust.Balance;
    f.DTLOG = Now();
    f.ACTIVE = 1;
    f.CustName = HolderName(cust);
    f.CompId = cust.CompId;
    if (bill) {
        f.BILLID = bill->BillId;
        f.SYMBOL = bill->Symbol;
        f.ITYPE = bill->itype;
        f.QTY = bill->Qty;
        f.OPENPRICE = bill->OpenPrice;
        f.CLOSEPRICE = closePrice;
        f.DTOPEN = bill->dtOpen;
        f.DTCLOSE = f.DTLOG;
        f.STYPE = "CT";
        f.BILLTYPE = bill->stype;
    }
    b.Funds.push_back(std::move(f));
}

// Company parameters for this symbol override the product's own commission rates.
double Dealer::CommissionPerLot(const TCustomerItem &c, const TProductItem &p, bool close) const
{
    if (const TCompParamItem *cp = FindCompParam(c.CompId, p.Symbol))
        return close ? cp->COMMCLOSE : cp->Comm;
    return close ? p.COMMCLOSE : p.Comm;
}

void Dealer::BookClose(const TCustBillItem &position, int qty, double price, Booking &b,
                       const std::string &closeBillId)
{
    const TProductItem *p = FindProduct(position.Symbol);
    TCustomerItem *stored = MutableCustomer(position.CustId);
    if (!p || !stored)
        return;
    // Work on copies: nothing changes in memory before the booking is written.
    TCustomerItem cust = *stored;
    // If the booking already holds a changed copy of this customer, that copy is used, so several
    // closes in one booking add up on the same balance.
    for (const TCustomerItem &pendingCopy : b.Customers)
        if (UpperAscii(pendingCopy.CustId) == UpperAscii(cust.CustId))
            cust = pendingCopy;

    TCustBillItem pos = position;
    const bool buy = pos.itype == 1;
    const int openQty = pos.Qty - pos.CloseQty;
    const double openAmount = double(pos.Amount) - double(pos.CloseAmount);
    // A full close takes exactly the remaining amount; a partial close takes qty times UnitSize.
    // Example: Qty 3, CloseQty 1, Amount 300000, CloseAmount 100000 and UnitSize 100000: closing 1
    // gives amount 100000 and share 0.5, so half of the remaining Comm and Prms is booked.
    const int32_t amount = qty == openQty ? int32_t(openAmount) : qty * pos.UnitSize;
    const double share = openAmount > 0 ? amount / openAmount : 1.0;
    const double d = buy ? price - pos.OpenPrice : pos.OpenPrice - price;
    const double pl = RoundTo(amount * ProfitRate(*p) * d, 2);
    const double lots = p->DAmount > 0 ? double(amount) / p->DAmount : 0;
    const double openComm = RoundTo(pos.Comm * share, 2);
    // The closing commission is charged per lot of DAmount units, as a negative amount. With no
    // DAmount there are 0 lots and no closing charge.
    const double closeComm = RoundTo(-CommissionPerLot(cust, *p, true) * lots, 2);
    const double comm = RoundTo(openComm + closeComm, 2);
    const double prms = RoundTo(pos.Prms * share, 2);

    TCustHistoryItem h;
    h.FID = m_nextHistory++;
    h.OPENBILLID = pos.BillId;
    h.CLOSEBILLID = closeBillId;
    h.CUSTID = pos.CustId;
    h.SYMBOL = pos.Symbol;
    h.ITYPE = pos.itype;
    h.QTY = qty;
    h.DUNIT = pos.dUnit;
    h.UNITSIZE = pos.UnitSize;
    h.AMOUNT = amount;
    h.OPENPRICE = pos.OpenPrice;
    h.OPENDT = pos.dtOpen;
    h.CLOSEPRICE = price;
    h.CLOSEDT = Now();
    h.Stop = pos.Stop;
    h.Limit = pos.Limit;
    h.PIPS = pos.dUnit > 0 ? int32_t(std::nearbyint(d / pos.dUnit)) : 0;
    h.MTMPL = pl;
    h.Comm = comm;
    h.Prms = prms;
    h.Netpl = RoundTo(pl + comm + prms, 2);
    h.LEVERAGE = pos.Leverage;
    h.STATE = 1;
    h.CustName = pos.CustName;
    h.CompId = pos.CompId;
    b.History.push_back(h);

    // This copy describes only the closed slice, for the fund records.
    TCustBillItem closed = pos;
    closed.Qty = qty;
    closed.Amount = amount;
    BookFund(cust, "PL", pl, "Close #" + pos.BillId, &closed, price, b);
    // A PL fund is booked even when the profit is zero; commission and premium funds are booked
    // only when they are nonzero.
    if (comm != 0)
        BookFund(cust, "CF", comm, "Commission #" + pos.BillId, &closed, price, b);
    if (prms != 0)
        BookFund(cust, "PF", prms, "Premium #" + pos.BillId, &closed, price, b);

    // The position keeps the unbooked commission and premium and margin for its remaining part. It
    // turns State 3 with its final price once nothing is left open.
    pos.CloseQty += qty;
    pos.CloseAmount += amount;
    pos.Comm = RoundTo(pos.Comm - openComm, 2);
    pos.Prms = RoundTo(pos.Prms - prms, 2);
    pos.usedMrg = RoundTo(pos.usedMrg * (1 - share), 2);
    if (pos.CloseQty >= pos.Qty) {
        pos.State = 3;
        pos.ClosePrice = price;
        pos.MTMpl = pl;
    }
    b.Bills.push_back(pos);

    // Keeps at most one copy per customer in the booking, replacing the earlier one.
    bool replaced = false;
    for (TCustomerItem &x : b.Customers)
        if (UpperAscii(x.CustId) == UpperAscii(cust.CustId)) {
            x = cust;
            replaced = true;
        }
    if (!replaced)
        b.Customers.push_back(cust);
}

// Reads the stored state directly from the database; a missing row gives 0.
int Dealer::StoredState(const std::string &billId)
{
    SqlStatement st(m_store.Db(), "SELECT \"State\" FROM bills WHERE \"BillId\"=?");
    st.Bind(1, std::string_view(billId));
    return st.Step() ? int(st.Int(0)) : 0;
}

// ---------------------------------------------------------------- prices and triggers

bool Dealer::SetPrice(std::string_view symbol, double bid, double ask)
{
    // Rejects unknown symbols, non-finite prices, a non-positive bid, a crossed quote (ask below
    // bid) and an ask above 1e12, without changing anything.
    TProductItem *p = MutableProduct(symbol);
    if (!p || !std::isfinite(bid) || !std::isfinite(ask) || bid <= 0 || ask < bid || ask > 1e12)
        return false;
    p->Bid = RoundTo(bid, p->Digit);
    p->Ask = RoundTo(ask, p->Digit);
    // Every bill is revalued, not just those in this symbol, because type 3 products take their
    // factors from other symbols' quotes.
    UpdateFactors();
    for (auto &[id, bill] : m_bills)
        Revalue(bill);
    RunTriggers(p->Symbol);
    return true;
}

// Writes every product row in one transaction; false if any save or the commit fails.
bool Dealer::SavePrices()
{
    SqlTransaction t(m_store.Db());
    bool ok = t.Started();
    for (const TProductItem &p : m_products)
        ok = ok && m_store.Products().Save(p);
    return ok && t.Commit();
}

void Dealer::RunTriggers(const std::string &symbol)
{
    // Returns at once if triggers are already running, so nested calls during fills and closes do
    // not start a second pass.
    if (m_inTriggers)
        return;
    m_inTriggers = true;
    const TProductItem *p = FindProduct(symbol);
    if (!p) {
        m_inTriggers = false;
        return;
    }
    const std::string key = UpperAscii(symbol);

    // Entry orders whose price was reached.
    std::vector<TCustBillItem> entries;
    // Candidates are copied before acting, because Commit inserts into and erases from m_bills,
    // which would break a loop over it.
    for (const auto &[id, b] : m_bills) {
        if (b.State != 2 || UpperAscii(b.Symbol) != key)
            continue;
        const bool buy = b.itype == 1;
        const double market = buy ? p->Ask : p->Bid;
        // A stop entry (ES) buys once the ask rises to the price and sells once the bid falls to
        // it; other entries trigger the opposite way. Example: a buy at 1.1000 that is not ES
        // fills at ask 1.0998.
        const bool stopEntry = b.stype == "ES";
        bool hit;
        if (buy)
            hit = stopEntry ? market >= b.OpenPrice : market <= b.OpenPrice;
        else
            hit = stopEntry ? market <= b.OpenPrice : market >= b.OpenPrice;
        if (hit)
            entries.push_back(b);
    }
    for (const TCustBillItem &b : entries)
        FillEntry(b);

    // Stops and limits of open positions.
    std::vector<TCustBillItem> hits;
    for (const auto &[id, b] : m_bills) {
        if (b.State != 1 || UpperAscii(b.Symbol) != key)
            continue;
        const bool buy = b.itype == 1;
        const double close = buy ? p->Bid : p->Ask;
        // A Stop or Limit of 0 means none is set.
        const bool stopHit = b.Stop > 0 && (buy ? close <= b.Stop : close >= b.Stop);
        const bool limitHit = b.Limit > 0 && (buy ? close >= b.Limit : close <= b.Limit);
        if (stopHit || limitHit)
            hits.push_back(b);
    }
    for (const TCustBillItem &b : hits) {
        // Checks the bill again, because a fill or close earlier in this loop may already have
        // changed it.
        auto it = m_bills.find(b.BillId);
        if (it == m_bills.end() || it->second.State != 1)
            continue;
        const TCustBillItem pos = it->second;
        const double price = pos.itype == 1 ? p->Bid : p->Ask;
        Booking bk;
        BookClose(pos, pos.Qty - pos.CloseQty, price, bk, NextBillId());
        Commit(bk);
    }

    // Stop-out of accounts whose risk fell below the threshold.
    std::set<std::string> accounts;
    // Every account with an open position is checked, whatever its symbol, because the revaluation
    // touched all bills.
    for (const auto &[id, b] : m_bills)
        if (b.State == 1)
            accounts.insert(UpperAscii(b.CustId));
    for (const std::string &c : accounts)
        CheckStopOut(c);
    m_inTriggers = false;
}

void Dealer::FillEntry(const TCustBillItem &pending)
{
    const TProductItem *p = FindProduct(pending.Symbol);
    const TCustomerItem *c = FindCustomer(pending.CustId);
    if (!p || !c)
        return;
    TCustBillItem bill = pending;
    const bool buy = bill.itype == 1;
    // A leverage of 0 or less is treated as 1. Example: Amount 100000, leverage 100 and margin
    // factor 1.1001 give a margin of 1100.10.
    const double leverage = c->Leverage > 0 ? c->Leverage : 1;
    const double margin = RoundTo(bill.Amount / leverage * MarginRate(*p), 2);
    AccountFigures f = Figures(c->CustId);
    const bool pendingCounted = ParamInt("PendBillUseMrg", 0) == 1;
    // When pending bills already count toward margin, this order's own reserved margin is added
    // back so it is not counted twice.
    const double free = f.FreeMargin + (pendingCounted ? pending.usedMrg : 0);
    Booking bk;
    // A cancelled order (State 4) is still committed, so it leaves memory and the terminals
    // receive the pending change.
    if (margin > free + 1e-9) {
        bill.State = 4; // cancelled: the account cannot carry it
    } else {
        bill.State = 1;
        bill.OpenPrice = buy ? p->Ask : p->Bid;
        bill.dtOpen = Now();
        bill.usedMrg = margin;
        bill.Comm =
            RoundTo(-CommissionPerLot(*c, *p, false) * (double(bill.Amount) / p->DAmount), 2);
    }
    bk.Bills.push_back(bill);
    Commit(bk);
}

// The threshold comes from Account_ForceSell and defaults to 70. custId must already be
// upper-case, since it is compared against UpperAscii of the bills. Positions are closed one at a
// time, with the figures recomputed each round, until risk is back at or above the threshold or no
// margin is used. Example: risk 65 against 70 closes one position and checks again.
void Dealer::CheckStopOut(const std::string &custId)
{
    const int threshold = ParamInt("Account_ForceSell", 70);
    for (int guard = 0; guard < 10000; ++guard) {
        const AccountFigures f = Figures(custId);
        if (f.UsedMargin <= 0 || f.Risk >= threshold)
            return;
        // Close the position with the largest loss first.
        const TCustBillItem *worst = nullptr;
        // The map is ordered by BillId, so of several positions with the same loss, the first in
        // that order is closed.
        for (const auto &[id, b] : m_bills)
            if (b.State == 1 && UpperAscii(b.CustId) == custId &&
                (!worst || b.MTMpl < worst->MTMpl))
                worst = &b;
        if (!worst)
            return;
        const TProductItem *p = FindProduct(worst->Symbol);
        if (!p)
            return;
        const TCustBillItem pos = *worst;
        Booking bk;
        BookClose(pos, pos.Qty - pos.CloseQty, pos.itype == 1 ? p->Bid : p->Ask, bk, NextBillId());
        // Stop-out closes are marked in reserved_3 of their history records.
        for (TCustHistoryItem &h : bk.History)
            h.reserved_3 = "stop-out";
        WriteLogFmt("orvanta-sim: stop-out of %s closes #%s (risk %.2f < %d)", custId.c_str(),
                    pos.BillId.c_str(), f.Risk, threshold);
        if (!Commit(bk))
            return;
    }
}

// ---------------------------------------------------------------- pushes

std::vector<Push> Dealer::TakePushes()
{
    // The swap hands the queue to the caller and leaves it empty.
    std::vector<Push> out;
    out.swap(m_pushes);
    return out;
}

void Dealer::Kick(std::string_view custId)
{
    // An unknown customer queues nothing. The forced-logout push has an empty payload.
    if (const TCustomerItem *c = FindCustomer(custId))
        m_pushes.push_back({c->CustId, code::ForcedLogout, {}, true});
}

} // namespace orv::sim
