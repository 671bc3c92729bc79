#pragma once

#include "core/dataset.h"

#include <vector>

namespace orv {

// One column of a statement report table; Size is the character length of a string column.
struct TReportColumn
{
    const char *Name;
    TFieldType Type;
    int Size = 0;
};

// Clears the table's column definitions and adds `columns` in order. The table must be closed.
void DefineReportColumns(TMemDataSet &defs, const std::vector<TReportColumn> &columns);

} // namespace orv
