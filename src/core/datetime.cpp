/*
 * Converts between civil dates and the double date-time described in datetime.h by way of a day
 * count from 1970-01-01. Encoding checks the parts, builds that day count and adds kUnixDateDelta;
 * decoding subtracts the delta and splits the fraction into whole milliseconds. The Unix
 * conversions only scale by seconds per day and shift by the same delta. FormatDateTime decodes
 * the value once and then walks the pattern token by token. The FormatDateText helpers pick a date
 * pattern or a time-only pattern from the value's size and take the time separator from the format
 * settings.
 */
#include "core/datetime.h"

#include "core/formatsettings.h"

#include <cmath>
#include <ctime>

namespace orv {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // Treats January and February as months 11 and 12 of the previous year, so a leap day falls at
    // the end of the counted year and needs no special case.
    y -= m <= 2;
    // Rounds negative years down rather than toward zero, so every era starts on a multiple of
    // 400.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Example: 1970-01-01 gives y = 1969, era = 4, yoe = 369, doy = 306 and doe = 135080, and 4 *
    // 146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the year again running from March. Example: z = 0 gives doe =
// 135080, yoe = 369, doy = 306 and mp = 10, so day 1, month 1 and year 1970.
void CivilFromDays(int64_t z, int &year, int &month, int &day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

namespace {

// Serial day numbers of 0001-01-01 and 9999-12-31.
constexpr double kMinDate = -693593.0;
// Values from here on decode as the default parts, and dates after 9999-12-31 fail in
// TryEncodeDate before this bound matters.
constexpr double kMaxDate = 2958466.0; // exclusive

// Zero-pads to `width` after any minus sign and never truncates: (-5, 2) gives "-05", and (2024,
// 2) gives "2024".
void AppendNumber(std::string &out, int value, int width)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0)
        out += '-';
    for (size_t i = digits.size(); i < size_t(width); ++i)
        out += '0';
    out += digits;
}

// ASCII only, so bytes of double-byte characters never match a pattern letter.
char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

} // namespace

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, double &out)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return false;
    // Example: 1970-01-01 encodes as 0 + 25569 = 25569.
    out = double(DaysFromCivil(year, month, day)) + kUnixDateDelta;
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, double &out)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        msec < 0 || msec > 999)
        return false;
    // Example: 12:00:00.000 is 43200000 ms, and dividing by 86400000 gives 0.5.
    out =
        double(((int64_t(hour) * 60 + minute) * 60 + second) * 1000 + msec) / double(kMSecsPerDay);
    return true;
}

bool TryEncodeDateTime(const DateTimeParts &p, double &out)
{
    double date, time;
    if (!TryEncodeDate(p.year, p.month, p.day, date) ||
        !TryEncodeTime(p.hour, p.minute, p.second, p.msec, time))
        return false;
    // Before 1899-12-30 the fraction still counts forward from midnight, so it is subtracted
    // from the (negative) day number.
    out = date < 0 ? date - time : date + time;
    // Example: 1899-12-29 06:00 gives date -1 and time 0.25, so the result is -1.25.
    return true;
}

double EncodeDate(int year, int month, int day)
{
    double v = 0;
    return TryEncodeDate(year, month, day, v) ? v : 0;
}

double EncodeTime(int hour, int minute, int second, int msec)
{
    double v = 0;
    return TryEncodeTime(hour, minute, second, msec, v) ? v : 0;
}

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    double v = 0;
    return TryEncodeDateTime({year, month, day, hour, minute, second, msec}, v) ? v : 0;
}

DateTimeParts DecodeDateTime(double value)
{
    DateTimeParts p;
    // Allows one extra day below kMinDate because trunc rounds toward zero: a value between
    // kMinDate - 1 and kMinDate is 0001-01-01 with a time part. The day itself is checked again
    // after rounding.
    if (!std::isfinite(value) || value < kMinDate - 1 || value >= kMaxDate)
        return p;
    double whole = std::trunc(value);
    int64_t day = int64_t(whole);
    // fabs reads the fraction of a negative value as time after midnight, matching
    // TryEncodeDateTime. Example: 25569.75 gives day 25569 and ms 64800000, which is 1970-01-01
    // 18:00.
    int64_t ms = std::llround(std::fabs(value - whole) * double(kMSecsPerDay));
    if (ms >= kMSecsPerDay) { // rounded up to the next midnight
        ms -= kMSecsPerDay;
        ++day;
    }
    if (double(day) < kMinDate || double(day) >= kMaxDate)
        return p;
    // Turns the serial day number back into days since 1970-01-01.
    CivilFromDays(day - int64_t(kUnixDateDelta), p.year, p.month, p.day);
    p.msec = int(ms % 1000);
    p.second = int(ms / 1000 % 60);
    p.minute = int(ms / 60000 % 60);
    p.hour = int(ms / 3600000);
    return p;
}

double UnixToDateTime(int64_t seconds)
{
    // Example: 86400 seconds gives 1 + 25569 = 25570.0.
    return double(seconds) / double(kSecsPerDay) + kUnixDateDelta;
}

