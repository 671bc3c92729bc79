#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// Date-times in records are doubles: whole days since 1899-12-30 plus the time of day as a
// fraction (a negative value is a date before 1899-12-30 whose fraction still counts forward
// from midnight). Ticks and bars carry whole seconds since 1970-01-01 in a wall clock (the
// server's or the local one), never converted between time zones here.

inline constexpr double kUnixDateDelta = 25569.0; // 1970-01-01 as a date-time
inline constexpr int64_t kSecsPerDay = 86400;
inline constexpr int64_t kMSecsPerDay = 86400000;

struct DateTimeParts
{
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
};

// Days from 1970-01-01 to a civil date of the proleptic Gregorian calendar, and back.
int64_t DaysFromCivil(int64_t year, int month, int day);
void CivilFromDays(int64_t days, int &year, int &month, int &day);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// False (and `out` untouched) for an impossible date or time.
bool TryEncodeDate(int year, int month, int day, double &out);
bool TryEncodeTime(int hour, int minute, int second, int msec, double &out);
bool TryEncodeDateTime(const DateTimeParts &parts, double &out);
// The same, returning 0 for an impossible input.
double EncodeDate(int year, int month, int day);
double EncodeTime(int hour, int minute, int second, int msec = 0);
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec = 0);
// Splits a date-time into its parts, the time rounded to the nearest millisecond. Values
// outside years 1..9999 (and NaN) decode as 1899-12-30 00:00:00.
DateTimeParts DecodeDateTime(double value);

// Conversions between a date-time and Unix seconds of the same wall clock.
double UnixToDateTime(int64_t seconds);
int64_t DateTimeToUnix(double value); // rounded to the nearest second

// The local clock: as a date-time, and as Unix seconds of the local wall clock (the UTC
// seconds plus the local offset, which is what the program compares with server times).
double NowDateTime();
int64_t NowUnix();

// Formats a date-time with a pattern of these (case-insensitive) tokens:
//   yyyy / yy  year with four / two digits     mm / m  month (minute right after an hour)
//   dd / d     day                             hh / h  hour (24-hour clock)
//   nn / n     minute                          ss / s  second
//   zzz / z    milliseconds (3 digits / as is)
//   /          the date separator              :       the time separator
//   "..." '...' literal text; any other character is copied as it is.
// Month and day names are not used by the program: "mmm" and "ddd" and longer print numbers.
std::string FormatDateTime(std::string_view pattern, double value, char dateSeparator,
                           char timeSeparator = ':');
// The same with the separators of the current format settings.
std::string FormatDateTime(std::string_view pattern, double value);

// "hh:nn:ss" of Unix seconds.
std::string UnixTimeText(int64_t seconds);

// Empty for 0; "hh:nn:ss" for a pure time (below 1); otherwise `format` with `dateSeparator`
// standing for the date separator.
void FormatDateText(std::string_view format, char dateSeparator, std::string &text, double value);
// As FormatDateText, but pure times show as "hh:nn".
void FormatDateTextHM(std::string_view format, char dateSeparator, std::string &text, double value);
// As FormatDateText for Unix seconds.
void FormatDateTextUnix(std::string_view format, char dateSeparator, std::string &text,
                        int64_t seconds);

} // namespace orv
