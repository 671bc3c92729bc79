/*
 * Helpers for the core layer: the password digest sent to the server, the executable's path and
 * folder, separator handling for file-system paths, and the registration form's character checks.
 * PathJoin builds on NormalizePath and StripTrailingBackslash, and AppDir builds on ModuleFileName
 * and StripTrailingBackslash.
 */
#include "core/toolsutils.h"
#include "core/secrets.h"

#include <openssl/evp.h>

#include <unistd.h>

namespace orv {

std::string PasswordDigest(std::string_view password)
{
    // Trimming and upper-casing happen before hashing, so " abc " and "ABC" give the same digest.
    // Bytes 0x80 and above are left as they are.
    size_t b = 0, e = password.size();
    while (b < e && static_cast<unsigned char>(password[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(password[e - 1]) <= ' ')
        --e;
    std::string text(password.substr(b, e - b));
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);

    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int mdLen = 0;
    const bool ok = EVP_Digest(text.data(), text.size(), md, &mdLen, EVP_md5(), nullptr);
    WipeString(text); // the upper-cased password
    // Only the first 8 digest bytes are used, each written as two hex digits, which gives 16
    // characters. A failed digest yields an empty string.
    if (!ok || mdLen < 8)
        return {};
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < 8; ++i) {
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

std::string ModuleFileName()
{
    std::string path(256, '\0');
    for (;;) {
        // readlink writes no terminator and returns at most the buffer size, so a result that
        // fills the buffer may be cut short. In that case the buffer is doubled and the call
        // repeated until the length fits.
        ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0)
            return {};
        if (size_t(n) < path.size()) {
            path.resize(size_t(n));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string AppDir()
{
    std::string exe = ModuleFileName();
    size_t slash = exe.rfind(kPathSeparator);
    if (slash == std::string::npos)
        return {};
    // The separator stays in the slice so that an executable in the root gives "/" rather than an
    // empty string. For example, "/opt/x/app" becomes "/opt/x/" and then "/opt/x".
    return StripTrailingBackslash(std::string_view(exe).substr(0, slash + 1));
}

std::string StripTrailingBackslash(std::string_view s)
{
    // '/' is never the trailing byte of a double-byte character, so the last byte decides.
    if (s.size() > 1 && s.back() == kPathSeparator)
        s.remove_suffix(1);
    return std::string(s);
}

std::string NormalizePath(std::string_view s)
{
    std::string slashed(s);
    for (char &c : slashed)
        if (c == '\\')
            c = kPathSeparator;
    std::string out;
    out.reserve(slashed.size());
    for (size_t i = 0; i < slashed.size(); ++i) {
        out += slashed[i];
        if (slashed[i] == kPathSeparator && i + 1 < slashed.size() &&
            slashed[i + 1] == kPathSeparator)
            ++i; // the pair becomes one; scanning resumes after it
    }
    return out;
}

std::string PathJoin(const std::vector<std::string> &parts)
{
    std::string joined;
    for (const std::string &p : parts) {
        joined += p;
        joined += kPathSeparator;
    }
    // Two passes are needed because one pass leaves "///" as "//". Joining "a//" and "/b" gives
    // "a///b/", then "a//b/", then "a/b/", and finally "a/b".
    return StripTrailingBackslash(NormalizePath(NormalizePath(joined)));
}

bool IsIdNumber(std::string_view s)
{
    if (s.size() != 18)
        return false;
    for (char c : s) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'X') || (c >= 'a' && c <= 'x');
        if (!ok)
            return false;
    }
    return true;
}

bool IsPhoneNumber(std::string_view s)
{
    if (s.size() <= 6)
        return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '-'))
            return false;
    return true;
}

} // namespace orv
