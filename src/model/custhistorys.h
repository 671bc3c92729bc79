#pragma once

#include "core/collection.h"
#include "model/custhistoryitem.h"
#include "model/reportcolumns.h"

#include <vector>

namespace orv {

// Closed trades of an account.
class TCustHistorys : public TCollectionOf<TCustHistoryItem>
{
public:
    const char *ClassName() const override { return "TCustHistorys"; }

    // The columns of the statement report table.
    static const std::vector<TReportColumn> &ReportColumns();
    static void DefineFields(TMemDataSet &defs) { DefineReportColumns(defs, ReportColumns()); }
};

} // namespace orv
