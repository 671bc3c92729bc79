/*
 * Tests number formatting and parsing that use the process-wide separators: FormatNumber groups
 * thousands, FormatPrice does not, FormatFloatMask follows a mask with its separators passed in,
 * SameValue6 and CompareValue4 compare at fixed precision, and TryParseNumber and TryParseInt read
 * text back. Every test here that calls SetFormatSeparators holds a SeparatorsGuard, so the change
 * ends with that test; default FormatSeparators give ',' for groups and '.' for decimals.
 */
#include "core/formatsettings.h"
#include "core/numberformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace orv {
namespace {

// Restores the separators a test changed.
class SeparatorsGuard
{
public:
    // Copies the separators on construction and writes them back on destruction, which also runs
    // when a failed ASSERT returns early.
    SeparatorsGuard() : m_saved(GetFormatSeparators()) {}
    ~SeparatorsGuard() { SetFormatSeparators(m_saved); }

private:
    FormatSeparators m_saved;
};

TEST(FormatNumber, BlankIfZeroAndGroupedTwoDecimals)
{
    SeparatorsGuard guard;
    SetFormatSeparators({});
    std::string text = "stale";
    // The second argument blanks a zero and replaces the old text; a prefix such as $ is put only
    // before a printed value.
    FormatNumber(2, true, "", text, 0);
    EXPECT_EQ(text, "");
    FormatNumber(2, true, "", text, 1234.5);
    EXPECT_EQ(text, "1,234.50");
    FormatNumber(2, false, "", text, 0);
    EXPECT_EQ(text, "0.00");
    FormatNumber(2, true, "$", text, 1234.5);
    EXPECT_EQ(text, "$1,234.50");
    FormatNumber(2, true, "$", text, 0);
    EXPECT_EQ(text, "");
}

TEST(FormatNumber, GroupedMaskTable)
{
    SeparatorsGuard guard;
    SetFormatSeparators({});
    struct Case
    {
        int decimals;
        double value;
        const char *text;
    };
    // 1.005 is stored as 1.00499999999999989..., which reads 1.00500000000000 at 15 significant
    // digits, so rounding half away from zero gives 1.01 rather than 1.00.
    const Case cases[] = {
        {0, 1234.5, "1,235"}, // no decimals: no point, half away from zero
        {0, -1234.5, "-1,235"},
        {0, 999.4, "999"},
        {2, -1234567.891, "-1,234,567.89"},
        {7, 0.1, "0.1000000"},
        {2, 1.005, "1.01"}, // 15 significant digits, then rounding
        {2, 2.675, "2.68"},
        {3, 999999.9996, "1,000,000.000"}, // carry through every digit and a new group
        {2, -0.001, "0.00"},               // a value that rounds to zero has no sign
        {2, 0.005, "0.01"},
        {2, 0.0049, "0.00"},
        {2, 123456789012.345, "123,456,789,012.35"},
        {1, 100, "100.0"},
        {0, 1000, "1,000"},
        {0, 1e20, "100,000,000,000,000,000,000"},
        {9, 1.5, "1.5000000"}, // more than 7 decimals: the whole mask
        {-1, 2.4, "2"},        // fewer than 0: none
        {4, 1e-10, "0.0000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatNumber(c.decimals, c.value), c.text) << c.decimals << " " << c.value;
}

TEST(FormatPrice, PlainMaskHasNoGrouping)
{
    SeparatorsGuard guard;
    SetFormatSeparators({});
    struct Case
    {
        int decimals;
        double value;
        const char *text;
    };
    // -0.00005 rounds away from zero to -0.0001 at four decimals and, unlike a result of zero,
    // keeps its sign.
    const Case cases[] = {
        {5, 1.23456789, "1.23457"}, {0, 1234.5, "1235"},      {3, 12345.6, "12345.600"},
        {2, 0.5, "0.50"},           {4, -0.00005, "-0.0001"}, {7, 1234567.1, "1234567.1000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatPrice(c.decimals, c.value), c.text) << c.decimals << " " << c.value;
    std::string text;
    FormatPrice(5, true, "@", text, 1.5);
    EXPECT_EQ(text, "@1.50000");
    FormatPrice(5, true, "@", text, 0);
    EXPECT_EQ(text, "");
}

TEST(FormatNumber, UsesTheLocaleSeparators)
{
    SeparatorsGuard guard;
    FormatSeparators german;
    german.thousand = '.';
    german.decimal = ',';
    SetFormatSeparators(german);
    // The separators swap roles: '.' groups and ',' marks decimals, while FormatPrice still prints
    // no groups.
    EXPECT_EQ(FormatNumber(2, 1234567.5), "1.234.567,50");
    EXPECT_EQ(FormatPrice(3, 1234.5), "1234,500");
    EXPECT_EQ(FormatNumber(0, 1234.0), "1.234");
}

TEST(FormatNumber, NonFiniteValuesDoNotBreakTheFormat)
{
    EXPECT_EQ(FormatNumber(2, std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FormatNumber(2, std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(FormatPrice(2, -std::numeric_limits<double>::infinity()), "-INF");
}

TEST(FormatFloatMask, OptionalDecimalPlacesDropTrailingZeros)
{
    // '0' always prints a digit and '#' only a non-zero one, so 1.5 keeps two zeros, 1.23456
    // rounds at the fourth place, and 12345.04 drops its point.
    EXPECT_EQ(FormatFloatMask("0.00##", 1.5, ',', '.'), "1.50");
    EXPECT_EQ(FormatFloatMask("0.00##", 1.23456, ',', '.'), "1.2346");
    EXPECT_EQ(FormatFloatMask("#,##0.#", 12345.04, ',', '.'), "12,345");
    EXPECT_EQ(FormatFloatMask("000", 7, ',', '.'), "007");
}

TEST(CompareValues, SameValue6TruncatesMicroUnits)
{
    struct Case
    {
        double a, b;
        bool same;
    };
    // SameValue6 truncates toward zero to millionths before comparing: 1.0000001 and 1.0000009
    // both become 1.000000, and NaN equals nothing, not even itself.
    const Case cases[] = {
        {1.0000001, 1.0000009, true}, // same millionth after truncation
        {1.000002, 1.0, false},
        {0.1 + 0.2, 0.3, true},
        {-0.0000005, 0.0000005, true}, // toward zero from both sides
        {-0.000002, 0.000002, false},
        {123.456789, 123.456789, true},
        {std::nan(""), std::nan(""), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SameValue6(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(CompareValues, CompareValue4RoundsHalvesToEven)
{
    struct Case
    {
        double a, b;
        int result;
    };
    // CompareValue4 rounds both values to four decimals with ties to even, then returns the sign
    // of a minus b: 0.00025 becomes 2 ten-thousandths, so against 0.0003 the result is -1.
    const Case cases[] = {
        {0.00025, 0.0002, 0},  // 2.5 rounds down to 2
        {0.00035, 0.0004, 0},  // 3.5 rounds up to 4
        {0.00025, 0.0003, -1}, // 2 against 3
        {1.23456, 1.23454, 1}, {1.2345, 1.2345, 0}, {-0.00025, -0.0002, 0}, {-1.0, 1.0, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompareValue4(c.a, c.b), c.result) << c.a << " " << c.b;
}

TEST(ParseNumbers, AcceptsWhatTheFormatsPrint)
{
    SeparatorsGuard guard;
    SetFormatSeparators({});
    const std::pair<const char *, double> good[] = {
        {"1,234.50", 1234.5}, {" -7 ", -7}, {"0.1", 0.1}, {"+3", 3}, {"1e3", 1000}, {".5", 0.5},
    };
    for (const auto &[text, v] : good) {
        double out = -1;
        EXPECT_TRUE(TryParseNumber(text, out)) << text;
        EXPECT_DOUBLE_EQ(out, v) << text;
    }
    // Misplaced grouping, a doubled sign, an inner blank, a bare exponent and 1e999, which
    // overflows double, all fail and leave out at 42.
    for (const char *bad : {"", " ", "abc", "1.2.3", ",5", "1,", "1e", "--1", "1 2", "1e999"}) {
        double out = 42;
        EXPECT_FALSE(TryParseNumber(bad, out)) << bad;
        EXPECT_EQ(out, 42);
    }
    long long i = 0;
    EXPECT_TRUE(TryParseInt(" 42 ", i));
    EXPECT_EQ(i, 42);
    EXPECT_FALSE(TryParseInt("4.2", i));
    // Twenty digits exceed the long long maximum of about 9.22e18, so the parse fails.
    EXPECT_FALSE(TryParseInt("99999999999999999999", i));
}

} // namespace
} // namespace orv
