/*
 * Fills and searches an engine's function table: Register stores a lower-cased name, its
 * description and its slot and indexes the name, and Lookup lower-cases the query and returns a
 * pointer into the slot array.
 */
#include "formula/tfunclist.h"

#include "formula/formulatext.h"
#include "formula/formulatexts.h"
#include "formula/tgs.h"

namespace orv {

bool TFunclist::Register(const std::string &name, const std::string &description,
                         TFuncHandler handler, TGS *owner)
{
    // The limit is below kSlots, so the new index always fits m_slots.
    if (Count() >= kRegisterLimit)
        return false;
    std::string lower = ftext::LowerAscii(name);
    if (m_index.count(lower)) {
        if (owner)
            owner->ShowMessage(Text(FText::DuplicateFunction) + name);
        return false;
    }
    int i = Count();
    m_names.push_back(lower);
    m_descriptions.push_back(description);
    m_slots[size_t(i)] = TFuncSlot{handler, owner};
    m_index.emplace(lower, i);
    return true;
}

const TFuncSlot *TFunclist::Lookup(const std::string &name) const
{
    if (name.empty())
        return nullptr;
    auto it = m_index.find(ftext::LowerAscii(name));
    return it == m_index.end() ? nullptr : &m_slots[size_t(it->second)];
}

} // namespace orv
