/*
 * Implements the byte-string helpers: trimming, splitting at separators, integer and quantity
 * lists, and cutting text at delimiters. The list builders share one path. SplitString or
 * FillIntList produce the integer texts, SplitToStrings applies the max rule, and ToQuantities
 * rewrites each item through QtyText and FormatNumber.
 */
#include "core/stringlists.h"

#include "core/numberformat.h"

namespace orv {

namespace {

bool IsBlank(char c)
{
    // The unsigned cast keeps GBK bytes of 0x80 and above from counting as blank.
    return static_cast<unsigned char>(c) <= ' ';
}

// Pieces of an integer list together with their values; `ok` is false for a non-integer.
struct IntPiece
{
    long long value = 0;
    bool ok = false;
};

IntPiece ParseIntPiece(const std::string &piece)
{
    IntPiece p;
    p.ok = TryParseInt(piece, p.value);
    return p;
}

void ToQuantities(std::vector<std::string> &strings, double factor)
{
    for (std::string &item : strings) {
        double v = 0;
        // Unparsable items become 0 rather than being dropped, so the list keeps its length.
        if (!TryParseNumber(item, v))
            v = 0;
        item = QtyText(factor * v);
    }
}

} // namespace

std::string TrimText(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

void SplitString(std::string_view text, std::string_view separator, std::vector<std::string> &list,
                 bool keepEmpty)
{
    list.clear();
    if (separator.empty()) {
        if (!text.empty())
            list.emplace_back(text);
        return;
    }
    size_t start = 0;
    for (;;) {
        size_t pos = text.find(separator, start);
        if (pos == std::string_view::npos)
            break;
        // With text "a,,b," and separator ",", this yields a and b, or a, empty and b when
        // keepEmpty is set; the trailing empty rest is never added.
        if (pos > start || keepEmpty)
            list.emplace_back(text.substr(start, pos - start));
        start = pos + separator.size();
    }
    if (start < text.size())
        list.emplace_back(text.substr(start));
}

void SplitToStrings(std::string_view text, std::string_view separator,
                    std::vector<std::string> &strings, int max, bool keepEmpty)
{
    std::vector<std::string> pieces;
    SplitString(text, separator, pieces, keepEmpty);
    strings.clear();
    if (max == 0) {
        strings = std::move(pieces);
        return;
    }
    bool hasMax = false;
    for (std::string &piece : pieces) {
        const IntPiece p = ParseIntPiece(piece);
        // Example: "1,5,10,50" with max 20 takes 1, 5 and 10, then stops at 50. Since none equals
        // 20, the result is 20, 1, 5, 10.
        if (!p.ok || p.value > max)
            break;
        hasMax = hasMax || p.value == max;
        strings.push_back(std::move(piece));
    }
    if (!hasMax)
        strings.insert(strings.begin(), std::to_string(max));
}

void FillIntList(const std::vector<int> &values, std::vector<std::string> &strings, int max)
{
    strings.clear();
    for (int v : values) {
        if (max != 0 && v > max)
            break;
        strings.push_back(std::to_string(v));
    }
}

std::string QtyText(double quantity)
{
    // 0.05 gets two decimals, 12 gets none, and both 0.1 and 9 get one, because the comparisons
    // are strict.
    const int decimals = quantity < 0.1 ? 2 : quantity > 9 ? 0 : 1;
    std::string text;
    FormatNumber(decimals, true, {}, text, quantity);
    return text;
}

void FillQtyList(const std::vector<int> &values, std::vector<std::string> &strings, double factor,
                 int max)
{
    FillIntList(values, strings, max);
    ToQuantities(strings, factor);
}

void QtyListToStrings(std::string_view text, std::string_view separator,
                      std::vector<std::string> &strings, double factor, int max, bool keepEmpty)
{
    SplitToStrings(text, separator, strings, max, keepEmpty);
    ToQuantities(strings, factor);
}

int IndexOfValue(const std::vector<std::string> &strings, double value)
{
    for (size_t i = 0; i < strings.size(); ++i) {
        double v = 0;
        if (TryParseNumber(strings[i], v) && SameValue(v, value))
            return int(i);
    }
    // The fallback to 0 selects the first item when no value matches.
    return strings.empty() ? -1 : 0;
}

void SplitFirstChar(std::string &s, char ch, std::string &head)
{
    const size_t pos = s.find(ch);
    if (pos == std::string::npos) {
        head = TrimText(s);
        s.clear();
        return;
    }
    head = TrimText(std::string_view(s).substr(0, pos));
    s = TrimText(std::string_view(s).substr(pos + 1));
}

void SplitFirstStr(std::string &s, std::string_view delimiter, std::string &head)
{
    const size_t pos = delimiter.empty() ? std::string::npos : s.find(delimiter);
    if (pos == std::string::npos) {
        head = TrimText(s);
        s.clear();
        return;
    }
    head = TrimText(std::string_view(s).substr(0, pos));
    s = TrimText(std::string_view(s).substr(pos + delimiter.size()));
    // Example: " : abc" with ":" gives an empty head, so head becomes "abc" and s becomes empty.
    if (head.empty()) {
        head = std::move(s);
        s.clear();
    }
}

bool ExtractBetween(std::string &s, std::string_view open, std::string_view close,
                    std::string &inner)
{
    const size_t o = s.find(open);
    if (o == std::string::npos) {
        inner.clear();
        return false;
    }
    const size_t from = o + open.size();
    // The close is searched for only after the open, so a close that comes earlier is ignored.
    const size_t c = close.empty() ? std::string::npos : s.find(close, from);
    if (c == std::string::npos) {
        inner = TrimText(std::string_view(s).substr(from));
        s.clear();
        return false;
    }
    inner = TrimText(std::string_view(s).substr(from, c - from));
    s = TrimText(std::string_view(s).substr(c + close.size()));
    return true;
}

std::string CopyPrefix(std::string_view s, int n)
{
    if (n <= 0)
        return {};
    // substr clamps, so an n beyond the length returns all of s.
    return std::string(s.substr(0, size_t(n)));
}

std::string CutAtNul(std::string_view s)
{
    // Without a NUL, find returns npos and the whole text is kept.
    return std::string(s.substr(0, s.find('\0')));
}

} // namespace orv
