/*
 * Holds one account's summary over a period as plain fields, each declared to the record's field
 * table with its name and kind in member order. dtStart and dtEnd are declared as Date, and every
 * amount and balance is a double. The declared names are the member names spelled exactly, so
 * compid and custname stay in lower case while CustId and CompName do not.
 */
#pragma once

#include "core/collectionitem.h"

#include <cstdint>
#include <string>

namespace orv {

// The summary of one account over a period (account statements).
class TCustFundSummItem : public TRecord<TCustFundSummItem>
{
public:
    static constexpr const char *kClassName = "TCustFundSummItem";

    // iCustId is an integer kept alongside the string CustId, and both are declared as fields.
    int32_t iCustId = 0;
    std::string CustId;
    std::string compid;
    std::string CompName;
    std::string custname;
    std::string Sale;
    double dtStart = 0;
    double dtEnd = 0;
    // The seven Amount_ fields sit between Balance_Start and Balance_End in both member order and
    // declared order.
    double Balance_Start = 0;
    double Amount_DP = 0;
    double Amount_WH = 0;
    double Amount_PL = 0;
    double Amount_CF = 0;
    double Amount_PF = 0;
    double Amount_FC = 0;
    double Amount_AD = 0;
    double Amount_DV = 0;
    double Balance_End = 0;
    double Balance = 0;
    double Equity = 0;
    double usedMrg = 0;
    double MTMpl = 0;
    // HBillQty and HBillAmount are integers, while HBillNum is a double.
    int32_t HBillQty = 0;
    int32_t HBillAmount = 0;
    double HBillNum = 0;

    static void DeclareFields(FieldTableBuilder<TCustFundSummItem> &f)
    {
        using T = TCustFundSummItem;
        f.Int("iCustId", &T::iCustId).Str("CustId", &T::CustId).Str("compid", &T::compid);
        f.Str("CompName", &T::CompName).Str("custname", &T::custname).Str("Sale", &T::Sale);
        f.Date("dtStart", &T::dtStart).Date("dtEnd", &T::dtEnd);
        f.Dbl("Balance_Start", &T::Balance_Start).Dbl("Amount_DP", &T::Amount_DP);
        f.Dbl("Amount_WH", &T::Amount_WH).Dbl("Amount_PL", &T::Amount_PL);
        f.Dbl("Amount_CF", &T::Amount_CF).Dbl("Amount_PF", &T::Amount_PF);
        f.Dbl("Amount_FC", &T::Amount_FC).Dbl("Amount_AD", &T::Amount_AD);
        f.Dbl("Amount_DV", &T::Amount_DV).Dbl("Balance_End", &T::Balance_End);
        f.Dbl("Balance", &T::Balance).Dbl("Equity", &T::Equity).Dbl("usedMrg", &T::usedMrg);
        f.Dbl("MTMpl", &T::MTMpl).Int("HBillQty", &T::HBillQty);
        f.Int("HBillAmount", &T::HBillAmount).Dbl("HBillNum", &T::HBillNum);
    }
};

} // namespace orv
