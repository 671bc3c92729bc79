#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace orv {

class TGS;

// A built-in function: called with the engine, the result name (the statement's target or a
// generated name), the lower-case function name and the argument texts (at most 20, none
// empty). Returns false on failure; the engine then stops executing the program.
using TFuncHandler = bool (*)(TGS &gs, const std::string &resultName,
                              const std::string &functionName,
                              const std::vector<std::string> &args);

struct TFuncSlot
{
    TFuncHandler handler = nullptr;
    TGS *owner = nullptr;
};

// The function table of one engine: lower-case names in registration order, a description per
// name (unused, always empty) and a slot per name. Data names and header keys are registered
// without a handler so that they are reserved.
class TFunclist
{
public:
    static constexpr int kSlots = 400;
    static constexpr int kRegisterLimit = 396;

    // Adds name; refused silently once kRegisterLimit names exist; a name already present is
    // not added and the owner shows "函数表已存在:" + name. Returns true when added.
    bool Register(const std::string &name, const std::string &description, TFuncHandler handler,
                  TGS *owner);
    // The slot of name (any case), or nullptr for an empty or unknown name.
    const TFuncSlot *Lookup(const std::string &name) const;

    int Count() const { return static_cast<int>(m_names.size()); }
    const std::string &Name(int i) const { return m_names[size_t(i)]; }
    const std::string &Description(int i) const { return m_descriptions[size_t(i)]; }

private:
    std::vector<std::string> m_names;
    std::vector<std::string> m_descriptions;
    std::array<TFuncSlot, kSlots> m_slots{};
    std::unordered_map<std::string, int> m_index;
};

} // namespace orv
