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

} // namespace orv
