/*
 * Carries the selection criteria of a bill query as plain fields, declared to the record's field
 * table in member order. The two period bounds are declared as Date.
 */
#pragma once

#include "core/collectionitem.h"

#include <cstdint>
#include <string>

namespace orv {

// Selects open positions, pending orders or history of an account.
class TCustBill_Query : public TRecord<TCustBill_Query>
{
public:
    static constexpr const char *kClassName = "TCustBill_Query";

    std::string CustId;
    std::string CompId;
    int32_t CustiType = 0;
    int32_t BillState = 0;
    std::string Symbol;
    int32_t subCust = 0;
    double dtStart = 0;
    double dtEnd = 0;

    // Declares all eight members, and each field name is spelled as its member, including the
    // lower-case subCust.
    static void DeclareFields(FieldTableBuilder<TCustBill_Query> &f)
    {
        using T = TCustBill_Query;
        f.Str("CustId", &T::CustId).Str("CompId", &T::CompId).Int("CustiType", &T::CustiType);
        f.Int("BillState", &T::BillState).Str("Symbol", &T::Symbol).Int("subCust", &T::subCust);
        f.Date("dtStart", &T::dtStart).Date("dtEnd", &T::dtEnd);
    }
};

} // namespace orv
