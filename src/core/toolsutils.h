#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The password digest that travels to the server and is stored: blanks (bytes up to ' ')
// trimmed at both ends, ASCII a-z upper-cased, MD5 of those bytes, the first 16 of its 32
// lower-case hexadecimal digits.
std::string PasswordDigest(std::string_view password);

// Paths. They are file-system strings (UTF-8 on Linux), in which neither '/' nor '\' ever
// occurs inside a multi-byte character, so the rules below work byte by byte.
inline constexpr char kPathSeparator = '/';

// Full path of the running executable.
std::string ModuleFileName();
// The executable's folder without a trailing separator ("/" itself for the root).
std::string AppDir();
// Removes one trailing separator. A path that is only the root ("/") keeps it, so an absolute
// path never turns into a relative one.
std::string StripTrailingBackslash(std::string_view s);
// Turns every '\' (Windows-style configuration values) into '/', then every doubled "//" into
// one in a single left-to-right pass (so "///" becomes "//").
std::string NormalizePath(std::string_view s);
// Every part followed by a separator, normalised twice, one trailing separator removed: one
// separator between the parts and none at the end. An absolute first part keeps its leading
// '/'; an empty first part makes the result absolute, as a leading separator does.
std::string PathJoin(const std::vector<std::string> &parts);

// Registration form checks. An identity number is exactly 18 characters, each a digit or a
// letter A-X / a-x; a phone number is longer than 6 characters, each a digit or '-'.
bool IsIdNumber(std::string_view s);
bool IsPhoneNumber(std::string_view s);

} // namespace orv
