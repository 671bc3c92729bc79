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

    // As the base, and a report column named "LIMIT_" receives the bill's Limit.
    bool SaveToDataSet(TMemDataSet *dataset) override;

    static const std::vector<TReportColumn> &ReportColumns();
    static void DefineFields(TMemDataSet &defs) { DefineReportColumns(defs, ReportColumns()); }

private:
    bool m_isPending;
};

} // namespace orv
