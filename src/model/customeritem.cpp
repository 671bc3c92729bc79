/*
 * Derives an account's equity, margin and totals from its bills, and keeps a cache so that later
 * revaluations do less work. Recompute locks each bill list, snapshots every bill it visits, sums
 * this account's bills per symbol group, and calls Publish to write the totals into the record.
 * RecomputeAfterTicks reuses that cache while CacheUsable accepts it. It re-sums only the groups
 * whose tick serial moved, then checks a rotating batch of snapshots with SnapshotsHold, and falls
 * back to Recompute on any mismatch.
 */
#include "model/customeritem.h"

#include "model/custbills.h"
#include "model/modelutil.h"

#include <limits>
#include <optional>

namespace orv {

namespace {

// Saturates instead of wrapping, because the cache sums Amount and Qty in int64. For example,
// 3000000000 becomes 2147483647 and -3000000000 becomes -2147483648.
int32_t ClampToInt32(int64_t v)
{
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

} // namespace

namespace {

// Bills compared with their snapshot per tick.
constexpr size_t kVerifyPerTick = 32;

// a != a is true only for NaN, so two NaNs count as the same value. A bill whose value stays NaN
// therefore does not force a full recompute at every check.
bool SameNumber(double a, double b)
{
    return a == b || (a != a && b != b);
}

} // namespace

// Rebuilds the whole cache from zero. Every bill visited gets a snapshot, but only bills whose
// CustId matches this account (ignoring case) add to the sums. This lets SnapshotsHold later
// notice a bill moving into or out of this account.
void TCustomerItem::Recompute(bool IncludePending)
{
    if (!Bills || !PendBills)
        return;

    TRecomputeCache &c = m_cache;
    // Valid stays false in the fresh cache until the last step below, so the cache only counts as
    // usable after a complete pass.
    c = TRecomputeCache{};
    auto snap = [&](const TCustBillItem &bill) {
        TBillSnap s;
        s.Bill = &bill;
        s.Mine = SameText(bill.CustId, CustId);
        s.MTMpl = bill.MTMpl;
        s.Prms = bill.Prms;
        s.Comm = bill.Comm;
        s.usedMrg = bill.usedMrg;
        s.Amount = bill.Amount;
        s.CloseAmount = bill.CloseAmount;
        s.Qty = bill.Qty;
        s.CloseQty = bill.CloseQty;
        c.Snaps.push_back(s);
        return s.Mine;
    };
    {
        TCollectionEx::LockGuard guard(*Bills);
        const auto &groups = Bills->Groups();
        c.Parts.resize(groups.size());
        for (size_t g = 0; g < groups.size(); ++g) {
            TGroupPart &part = c.Parts[g];
            part.TickSerial = groups[g].TickSerial;
            for (const TCustBillItem *bill : groups[g].Bills) {
                if (!snap(*bill))
                    continue;
                // This is the index of the snapshot just pushed. Indices rather than pointers are
                // kept because Snaps reallocates as it grows.
                part.Mine.push_back(uint32_t(c.Snaps.size() - 1));
                part.MTMpl += bill->MTMpl;
                ++c.Trades;
                c.Prms += bill->Prms;
                c.Comm += bill->Comm;
                c.Margin += bill->usedMrg;
                // Net open size is opened minus closed, summed in int64 so that many int32 bills
                // cannot overflow before ClampToInt32. For example, Amount 100000 with CloseAmount
                // 40000 adds 60000.
                c.Amount += int64_t(bill->Amount) - bill->CloseAmount;
                c.Qty += int64_t(bill->Qty) - bill->CloseQty;
            }
        }
        c.Bills = Bills;
        // CacheUsable later compares this pointer and stamp with the list's current ones and
        // rejects the cache on any difference.
        c.BillsStamp = Bills->IndexStamp();
    }
    // Pending orders are read when the caller asks for them or when they carry margin. PendCounted
    // records that they were read; CacheUsable and RecomputeAfterTicks both check it.
    if (IncludePending || PendingUsesMargin) {
        TCollectionEx::LockGuard guard(*PendBills);
        PendBills->ForEachBill([&](const TCustBillItem &bill) {
            if (!snap(bill))
                return;
            ++c.PendTrades;
            // Pending orders add only to the trade count and the margin, not to amounts,
            // quantities or the floating result.
            c.PendMargin += bill.usedMrg;
        });
        c.PendBills = PendBills;
        c.PendStamp = PendBills->IndexStamp();
        c.PendCounted = true;
    }
    c.CustId = CustId;
    c.Valid = true;
    // Publish includes the pending figures only when they were counted above.
    Publish(IncludePending || PendingUsesMargin);
}

// Called with the Bills lock held; the PendBills lock is taken only when pending orders matter. If
// PendingUsesMargin was switched on after a computation that skipped pending orders, PendCounted
// is false and the cache is rejected.
bool TCustomerItem::CacheUsable() const
{
    const TRecomputeCache &c = m_cache;
    if (!c.Valid || c.Bills != Bills || c.CustId != CustId || c.BillsStamp != Bills->IndexStamp())
        return false;
    if (!c.PendCounted && !PendingUsesMargin)
        return true;
    TCollectionEx::LockGuard guard(*PendBills);
    return c.PendCounted && c.PendBills == PendBills && c.PendStamp == PendBills->IndexStamp();
}

// Compares up to count snapshots with their bills, resuming at Cursor and wrapping around, so
// successive calls cover every snapshot in turn. With 70 snapshots and a count of 32, the calls
// check 0-31, then 32-63, then 64-69 plus 0-25. Bills of other accounts are checked only for a
// change of owner.
bool TCustomerItem::SnapshotsHold(size_t count)
{
    TRecomputeCache &c = m_cache;
    const size_t n = c.Snaps.size();
    if (n == 0)
        return true;
    // Clamped so that one call never compares the same snapshot twice.
    if (count > n)
        count = n;
    for (size_t k = 0; k < count; ++k) {
        if (c.Cursor >= n)
            c.Cursor = 0;
        const TBillSnap &s = c.Snaps[c.Cursor++];
        const TCustBillItem &b = *s.Bill;
        if (SameText(b.CustId, CustId) != s.Mine)
            return false;
        if (!s.Mine)
            continue;
        if (!SameNumber(b.MTMpl, s.MTMpl) || !SameNumber(b.Prms, s.Prms) ||
            !SameNumber(b.Comm, s.Comm) || !SameNumber(b.usedMrg, s.usedMrg) ||
            b.Amount != s.Amount || b.CloseAmount != s.CloseAmount || b.Qty != s.Qty ||
            b.CloseQty != s.CloseQty)
            return false;
    }
    return true;
}

void TCustomerItem::RecomputeIfChanged()
{
    // Cleared first so the caller can tell whether this call published new figures. It stays false
    // when neither list reports a change.
    Recomputed = false;
    if (!Bills || !PendBills || !(Bills->Changed || PendBills->Changed))
        return;
    RecomputeAfterTicks();
}

void TCustomerItem::RecomputeAfterTicks()
{
    Recomputed = false;
    if (!Bills || !PendBills)
        return;

    // This guard is held through CacheUsable, the group pass and the snapshot check. Recompute
    // locks Bills again while it is held.
    TCollectionEx::LockGuard guard(*Bills);
    if (!CacheUsable()) {
        Recompute(false);
        return;
    }
    // Only ticks revalued bills since the last computation: sum again the floating results of
    // the groups a tick touched.
    const auto &groups = Bills->Groups();
    // Parts is indexed by the group positions recorded in the last Recompute, which CacheUsable
    // has just accepted.
    for (size_t g = 0; g < groups.size(); ++g) {
        TGroupPart &part = m_cache.Parts[g];
        // An unchanged serial means no tick touched this group, so its stored sum is kept. With 40
        // groups of which 3 ticked, only those 3 are summed again.
        if (part.TickSerial == groups[g].TickSerial)
            continue;
        double m = 0;
        for (uint32_t index : part.Mine) {
            TBillSnap &s = m_cache.Snaps[index];
            // The snapshot takes the new value so that SnapshotsHold does not mistake this
            // revaluation for an untracked change.
            s.MTMpl = s.Bill->MTMpl;
            m += s.MTMpl;
        }
        part.MTMpl = m;
        part.TickSerial = groups[g].TickSerial;
    }
    bool hold = true;
    {
        // Pending orders are compared too when they were counted; take their lock for that.
        std::optional<TCollectionEx::LockGuard> pendGuard;
        if (m_cache.PendCounted)
            pendGuard.emplace(*PendBills);
        hold = SnapshotsHold(kVerifyPerTick);
    }
    // Any mismatch rebuilds everything, including the snapshots just compared.
    if (!hold) {
        Recompute(false);
        return;
    }
    // Pending trades and margin count here only while PendingUsesMargin is set, whatever the last
    // Recompute included.
    Publish(PendingUsesMargin);
}

// Netpl is premiums plus commission plus the floating result, and Equity is Balance plus Netpl
// minus MC. For example, Balance 10000, Netpl -200, MC 0 and margin 2450 give Equity 9800,
// usedMrgScale 25, usblMrg 7350 and usblMrgScale 75.
void TCustomerItem::Publish(bool includePending)
{
    const TRecomputeCache &c = m_cache;
    double m = 0;
    for (const TGroupPart &part : c.Parts)
        m += part.MTMpl;
    double u = c.Margin;
    int n = c.Trades;
    if (includePending) {
        u += c.PendMargin;
        n += c.PendTrades;
    }
    Amount = ClampToInt32(c.Amount);
    Qty = ClampToInt32(c.Qty);
    Netpl = c.Prms + c.Comm + m;
    Equity = Balance + Netpl - MC;
    usedMrg = u;
    // Zero equity gives a scale of 0 instead of dividing by zero.
    usedMrgScale = Equity != 0 ? RoundToDecimals(u / Equity * 100, 2) : 0;
    usblMrg = Equity - u;
    usblMrgScale = 100 - usedMrgScale;
    MinMC = 0;
    Mnmt = 0;
    Comm = c.Comm;
    Prms = c.Prms;
    MTMpl = m;
    OpenTrades = n;
    Recomputed = true;
}

// Equity is rounded to 2 decimals before dividing, and the percentage is rounded again. For
// example, Equity 9800.004 with usedMrg 2450 gives 400.
double TCustomerItem::RiskRatio() const
{
    if (usedMrg == 0)
        return 0;
    return RoundToDecimals(RoundToDecimals(Equity, 2) / usedMrg * 100, 2);
}

} // namespace orv
