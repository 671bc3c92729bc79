/*
 * Keeps a list of open positions or pending orders current. Merge applies pushed bills, UpdateTick
 * revalues the bills of a tick's symbol, and SaveToDataSet writes the list into a report data set.
 * To avoid scanning every bill on each tick, bills are grouped by symbol in m_groups. EnsureGroups
 * rebuilds the groups lazily whenever the base's Version() or m_editSerial differs from the values
 * recorded at the last rebuild. Each path that can change symbols or membership without Version()
 * moving bumps m_editSerial, and every rebuild takes a new process-wide stamp.
 */
#include "model/custbills.h"

#include "core/dataset.h"
#include "model/modelutil.h"
#include "model/symbolkey.h"
#include "model/producthelpers.h"
#include "model/products.h"

#include <atomic>
#include <cmath>

namespace orv {

namespace {

// Closing price, pips and floating result of an open bill at the product's current prices.
// A result that is not a finite number leaves the bill as it was.
bool Revalue(TCustBillItem &bill, const TProductItem &product)
{
    const bool isBuy = bill.itype == 1;
    const double closePrice = ClosingPrice(product, isBuy);
    // Widening to 64 bits keeps the subtraction from overflowing for extreme int32 values.
    const double open = double(int64_t(bill.Amount) - int64_t(bill.CloseAmount));
    const double d = isBuy ? closePrice - bill.OpenPrice : bill.OpenPrice - closePrice;
    // Example: a buy of Amount 10000 with CloseAmount 0 opened at 1.1000, with product Rate 1 and
    // a closing price of 1.1025. This gives d = 0.0025 and MTMpl = 25, and with dUnit 0.0001 the
    // rounded pips are 25.
    const double mtm = open * product.Rate * d;
    // The check comes before any write, so a NaN or infinite price leaves all three fields
    // unchanged.
    if (!std::isfinite(closePrice) || !std::isfinite(mtm))
        return false;
    bill.ClosePrice = closePrice;
    // Without a pip size there are no pips to count.
    bill.pips = bill.dUnit != 0 ? RoundToInt32(d / bill.dUnit) : 0;
    bill.MTMpl = mtm;
    return true;
}

} // namespace

bool TCustBills::IndexOfBill(const std::string &BillId, int &Index) const
{
    LockGuard guard(*this);
    // Scans in list order, and the first bill whose id matches ignoring letter case wins.
    for (int i = 0; i < Count(); ++i) {
        if (SameText(At(i)->BillId, BillId)) {
            Index = i;
            return true;
        }
    }
    Index = -1;
    return false;
}

bool TCustBills::FindBill(const std::string &BillId, TCustBillItem *&Bill) const
{
    // Holding the lock across the search and At(index) keeps the bill from being removed between
    // the two.
    LockGuard guard(*this);
    int index = -1;
    Bill = IndexOfBill(BillId, index) ? At(index) : nullptr;
    return Bill != nullptr;
}

const std::vector<TCustBills::TBillGroup> &TCustBills::Groups() const
{
    EnsureGroups();
    return m_groups;
}

uint64_t TCustBills::IndexStamp() const
{
    EnsureGroups();
    return m_groupsStamp;
}

void TCustBills::EnsureGroups() const
{
    // The initial values of ~0 make the first call rebuild. After that, nothing is rebuilt while
    // neither counter has moved.
    if (m_groupsVersion == Version() && m_groupsEdit == m_editSerial)
        return;
    // One atomic counter serves every instance, so stamps never repeat across lists or threads.
    static std::atomic<uint64_t> s_stamps{0};
    m_groups.clear();
    ForEachBill([&](TCustBillItem &bill) {
        // Searches the existing groups linearly and appends a group for an unseen symbol, so bills
        // keep list order within a group. Example: bills EURUSD, usdjpy, eurusd give the group
        // EURUSD with the first and third bills, then usdjpy with the second.
        for (TBillGroup &g : m_groups) {
            if (SameSymbol(g.Symbol, bill.Symbol)) {
                g.Bills.push_back(&bill);
                return;
            }
        }
        // The group keeps the spelling of the first bill's symbol.
        m_groups.push_back({bill.Symbol, {&bill}, 0});
    });
    m_groupsVersion = Version();
    m_groupsEdit = m_editSerial;
    m_groupsStamp = ++s_stamps;
}

void TCustBills::DeleteBill(const std::string &BillId)
{
    for (int i = Count() - 1; i >= 0; --i) {
        if (SameText(At(i)->BillId, BillId)) {
            Delete(i);
            return;
        }
    }
}

void TCustBills::Recalc(TCustBillItem &Bill)
{
    // Without Products or a known product the bill is left as it was, and nothing is marked as
    // changed.
    if (!Products)
        return;
    TProductItem *product = nullptr;
    if (!Products->FindProduct(Bill.Symbol, product))
        return;
    if (Revalue(Bill, *product)) {
        // A successful revaluation marks the list as changed and bumps m_editSerial, so the next
        // EnsureGroups rebuilds the groups and IndexStamp moves.
        Changed = true;
        ++m_editSerial;
    }
}

void TCustBills::Merge(const TCustBills &IncomingBills)
{
    // Both lists are locked, this one first, so neither can change while bills are copied.
    LockGuard guard(*this);
    LockGuard incomingGuard(IncomingBills);
    // Bumped before the loop because *bill = incoming may change a bill's symbol in place, which
    // Version() does not see.
    ++m_editSerial;
    const int state = ListState();
    for (int i = 0; i < IncomingBills.Count(); ++i) {
        const TCustBillItem &incoming = *IncomingBills.At(i);
        // Example: in an open-position list (state 1), an incoming bill with State 2 or 3 deletes
        // the listed bill with that id, if one exists.
        if (incoming.State != state) {
            // Closed, cancelled, or a pending order that became a position.
            DeleteBill(incoming.BillId);
            continue;
        }
        TCustBillItem *bill = nullptr;
        int index = -1;
        // A new bill is appended at the end, so it joins its group after the bills already listed.
        if (IndexOfBill(incoming.BillId, index))
            bill = At(index);
        else
            bill = AddNew();
        *bill = incoming;
        // Recalc runs after the copy, so when the product is known the pushed ClosePrice, pips and
        // MTMpl are replaced by values from current prices.
        Recalc(*bill);
    }
}

void TCustBills::UpdateTick(const TTickRecord &Tick)
{
    bool changed = false;
    // Overload that discards the changed flag.
    UpdateTick(Tick, changed);
}

void TCustBills::UpdateTick(const TTickRecord &Tick, bool &changedOut)
{
    // Both flags start false, so any early return reports no change.
    changedOut = false;
    Changed = false;
    if (!Products)
        return;
    const std::string_view symbol = Tick.SymbolView();
    TProductItem *product = nullptr;
    // FindProduct takes a std::string, so the tick's symbol view is copied.
    if (!Products->FindProduct(std::string(symbol), product))
        return;

    // The lock also covers rebuilding the groups.
    LockGuard guard(*this);
    EnsureGroups();
    TBillGroup *group = nullptr;
    for (TBillGroup &g : m_groups) {
        if (SameSymbol(g.Symbol, symbol)) {
            group = &g;
            break;
        }
    }
    if (!group)
        return;

    // In a pending list no bill is revalued and both changed flags stay false. A bill whose symbol
    // no longer matches is skipped and marks the groups as stale instead of taking another
    // product's price.
    if (m_isPending) {
        // The price at which each order would open: the bid for a sell, the ask for a buy.
        for (TCustBillItem *bill : group->Bills) {
            if (SameSymbol(bill->Symbol, symbol))
                bill->ClosePrice = bill->itype == 1 ? product->Ask : product->Bid;
            else
                ++m_editSerial;
        }
        return;
    }

    bool changed = false;
    bool stale = false;
    for (TCustBillItem *bill : group->Bills) {
        // A symbol changed in place without Modified() is not revalued with another's price;
        // the groups are rebuilt before the next tick.
        if (!SameSymbol(bill->Symbol, symbol))
            stale = true;
        else if (Revalue(*bill, *product))
            changed = true;
    }
    // One bump marks the groups stale for the next EnsureGroups, and it happens after the loop so
    // the vector being iterated is not rebuilt midway.
    if (stale)
        ++m_editSerial;
    // EnsureGroups never compares m_tickSerial, so revaluation leaves the groups and IndexStamp as
    // they are while TickSerial shows which group moved.
    if (changed)
        group->TickSerial = ++m_tickSerial;
    changedOut = changed;
    Changed = changed;
}

bool TCustBills::ReadFromBuf(const uint8_t *buf, uint32_t len, bool clear, bool insertFirst)
{
    LockGuard guard(*this);
    // Reading may add, replace or clear bills, so the groups are marked stale under the lock
    // before the base reads.
    ++m_editSerial;
    return TCollectionOf<TCustBillItem>::ReadFromBuf(buf, len, clear, insertFirst);
}

bool TCustBills::SaveToDataSet(TMemDataSet *dataset)
{
    LockGuard guard(*this);
    // Looked up once. It is -1 when the dataset is null or has no LIMIT_ column.
    const int limitColumn = dataset ? dataset->ColumnIndex("LIMIT_") : -1;
    for (int i = 0; i < Count(); ++i) {
        const TCustBillItem *bill = At(i);
        // A null dataset fails only when the list has bills, and an empty list returns true.
        if (!dataset)
            return false;
        dataset->Append();
        // A failed row write cancels only the appended row. Rows already posted stay in the
        // dataset.
        if (!bill->WriteToDataSet(dataset)) {
            dataset->Cancel();
            return false;
        }
        // Report tables carry the take-profit price under this column name.
        if (limitColumn >= 0)
            dataset->SetValue(limitColumn, bill->Limit);
        dataset->Post();
    }
    return true;
}

const std::vector<TReportColumn> &TCustBills::ReportColumns()
{
    using F = TFieldType;
    // TradeNum has no matching bill field, and Limit has no column here.
    static const std::vector<TReportColumn> columns = {
        {"FId", F::Integer},
        {"BillId", F::String, 20},
        {"CustId", F::String, 20},
        {"Symbol", F::String, 20},
        {"itype", F::Integer},
        {"stype", F::String, 4},
        {"Qty", F::Integer},
        {"CloseQty", F::Integer},
        {"dUnit", F::Float},
        {"UnitSize", F::Integer},
        {"Amount", F::Integer},
        {"CloseAmount", F::Integer},
        {"OpenPrice", F::Float},
        {"Stop", F::Float},
        {"ClosePrice", F::Float},
        {"pips", F::Integer},
        {"Comm", F::Float},
        {"Prms", F::Float},
        {"MTMpl", F::Float},
        {"Leverage", F::Integer},
        {"usedMrg", F::Float},
        {"Price", F::Float},
        {"dtOpen", F::DateTime},
        {"StopMPips", F::Integer},
        {"AlertAlias", F::String, 50},
        {"AlertEmail", F::String, 100},
        {"ReOpenDt", F::DateTime},
        {"validDt", F::DateTime},
        {"RefBillId", F::String, 20},
        {"State", F::Integer},
        {"TradeNum", F::Float},
    };
    return columns;
}

} // namespace orv
