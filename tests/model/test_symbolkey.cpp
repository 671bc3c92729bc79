#include "model/symbolkey.h"

#include <gtest/gtest.h>

#include <unordered_map>

namespace orv {
namespace {

TEST(SymbolKeyTest, OneKeyPerSymbolWhateverTheCase)
{
    struct Case
    {
        const char *a, *b;
        bool same;
    };
    const Case cases[] = {
        {"EURUSD", "eurusd", true},      {"XauUsd", "XAUUSD", true},
        {"EURUSD", "EURUSD ", false}, // no trimming: the wire pads nothing
        {"EURUSD", "EURUSX", false},     {"", "", true},
        {"\xc5\xb7", "\xc5\xb7", true}, // bytes past ASCII compare as they are
        {"\xc5\xb7", "\xe5\xb7", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(TSymbolKey(c.a) == TSymbolKey(c.b), c.same);
        EXPECT_EQ(SameSymbol(c.a, c.b), c.same);
    }
    EXPECT_EQ(TSymbolKey("usdJpy").Text(), "USDJPY");
    std::unordered_map<TSymbolKey, int> rows{{TSymbolKey("EURUSD"), 3}};
    EXPECT_EQ(rows.count(TSymbolKey("eurusd")), 1u);
    EXPECT_EQ(rows.count(TSymbolKey("GBPUSD")), 0u);
}

TEST(SymbolKeyTest, TheDollarIndexAndTheYuanHaveNoChart)
{
    for (const char *s : {"USDX", "usdx", "USDCNY", "UsdCny"})
        EXPECT_FALSE(SymbolHasChart(s)) << s;
    for (const char *s : {"EURUSD", "XAUUSD", "USDXX", "USD"})
        EXPECT_TRUE(SymbolHasChart(s)) << s;
}

} // namespace
} // namespace orv
