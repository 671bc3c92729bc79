#pragma once

#include "core/collection.h"
#include "model/custbillitem.h"
#include "model/reportcolumns.h"
#include "model/tickrecord.h"

#include <string>
#include <vector>

namespace orv {

class TProducts;
class TSYSParams;

// Open positions (IsPending false, bill state 1) or pending orders (IsPending true, state 2).
// Ticks revalue open positions; pending orders only follow the price they would open at.
//
// A tick only concerns the bills of its symbol, so the list keeps its bills grouped by symbol
// and rebuilds the groups after every change of the list (items added, removed or cleared,
// Merge, Recalc, ReadFromBuf). Code that changes a listed bill's fields in place (rather than
// through Merge) calls Modified() afterwards.
class TCustBills : public TCollectionOf<TCustBillItem>
{
public:
    explicit TCustBills(bool IsPending = false) : m_isPending(IsPending) {}
    const char *ClassName() const override { return "TCustBills"; }

    TProducts *Products = nullptr;   // may be null: then nothing is revalued
    TSYSParams *SysParams = nullptr; // not read by the list
    bool Changed = false;            // a tick revalued at least one bill since the last tick

    bool IsPending() const { return m_isPending; }
    // The bill state this list holds: 1 open positions, 2 pending orders.
    int ListState() const { return m_isPending ? 2 : 1; }

    bool IndexOfBill(const std::string &BillId, int &Index) const;
    bool FindBill(const std::string &BillId, TCustBillItem *&Bill) const;
    // Deletes the last bill with this id; no lock of its own.
    void DeleteBill(const std::string &BillId);
    // Revalues one bill from its product: closing price, pips and floating result.
    void Recalc(TCustBillItem &Bill);
    // Applies pushed bills: those of another state leave the list, the others replace the bill
    // with the same id or are appended, and are revalued.
    void Merge(const TCustBills &IncomingBills);

    void UpdateTick(const TTickRecord &Tick) override;
    void UpdateTick(const TTickRecord &Tick, bool &Changed);

    bool ReadFromBuf(const uint8_t *buf, uint32_t len, bool clear, bool insertFirst) override;
    // As the base, and a report column named "LIMIT_" receives the bill's Limit.
    bool SaveToDataSet(TMemDataSet *dataset) override;

    // Bills of one symbol (letter case ignored) in list order, and the serial of the last tick
    // that revalued them.
    struct TBillGroup
    {
        std::string Symbol;
        std::vector<TCustBillItem *> Bills;
        uint64_t TickSerial = 0;
    };
    // The groups in order of their first bill. Valid until the list changes; the caller holds
    // the lock.
    const std::vector<TBillGroup> &Groups() const;
    // Changes whenever the groups are rebuilt, that is after any change other than a tick's
    // revaluation; unique across all lists, so a cache keyed by it cannot mistake one list
    // for another.
    uint64_t IndexStamp() const;
    // Bills were changed in place.
    void Modified() { ++m_editSerial; }

    // Calls f(bill) for every bill in list order; the caller holds the lock when needed.
    template <class F>
    void ForEachBill(F &&f) const
    {
        for (const auto &item : m_items)
            f(*static_cast<TCustBillItem *>(item.get()));
    }

    static const std::vector<TReportColumn> &ReportColumns();
    static void DefineFields(TMemDataSet &defs) { DefineReportColumns(defs, ReportColumns()); }

private:
    void EnsureGroups() const;

    bool m_isPending;
    uint64_t m_editSerial = 0;
    uint64_t m_tickSerial = 0;
    mutable std::vector<TBillGroup> m_groups;
    mutable uint64_t m_groupsVersion = ~uint64_t(0);
    mutable uint64_t m_groupsEdit = ~uint64_t(0);
    mutable uint64_t m_groupsStamp = 0;
};

} // namespace orv
