/*
 * Declares one trade-log line as plain fields, with DeclareFields mapping each field to its
 * serialised name and value kind through chained FieldTableBuilder calls.
 */
#pragma once

#include "core/collectionitem.h"

#include <cstdint>
#include <string>

namespace orv {

// One line of an account's trade log.
class TCustTradeLogItem : public TRecord<TCustTradeLogItem>
{
public:
    static constexpr const char *kClassName = "TCustTradeLogItem";

    int32_t FID = 0;
    std::string BILLID;
    std::string CUSTID;
    std::string SYMBOL;
    int32_t ITYPE = 0;
    std::string STYPE;
    std::string MESSAGE;
    double PRICE = 0;
    int32_t AMOUNT = 0;
    // DTOPEN is a double but is registered with Date, so it is serialised as a date-time value.
    double DTOPEN = 0;
    int32_t reserved_1 = 0;
    int32_t reserved_2 = 0;
    std::string reserved_3;
    std::string reserved_4;
    double reserved_5 = 0;
    double reserved_6 = 0;
    std::string CustName;
    std::string CompId;

    // Every member, including the reserved fields, CustName and CompId, is registered under its
    // own exact spelling. Adding a member means adding a call here too, or it will not be
    // serialised.
    static void DeclareFields(FieldTableBuilder<TCustTradeLogItem> &f)
    {
        using T = TCustTradeLogItem;
        f.Int("FID", &T::FID).Str("BILLID", &T::BILLID).Str("CUSTID", &T::CUSTID);
        f.Str("SYMBOL", &T::SYMBOL).Int("ITYPE", &T::ITYPE).Str("STYPE", &T::STYPE);
        f.Str("MESSAGE", &T::MESSAGE).Dbl("PRICE", &T::PRICE).Int("AMOUNT", &T::AMOUNT);
        f.Date("DTOPEN", &T::DTOPEN);
        f.Int("reserved_1", &T::reserved_1).Int("reserved_2", &T::reserved_2);
        f.Str("reserved_3", &T::reserved_3).Str("reserved_4", &T::reserved_4);
        f.Dbl("reserved_5", &T::reserved_5).Dbl("reserved_6", &T::reserved_6);
        f.Str("CustName", &T::CustName).Str("CompId", &T::CompId);
    }
};

} // namespace orv
