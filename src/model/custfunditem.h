/*
 * Holds one fund movement of an account as plain fields. Each field is declared to the record's
 * field table in member order, and the four timestamps DTOPEN, DTCLOSE and DTLOG are declared as
 * Date.
 */
#pragma once

#include "core/collectionitem.h"

#include <cstdint>
#include <string>

namespace orv {

// One fund movement of an account.
class TCustFundItem : public TRecord<TCustFundItem>
{
public:
    static constexpr const char *kClassName = "TCustFundItem";

    int32_t FID = 0;
    std::string CUSTID;
    std::string BILLID;
    std::string SYMBOL;
    int32_t ITYPE = 0;
    int32_t QTY = 0;
    double OPENPRICE = 0;
    double CLOSEPRICE = 0;
    double DTOPEN = 0;
    double DTCLOSE = 0;
    std::string STYPE;
    std::string FUNDTYPE;
    std::string BILLTYPE;
    std::string DES;
    double BEFAMOUNT = 0;
    double AMOUNT = 0;
    double LASTAMOUNT = 0;
    double DTLOG = 0;
    int32_t AUTODO = 0;
    int32_t ACTIVE = 0;
    // CustName and CompId are the only mixed-case members, and TCustFunds' report has no column
    // for either.
    std::string CustName;
    std::string CompId;

    // The declared names keep the members' upper-case spelling. The report columns in TCustFunds
    // spell the same fields in mixed case, such as FID against FId and DES against des.
    static void DeclareFields(FieldTableBuilder<TCustFundItem> &f)
    {
        using T = TCustFundItem;
        f.Int("FID", &T::FID).Str("CUSTID", &T::CUSTID).Str("BILLID", &T::BILLID);
        f.Str("SYMBOL", &T::SYMBOL).Int("ITYPE", &T::ITYPE).Int("QTY", &T::QTY);
        f.Dbl("OPENPRICE", &T::OPENPRICE).Dbl("CLOSEPRICE", &T::CLOSEPRICE);
        f.Date("DTOPEN", &T::DTOPEN).Date("DTCLOSE", &T::DTCLOSE).Str("STYPE", &T::STYPE);
        f.Str("FUNDTYPE", &T::FUNDTYPE).Str("BILLTYPE", &T::BILLTYPE).Str("DES", &T::DES);
        f.Dbl("BEFAMOUNT", &T::BEFAMOUNT).Dbl("AMOUNT", &T::AMOUNT);
        f.Dbl("LASTAMOUNT", &T::LASTAMOUNT).Date("DTLOG", &T::DTLOG);
        f.Int("AUTODO", &T::AUTODO).Int("ACTIVE", &T::ACTIVE);
        f.Str("CustName", &T::CustName).Str("CompId", &T::CompId);
    }
};

} // namespace orv
