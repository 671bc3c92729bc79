#pragma once

#include <string>
#include <string_view>
#include <vector>

// Byte-level text helpers shared by the formula compiler and the executor. Formula text is
// GBK: a byte 0x81..0xFE starts a two-byte character whose second byte may look like an ASCII
// letter or like '|' and '^', so every scanner here steps over such pairs as one unit.
// Text between single quotes is a literal: scanners that say "outside quotes" skip it.
namespace orv::ftext {

constexpr size_t npos = std::string_view::npos;

inline bool IsGbkLead(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}
bool IsOperatorChar(char c);
// Length of the character starting at i: 2 for a GBK pair, else 1.
size_t CharLen(std::string_view s, size_t i);

// Removes bytes <= ' ' at both ends.
std::string Trim(std::string_view s);

// ASCII case mapping that leaves GBK characters whole.
std::string UpperAscii(std::string_view s);
std::string LowerAscii(std::string_view s);
// Lower-cases everything outside quotes; literal text keeps its case.
std::string LowerOutsideQuotes(std::string_view s);

bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ReplaceAllNoCase(std::string_view s, std::string_view from, std::string_view to);
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);

// First occurrence of pat at or after from that starts on a character boundary outside quotes.
size_t FindOutside(std::string_view s, std::string_view pat, size_t from = 0);
// As FindOutside, for a single byte.
size_t FindCharOutside(std::string_view s, char c, size_t from = 0);
// True when the byte at pos is the second byte of a GBK character.
bool IsTrailByte(std::string_view s, size_t pos);
// For every byte of s: true when it is the second byte of a GBK character.
std::vector<bool> TrailMask(std::string_view s);

// The first '...' literal: start of the opening quote and the length up to and including the
// closing quote (to the end when it is not closed). Returns false when there is no quote.
bool FirstLiteral(std::string_view s, size_t &start, size_t &len);

// Splits text at sep following the field rule: separators inside the first literal do not
// count. Returns every field (an empty text gives one empty field).
std::vector<std::string> SplitFields(std::string_view s, std::string_view sep);
// The fields before the first empty one, at most maxFields of them.
std::vector<std::string> FieldsUntilEmpty(std::string_view s, std::string_view sep,
                                          size_t maxFields);

// Operators outside quotes; "<=" and ">=" count once, a '-' right after '(' or ',' is a sign.
int CountOperators(std::string_view s);

// The target separator of a statement: ":=" first, then ':', then the first '=' that is not
// preceded by '<' or '>'. With parenRule an '=' counts only when a '(' follows it somewhere.
struct TargetSplit
{
    size_t sepPos = npos; // npos when the statement has no target
    size_t sepLen = 0;
    bool HasTarget() const { return sepPos != npos; }
    size_t BodyStart() const { return HasTarget() ? sepPos + sepLen : 0; }
};
TargetSplit FindTarget(std::string_view s, bool parenRule);

std::string IntToStr(long long v);

} // namespace orv::ftext
