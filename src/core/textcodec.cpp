/*
 * Converts between GBK (code page 936) and UTF-8 through iconv, using one converter per direction
 * and thread. It also compares GBK texts, ignoring case for ASCII letters only. Pure ASCII input
 * is returned unchanged without calling iconv, and bytes that cannot be converted become a
 * replacement text.
 */
#include "core/textcodec.h"

#include <cerrno>
#include <iconv.h>

namespace orv {

namespace {

// iconv descriptors are not thread-safe; one pair per thread is cheap and lives as long as it.
class Converter
{
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    std::string convert(std::string_view in, std::string_view replacement)
    {
        std::string out;
        // If iconv_open failed, ASCII bytes pass through and every other byte becomes one
        // replacement.
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            for (unsigned char c : in)
                out += c < 0x80 ? std::string(1, char(c)) : std::string(replacement);
            return out;
        }
        // Resets the shift state, since every call on this thread reuses the same descriptor.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        out.reserve(in.size() * 2);
        char *src = const_cast<char *>(in.data());
        size_t srcLeft = in.size();
        char buf[1024];
        while (srcLeft > 0) {
            char *dst = buf;
            size_t dstLeft = sizeof buf;
            size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buf, size_t(dst - buf));
            if (r == size_t(-1)) {
                // E2BIG only means buf filled up; its bytes were already appended, so the loop
                // continues.
                if (errno == E2BIG)
                    continue;
                // EILSEQ or EINVAL (truncated sequence at the end): replace one byte, go on.
                out += replacement;
                ++src;
                --srcLeft;
                iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            }
        }
        char *dst = buf;
        size_t dstLeft = sizeof buf;
        // This flush call writes any pending shift sequence at the end of input.
        iconv(m_cd, nullptr, nullptr, &dst, &dstLeft);
        out.append(buf, size_t(dst - buf));
        return out;
    }

private:
    iconv_t m_cd;
};

} // namespace

bool IsAscii(std::string_view s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

bool SameTextGbk(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(a[i]);
        // A lead byte from 0x81 to 0xFE starts a two-byte character that is compared exactly, so a
        // trail byte in a to z is never case-folded. Lead bytes are judged from a only.
        if (c >= 0x81 && c <= 0xFE && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        unsigned char d = static_cast<unsigned char>(b[i]);
        if (c >= 'a' && c <= 'z')
            c = static_cast<unsigned char>(c - 32);
        if (d >= 'a' && d <= 'z')
            d = static_cast<unsigned char>(d - 32);
        if (c != d)
            return false;
    }
    return true;
}

std::string GbkToUtf8(std::string_view gbk)
{
    if (IsAscii(gbk))
        return std::string(gbk);
    thread_local Converter conv("UTF-8", "CP936");
    return conv.convert(gbk, "\xEF\xBF\xBD");
}

std::string Utf8ToGbk(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    thread_local Converter conv("CP936", "UTF-8");
    return conv.convert(utf8, "?");
}

} // namespace orv
