#include "model/reportcolumns.h"

namespace orv {

void DefineReportColumns(TMemDataSet &defs, const std::vector<TReportColumn> &columns)
{
    defs.ClearColumns();
    for (const TReportColumn &c : columns)
        defs.AddColumn(c.Name, c.Type);
}

} // namespace orv
