/*
 * Rebuilds a table's columns from the list, in order; only string columns pass their Size, and
 * every other type passes 0.
 */
#include "model/reportcolumns.h"

namespace orv {

void DefineReportColumns(TMemDataSet &defs, const std::vector<TReportColumn> &columns)
{
    defs.ClearColumns();
    for (const TReportColumn &c : columns)
        defs.AddColumn(c.Name, c.Type, false, c.Type == TFieldType::String ? c.Size : 0);
}

} // namespace orv
