#pragma once

#include "report/reportvalue.h"

#include <QString>

namespace orv {

// The text of a value in a report cell. `format`: "%W.Dn" (D decimals, thousands grouped),
// "%W.Df" (not grouped), "%W.Dd" (no decimals), a mask of # 0 , . as "##,###,###,##0.00",
// "dunit" (the decimals of a price by `dUnit`), a date pattern ("mm/dd/yyyy", "hh:nn am/pm")
// or empty (numbers as they are, dates as "yyyy-mm-dd hh:nn:ss"). With `negParens` a negative
// number prints as its absolute value in parentheses: (1,234.50).
QString FormatReportValue(const TReportValue &value, const QString &format, bool negParens,
                          double dUnit = 0);

// The decimals a price with this `dUnit` is printed with: 0.0001 -> 4, 0.01 -> 2, 0.1 -> 1,
// anything else 4.
int PriceDecimalsOfUnit(double dUnit);

} // namespace orv
