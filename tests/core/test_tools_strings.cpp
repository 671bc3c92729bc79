/*
 * Tests helpers that split text into lists, build number or quantity lists up to a maximum, find a
 * number among formatted entries, and cut a leading piece or bracketed part off a string in place.
 * Lists passed in holding "old" come back without it, so those calls replace the list.
 */
#include "core/formatsettings.h"
#include "core/stringlists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

using Strings = std::vector<std::string>;

TEST(SplitString, PiecesWithAndWithoutEmptyOnes)
{
    struct Case
    {
        const char *text;
        const char *sep;
        bool keepEmpty;
        Strings pieces;
    };
    // Without keepEmpty, empty pieces drop out; with it, empty pieces between separators stay but
    // a trailing separator adds nothing, and an empty separator leaves the text whole.
    const std::vector<Case> cases = {
        {"1;;2;", ";", false, {"1", "2"}},
        {"1;;2;", ";", true, {"1", "", "2"}}, // an empty rest is never added
        {";a", ";", true, {"", "a"}},
        {";a", ";", false, {"a"}},
        {"a", ";", false, {"a"}},
        {"", ";", true, {}},
        {"a::b::::c", "::", false, {"a", "b", "c"}},
        {"a::b::::c", "::", true, {"a", "b", "", "c"}},
        {"a:b", "", true, {"a:b"}},
        {"x y", ";", false, {"x y"}},
    };
    for (const Case &c : cases) {
        Strings list = {"old"};
        SplitString(c.text, c.sep, list, c.keepEmpty);
        EXPECT_EQ(list, c.pieces) << c.text << " | " << c.sep << " | " << c.keepEmpty;
    }
}

TEST(SplitToStrings, MaxStopsAtTheFirstLargerPieceAndLeadsTheList)
{
    struct Case
    {
        const char *text;
        int max;
        Strings result;
    };
    // With max above 0, numeric pieces are taken until one is larger than max or not a number, and
    // max leads the list unless it is already there; 0 means no limit and no leading entry. The "
    // 2 " piece shows that pieces stay untrimmed.
    const std::vector<Case> cases = {
        {"1;2;5;10", 4, {"4", "1", "2"}},
        {"1;2;5;10", 0, {"1", "2", "5", "10"}},
        {"1;2;5;10", 5, {"1", "2", "5"}}, // max already present
        {"1;2;5;3", 4, {"4", "1", "2"}},  // stops at 5 even though 3 would fit
        {"10;1", 4, {"4"}},
        {"", 4, {"4"}},
        {"1; 2 ;x;3", 9, {"9", "1", " 2 "}}, // a non-number ends the list
    };
    for (const Case &c : cases) {
        Strings list = {"old"};
        SplitToStrings(c.text, ";", list, c.max);
        EXPECT_EQ(list, c.result) << c.text << " max " << c.max;
    }
}

TEST(IntLists, FillIntListStopsBeforeTheFirstValueAboveMax)
{
    Strings list = {"old"};
    // The stopping rule is the same as for strings, but max is never added to the list; 0 means no
    // limit.
    FillIntList({1, 2, 5, 10}, list, 0);
    EXPECT_EQ(list, (Strings{"1", "2", "5", "10"}));
    FillIntList({1, 2, 5, 10, 3}, list, 5);
    EXPECT_EQ(list, (Strings{"1", "2", "5"}));
    FillIntList({-3, 7}, list, 2);
    EXPECT_EQ(list, (Strings{"-3"}));
    FillIntList({}, list, 2);
    EXPECT_TRUE(list.empty());
}

TEST(QtyLists, ProductDecidesTheDecimals)
{
    SetFormatSeparators({});
    const std::pair<double, const char *> cases[] = {
        {0.05, "0.05"}, {0.099, "0.10"}, {0.1, "0.1"},    {0.5, "0.5"}, {1, "1.0"},      {9, "9.0"},
        {9.5, "10"},    {10, "10"},      {1500, "1,500"}, {0, ""},      {-0.5, "-0.50"},
    };
    for (const auto &[qty, text] : cases)
        EXPECT_EQ(QtyText(qty), text) << qty;

    Strings list;
    // max applies to the raw integers, so 50 passes and 100 stops; each kept integer times the
    // step 0.1 is printed as a quantity.
    FillQtyList({1, 5, 10, 50, 100}, list, 0.1, 50);
    EXPECT_EQ(list, (Strings{"0.1", "0.5", "1.0", "5.0"}));
    // The leading max is scaled too: 4 times 0.01 prints 0.04, and 5 ends the list.
    QtyListToStrings("1;2;5;10", ";", list, 0.01, 4);
    EXPECT_EQ(list, (Strings{"0.04", "0.01", "0.02"}));
    // With the last flag, empty pieces are kept and, counting as 0, print blank.
    QtyListToStrings("1;;20", ";", list, 1, 0, true);
    EXPECT_EQ(list, (Strings{"1.0", "", "20"})); // the empty piece counts as 0: blank
}

