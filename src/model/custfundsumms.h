#pragma once

#include "core/collection.h"
#include "model/custfundsummitem.h"
#include "model/reportcolumns.h"

#include <vector>

namespace orv {

// Period summaries of accounts.
class TCustFundSumms : public TCollectionOf<TCustFundSummItem>
{
public:
    const char *ClassName() const override { return "TCustFundSumms"; }

    // The columns of the statement report table.
    static const std::vector<TReportColumn> &ReportColumns();
    static void DefineFields(TMemDataSet &defs) { DefineReportColumns(defs, ReportColumns()); }
};

} // namespace orv
