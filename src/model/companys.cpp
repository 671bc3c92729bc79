/*
 * Defines the fixed column list of the company statement report. Each entry gives a field name and
 * a type, and string columns also give a width.
 */
#include "model/companys.h"

namespace orv {

const std::vector<TReportColumn> &TCompanys::ReportColumns()
{
    using F = TFieldType;
    // Built once on the first call and returned by reference, so every caller shares one vector.
    // The list stops at state, so the later company fields and QtyList get no column.
    static const std::vector<TReportColumn> columns = {
        {"CompId", F::String, 20},
        {"PCompID", F::String, 20},
        {"Password", F::String, 50},
        {"Grade", F::Integer},
        {"CName", F::String, 100},
        {"ShortName", F::String, 100},
        {"HomePage", F::String, 100},
        {"Email", F::String, 100},
        {"Address", F::String, 100},
        {"PostCode", F::String, 10},
        {"Fax", F::String, 50},
        {"Tel", F::String, 20},
        {"Linker", F::String, 20},
        {"Mobile", F::String, 50},
        {"Comm", F::Float},
        {"Mnmt", F::Float},
        {"PCustIdPrefix", F::String, 2},
        {"POrderIdPrefix", F::String, 2},
        {"CustIdPrefix", F::String, 2},
        {"OrderIdPrefix", F::String, 2},
        {"state", F::Integer},
    };
    return columns;
}

} // namespace orv
