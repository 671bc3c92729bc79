#pragma once

#include <string>
#include <string_view>

namespace orv {

// The one code page 936 (GBK) codec of the program. Records, files and the wire carry GBK
// bytes; text becomes UTF-8 only at the edges (widgets, JSON, the formula runner's I/O).
// Undecodable input never fails: each bad byte becomes U+FFFD (to UTF-8) or '?' (to GBK).
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

// True when every byte is below 0x80 (GBK and UTF-8 agree on such text).
bool IsAscii(std::string_view s);

// Equal ignoring the case of ASCII letters; every other byte must match exactly. For names
// that are ASCII by nature: field and column names, symbols, account ids. Inline because the
// quote path compares symbols of every bill on every tick.
inline bool SameTextAscii(std::string_view a, std::string_view b)
{
    const size_t n = a.size();
    if (n != b.size())
        return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char p = static_cast<unsigned char>(a[i]);
        unsigned char q = static_cast<unsigned char>(b[i]);
        if (p == q)
            continue;
        if (static_cast<unsigned char>((p | 0x20) - 'a') > 'z' - 'a' || (p | 0x20) != (q | 0x20))
            return false;
    }
    return true;
}

// The same for GBK text: both bytes of a double-byte character must match exactly, because
// a trail byte may look like an ASCII letter. Section, key and language-table names use it.
bool SameTextGbk(std::string_view a, std::string_view b);

} // namespace orv
