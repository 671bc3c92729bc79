/*
 * Defines the column list of the period-summary report table, which TCustFundSumms::DefineFields
 * hands to DefineReportColumns.
 */
#include "model/custfundsumms.h"

namespace orv {

const std::vector<TReportColumn> &TCustFundSumms::ReportColumns()
{
    using F = TFieldType;
    // A function-local static: it is built on the first call and returned by reference from then
    // on. Each String column carries a width as its third value; the other columns carry none.
    static const std::vector<TReportColumn> columns = {
        {"iCustId", F::Integer},      {"CustId", F::String, 20},    {"compid", F::String, 20},
        {"CompName", F::String, 100}, {"custname", F::String, 100}, {"dtStart", F::DateTime},
        {"dtEnd", F::DateTime},       {"Balance_Start", F::Float},  {"Amount_DP", F::Float},
        {"Amount_WH", F::Float},      {"Amount_PL", F::Float},      {"Amount_CF", F::Float},
        {"Amount_PF", F::Float},      {"Amount_FC", F::Float},      {"Amount_AD", F::Float},
        {"Amount_DV", F::Float},      {"Balance_End", F::Float},    {"Balance", F::Float},
        {"Equity", F::Float},         {"usedMrg", F::Float},        {"MTMpl", F::Float},
    };
    return columns;
}

} // namespace orv
