#pragma once

#include "core/collectionitem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

class TCustBills;
class TCustBillItem;

// The trading account. Balance and MC come from the server; equity, margin use and the other
// figures marked "computed" are derived from the account's open positions (and, when pending
// orders carry margin, from its pending orders) by Recompute.
class TCustomerItem : public TRecord<TCustomerItem>
{
public:
    static constexpr const char *kClassName = "TCustomerItem";

    int32_t iCustId = 0;
    std::string CustId;
    std::string password;
    int32_t itype = 0;
    std::string CompId;
    std::string Sale;
    std::string FirstName;
    std::string LastName;
    std::string IDCard;
    std::string BankName;
    std::string BankCode;
    std::string Tel;
    std::string Fax;
    std::string Email;
    std::string Mobile;
    std::string Area;
    std::string Address;
    int32_t State = 0;
    int32_t bCanFund = 0;
    int32_t bCanTrade = 0;
    int32_t bOnline = 0;
    double CommScale = 0;
    double MnmtScale = 0;
    double dtOpen = 0;
    double dtLogin = 0;
    double dtLogout = 0;
    std::string IPLogin;
    std::string Currency;
    int32_t UnitSize = 0;
    int32_t Leverage = 0;
    int32_t DefaultQty = 0;
    double Balance = 0;
    double Equity = 0;
    int32_t Qty = 0;
    int32_t Amount = 0;
    double usedMrg = 0;
    double usedMrgScale = 0;
    double usblMrg = 0;
    double usblMrgScale = 0;
    double MC = 0;
    double MinMC = 0;
    double Comm = 0;
    double Mnmt = 0;
    double Prms = 0;
    double MTMpl = 0;
    double Netpl = 0;
    int32_t OpenTrades = 0;
    int32_t reserved_1 = 0;
    int32_t reserved_2 = 0;
    std::string reserved_3;
    std::string reserved_4;
    double reserved_5 = 0;
    double reserved_6 = 0;
    std::string Checksum;

    // Not serialised. The two bill lists are owned by the application.
    TCustBills *Bills = nullptr;
    TCustBills *PendBills = nullptr;
    bool Recomputed = false;
    bool PendingUsesMargin = false;

    // Recomputes the account figures from the bills of this account.
    void Recompute(bool IncludePending);
    // Recomputes (without pending orders) when a tick revalued either bill list. While the
    // lists have only been revalued by ticks since the last computation, only the floating
    // results of the symbols that ticked are summed again. Each call also compares 32 bills
    // with what was last read from them, so that a bill changed in place without
    // TCustBills::Modified() still leads to a full computation within (bills / 32) calls.
    void RecomputeIfChanged();
    // The same computation without looking at the lists' Changed flags, which only speak of
    // the last tick: a caller that gathers the ticks of a batch and revalues the account once
    // after it calls this; symbols no tick touched cost nothing.
    void RecomputeAfterTicks();
    // Equity over used margin in percent, 0 when no margin is used.
    virtual double RiskRatio() const;
    double LotsPerUnit() const { return UnitSize / 100000.0; }

private:
    // What the last computation read from one bill.
    struct TBillSnap
    {
        const TCustBillItem *Bill = nullptr;
        bool Mine = false; // a bill of this account
        double MTMpl = 0;
        double Prms = 0;
        double Comm = 0;
        double usedMrg = 0;
        int32_t Amount = 0;
        int32_t CloseAmount = 0;
        int32_t Qty = 0;
        int32_t CloseQty = 0;
    };
    // The floating result of this account's bills of one symbol group.
    struct TGroupPart
    {
        uint64_t TickSerial = 0;
        double MTMpl = 0;
        std::vector<uint32_t> Mine; // indices into Snaps
    };
    struct TRecomputeCache
    {
        const TCustBills *Bills = nullptr;
        const TCustBills *PendBills = nullptr;
        uint64_t BillsStamp = 0;
        uint64_t PendStamp = 0;
        bool Valid = false;
        bool PendCounted = false;
        std::string CustId;
        std::vector<TBillSnap> Snaps; // open positions by group, then pending orders
        std::vector<TGroupPart> Parts;
        size_t Cursor = 0; // next snapshot to compare with its bill
        int Trades = 0;
        int PendTrades = 0;
        double Prms = 0;
        double Comm = 0;
        double Margin = 0;
        double PendMargin = 0;
        int64_t Amount = 0;
        int64_t Qty = 0;
    };
    bool CacheUsable() const;
    bool SnapshotsHold(size_t count);
    void Publish(bool includePending);

    TRecomputeCache m_cache;

public:
    static void DeclareFields(FieldTableBuilder<TCustomerItem> &f)
    {
        using T = TCustomerItem;
        f.Int("iCustId", &T::iCustId).Str("CustId", &T::CustId).Str("password", &T::password);
        f.Int("itype", &T::itype).Str("CompId", &T::CompId).Str("Sale", &T::Sale);
        f.Str("FirstName", &T::FirstName).Str("LastName", &T::LastName);
        f.Str("IDCard", &T::IDCard).Str("BankName", &T::BankName);
        f.Str("BankCode", &T::BankCode).Str("Tel", &T::Tel).Str("Fax", &T::Fax);
        f.Str("Email", &T::Email).Str("Mobile", &T::Mobile).Str("Area", &T::Area);
        f.Str("Address", &T::Address).Int("State", &T::State).Int("bCanFund", &T::bCanFund);
        f.Int("bCanTrade", &T::bCanTrade).Int("bOnline", &T::bOnline);
        f.Dbl("CommScale", &T::CommScale).Dbl("MnmtScale", &T::MnmtScale);
        f.Date("dtOpen", &T::dtOpen).Date("dtLogin", &T::dtLogin).Date("dtLogout", &T::dtLogout);
        f.Str("IPLogin", &T::IPLogin).Str("Currency", &T::Currency);
        f.Int("UnitSize", &T::UnitSize).Int("Leverage", &T::Leverage);
        f.Int("DefaultQty", &T::DefaultQty).Dbl("Balance", &T::Balance);
        f.Dbl("Equity", &T::Equity).Int("Qty", &T::Qty).Int("Amount", &T::Amount);
        f.Dbl("usedMrg", &T::usedMrg).Dbl("usedMrgScale", &T::usedMrgScale);
        f.Dbl("usblMrg", &T::usblMrg).Dbl("usblMrgScale", &T::usblMrgScale);
        f.Dbl("MC", &T::MC).Dbl("MinMC", &T::MinMC).Dbl("Comm", &T::Comm);
        f.Dbl("Mnmt", &T::Mnmt).Dbl("Prms", &T::Prms).Dbl("MTMpl", &T::MTMpl);
        f.Dbl("Netpl", &T::Netpl).Int("OpenTrades", &T::OpenTrades);
        f.Int("reserved_1", &T::reserved_1).Int("reserved_2", &T::reserved_2);
        f.Str("reserved_3", &T::reserved_3).Str("reserved_4", &T::reserved_4);
        f.Dbl("reserved_5", &T::reserved_5).Dbl("reserved_6", &T::reserved_6);
        f.Str("Checksum", &T::Checksum);
    }
};

} // namespace orv
