/*
 * Declares the record of one closed trade as plain fields with defaults, plus DeclareFields, which
 * maps each field to its serialised name and value kind through chained FieldTableBuilder calls.
 */
#pragma once

#include "core/collectionitem.h"

#include <cstdint>
#include <string>

namespace orv {

// One closed trade.
class TCustHistoryItem : public TRecord<TCustHistoryItem>
{
public:
    static constexpr const char *kClassName = "TCustHistoryItem";

    int32_t FID = 0;
    std::string OPENBILLID;
    std::string CLOSEBILLID;
    std::string CUSTID;
    std::string SYMBOL;
    int32_t ITYPE = 0; // 0 = sell, 1 = buy
    int32_t QTY = 0;
    double DUNIT = 0;
    int32_t UNITSIZE = 0;
    int32_t AMOUNT = 0;
    double OPENPRICE = 0;
    // OPENDT and CLOSEDT are held as doubles but registered with Date in DeclareFields, so they
    // are read and written as date-time values.
    double OPENDT = 0;
    double CLOSEPRICE = 0;
    double CLOSEDT = 0;
    double Stop = 0;
    double Limit = 0;
    int32_t PIPS = 0;
    double MTMPL = 0;
    double Comm = 0;
    double Prms = 0;
    double Netpl = 0;
    int32_t LEVERAGE = 0;
    int32_t STATE = 0;
    int32_t reserved_1 = 0;
    int32_t reserved_2 = 0;
    std::string reserved_3;
    std::string reserved_4;
    double reserved_5 = 0;
    double reserved_6 = 0;
    int32_t CommSett = 0;
    std::string Checksum;
    std::string CustName;
    std::string CompId;

    // Registers every member under its own exact spelling. The report columns in TCustHistorys
    // spell some of these differently (FId, Symbol, itype), so a lookup across the two must ignore
    // case.
    static void DeclareFields(FieldTableBuilder<TCustHistoryItem> &f)
    {
        using T = TCustHistoryItem;
        f.Int("FID", &T::FID).Str("OPENBILLID", &T::OPENBILLID);
        f.Str("CLOSEBILLID", &T::CLOSEBILLID).Str("CUSTID", &T::CUSTID);
        f.Str("SYMBOL", &T::SYMBOL).Int("ITYPE", &T::ITYPE).Int("QTY", &T::QTY);
        f.Dbl("DUNIT", &T::DUNIT).Int("UNITSIZE", &T::UNITSIZE).Int("AMOUNT", &T::AMOUNT);
        f.Dbl("OPENPRICE", &T::OPENPRICE).Date("OPENDT", &T::OPENDT);
        f.Dbl("CLOSEPRICE", &T::CLOSEPRICE).Date("CLOSEDT", &T::CLOSEDT);
        f.Dbl("Stop", &T::Stop).Dbl("Limit", &T::Limit).Int("PIPS", &T::PIPS);
        f.Dbl("MTMPL", &T::MTMPL).Dbl("Comm", &T::Comm).Dbl("Prms", &T::Prms);
        f.Dbl("Netpl", &T::Netpl).Int("LEVERAGE", &T::LEVERAGE).Int("STATE", &T::STATE);
        f.Int("reserved_1", &T::reserved_1).Int("reserved_2", &T::reserved_2);
        f.Str("reserved_3", &T::reserved_3).Str("reserved_4", &T::reserved_4);
        f.Dbl("reserved_5", &T::reserved_5).Dbl("reserved_6", &T::reserved_6);
        // CommSett and Checksum are serialised here but have no column in
        // TCustHistorys::ReportColumns. The same holds for the reserved fields, CustName and
        // CompId.
        f.Int("CommSett", &T::CommSett).Str("Checksum", &T::Checksum);
        f.Str("CustName", &T::CustName).Str("CompId", &T::CompId);
    }
};

} // namespace orv
