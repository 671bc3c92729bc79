#pragma once

#include "core/collection.h"
#include "model/custfunditem.h"
#include "model/reportcolumns.h"

#include <vector>

namespace orv {

// Fund movements of an account.
class TCustFunds : public TCollectionOf<TCustFundItem>
{
public:
    const char *ClassName() const override { return "TCustFunds"; }

    // The columns of the statement report table.
    static const std::vector<TReportColumn> &ReportColumns();
    static void DefineFields(TMemDataSet &defs) { DefineReportColumns(defs, ReportColumns()); }
};

} // namespace orv
