/*
 * Declares the instrument record: its serialised fields with defaults, two fields kept only in
 * memory for the last tick, and DeclareFields, which registers each serialised member by name and
 * value kind.
 */
#pragma once

#include "core/collectionitem.h"

#include <cstdint>
#include <string>

namespace orv {

// One tradable instrument with its live prices and the two conversion factors that turn price
// differences and contract values into the account currency.
class TProductItem : public TRecord<TProductItem>
{
public:
    static constexpr const char *kClassName = "TProductItem";

    std::string Symbol;
    std::string sName;
    int32_t Seq = 0;
    int32_t Digit = 0;
    // The price size of one pip. The bound helpers multiply StopPips, LimitPips and HangPips by it
    // to get price distances, so a zero dUnit makes every bound equal the bid or ask itself.
    double dUnit = 0;
    std::string Currency;
    std::string DesCurency;
    std::string CurrRefSymbol;
    std::string RefSymbol;
    int32_t itype = 0;
    int32_t CurrImgIdx = 0;
    int32_t DesImgIdx = 0;
    // The lot size EstimateMargin divides by when FMrgCal is set; zero makes that estimate 0.
    int32_t DAmount = 0;
    std::string DSymbol;
    int32_t State = 0;
    int32_t bCanOpen = 0;
    int32_t bCanClose = 0;
    int32_t Pips = 0;
    // The distances in pips that stop and limit prices must keep from the market, for both new
    // orders and open positions.
    int32_t StopPips = 0;
    int32_t LimitPips = 0;
    // The distance in pips that a pending order's entry price must keep from the market, used by
    // PendingPriceBound.
    int32_t HangPips = 0;
    // Live prices. A buy is valued and closed at Bid and a sell at Ask, and the bound helpers
    // measure from whichever applies.
    double Bid = 0;
    double Ask = 0;
    double Rate = 0;
    double MRate = 0;
    int32_t CanTrade = 0;
    // Nonzero selects the per-lot margin formula in EstimateMargin. FMarginInit is used only by
    // that formula; FMrgRate is used by both.
    int32_t FMrgCal = 0;
    double FMarginInit = 0;
    double FMrgRate = 0;
    int32_t FProfitCal = 0;
    double FPipValue = 0;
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

    // Not serialised: the flag byte of the last tick and when it was applied (Unix seconds of
    // the local clock).
    uint8_t TickFlag = 0;
    int64_t TickTime = 0;

    // Registers every serialised member. TickFlag and TickTime are left out, so they are not
    // serialised and must be filled in after each tick.
    static void DeclareFields(FieldTableBuilder<TProductItem> &f)
    {
        using T = TProductItem;
        f.Str("Symbol", &T::Symbol).Str("sName", &T::sName).Int("Seq", &T::Seq);
        f.Int("Digit", &T::Digit).Dbl("dUnit", &T::dUnit).Str("Currency", &T::Currency);
        f.Str("DesCurency", &T::DesCurency).Str("CurrRefSymbol", &T::CurrRefSymbol);
        f.Str("RefSymbol", &T::RefSymbol).Int("itype", &T::itype);
        f.Int("CurrImgIdx", &T::CurrImgIdx).Int("DesImgIdx", &T::DesImgIdx);
        f.Int("DAmount", &T::DAmount).Str("DSymbol", &T::DSymbol).Int("State", &T::State);
        f.Int("bCanOpen", &T::bCanOpen).Int("bCanClose", &T::bCanClose).Int("Pips", &T::Pips);
        f.Int("StopPips", &T::StopPips).Int("LimitPips", &T::LimitPips);
        f.Int("HangPips", &T::HangPips).Dbl("Bid", &T::Bid).Dbl("Ask", &T::Ask);
        f.Dbl("Rate", &T::Rate).Dbl("MRate", &T::MRate).Int("CanTrade", &T::CanTrade);
        f.Int("FMrgCal", &T::FMrgCal).Dbl("FMarginInit", &T::FMarginInit);
        f.Dbl("FMrgRate", &T::FMrgRate).Int("FProfitCal", &T::FProfitCal);
        f.Dbl("FPipValue", &T::FPipValue).Int("PRMCAL", &T::PRMCAL);
        f.Dbl("PrmSell", &T::PrmSell).Dbl("PrmBuy", &T::PrmBuy).Int("FCOMMCAL", &T::FCOMMCAL);
        f.Dbl("Comm", &T::Comm).Dbl("COMMCLOSE", &T::COMMCLOSE);
        f.Int("reserved_1", &T::reserved_1).Int("reserved_2", &T::reserved_2);
        f.Str("reserved_3", &T::reserved_3).Str("reserved_4", &T::reserved_4);
        f.Dbl("reserved_5", &T::reserved_5).Dbl("reserved_6", &T::reserved_6);
    }
};

} // namespace orv
