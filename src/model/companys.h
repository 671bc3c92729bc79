#pragma once

#include "core/collection.h"
#include "model/companyitem.h"
#include "model/reportcolumns.h"

#include <vector>

namespace orv {

// The company records (root and the account's own).
class TCompanys : public TCollectionOf<TCompanyItem>
{
public:
    const char *ClassName() const override { return "TCompanys"; }

    // The columns of the statement report table.
    static const std::vector<TReportColumn> &ReportColumns();
    static void DefineFields(TMemDataSet &defs) { DefineReportColumns(defs, ReportColumns()); }
};

} // namespace orv
