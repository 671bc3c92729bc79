/*
 * Keeps report tables and variables in vectors in insertion order, found by one linear,
 * case-insensitive name search shared by both lists.
 */
#include "report/reportdata.h"

#include "core/dataset.h"

#include <algorithm>

namespace orv {

namespace {

// Returns the first entry whose name equals `name` ignoring case, or end(); "ORDERS" finds an
// entry stored as "Orders".
template <class V>
auto FindNamed(V &items, const QString &name)
{
    return std::find_if(items.begin(), items.end(), [&](const auto &i) {
        return i.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

void TReportData::AddDataset(const QString &name, std::shared_ptr<TMemDataSet> table)
{
    auto it = FindNamed(m_tables, name);
    // A replacement keeps the entry's first spelling of the name and its place in the list.
    if (it != m_tables.end())
        it->table = std::move(table);
    else
        m_tables.push_back({name, std::move(table)});
}

TMemDataSet *TReportData::Dataset(const QString &name) const
{
    auto it = FindNamed(m_tables, name);
    // The pointer belongs to the stored shared_ptr, so it stays valid at least while this entry
    // still holds the table.
    return it == m_tables.end() ? nullptr : it->table.get();
}

std::vector<QString> TReportData::DatasetNames() const
{
    std::vector<QString> names;
    // Names come back in the order the tables were first added.
    for (const Table &t : m_tables)
        names.push_back(t.name);
    return names;
}

void TReportData::SetVariable(const QString &name, const TReportValue &value)
{
    auto it = FindNamed(m_variables, name);
    if (it != m_variables.end())
        it->value = value;
    else
        m_variables.push_back({name, value});
}

const TReportValue *TReportData::Variable(const QString &name) const
{
    auto it = FindNamed(m_variables, name);
    return it == m_variables.end() ? nullptr : &it->value;
}

void TReportData::Clear()
{
    m_tables.clear();
    m_variables.clear();
}

} // namespace orv
