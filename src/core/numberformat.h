#pragma once

#include <string>
#include <string_view>

namespace orv {

// The two number masks of the grids and dialogs. A format with n decimals (0..7) uses the first
// 15 + n characters of the grouped mask, respectively 2 + n of the plain one; with 0 decimals
// the mask ends in its decimal point and the value shows without decimals.
inline constexpr std::string_view kGroupedMask = "##,###,###,##0.0000000";
inline constexpr std::string_view kPlainMask = "0.0000000";

// Formats with a mask of '0' (digit always shown), '#' (digit shown when significant), ','
// (thousands grouping anywhere before the point) and '.' (the decimal point). The value is
// first taken to 15 significant digits and then rounded half away from zero, so 1.005 with
// two decimals gives 1.01 as the user expects. Separators come from the format settings.
// NaN and infinities give "NAN", "INF" and "-INF".
std::string FormatFloatMask(std::string_view mask, double value);
std::string FormatFloatMask(std::string_view mask, double value, char thousandSeparator,
                            char decimalSeparator);

// Text = empty when Value is 0 and BlankIfZero; otherwise Prefix followed by Value with the
// grouped (FormatNumber) or plain (FormatPrice) mask for Decimals decimals. Decimals outside
// 0..7 are taken as the nearest of them.
void FormatNumber(int decimals, bool blankIfZero, std::string_view prefix, std::string &text,
                  double value);
void FormatPrice(int decimals, bool blankIfZero, std::string_view prefix, std::string &text,
                 double value);
// Returning forms of the same.
std::string FormatNumber(int decimals, double value, bool blankIfZero = false);
std::string FormatPrice(int decimals, double value, bool blankIfZero = false);

// A x 10^6 and B x 10^6 truncated toward zero are equal (false for NaN).
bool SameValue6(double a, double b);
// -1, 0 or 1 comparing A x 10^4 with B x 10^4, each rounded to the nearest integer with halves
// to even.
int CompareValue4(double a, double b);
// Equal within a relative tolerance of 1e-12 (and an absolute one of 1e-12 near zero).
bool SameValue(double a, double b);

// Parses a whole decimal number (optional sign, surrounding blanks allowed). False for anything
// else, including an out-of-range value.
bool TryParseInt(std::string_view text, long long &value);
// Parses a number as the formats above print it: optional sign, digits with optional thousands
// separators, the decimal separator or '.', an optional exponent; surrounding blanks allowed.
bool TryParseNumber(std::string_view text, double &value);

} // namespace orv
