#include "model/customeritem.h"

#include "model/custbills.h"
#include "model/modelutil.h"

#include <limits>

namespace orv {

namespace {

int32_t ClampToInt32(int64_t v)
{
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

} // namespace

void TCustomerItem::Recompute(bool IncludePending)
{
    if (!Bills || !PendBills)
        return;

    int n = 0;
    double m = 0, p = 0, c = 0, u = 0;
    int64_t amount = 0, qty = 0;
    {
        TCollectionEx::LockGuard guard(*Bills);
        for (int i = 0; i < Bills->Count(); ++i) {
            const TCustBillItem *bill = Bills->At(i);
            if (!SameText(bill->CustId, CustId))
                continue;
            ++n;
            m += bill->MTMpl;
            p += bill->Prms;
            c += bill->Comm;
            u += bill->usedMrg;
            amount += int64_t(bill->Amount) - bill->CloseAmount;
            qty += int64_t(bill->Qty) - bill->CloseQty;
        }
    }
    if (IncludePending || PendingUsesMargin) {
        TCollectionEx::LockGuard guard(*PendBills);
        for (int i = 0; i < PendBills->Count(); ++i) {
            const TCustBillItem *bill = PendBills->At(i);
            if (!SameText(bill->CustId, CustId))
                continue;
            ++n;
            u += bill->usedMrg;
        }
    }

    Amount = ClampToInt32(amount);
    Qty = ClampToInt32(qty);
    Netpl = p + c + m;
    Equity = Balance + Netpl - MC;
    usedMrg = u;
    usedMrgScale = Equity != 0 ? RoundToDecimals(u / Equity * 100, 2) : 0;
    usblMrg = Equity - u;
    usblMrgScale = 100 - usedMrgScale;
    MinMC = 0;
    Mnmt = 0;
    Comm = c;
    Prms = p;
    MTMpl = m;
    OpenTrades = n;
    Recomputed = true;
}

void TCustomerItem::RecomputeIfChanged()
{
    Recomputed = false;
    if (Bills && PendBills && (Bills->Changed || PendBills->Changed))
        Recompute(false);
}

double TCustomerItem::RiskRatio() const
{
    if (usedMrg == 0)
        return 0;
    return RoundToDecimals(RoundToDecimals(Equity, 2) / usedMrg * 100, 2);
}

} // namespace orv
