/*
 * Defines the column list of the closed-trade report table: a function-local static, built once
 * and returned by reference for TCustHistorys::DefineFields.
 */
#include "model/custhistorys.h"

namespace orv {

const std::vector<TReportColumn> &TCustHistorys::ReportColumns()
{
    using F = TFieldType;
    // Some names differ in case from TCustHistoryItem's fields (FId, Symbol, itype, pips).
    // TradeNum has no matching member in that record.
    static const std::vector<TReportColumn> columns = {
        {"FId", F::Integer},
        {"OPENBILLID", F::String, 20},
        {"CLOSEBILLID", F::String, 20},
        {"CustId", F::String, 20},
        {"Symbol", F::String, 20},
        {"itype", F::Integer},
        {"Qty", F::Integer},
        {"dUnit", F::Float},
        {"UnitSize", F::Integer},
        {"Amount", F::Integer},
        {"OpenPrice", F::Float},
        {"OPENDT", F::DateTime},
        {"CLOSEPRICE", F::Float},
        {"CLOSEDT", F::DateTime},
        {"Stop", F::Float},
        {"Limit", F::Float},
        {"pips", F::Integer},
        {"MTMpl", F::Float},
        {"Comm", F::Float},
        {"Prms", F::Float},
        {"Netpl", F::Float},
        {"LEVERAGE", F::Integer},
        {"STATE", F::Integer},
        {"TradeNum", F::Float},
    };
    return columns;
}

} // namespace orv
