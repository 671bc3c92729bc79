/*
 * Formats doubles through a digit mask, parses numbers back, and compares values within fixed
 * precisions. FormatFloatMask turns the value into a digit string and a decimal exponent and
 * rounds that string. It then builds the whole and decimal parts from the limits that ParseMask
 * finds. FormatNumber and FormatPrice cut their masks from the shared constants. Formatting and
 * TryParseNumber take their separators from the global format settings.
 */
#include "core/numberformat.h"

#include "core/formatsettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orv {

namespace {

struct MaskInfo
{
    bool grouped = false;
    int minInt = 0; // '0' places before the point
    int minDec = 0; // '0' places after the point
    int maxDec = 0; // all digit places after the point
};

// Other characters are ignored and never printed. minDec is the place of the last '0' after the
// point, so 0.0#0 gives minDec 3 and maxDec 3, and 0.00## gives 2 and 4. A '#' before the point
// counts for nothing.
MaskInfo ParseMask(std::string_view mask)
{
    MaskInfo m;
    bool afterPoint = false;
    for (char c : mask) {
        if (c == '.') {
            afterPoint = true;
        } else if (c == ',' && !afterPoint) {
            m.grouped = true;
        } else if (c == '0' || c == '#') {
            if (afterPoint) {
                ++m.maxDec;
                if (c == '0')
                    m.minDec = m.maxDec;
            } else if (c == '0') {
                ++m.minInt;
            }
        }
    }
    return m;
}

bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view TrimView(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::string FormatFloatMask(std::string_view mask, double value, char thousandSeparator,
                            char decimalSeparator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    const MaskInfo m = ParseMask(mask);

    // Decimal digits of |value| to 15 significant places; value = 0.DIGITS x 10^pointPos.
    std::string digits;
    int pointPos = 0;
    if (value != 0) {
        char buf[40];
        // %.14e gives one digit before the point and fourteen after: 1234.5 yields digits 12345
        // and exponent 3, so pointPos is 4.
        std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
        const char *e = buf;
        while (*e && *e != 'e')
            ++e;
        for (const char *p = buf; p < e; ++p)
            if (*p >= '0' && *p <= '9')
                digits += *p;
        pointPos = std::atoi(e + 1) + 1;
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
    }

    // Round half away from zero to maxDec decimals.
    const long keep = long(pointPos) + m.maxDec;
    // keep is how many digits stay. For 0.125 with maxDec 2 (digits 125, pointPos 0) it is 2, and
    // the dropped '5' rounds 12 up to 13. A negative keep means the value is under a tenth of the
    // last place, so it becomes 0.
    if (keep < 0) {
        digits.clear();
    } else if (size_t(keep) < digits.size()) {
        const bool up = digits[size_t(keep)] >= '5';
        digits.resize(size_t(keep));
        if (up) {
            long i = keep - 1;
            // This carries through trailing nines. When all are nines a leading 1 is added and the
            // exponent grows: 9.996 with two decimals becomes digits 1, pointPos 2, printed 10.00.
            // With keep 0, 0.006 likewise becomes 0.01.
            while (i >= 0 && digits[size_t(i)] == '9') {
                digits[size_t(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[size_t(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++pointPos;
            }
        }
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
    }
    // A value rounded to nothing prints without a minus sign, so -0.001 with two decimals gives
    // 0.00.
    const bool zero = digits.empty();
    if (zero)
        pointPos = 0;

    std::string intPart;
    // Digits short of the exponent are filled with zeros (digits 12 at pointPos 4 give 1200). The
    // left is then padded to minInt, so with no '0' before the point a value below 1 has an empty
    // whole part.
    if (pointPos > 0) {
        intPart = digits.substr(0, size_t(pointPos));
        intPart.append(size_t(pointPos) - intPart.size(), '0');
    }
    if (int(intPart.size()) < m.minInt)
        intPart.insert(0, size_t(m.minInt) - intPart.size(), '0');

    std::string decPart;
    // A negative pointPos puts zeros before the digits: digits 5 at pointPos -1 give 05, that is
    // 0.05. Trailing zeros are then cut down to minDec and padded back up to it.
    if (pointPos < 0)
        decPart.assign(size_t(-pointPos), '0');
    if (pointPos < int(digits.size()))
        decPart += digits.substr(size_t(std::max(pointPos, 0)));
    if (int(decPart.size()) > m.maxDec)
        decPart.resize(size_t(m.maxDec));
    while (int(decPart.size()) > m.minDec && decPart.back() == '0')
        decPart.pop_back();
    if (int(decPart.size()) < m.minDec)
        decPart.append(size_t(m.minDec) - decPart.size(), '0');

    std::string out;
    if (value < 0 && !zero)
        out += '-';
    if (m.grouped) {
        for (size_t i = 0; i < intPart.size(); ++i) {
            // A separator goes before each digit that has a multiple of three digits to its right,
            // so 1234567 gives 1,234,567.
            if (i > 0 && (intPart.size() - i) % 3 == 0)
                out += thousandSeparator;
            out += intPart[i];
        }
    } else {
        out += intPart;
    }
    if (!decPart.empty()) {
        out += decimalSeparator;
        out += decPart;
    }
    return out;
}

std::string FormatFloatMask(std::string_view mask, double value)
{
    const FormatSeparators sep = GetFormatSeparators();
    return FormatFloatMask(mask, value, sep.thousand, sep.decimal);
}

void FormatNumber(int decimals, bool blankIfZero, std::string_view prefix, std::string &text,
                  double value)
{
    // Only an exact zero, -0.0 included, is blanked; a value that merely rounds to zero is still
    // printed.
    if (value == 0 && blankIfZero) {
        text.clear();
        return;
    }
    const int n = std::clamp(decimals, 0, 7);
    text.assign(prefix);
    text += FormatFloatMask(kGroupedMask.substr(0, size_t(15 + n)), value);
}

void FormatPrice(int decimals, bool blankIfZero, std::string_view prefix, std::string &text,
                 double value)
{
    if (value == 0 && blankIfZero) {
        text.clear();
        return;
    }
    const int n = std::clamp(decimals, 0, 7);
    text.assign(prefix);
    text += FormatFloatMask(kPlainMask.substr(0, size_t(2 + n)), value);
}

std::string FormatNumber(int decimals, double value, bool blankIfZero)
{
    std::string text;
    FormatNumber(decimals, blankIfZero, {}, text, value);
    return text;
}

std::string FormatPrice(int decimals, double value, bool blankIfZero)
{
    std::string text;
    FormatPrice(decimals, blankIfZero, {}, text, value);
    return text;
}

bool SameValue6(double a, double b)
{
    // trunc cuts toward zero, so 0.0000005 and -0.0000005 both become 0 and compare equal.
    return std::trunc(a * 1e6) == std::trunc(b * 1e6);
}

int CompareValue4(double a, double b)
{
    // nearbyint rounds halves to even in the default rounding mode.
    const double x = std::nearbyint(a * 1e4);
    const double y = std::nearbyint(b * 1e4);
    if (x < y)
        return -1;
    if (x > y)
        return 1;
    return 0;
}

bool SameValue(double a, double b)
{
    // The tolerance scales with the smaller magnitude: for 1e6 and 1e6 + 1e-7 it is 1e-6, so they
    // are equal. A NaN fails both comparisons and gives false.
    const double eps = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
    if (a > b)
        return a - b <= eps;
    return b - a <= eps;
}

bool TryParseInt(std::string_view text, long long &value)
{
    std::string_view s = TrimView(text);
    // from_chars takes a leading '-' but not '+', so a plus is removed first. value is left
    // untouched on any failure.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size())
        return false;
    value = v;
    return true;
}

bool TryParseNumber(std::string_view text, double &value)
{
    const FormatSeparators sep = GetFormatSeparators();
    std::string_view s = TrimView(text);
    std::string plain;
    plain.reserve(s.size());
    bool seenPoint = false;
    bool seenDigit = false;
    // plain collects a form that from_chars accepts: digits, '.' for the point, a leading '-' and
    // an exponent. Thousand separators are checked and dropped, and any other character fails.
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            seenDigit = true;
            plain += c;
        } else if (!seenPoint && c == sep.thousand && c != sep.decimal) {
            // Grouping only between digits of the whole part.
            if (!seenDigit || i + 1 >= s.size() || s[i + 1] < '0' || s[i + 1] > '9')
                return false;
        } else if (!seenPoint && (c == sep.decimal || (c == '.' && sep.thousand != '.'))) {
            // '.' also counts as the point unless it is the thousand separator. With '.' as
            // thousand and ',' as decimal, 1.234,5 gives 1234.5. When both separators are the same
            // character, it is taken as the point.
            seenPoint = true;
            plain += '.';
        } else if ((c == '+' || c == '-') && i == 0) {
            if (c == '-')
                plain += c;
        } else if ((c == 'e' || c == 'E') && seenDigit) {
            // The exponent must be an optional sign followed only by digits up to the end, so 1e
            // and 1e5x fail.
            plain += 'e';
            std::string_view rest = s.substr(i + 1);
            if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
                if (rest.front() == '-')
                    plain += '-';
                rest.remove_prefix(1);
            }
            if (rest.empty())
                return false;
            for (char d : rest) {
                if (d < '0' || d > '9')
                    return false;
                plain += d;
            }
            break;
        } else {
            return false;
        }
    }
    if (!seenDigit)
        return false;
    double v = 0;
    auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

} // namespace orv
