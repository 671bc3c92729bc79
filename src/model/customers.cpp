/*
 * Defines the column list of the account report table: a function-local static, built on the first
 * call and returned by reference to TCustomers::DefineFields.
 */
#include "model/customers.h"

namespace orv {

const std::vector<TReportColumn> &TCustomers::ReportColumns()
{
    using F = TFieldType;
    // Not every field of TCustomerItem has a column: iCustId, Sale, bCanFund, bCanTrade, the
    // reserved fields and Checksum are left out. Nothing from the bill links or the recompute
    // cache is reported either.
    static const std::vector<TReportColumn> columns = {
        {"CustId", F::String, 20},  {"password", F::String, 20},  {"itype", F::Integer},
        {"CompId", F::String, 20},  {"FirstName", F::String, 20}, {"LastName", F::String, 20},
        {"IDCard", F::String, 20},  {"BankName", F::String, 50},  {"BankCode", F::String, 50},
        {"Tel", F::String, 50},     {"Fax", F::String, 50},       {"Email", F::String, 50},
        {"Mobile", F::String, 50},  {"Area", F::String, 20},      {"Address", F::String, 100},
        {"State", F::Integer},      {"bOnline", F::Integer},      {"CommScale", F::Float},
        {"MnmtScale", F::Float},    {"dtOpen", F::DateTime},      {"dtLogin", F::DateTime},
        {"dtLogout", F::DateTime},  {"IPLogin", F::String, 20},   {"Currency", F::String, 20},
        {"UnitSize", F::Integer},   {"Leverage", F::Integer},     {"DefaultQty", F::Integer},
        {"Balance", F::Float},      {"Equity", F::Float},         {"Qty", F::Integer},
        {"Amount", F::Integer},     {"usedMrg", F::Float},        {"usedMrgScale", F::Float},
        {"usblMrg", F::Float},      {"usblMrgScale", F::Float},   {"MC", F::Float},
        {"MinMC", F::Float},        {"Comm", F::Float},           {"Mnmt", F::Float},
        {"Prms", F::Float},         {"MTMpl", F::Float},          {"Netpl", F::Float},
        {"OpenTrades", F::Integer},
    };
    return columns;
}

} // namespace orv
