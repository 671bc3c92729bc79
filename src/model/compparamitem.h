/*
 * Holds one company's trading parameters for one product as plain fields, each declared to the
 * record's field table with its name and kind. TCompParams finds a record by the pair CompId and
 * Symbol.
 */
#pragma once

#include "core/collectionitem.h"

#include <cstdint>
#include <string>

namespace orv {

// The trading conditions of one company for one product.
class TCompParamItem : public TRecord<TCompParamItem>
{
public:
    static constexpr const char *kClassName = "TCompParamItem";

    std::string CompId;
    std::string Symbol;
    // TCompParams::CanTradeSymbol treats only the value 1 as allowing trade, so a record left at
    // the default 0 blocks the product.
    int32_t CanTrade = 0;
    int32_t PRMCAL = 0;
    double PrmSell = 0;
    double PrmBuy = 0;
    int32_t FCOMMCAL = 0;
    double Comm = 0;
    double COMMCLOSE = 0;
    int32_t reserved_1 = 0;
    int32_t reserved_2 = 0;
    std::string reserved_3;
    std::string reserved_4;
    double reserved_5 = 0;
    double reserved_6 = 0;

    // Declares the fields in member order, each under its member's exact name.
    static void DeclareFields(FieldTableBuilder<TCompParamItem> &f)
    {
        using T = TCompParamItem;
        f.Str("CompId", &T::CompId).Str("Symbol", &T::Symbol).Int("CanTrade", &T::CanTrade);
        f.Int("PRMCAL", &T::PRMCAL).Dbl("PrmSell", &T::PrmSell).Dbl("PrmBuy", &T::PrmBuy);
        f.Int("FCOMMCAL", &T::FCOMMCAL).Dbl("Comm", &T::Comm).Dbl("COMMCLOSE", &T::COMMCLOSE);
        f.Int("reserved_1", &T::reserved_1).Int("reserved_2", &T::reserved_2);
        f.Str("reserved_3", &T::reserved_3).Str("reserved_4", &T::reserved_4);
        f.Dbl("reserved_5", &T::reserved_5).Dbl("reserved_6", &T::reserved_6);
    }
};

} // namespace orv
