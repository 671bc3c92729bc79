/*
 * Carries the selection criteria of a fund query as plain fields declared to the record's field
 * table in member order. The two period bounds are declared as Date.
 */
#pragma once

#include "core/collectionitem.h"

#include <cstdint>
#include <string>

namespace orv {

// Selects fund movements or period summaries.
class TCustFund_Query : public TRecord<TCustFund_Query>
{
public:
    static constexpr const char *kClassName = "TCustFund_Query";

    std::string CustId;
    std::string CompId;
    int32_t CustiType = 0;
    // stype is a string here, while the other selectors, CustiType, SubCust and ProState, are
    // integers.
    std::string stype;
    int32_t SubCust = 0;
    double dtStart = 0;
    double dtEnd = 0;
    int32_t ProState = 0;

    static void DeclareFields(FieldTableBuilder<TCustFund_Query> &f)
    {
        using T = TCustFund_Query;
        f.Str("CustId", &T::CustId).Str("CompId", &T::CompId).Int("CustiType", &T::CustiType);
        f.Str("stype", &T::stype).Int("SubCust", &T::SubCust).Date("dtStart", &T::dtStart);
        f.Date("dtEnd", &T::dtEnd).Int("ProState", &T::ProState);
    }
};

} // namespace orv
