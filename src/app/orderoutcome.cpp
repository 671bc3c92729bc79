/*
 * Notes what the account's open and pending bills hold before an order is sent. Once both lists
 * have been read from the server again, it decides whether the server booked the order. PostOrder
 * records the bill ids already present and, for a close, the position's open quantity.
 * ClassifyOutcome gathers the matching bills of each list under that list's lock, then applies a
 * test chosen by the order's kind.
 */
#include "app/orderoutcome.h"

#include "core/textcodec.h"
#include "model/custbills.h"

#include <algorithm>

namespace orv {

namespace {

bool Listed(const std::vector<std::string> &ids, const std::string &id)
{
    return std::any_of(ids.begin(), ids.end(),
                       [&](const std::string &known) { return SameTextAscii(known, id); });
}

// A copy of the bill `id` of `list`, when the list holds it.
bool CopyOf(const TCustBills &list, const std::string &id, TCustBillItem &out)
{
    // The list stays locked only while the bill is found and copied, so the caller works on a copy
    // the list cannot change.
    TCollectionEx::LockGuard guard(list);
    TCustBillItem *bill = nullptr;
    if (id.empty() || !list.FindBill(id, bill) || !bill)
        return false;
    out = *bill;
    return true;
}

int OpenQty(const TCustBillItem &b)
{
    return b.Qty - b.CloseQty;
}

} // namespace

const std::string &TPostedOrder::TargetId() const
{
    // A static empty string lets new orders return a reference as well.
    static const std::string none;
    switch (kind) {
    case TKind::Close:
        return order.RefBillId;
    case TKind::Modify:
    case TKind::Cancel:
        return order.BillId;
    default:
        return none;
    }
}

TPostedOrder PostOrder(TPostedOrder::TKind kind, const TCustBillItem &order, const TCustBills &open,
                       const TCustBills &pending)
{
    TPostedOrder posted;
    posted.kind = kind;
    posted.order = order;
    for (const TCustBills *list : {&open, &pending}) {
        TCollectionEx::LockGuard guard(*list);
        // The ids of both lists are noted, so a new bill is recognised whichever list it later
        // appears in.
        list->ForEachBill([&](const TCustBillItem &b) { posted.billsBefore.push_back(b.BillId); });
    }
    TCustBillItem position;
    // Only a close needs the earlier quantity. When the position is not in the open list,
    // openQtyBefore stays 0.
    if (kind == TPostedOrder::TKind::Close && CopyOf(open, posted.TargetId(), position))
        posted.openQtyBefore = OpenQty(position);
    return posted;
}

TOrderOutcome ClassifyOutcome(const TPostedOrder &posted, const TCustBills &open,
                              const TCustBills &pending)
{
    using TKind = TPostedOrder::TKind;
    TOrderOutcome out;
    std::vector<TCustBillItem> *found[] = {&out.open, &out.pending};
    const TCustBills *lists[] = {&open, &pending};
    const TCustBillItem &o = posted.order;
    for (int i = 0; i < 2; ++i) {
        if (posted.kind == TKind::Market || posted.kind == TKind::Entry) {
            TCollectionEx::LockGuard guard(*lists[i]);
            lists[i]->ForEachBill([&](const TCustBillItem &b) {
                // A bill counts as new when its id was absent before and its symbol (ignoring
                // ASCII case), itype and Qty equal the order's. Two such bills in one list are
                // both kept.
                if (!Listed(posted.billsBefore, b.BillId) && SameTextAscii(b.Symbol, o.Symbol) &&
                    b.itype == o.itype && b.Qty == o.Qty)
                    found[i]->push_back(b);
            });
        } else {
            TCustBillItem bill;
            if (CopyOf(*lists[i], posted.TargetId(), bill))
                found[i]->push_back(bill);
        }
    }
    const bool any = !out.open.empty() || !out.pending.empty();
    bool booked = false;
    switch (posted.kind) {
    case TKind::Market:
    case TKind::Entry:
        booked = any;
        break;
    case TKind::Close:
        // Example: an open quantity of 10 before the close and 4 after means booked; 10 after
        // means not booked. A position found only in the pending list counts as not booked.
        booked = out.open.empty() ? out.pending.empty()
                                  : OpenQty(out.open.front()) < posted.openQtyBefore;
        break;
    case TKind::Modify: {
        const std::vector<TCustBillItem> &where = out.open.empty() ? out.pending : out.open;
        // The open list is preferred when both lists hold the bill. Stop and limit must both equal
        // what was sent.
        booked = !where.empty() && where.front().Stop == o.Stop && where.front().Limit == o.Limit;
        break;
    }
    case TKind::Cancel:
        booked = !any;
        break;
    }
    out.kind = booked ? TOrderOutcome::TKind::Booked : TOrderOutcome::TKind::NotBooked;
    return out;
}

} // namespace orv
