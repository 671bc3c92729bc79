/*
 * Byte-level scanning helpers for GBK formula text. CharLen decides whether a position begins a
 * two-byte pair, and every scanner except EqualsNoCase, ReplaceAllNoCase and ReplaceAll steps with
 * it, so a trail byte that looks like ASCII is never taken as a letter, quote or operator. The
 * quote-aware scanners flip a flag at each single-byte quote counted from the start of the text,
 * so quoted literal text is left alone by case folding, searches and operator counts. SplitFields,
 * FieldsUntilEmpty and FindTarget build on FirstLiteral and FindOutside to cut statements into
 * fields or into a target and a body.
 */
#include "formula/formulatext.h"

#include <cstring>

namespace orv::ftext {

// Needs i < s.size(). A pair needs a lead byte, a following byte, and a trail in 0x40..0xFE other
// than 0x7F; a lead at the very end or with any other trail counts as one byte.
size_t CharLen(std::string_view s, size_t i)
{
    if (IsGbkLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) {
        unsigned char t = static_cast<unsigned char>(s[i + 1]);
        if (t >= 0x40 && t <= 0xFE && t != 0x7F)
            return 2;
    }
    return 1;
}

namespace {

// Maps only 'A'..'Z' and 'a'..'z' by arithmetic, so the result does not depend on the locale and
// bytes of 0x80 and above pass through unchanged.
inline char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

inline char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

} // namespace

bool IsOperatorChar(char c)
{
    switch (c) {
    case '&':
    case '*':
    case '+':
    case '-':
    case '/':
    case '<':
    case '=':
    case '>':
    case '^':
    case '|':
        return true;
    default:
        return false;
    }
}

// Everything up to and including the space counts as blank, control bytes too; an all-blank input
// gives an empty string.
std::string Trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

// Only single-byte characters are mapped: the second byte of a GBK pair keeps its value even when
// it equals an ASCII letter.
std::string UpperAscii(std::string_view s)
{
    std::string out(s);
    for (size_t i = 0; i < out.size();) {
        size_t n = CharLen(out, i);
        if (n == 1)
            out[i] = Upper(out[i]);
        i += n;
    }
    return out;
}

std::string LowerAscii(std::string_view s)
{
    std::string out(s);
    for (size_t i = 0; i < out.size();) {
        size_t n = CharLen(out, i);
        if (n == 1)
            out[i] = Lower(out[i]);
        i += n;
    }
    return out;
}

// The quote bytes themselves are kept, and an unmatched quote leaves the rest of the text in its
// original case.
std::string LowerOutsideQuotes(std::string_view s)
{
    std::string out(s);
    bool quoted = false;
    for (size_t i = 0; i < out.size();) {
        size_t n = CharLen(out, i);
        if (n == 1) {
            if (out[i] == '\'')
                quoted = !quoted;
            else if (!quoted)
                out[i] = Lower(out[i]);
        }
        i += n;
    }
    return out;
}

// Compares byte by byte with ASCII folding only; strings of different lengths are never equal.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// Matches are tried at every byte, not just at character starts. An empty pattern returns a copy,
// which also keeps the loop from matching forever without advancing.
std::string ReplaceAllNoCase(std::string_view s, std::string_view from, std::string_view to)
{
    if (from.empty())
        return std::string(s);
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        if (i + from.size() <= s.size() && EqualsNoCase(s.substr(i, from.size()), from)) {
            out += to;
            i += from.size();
        } else {
            out += s[i++];
        }
    }
    return out;
}

// Case-sensitive. The empty-pattern guard is needed: find would return i on every call and i would
// never move.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to)
{
    if (from.empty())
        return std::string(s);
    std::string out;
    size_t i = 0;
    for (;;) {
        size_t p = s.find(from, i);
        if (p == npos)
            break;
        out.append(s.substr(i, p - i));
        out.append(to);
        i = p + from.size();
    }
    out.append(s.substr(i));
    return out;
}

// Quote state is tracked from byte 0 even when from is larger, so from only filters which matches
// may be returned. An empty pattern never matches.
size_t FindOutside(std::string_view s, std::string_view pat, size_t from)
{
    if (pat.empty())
        return npos;
    bool quoted = false;
    for (size_t i = 0; i < s.size();) {
        size_t n = CharLen(s, i);
        if (n == 1) {
            if (s[i] == '\'') {
                quoted = !quoted;
            } else if (!quoted && i >= from && s.compare(i, pat.size(), pat) == 0) {
                return i;
            }
        }
        i += n;
    }
    return npos;
}

