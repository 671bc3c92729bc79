/*
 * Keeps series in insertion order with a name index pointing into them; Clear empties both, so
 * every pointer Find or Add returned becomes invalid.
 */
#include "formula/tserieslist.h"

namespace orv {

Tbian *TSeriesList::Find(const std::string &lowerName) const
{
    auto it = m_index.find(lowerName);
    return it == m_index.end() ? nullptr : it->second;
}

Tbian *TSeriesList::Add(const std::string &lowerName, int count)
{
    m_items.push_back(std::make_unique<Tbian>(lowerName, count));
    Tbian *s = m_items.back().get();
    m_index[lowerName] = s;
    return s;
}

void TSeriesList::Clear()
{
    m_index.clear();
    m_items.clear();
}

} // namespace orv
