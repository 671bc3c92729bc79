#pragma once

#include "core/collection.h"
#include "model/customeritem.h"
#include "model/reportcolumns.h"

#include <vector>

namespace orv {

// The account records.
class TCustomers : public TCollectionOf<TCustomerItem>
{
public:
    const char *ClassName() const override { return "TCustomers"; }

    // The columns of the statement report table.
    static const std::vector<TReportColumn> &ReportColumns();
    static void DefineFields(TMemDataSet &defs) { DefineReportColumns(defs, ReportColumns()); }
};

} // namespace orv
