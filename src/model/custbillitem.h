/*
 * Holds one order as plain fields, declared to the record's field table. TCustBills groups these
 * records by Symbol and revalues them on ticks. Revaluation reads itype, Amount, CloseAmount,
 * OpenPrice and dUnit, and it writes ClosePrice, pips and MTMpl. In a pending-order list a tick
 * writes only ClosePrice.
 */
#pragma once

#include "core/collectionitem.h"

#include <cstdint>
#include <string>

namespace orv {

// An order: an open position (State 1), a pending order (State 2) or an order request.
class TCustBillItem : public TRecord<TCustBillItem>
{
public:
    static constexpr const char *kClassName = "TCustBillItem";

    // Members are laid out with the ones every tick touches first (revaluation and the account
    // sums); the field table below gives the record's declared field order.
    std::string Symbol;
    std::string CustId;
    int32_t itype = 0; // 0 = sell, 1 = buy
    // Amount minus CloseAmount is the open quantity that revaluation multiplies by the product's
    // Rate. Both are widened to 64 bits before the subtraction.
    int32_t Amount = 0;
    int32_t CloseAmount = 0;
    int32_t Qty = 0;
    int32_t CloseQty = 0;
    // The price move divided by dUnit and rounded, left at 0 when dUnit is 0.
    int32_t pips = 0;
    double OpenPrice = 0;
    double ClosePrice = 0;
    double dUnit = 0;
    // The open quantity times the product's Rate times the price move in the bill's favour.
    double MTMpl = 0;
    double Prms = 0;
    double Comm = 0;
    double usedMrg = 0;
    // A bill with State 1 belongs in an open-position list and one with State 2 in a pending-order
    // list. TCustBills::Merge removes a pushed bill of any other state.
    int32_t State = 0;
    int32_t FId = 0;
    std::string BillId;
    std::string stype; // "MO", "ES", "EL", "CT"
    int32_t UnitSize = 0;
    int32_t Leverage = 0;
    double Stop = 0;
    double Limit = 0;
    // Limit has no report column of its own and is written only to a LIMIT_ column by
    // TCustBills::SaveToDataSet.
    double Price = 0;
    double dtOpen = 0;
    int32_t StopMPips = 0;
    std::string AlertAlias;
    std::string AlertEmail;
    double ReOpenDt = 0;
    double validDt = 0;
    std::string RefBillId;
    int32_t reserved_1 = 0;
    int32_t reserved_2 = 0;
    std::string reserved_3;
    std::string reserved_4;
    double reserved_5 = 0;
    double reserved_6 = 0;
    std::string Checksum;
    std::string CustName;
    std::string CompId;

    // Declares the fields in the record's field order, which starts FId, BillId, CustId. CustName
    // and CompId come last there, after Checksum.
    static void DeclareFields(FieldTableBuilder<TCustBillItem> &f)
    {
        using T = TCustBillItem;
        f.Int("FId", &T::FId).Str("BillId", &T::BillId).Str("CustId", &T::CustId);
        f.Str("Symbol", &T::Symbol).Int("itype", &T::itype).Str("stype", &T::stype);
        f.Int("Qty", &T::Qty).Int("CloseQty", &T::CloseQty).Dbl("dUnit", &T::dUnit);
        f.Int("UnitSize", &T::UnitSize).Int("Amount", &T::Amount);
        f.Int("CloseAmount", &T::CloseAmount).Dbl("OpenPrice", &T::OpenPrice);
        f.Dbl("Stop", &T::Stop).Dbl("Limit", &T::Limit).Dbl("ClosePrice", &T::ClosePrice);
        f.Int("pips", &T::pips).Dbl("Comm", &T::Comm).Dbl("Prms", &T::Prms);
        f.Dbl("MTMpl", &T::MTMpl).Int("Leverage", &T::Leverage).Dbl("usedMrg", &T::usedMrg);
        f.Dbl("Price", &T::Price).Date("dtOpen", &T::dtOpen).Int("StopMPips", &T::StopMPips);
        f.Str("AlertAlias", &T::AlertAlias).Str("AlertEmail", &T::AlertEmail);
        f.Date("ReOpenDt", &T::ReOpenDt).Date("validDt", &T::validDt);
        f.Str("RefBillId", &T::RefBillId).Int("State", &T::State);
        f.Int("reserved_1", &T::reserved_1).Int("reserved_2", &T::reserved_2);
        f.Str("reserved_3", &T::reserved_3).Str("reserved_4", &T::reserved_4);
        f.Dbl("reserved_5", &T::reserved_5).Dbl("reserved_6", &T::reserved_6);
        f.Str("Checksum", &T::Checksum).Str("CustName", &T::CustName).Str("CompId", &T::CompId);
    }
};

} // namespace orv
