#pragma once

#include "core/textcodec.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace orv {

// A product symbol as a key. Symbols are ASCII and the same symbol may arrive in any letter
// case (a tick's "EURUSD", a bill's "eurusd"), so every lookup by symbol goes through this one
// form: the symbol with its ASCII letters upper-cased.
class TSymbolKey
{
public:
    TSymbolKey() = default;
    explicit TSymbolKey(std::string_view symbol);

    const std::string &Text() const { return m_key; }
    bool Empty() const { return m_key.empty(); }

    friend bool operator==(const TSymbolKey &a, const TSymbolKey &b) = default;
    friend auto operator<=>(const TSymbolKey &a, const TSymbolKey &b) = default;

private:
    std::string m_key;
};

// Two symbols name the same product (ASCII letter case ignored); no key is built.
inline bool SameSymbol(std::string_view a, std::string_view b)
{
    return SameTextAscii(a, b);
}

// Whether a product has bar history to chart: the dollar index and the yuan rate are quoted
// but have none, so no window offers a chart for them.
bool SymbolHasChart(std::string_view symbol);

} // namespace orv

template <>
struct std::hash<orv::TSymbolKey>
{
    size_t operator()(const orv::TSymbolKey &k) const noexcept
    {
        return std::hash<std::string>()(k.Text());
    }
};