TEST(IndexOfValue, FindsNumbersWithRelativeTolerance)
{
    SetFormatSeparators({});
    // Entries are parsed with the current separators, so "1,000" matches 1000 and unparsable
    // entries are passed over; a miss gives 0 in a non-empty list but -1 in an empty one.
    const Strings list = {"0.1", "0.5", "1,000", "2.50"};
    EXPECT_EQ(IndexOfValue(list, 0.5), 1);
    EXPECT_EQ(IndexOfValue(list, 1000), 2);
    EXPECT_EQ(IndexOfValue(list, 2.5 + 1e-13), 3);
    EXPECT_EQ(IndexOfValue({"1", "0.3"}, 0.1 + 0.2), 1);
    EXPECT_EQ(IndexOfValue(list, 7), 0); // no match in a non-empty list
    EXPECT_EQ(IndexOfValue({}, 7), -1);
    EXPECT_EQ(IndexOfValue({"abc", "", "3"}, 3), 2);
}

TEST(SplitFirst, CharAndStringHeads)
{
    struct Case
    {
        const char *s;
        const char *head;
        const char *rest;
    };
    // SplitFirstChar at ','.
    const Case chars[] = {
        {" CLOSE , 5, 10", "CLOSE", "5, 10"},
        {"only", "only", ""},
        {" , x ", "", "x"},
        {"", "", ""},
    };
    // The trimmed text before the first ',' goes to head and the trimmed remainder stays in s;
    // without a ',' the whole trimmed string is the head.
    for (const Case &c : chars) {
        std::string s = c.s, head = "old";
        SplitFirstChar(s, ',', head);
        EXPECT_EQ(head, c.head) << c.s;
        EXPECT_EQ(s, c.rest) << c.s;
    }
    // SplitFirstStr at ":=".
    const Case strs[] = {
        {" MA5 := MA(CLOSE,5)", "MA5", "MA(CLOSE,5)"},
        {":= MA(CLOSE,5) ", "MA(CLOSE,5)", ""}, // empty head takes the rest
        {" no delimiter ", "no delimiter", ""},
        {"a:=b:=c", "a", "b:=c"},
        {"", "", ""},
    };
    // Works like SplitFirstChar but at the first occurrence of a string, so a later ":=" stays in
    // the rest; an empty delimiter makes the whole trimmed string the head.
    for (const Case &c : strs) {
        std::string s = c.s, head = "old";
        SplitFirstStr(s, ":=", head);
        EXPECT_EQ(head, c.head) << c.s;
        EXPECT_EQ(s, c.rest) << c.s;
    }
    std::string s = " x y ", head;
    SplitFirstStr(s, "", head);
    EXPECT_EQ(head, "x y");
    EXPECT_EQ(s, "");
}

TEST(ExtractBetween, InnerTextAndRest)
{
    struct Case
    {
        const char *s;
        bool found;
        const char *inner;
        const char *rest;
    };
    // Only a close after an open returns true; inner gets the trimmed text between them and s the
    // trimmed text after the close, with everything before the open dropped.
    const Case cases[] = {
        {"MA( CLOSE, 5 ) , COLORRED", true, "CLOSE, 5", ", COLORRED"},
        {"(a)(b)", true, "a", "(b)"},
        {"no brackets", false, "", "no brackets"}, // without open nothing changes
        {"f( x, y", false, "x, y", ""},            // without close the rest is inner
        {"()", true, "", ""},
    };
    for (const Case &c : cases) {
        std::string s = c.s, inner = "old";
        EXPECT_EQ(ExtractBetween(s, "(", ")", inner), c.found) << c.s;
        EXPECT_EQ(inner, c.inner) << c.s;
        EXPECT_EQ(s, c.rest) << c.s;
    }
    std::string s = "IF {{ a }} THEN", inner;
    EXPECT_TRUE(ExtractBetween(s, "{{", "}}", inner));
    EXPECT_EQ(inner, "a");
    EXPECT_EQ(s, "THEN");
}

TEST(SmallHelpers, TrimPrefixNulAndChoice)
{
    EXPECT_EQ(TrimText("\t a b \r\n"), "a b");
    EXPECT_EQ(TrimText(" \xc4\xe3 "), "\xc4\xe3"); // GBK bytes are not blanks
    EXPECT_EQ(CopyPrefix("EURUSD", 3), "EUR");
    EXPECT_EQ(CopyPrefix("EUR", 8), "EUR");
    EXPECT_EQ(CopyPrefix("EUR", 0), "");
    EXPECT_EQ(CopyPrefix("EUR", -2), "");
    // The string holds NULs inside its explicit length; only the bytes before the first NUL are
    // kept.
    EXPECT_EQ(CutAtNul(std::string("GBP\0\0xx", 7)), "GBP");
    EXPECT_EQ(CutAtNul("plain"), "plain");
    EXPECT_EQ(CutAtNul(std::string("\0a", 2)), "");
    EXPECT_EQ(IfThenStr(true, "a", "b"), "a");
    EXPECT_EQ(IfThenStr(false, "a", "b"), "b");
}

} // namespace
} // namespace orv
