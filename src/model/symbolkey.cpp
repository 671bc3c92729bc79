/*
 * Builds upper-cased symbol keys and names the quoted symbols that have no chart.
 */
#include "model/symbolkey.h"

namespace orv {

TSymbolKey::TSymbolKey(std::string_view symbol) : m_key(symbol)
{
    // Only a to z change, so "eurusd" and "EURUSD" give the same key.
    for (char &c : m_key) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
}

bool SymbolHasChart(std::string_view symbol)
{
    return !SameSymbol(symbol, "USDX") && !SameSymbol(symbol, "USDCNY");
}

} // namespace orv
