/*
 * Holds one company record as plain fields and declares each of them to the record's field table,
 * with its name and its kind: string, integer, double or date. The declared names are the member
 * names spelled exactly, and they follow member order from CompId to CheckSum. TCompanys builds
 * its statement report from a column list whose names match these fields from CompId up to state,
 * leaving out QtyList. No field after state appears in that list.
 */
#pragma once

#include "core/collectionitem.h"

#include <cstdint>
#include <string>

namespace orv {

// A dealer or agent company in the company tree ("root" is the top).
class TCompanyItem : public TRecord<TCompanyItem>
{
public:
    // The class name the record reports, spelled as the type name.
    static constexpr const char *kClassName = "TCompanyItem";

    std::string CompId;
    std::string PCompID;
    std::string Password;
    int32_t Grade = 0;
    std::string CName;
    std::string ShortName;
    std::string HomePage;
    std::string Email;
    std::string Address;
    std::string PostCode;
    std::string Fax;
    std::string Tel;
    std::string Linker;
    std::string Mobile;
    double Comm = 0;
    double Mnmt = 0;
    std::string PCustIdPrefix;
    std::string POrderIdPrefix;
    std::string CustIdPrefix;
    std::string OrderIdPrefix;
    std::string QtyList;
    int32_t state = 0;
    int32_t Online = 0;
    // The three timestamps are doubles in memory and are declared with Date, so the field table
    // treats them as date-times rather than plain numbers.
    double dtOpen = 0;
    double dtLogin = 0;
    double dtLogout = 0;
    std::string IPLogin;
    int32_t CType = 0;
    std::string AccountId;
    double MrgLimit = 0;
    double MrgLimitRate = 0;
    double MRGRATE = 0;
    double COMMRATE = 0;
    double MTMPLRATE = 0;
    double TAXRATE = 0;
    int32_t reserved_1 = 0;
    int32_t reserved_2 = 0;
    std::string reserved_3;
    std::string reserved_4;
    double reserved_5 = 0;
    double reserved_6 = 0;
    std::string CheckSum;

    // Declares every member in member order. Changing a name string changes the record's field
    // name, not the C++ member, so a rename must be made in both places to keep them matching.
    static void DeclareFields(FieldTableBuilder<TCompanyItem> &f)
    {
        using T = TCompanyItem;
        // Each builder call returns the builder, so several fields chain on one line, and the
        // order of the calls is the declared field order.
        f.Str("CompId", &T::CompId).Str("PCompID", &T::PCompID).Str("Password", &T::Password);
        f.Int("Grade", &T::Grade).Str("CName", &T::CName).Str("ShortName", &T::ShortName);
        f.Str("HomePage", &T::HomePage).Str("Email", &T::Email).Str("Address", &T::Address);
        f.Str("PostCode", &T::PostCode).Str("Fax", &T::Fax).Str("Tel", &T::Tel);
        f.Str("Linker", &T::Linker).Str("Mobile", &T::Mobile).Dbl("Comm", &T::Comm);
        f.Dbl("Mnmt", &T::Mnmt).Str("PCustIdPrefix", &T::PCustIdPrefix);
        f.Str("POrderIdPrefix", &T::POrderIdPrefix).Str("CustIdPrefix", &T::CustIdPrefix);
        f.Str("OrderIdPrefix", &T::OrderIdPrefix).Str("QtyList", &T::QtyList);
        f.Int("state", &T::state).Int("Online", &T::Online).Date("dtOpen", &T::dtOpen);
        f.Date("dtLogin", &T::dtLogin).Date("dtLogout", &T::dtLogout);
        f.Str("IPLogin", &T::IPLogin).Int("CType", &T::CType).Str("AccountId", &T::AccountId);
        f.Dbl("MrgLimit", &T::MrgLimit).Dbl("MrgLimitRate", &T::MrgLimitRate);
        f.Dbl("MRGRATE", &T::MRGRATE).Dbl("COMMRATE", &T::COMMRATE);
        f.Dbl("MTMPLRATE", &T::MTMPLRATE).Dbl("TAXRATE", &T::TAXRATE);
        f.Int("reserved_1", &T::reserved_1).Int("reserved_2", &T::reserved_2);
        f.Str("reserved_3", &T::reserved_3).Str("reserved_4", &T::reserved_4);
        f.Dbl("reserved_5", &T::reserved_5).Dbl("reserved_6", &T::reserved_6);
        // CheckSum is declared last, matching its place as the last member.
        f.Str("CheckSum", &T::CheckSum);
    }
};

} // namespace orv