int64_t DateTimeToUnix(double value)
{
    double secs = std::round((value - kUnixDateDelta) * double(kSecsPerDay));
    // Returns 0 for NaN, infinity or a magnitude the int64_t conversion could not hold.
    if (!std::isfinite(secs) || std::fabs(secs) > 9.0e18)
        return 0;
    return int64_t(secs);
}

double NowDateTime()
{
    timespec ts{};
    // The milliseconds and the local fields come from the same tv_sec, so they cannot disagree
    // about which second it is.
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    time_t t = ts.tv_sec;
    localtime_r(&t, &local);
    // A leap second (tm_sec 60) is clamped because TryEncodeTime rejects it, and EncodeDateTime
    // would then return 0.
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                          int(ts.tv_nsec / 1000000));
}

int64_t NowUnix()
{
    time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // timegm reads the local fields as if they were UTC, so local daylight saving is included in
    // the offset.
    return int64_t(timegm(&local));
}

std::string FormatDateTime(std::string_view pattern, double value, char dateSeparator,
                           char timeSeparator)
{
    const DateTimeParts p = DecodeDateTime(value);
    std::string out;
    out.reserve(pattern.size() + 8);
    char lastToken = 0; // the last letter token, for "m" meaning minutes after an hour
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        const char u = Upper(c);
        // Counts the run of the same letter regardless of case; "yyy" is a run of 3 and prints the
        // four-digit year.
        size_t count = 1;
        while (i + count < pattern.size() && Upper(pattern[i + count]) == u)
            ++count;
        switch (u) {
        case 'Y':
            // Example: year 2024 with "yy" prints "24", and year 5 prints "05".
            if (count <= 2)
                AppendNumber(out, p.year % 100, 2);
            else
                AppendNumber(out, p.year, 4);
            break;
        case 'M':
            // Only letters update lastToken, so in "hh:mm" the colon leaves it at 'H' and "mm"
            // prints minutes.
            if (lastToken == 'H') {
                AppendNumber(out, p.minute, count == 1 ? 1 : 2);
            } else {
                // Month names (three or four letters) are not used by the program; the
                // number stands in for them.
                AppendNumber(out, p.month, count == 1 ? 1 : 2);
            }
            break;
        case 'D':
            AppendNumber(out, p.day, count == 1 ? 1 : 2);
            break;
        case 'H':
            AppendNumber(out, p.hour, count == 1 ? 1 : 2);
            break;
        case 'N':
            AppendNumber(out, p.minute, count == 1 ? 1 : 2);
            break;
        case 'S':
            AppendNumber(out, p.second, count == 1 ? 1 : 2);
            break;
        case 'Z':
            AppendNumber(out, p.msec, count == 1 ? 1 : 3);
            break;
        case '/':
            // Separators and other non-letter characters consume one character each, so "//"
            // prints two separators.
            count = 1;
            out += dateSeparator;
            break;
        case ':':
            count = 1;
            out += timeSeparator;
            break;
        case '"':
        case '\'': {
            size_t close = pattern.find(c, i + 1);
            // An unclosed quote copies the rest of the pattern literally and ends the loop.
            size_t end = close == std::string_view::npos ? pattern.size() : close;
            out.append(pattern.substr(i + 1, end - i - 1));
            i = close == std::string_view::npos ? pattern.size() : close + 1;
            continue;
        }
        default:
            // An unknown letter is copied as is but still becomes lastToken, so in "hhTmm" the
            // "mm" prints the month.
            count = 1;
            out += c;
            break;
        }
        if (u >= 'A' && u <= 'Z')
            lastToken = u;
        i += count;
    }
    return out;
}

std::string FormatDateTime(std::string_view pattern, double value)
{
    const FormatSeparators sep = GetFormatSeparators();
    return FormatDateTime(pattern, value, sep.date, sep.time);
}

std::string UnixTimeText(int64_t seconds)
{
    return FormatDateTime("hh:nn:ss", UnixToDateTime(seconds));
}

namespace {

void FormatDateTextWith(std::string_view format, std::string_view timeFormat, char dateSeparator,
                        std::string &text, double value)
{
    const FormatSeparators sep = GetFormatSeparators();
    // Exactly 0 shows nothing; a value below 1 holds no date part and uses the time-only pattern.
    if (value == 0)
        text.clear();
    else if (value < 1)
        text = FormatDateTime(timeFormat, value, dateSeparator, sep.time);
    else
        text = FormatDateTime(format, value, dateSeparator, sep.time);
}

} // namespace

void FormatDateText(std::string_view format, char dateSeparator, std::string &text, double value)
{
    FormatDateTextWith(format, "hh:nn:ss", dateSeparator, text, value);
}

void FormatDateTextHM(std::string_view format, char dateSeparator, std::string &text, double value)
{
    FormatDateTextWith(format, "hh:nn", dateSeparator, text, value);
}

void FormatDateTextUnix(std::string_view format, char dateSeparator, std::string &text,
                        int64_t seconds)
{
    // 0 seconds converts to 25569, not 0, so this never produces the empty text.
    FormatDateText(format, dateSeparator, text, UnixToDateTime(seconds));
}

} // namespace orv
