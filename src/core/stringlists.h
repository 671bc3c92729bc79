#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv {

// String and list helpers of the quantity lists, the indicator catalogue and the dialogs.
// Strings are byte strings (GBK text); "blank" means any byte up to and including ' '.

// Removes leading and trailing blanks.
std::string TrimText(std::string_view s);

// Clears `list`, then adds the pieces of `text` cut at every `separator`, in order; empty
// pieces only when `keepEmpty`. A non-empty rest after the last separator is added too (an
// empty rest never is). An empty separator gives the whole text as one piece.
void SplitString(std::string_view text, std::string_view separator, std::vector<std::string> &list,
                 bool keepEmpty = false);

// Splits into `strings` (cleared first). With max 0 every piece is taken; otherwise pieces are
// taken in order while their integer value is at most `max` (a larger or non-integer piece
// ends the list), and `max` itself is put in front unless a taken piece already has that value.
void SplitToStrings(std::string_view text, std::string_view separator,
                    std::vector<std::string> &strings, int max, bool keepEmpty = false);

// The decimal texts of `values` in order (into a cleared list); with max != 0 the list stops
// before the first value greater than max.
void FillIntList(const std::vector<int> &values, std::vector<std::string> &strings, int max);

// As FillIntList / SplitToStrings, then every item v becomes FormatNumber of factor x v: two
// decimals below 0.1, none above 9, one otherwise, and empty when the product is 0. Items that
// are not numbers count as 0.
void FillQtyList(const std::vector<int> &values, std::vector<std::string> &strings, double factor,
                 int max);
void QtyListToStrings(std::string_view text, std::string_view separator,
                      std::vector<std::string> &strings, double factor, int max,
                      bool keepEmpty = false);
// The quantity text of one value as the two functions above make it.
std::string QtyText(double quantity);

// Index of the first item whose number equals `value` (relative tolerance); when none does,
// 0 for a non-empty list and -1 for an empty one.
int IndexOfValue(const std::vector<std::string> &strings, double value);

// head = trimmed text before the first `ch`, s = trimmed text after it; without `ch`,
// head = trimmed s and s becomes empty.
void SplitFirstChar(std::string &s, char ch, std::string &head);
// head = trimmed text before the first `delimiter`, s = trimmed text after it; when head would
// be empty (also when the delimiter is missing or empty) head takes that rest and s becomes
// empty.
void SplitFirstStr(std::string &s, std::string_view delimiter, std::string &head);
// Drops everything up to and including the first `open`; inner = trimmed text up to the next
// `close`; s = trimmed text after that close. Without `open`, inner is empty and s stays; without
// `close`, inner takes the trimmed rest and s becomes empty. True when both were found.
bool ExtractBetween(std::string &s, std::string_view open, std::string_view close,
                    std::string &inner);

inline std::string IfThenStr(bool condition, std::string_view a, std::string_view b)
{
    return std::string(condition ? a : b);
}
// The first n bytes of s (all of it when shorter; empty for n <= 0).
std::string CopyPrefix(std::string_view s, int n);
// s up to, not including, its first NUL byte.
std::string CutAtNul(std::string_view s);

} // namespace orv
