#pragma once

#include "model/custbillitem.h"

#include <string>
#include <vector>

namespace orv {

class TCustBills;

// An order whose reply may be lost, and what the account held when it went out: enough to
// find, in the server's lists read afterwards, what the server made of it.
struct TPostedOrder
{
    enum class TKind {
        Market, // a new position at market
        Entry,  // a new pending (stop or limit) order
        Close,  // a closing order; `order.RefBillId` is the position
        Modify, // new stop and limit of an open position or a pending order
        Cancel, // the withdrawal of a pending order
    };

    TKind kind = TKind::Market;
    // As sent: the new order, the closing record, the changed bill or the bill withdrawn.
    TCustBillItem order;
    // Ids the two lists held before the order went out (market and entry orders).
    std::vector<std::string> billsBefore;
    // Close: the position's open quantity before the closing order.
    int openQtyBefore = 0;

    // The bill the order acts on (close, modify, cancel); empty for a new order.
    const std::string &TargetId() const;
};

// What the server holds for a posted order once its lists have been read again.
struct TOrderOutcome
{
    enum class TKind {
        Unknown,   // the lists could not be read (yet): the server may have booked it
        Booked,    // the server carried the order out
        NotBooked, // the server holds nothing of it
    };

    TKind kind = TKind::Unknown;
    // The bills of the order as the server holds them, by the list they were found in. Market
    // and entry: the new bills (an entry order filled meanwhile is an open position). Close:
    // the position when it is still open (reduced when booked in part). Modify and cancel:
    // the bill (none when it is gone).
    std::vector<TCustBillItem> open, pending;
};

// Records what the two lists hold before `order` is sent.
TPostedOrder PostOrder(TPostedOrder::TKind kind, const TCustBillItem &order, const TCustBills &open,
                       const TCustBills &pending);

// The one matching rule, over the server's lists as read after the order was sent. Both lists
// are searched for every kind of order, and bill ids are compared as the lists key them:
// ignoring the case of ASCII letters, reported as the server wrote them.
//
// Market and entry: booked when a bill the lists did not hold before has the order's symbol,
// side and quantity. Close: booked when the position is gone or its open quantity fell.
// Modify: booked when the bill holds the stop and limit sent. Cancel: booked when the bill is
// in neither list (a pending order filled meanwhile is a position: the withdrawal failed).
TOrderOutcome ClassifyOutcome(const TPostedOrder &posted, const TCustBills &open,
                              const TCustBills &pending);

} // namespace orv
