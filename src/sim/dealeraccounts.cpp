/*
 * Implements the account, statement and administration side of the dealer. Each change works on a
 * copy of the stored record, builds a Booking, and touches memory only after Commit or the store's
 * Save succeeds. Cash movements then re-run the stop-out check for the account. Statements read
 * the history and fund tables by account and period, and the summary combines those movements with
 * the account's live figures. Changes that concern every terminal (parameters, products, mails)
 * queue a push with an empty CustId, so it goes to every logged-in connection.
 */
#include "sim/dealer.h"

#include "core/toolsutils.h"

#include <algorithm>
#include <cmath>

namespace orv::sim {

namespace {

// Accepts exactly 16 hexadecimal characters, in either case; anything else is refused before any
// comparison.
bool IsDigest(std::string_view d)
{
    if (d.size() != 16)
        return false;
    for (char c : d)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// Lower-cases ASCII letters only, so a digest sent in upper case matches the stored one.
std::string LowerAscii(std::string_view s)
{
    std::string r(s);
    for (char &c : r)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return r;
}

// Compares without an early exit, so the time taken says nothing about the stored digest.
bool SameSecret(std::string_view a, std::string_view b)
{
    // The length is not treated as secret; after IsDigest both sides normally have 16 characters
    // anyway.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Free-text fields of a registration are kept to a sane size.
std::string Clip(const std::string &s)
{
    // Cuts at 200 bytes; shorter texts are returned as they are.
    return s.size() > 200 ? s.substr(0, 200) : s;
}

} // namespace

// The checks run in a fixed order, so an account that is both disabled and given a wrong digest
// reports WrongPassword, and AccountDisabled is only reachable with the right digest.
int Dealer::CheckLogin(std::string_view custId, std::string_view digest) const
{
    if (custId.empty())
        return rc::EmptyAccount;
    const TCustomerItem *c = FindCustomer(custId);
    if (!c)
        return rc::UnknownAccount;
    if (!IsDigest(digest) || !SameSecret(LowerAscii(digest), LowerAscii(c->password)))
        return rc::WrongPassword;
    if (c->State != 1)
        return rc::AccountDisabled;
    return 0;
}

// The new digest is stored in lower case. The in-memory record changes only through Commit, so a
// failed write keeps the old password.
int Dealer::ChangePassword(std::string_view custId, std::string_view digest)
{
    TCustomerItem *stored = MutableCustomer(custId);
    if (!stored || !IsDigest(digest))
        return rc::PasswordChangeFailed;
    TCustomerItem c = *stored;
    c.password = LowerAscii(digest);
    Booking bk;
    bk.Customers.push_back(c);
    return Commit(bk) ? 0 : rc::PasswordChangeFailed;
}

// Registration is controlled by store metadata: it must be enabled and must name an existing
// company, or the account is not opened.
int Dealer::Register(const TCustomerItem &request, TCustomerItem &created)
{
    if (m_store.GetMeta("register.enabled", "1") != "1")
        return rc::RegisterClosed;
    const std::string compId = m_store.GetMeta("register.company");
    if (compId.empty() || !FindCompany(compId))
        return rc::RegisterClosed;
    auto blank = [](const std::string &s) { return s.find_first_not_of(" \t") == s.npos; };
    if (blank(request.FirstName))
        return rc::NameMissing;

    // Ids already in use are skipped. For example, with next_id 800001 and account 800001 present,
    // the account gets 800002 and next_id is stored as 800003.
    int64_t next = m_store.GetMetaInt("register.next_id", 800001);
    while (FindCustomer(std::to_string(next)))
        ++next;
    TCustomerItem c;
    c.iCustId = int32_t(next);
    c.CustId = std::to_string(next);
    c.password = PasswordDigest(c.CustId); // the first password is the account id
    c.itype = 0;
    c.CompId = FindCompany(compId)->CompId;
    // Only these contact and bank fields are copied from the request, each clipped. State, rights,
    // currency, unit size, leverage and balance come from the dealer's settings.
    for (auto [dst, src] : {std::pair{&c.FirstName, &request.FirstName},
                            {&c.LastName, &request.LastName},
                            {&c.IDCard, &request.IDCard},
                            {&c.Area, &request.Area},
                            {&c.Address, &request.Address},
                            {&c.Tel, &request.Tel},
                            {&c.Mobile, &request.Mobile},
                            {&c.Email, &request.Email},
                            {&c.BankName, &request.BankName},
                            {&c.BankCode, &request.BankCode}})
        *dst = Clip(*src);
    c.State = 1;
    c.bCanFund = 1;
    c.bCanTrade = 1;
    c.dtOpen = Now();
    c.Currency = m_store.GetMeta("register.currency", "USD");
    c.UnitSize = int32_t(m_store.GetMetaInt("register.unitsize", 100000));
    c.Leverage = int32_t(m_store.GetMetaInt("register.leverage", 100));
    c.DefaultQty = int32_t(m_store.GetMetaInt("register.defaultqty", 1));
    const double balance =
        std::strtod(m_store.GetMeta("register.balance", "10000").c_str(), nullptr);

    // A missing, zero, negative or non-finite opening balance books no deposit, and the account
    // starts at zero.
    Booking bk;
    if (std::isfinite(balance) && balance > 0)
        BookFund(c, "DP", balance, "Opening deposit", nullptr, 0, bk);
    bk.Customers.push_back(c);
    if (!m_store.SetMeta("register.next_id", std::to_string(next + 1)) || !Commit(bk))
        return rc::RegisterFailed;
    created = CustomerView(c.CustId);
    return 0;
}

int Dealer::Deposit(std::string_view custId, double amount, const std::string &description)
{
    // A zero amount is labelled WH here but is refused in BookCash.
    return BookCash(custId, amount > 0 ? "DP" : "WH", amount, description);
}

int Dealer::PayDividend(std::string_view custId, double amount, const std::string &description)
{
    return BookCash(custId, "DV", amount, description);
}

// Refuses a zero, non-finite or larger-than-1e12 amount, and any withdrawal that would take the
// balance below zero. For example, with a balance of 50, an amount of -80 gives -30 and is
// refused.
int Dealer::BookCash(std::string_view custId, const std::string &fundType, double amount,
                     const std::string &description)
{
    TCustomerItem *stored = MutableCustomer(custId);
    if (!stored)
        return rc::UnknownAccount;
    if (!std::isfinite(amount) || amount == 0 || std::fabs(amount) > 1e12 ||
        stored->Balance + amount < 0)
        return rc::OperationRefused;
    // The fund line and the new balance are built on a copy; the stored record stays unchanged
    // until Commit succeeds.
    TCustomerItem c = *stored;
    Booking bk;
    BookFund(c, fundType, amount, description, nullptr, 0, bk);
    bk.Customers.push_back(c);
    if (!Commit(bk))
        return rc::UnknownError;
    // A withdrawal or negative dividend lowers equity, so the account may now be past its stop-out
    // line.
    CheckStopOut(UpperAscii(c.CustId));
    return 0;
}

// ---------------------------------------------------------------- statements

std::vector<TCustHistoryItem> Dealer::History(std::string_view custId, double from, double to)
{
    const TCustomerItem *c = FindCustomer(custId);
    if (!c)
        return {};
    // A period end of zero or less stands for no end.
    if (to <= 0)
        to = 1e9; // no end given: everything up to now
    return m_store.History().LoadAs<TCustHistoryItem>(
        "\"CUSTID\"=? AND \"CLOSEDT\" BETWEEN ? AND ?", {c->CustId, from, to}, "\"FID\"");
}

std::vector<TCustFundItem> Dealer::Funds(std::string_view custId, double from, double to,
                                         const std::string &fundType)
{
    const TCustomerItem *c = FindCustomer(custId);
    if (!c)
        return {};
    if (to <= 0)
        to = 1e9;
    // With a fund type, only movements of that kind are returned; otherwise all movements are,
    // ordered by FID.
    if (!fundType.empty())
        return m_store.Funds().LoadAs<TCustFundItem>(
            "\"CUSTID\"=? AND \"DTLOG\" BETWEEN ? AND ? AND \"FUNDTYPE\"=?",
            {c->CustId, from, to, fundType}, "\"FID\"");
    return m_store.Funds().LoadAs<TCustFundItem>("\"CUSTID\"=? AND \"DTLOG\" BETWEEN ? AND ?",
                                                 {c->CustId, from, to}, "\"FID\"");
}

TCustFundSummItem Dealer::FundSummary(std::string_view custId, double from, double to)
{
    TCustFundSummItem s;
    const TCustomerItem *c = FindCustomer(custId);
    if (!c)
        return s;
    s.iCustId = c->iCustId;
    s.CustId = c->CustId;
    s.compid = c->CompId;
    if (const TCompanyItem *co = FindCompany(c->CompId))
        s.CompName = co->CName;
    s.custname = HolderName(*c);
    s.Sale = c->Sale;
    s.dtStart = from;
    s.dtEnd = to;

    // The balance at the start is where the ledger stood after the last earlier movement.
    std::vector<TCustFundItem> before = m_store.Funds().LoadAs<TCustFundItem>(
        "\"CUSTID\"=? AND \"DTLOG\" < ?", {c->CustId, from}, "\"DTLOG\" DESC, \"FID\" DESC");
    s.Balance_Start = before.empty() ? 0 : before.front().LASTAMOUNT;
    double total = 0;
    // Each movement goes to the total and to its kind's slot; unlisted kinds go to Amount_AD. For
    // example, DP 100 and WH -30 give a total of 70, so Balance_End = start + 70.
    for (const TCustFundItem &f : Funds(custId, from, to)) {
        total += f.AMOUNT;
        const std::string &t = f.FUNDTYPE;
        double *slot = t == "DP"   ? &s.Amount_DP
                       : t == "WH" ? &s.Amount_WH
                       : t == "PL" ? &s.Amount_PL
                       : t == "CF" ? &s.Amount_CF
                       : t == "PF" ? &s.Amount_PF
                       : t == "FC" ? &s.Amount_FC
                       : t == "DV" ? &s.Amount_DV
                                   : &s.Amount_AD;
        *slot = RoundTo(*slot + f.AMOUNT, 2);
    }
    s.Balance_End = RoundTo(s.Balance_Start + total, 2);
    for (const TCustHistoryItem &h : History(custId, from, to)) {
        s.HBillQty += h.QTY;
        s.HBillAmount += h.AMOUNT;
        s.HBillNum += 1;
    }
    // Balance, equity, margin and floating profit are the account's current values, not values at
    // the end of the period.
    const AccountFigures fig = Figures(custId);
    s.Balance = c->Balance;
    s.Equity = RoundTo(fig.Equity, 2);
    s.usedMrg = RoundTo(fig.UsedMargin, 2);
    s.MTMpl = RoundTo(fig.MTMpl, 2);
    return s;
}

// ---------------------------------------------------------------- administration

bool Dealer::SetParam(const std::string &name, const std::string &value)
{
    if (name.empty())
        return false;
    // Parameters are texts, but a text that reads as a number must be a finite one: the
    // dealer and the terminals compute with them ("nan", "inf", "1e999" would spread).
    if (!value.empty()) {
        // Only a value that parses as a number from start to end is checked. For example, "abc" is
        // stored as text, while "inf" or "1e999" (which overflows to infinity) is refused.
        char *end = nullptr;
        const double v = std::strtod(value.c_str(), &end);
        if (end != value.c_str() && *end == '\0' && !std::isfinite(v))
            return false;
    }
    std::vector<TSYSParamItem> params = m_sysParams;
    TSYSParamItem *item = nullptr;
    // Names match case-insensitively. If several entries match, the last one is updated; if none
    // does, a new entry is appended.
    for (TSYSParamItem &p : params)
        if (UpperAscii(p.ParamId) == UpperAscii(name))
            item = &p;
    if (!item) {
        params.emplace_back();
        item = &params.back();
        item->ParamId = name;
    }
    item->ParamValue = value;
    item->State = 1;
    // The copied list replaces m_sysParams only after the row is saved, so a failed save leaves
    // the parameters unchanged.
    if (!m_store.SysParams().Save(*item))
        return false;
    m_sysParams = std::move(params);
    m_pushes.push_back({{}, code::SysParams, EncodeRecords(m_sysParams)});
    // A new stop-out line or margin rule applies at once.
    for (const TProductItem &p : m_products)
        if (p.Bid > 0) {
            RunTriggers(p.Symbol);
            break;
        }
    return true;
}

bool Dealer::SetProductField(std::string_view symbol, std::string_view field,
                             const std::string &value, std::string &error)
{
    TProductItem *stored = MutableProduct(symbol);
    if (!stored) {
        error = "unknown symbol";
        return false;
    }
    // Only numeric fields known to the product's field table can be set.
    const FieldDef *f = TProductItem::StaticFieldTable().Find(field);
    if (!f || f->kind == FieldKind::String) {
        error = "unknown or text field";
        return false;
    }
    char *end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    // The whole text must be a finite number no larger than 1e12 in size.
    if (value.empty() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e12) {
        error = "bad number";
        return false;
    }
    // Values the prices cannot work with: decimals outside 0..10, a pip size of 0 or less.
    if ((f->name == "Digit" && (v < 0 || v > 10 || v != std::trunc(v))) ||
        (f->name == "dUnit" && !(v > 0))) {
        error = "value out of range for " + f->name;
        return false;
    }
    TProductItem p = *stored;
    // Integer-type fields take the value truncated toward zero, so "2.7" stores 2.
    if (IsOrdinalKind(f->kind))
        f->access->SetInt(p, int64_t(v));
    else
        f->access->SetFloat(p, v);
    if (!m_store.Products().Save(p)) {
        error = m_store.LastError();
        return false;
    }
    *stored = p;
    // The profit and margin factors depend on product fields, so they are recomputed before the
    // whole product list is pushed to the terminals.
    UpdateFactors();
    m_pushes.push_back({{}, code::Products, EncodeRecords(m_products)});
    return true;
}

bool Dealer::Broadcast(const std::string &subject, const std::string &content)
{
    TMailItem m;
    m.FId = m_nextMail++;
    m.dt = Now();
    m.mailfrom = "Dealer";
    m.subject = subject;
    m.content = content;
    m.cType = 1;
    m.state = 1;
    m.sendok = 1;
    // The mail id has already been taken, even if the save fails.
    if (!m_store.Mails().Save(m))
        return false;
    m_pushes.push_back({{}, code::Mails, m.Encode()});
    return true;
}

std::vector<TMailItem> Dealer::RecentMails(size_t max)
{
    // Loads every mail newest first, keeps the newest `max`, then reverses them so the oldest
    // comes first. For example, with ids 1..5 and max 3, the result is 3, 4, 5.
    std::vector<TMailItem> all = m_store.Mails().LoadAs<TMailItem>({}, {}, "\"FId\" DESC");
    if (all.size() > max)
        all.resize(max);
    std::reverse(all.begin(), all.end());
    return all;
}

} // namespace orv::sim
