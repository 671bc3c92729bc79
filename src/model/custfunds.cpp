/*
 * Defines the fixed column list of the fund movement report: twenty columns, each with a name and
 * a type, and a width for strings.
 */
#include "model/custfunds.h"

namespace orv {

const std::vector<TReportColumn> &TCustFunds::ReportColumns()
{
    using F = TFieldType;
    // Built once on the first call and shared by reference. The names differ in letter case from
    // TCustFundItem's field names, and Symbol is 10 wide here.
    static const std::vector<TReportColumn> columns = {
        {"FId", F::Integer},         {"CustId", F::String, 20}, {"BillId", F::String, 20},
        {"Symbol", F::String, 10},   {"itype", F::Integer},     {"Qty", F::Integer},
        {"OpenPrice", F::Float},     {"ClosePrice", F::Float},  {"dtOpen", F::DateTime},
        {"dtClose", F::DateTime},    {"stype", F::String, 10},  {"Fundtype", F::String, 10},
        {"BillType", F::String, 10}, {"des", F::String, 20},    {"BefAmount", F::Float},
        {"Amount", F::Float},        {"LastAmount", F::Float},  {"dtLog", F::DateTime},
        {"autodo", F::Integer},      {"Active", F::Integer},
    };
    return columns;
}

} // namespace orv
