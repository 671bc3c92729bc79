#pragma once

#include "formula/tbian.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace orv {

// An ordered list of series, found by their lower-case names. Owns its series; a series keeps
// its address for as long as it is in the list.
class TSeriesList
{
public:
    Tbian *Find(const std::string &lowerName) const;
    // Adds a new series; the name must not be present yet.
    Tbian *Add(const std::string &lowerName, int count);
    void Clear();

    int Size() const { return static_cast<int>(m_items.size()); }
    Tbian *At(int i) const { return m_items[size_t(i)].get(); }
    bool Empty() const { return m_items.empty(); }

private:
    std::vector<std::unique_ptr<Tbian>> m_items;
    std::unordered_map<std::string, Tbian *> m_index;
};

} // namespace orv