size_t FindCharOutside(std::string_view s, char c, size_t from)
{
    return FindOutside(s, std::string_view(&c, 1), from);
}

// Walks from the start to find the character that covers pos; a pos at or past the end gives
// false. Each call rescans the text, so TrailMask suits many lookups better.
bool IsTrailByte(std::string_view s, size_t pos)
{
    for (size_t i = 0; i < s.size();) {
        size_t n = CharLen(s, i);
        if (i + n > pos)
            return n == 2 && pos == i + 1;
        i += n;
    }
    return false;
}

std::vector<bool> TrailMask(std::string_view s)
{
    std::vector<bool> mask(s.size(), false);
    for (size_t i = 0; i < s.size();) {
        size_t n = CharLen(s, i);
        if (n == 2)
            mask[i + 1] = true;
        i += n;
    }
    return mask;
}

// Example: "a'bc'd" gives start 1, len 4; the unclosed "x'ab" gives start 1, len 3.
bool FirstLiteral(std::string_view s, size_t &start, size_t &len)
{
    size_t q = s.find('\'');
    if (q == npos)
        return false;
    size_t e = s.find('\'', q + 1);
    start = q;
    len = (e == npos ? s.size() : e + 1) - q;
    return true;
}

// Only the first literal is jumped over; later quotes are not special. Example: "A,'x,y',B" split
// at "," gives A, 'x,y' and B. A separator is recognised only where a single-byte character
// starts.
std::vector<std::string> SplitFields(std::string_view s, std::string_view sep)
{
    std::vector<std::string> out;
    size_t litStart = npos, litLen = 0;
    FirstLiteral(s, litStart, litLen);
    size_t fieldStart = 0;
    for (size_t i = 0; i < s.size();) {
        if (litStart != npos && i == litStart) {
            i += litLen;
            continue;
        }
        size_t n = CharLen(s, i);
        if (n == 1 && s.compare(i, sep.size(), sep) == 0) {
            out.emplace_back(s.substr(fieldStart, i - fieldStart));
            i += sep.size();
            fieldStart = i;
            continue;
        }
        i += n;
    }
    out.emplace_back(s.substr(fieldStart));
    return out;
}

// Example: "a,,b" gives just "a", because scanning stops at the first empty field.
std::vector<std::string> FieldsUntilEmpty(std::string_view s, std::string_view sep,
                                          size_t maxFields)
{
    std::vector<std::string> all = SplitFields(s, sep);
    std::vector<std::string> out;
    for (auto &f : all) {
        if (f.empty() || out.size() >= maxFields)
            break;
        out.push_back(std::move(f));
    }
    return out;
}

// Example: "A<=B" counts 1, since the '=' after '<' is skipped; "MAX(-1,2)" counts 0, since that
// '-' is a sign.
int CountOperators(std::string_view s)
{
    int count = 0;
    bool quoted = false;
    for (size_t i = 0; i < s.size();) {
        size_t n = CharLen(s, i);
        if (n == 1) {
            char c = s[i];
            if (c == '\'') {
                quoted = !quoted;
            } else if (!quoted && IsOperatorChar(c)) {
                bool counts = true;
                if (c == '=' && i > 0 && (s[i - 1] == '<' || s[i - 1] == '>'))
                    counts = false;
                if (c == '-' && i > 0 && (s[i - 1] == '(' || s[i - 1] == ','))
                    counts = false;
                if (counts)
                    ++count;
            }
        }
        i += n;
    }
    return count;
}

// Example: "X:=A+B" gives sepPos 1, sepLen 2; "A>=B" has no target. With parenRule, "X=MA(C,5)"
// splits at 1, but "A=B" has no target, because the first qualifying '=' without a later '(' ends
// the search.
TargetSplit FindTarget(std::string_view s, bool parenRule)
{
    TargetSplit t;
    size_t p = FindOutside(s, ":=");
    if (p != npos) {
        t.sepPos = p;
        t.sepLen = 2;
        return t;
    }
    p = FindCharOutside(s, ':');
    if (p != npos) {
        t.sepPos = p;
        t.sepLen = 1;
        return t;
    }
    for (p = FindCharOutside(s, '='); p != npos; p = FindCharOutside(s, '=', p + 1)) {
        if (p > 0 && (s[p - 1] == '<' || s[p - 1] == '>'))
            continue;
        if (parenRule && FindCharOutside(s, '(', p + 1) == npos)
            return t;
        t.sepPos = p;
        t.sepLen = 1;
        return t;
    }
    return t;
}

std::string IntToStr(long long v)
{
    return std::to_string(v);
}

} // namespace orv::ftext
