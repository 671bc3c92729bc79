/*
 * A table-driven test of FormatReportValue. Each case gives a value, a format mask, whether
 * negatives go in parentheses and the bill's dUnit, together with the exact string expected. The
 * cases cover grouping masks, printf-like %w.pn and %w.pf masks, "dunit" price formatting, date
 * masks, and empty, text and unformatted values.
 */
#include "core/datetime.h"
#include "report/reportformat.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// `parens` asks for negatives to be shown in parentheses. `dUnit` changes the result only in the
// "dunit" cases.
struct FormatCase
{
    TReportValue value;
    const char *format;
    bool parens;
    double dUnit;
    const char *expected;
};

TEST(ReportFormat, NumbersPricesAndDatesPrintAsTheLayoutAsks)
{
    const double t = EncodeDateTime(2026, 3, 5, 13, 7, 9);
    // Several cases pin down rounding. -0.001 prints as plain 0.00, so the sign is judged after
    // rounding. 2.675 must give 2.68 even though its binary double lies just below 2.675. With
    // "dunit", a unit of 0.0001 gives four decimals, 0.01 gives two and 0.1 gives one. A unit of
    // 0.5 or 0 falls back to four decimals. The n mask groups thousands and f does not.
    const FormatCase cases[] = {
        // Signed amounts: negatives as the absolute value in parentheses.
        {TReportValue::Number(-1234.5), "##,###,###,##0.00", true, 0, "(1,234.50)"},
        {TReportValue::Number(1234.5), "##,###,###,##0.00", true, 0, "1,234.50"},
        {TReportValue::Number(-0.001), "##,###,###,##0.00", true, 0, "0.00"},
        {TReportValue::Number(-1234.5), "%2.2n", false, 0, "-1,234.50"},
        // printf-like masks.
        {TReportValue::Number(1234567.891), "%2.2n", false, 0, "1,234,567.89"},
        {TReportValue::Number(1234.5), "%2.0n", false, 0, "1,235"},
        {TReportValue::Number(1.085049), "%2.4n", false, 0, "1.0850"},
        {TReportValue::Number(1234.5), "%2.2f", false, 0, "1234.50"},
        {TReportValue::Number(2.675), "%2.2n", false, 0, "2.68"},
        // Prices by the bill's dUnit.
        {TReportValue::Number(1.08512), "dunit", false, 0.0001, "1.0851"},
        {TReportValue::Number(2345.678), "dunit", false, 0.01, "2,345.68"},
        {TReportValue::Number(2345.678), "dunit", false, 0.1, "2,345.7"},
        {TReportValue::Number(2345.678), "dunit", false, 0.5, "2,345.6780"},
        {TReportValue::Number(2345.678), "dunit", false, 0, "2,345.6780"},
        // Dates.
        {TReportValue::Date(t), "mm/dd/yyyy", false, 0, "03/05/2026"},
        {TReportValue::Date(t), "hh:nn am/pm", false, 0, "01:07 pm"},
        {TReportValue::Date(EncodeDateTime(2026, 3, 5, 0, 30, 0)), "hh:nn am/pm", false, 0,
         "12:30 am"},
        {TReportValue::Date(EncodeDateTime(2026, 3, 5, 12, 0, 0)), "hh:nn am/pm", false, 0,
         "12:00 pm"},
        {TReportValue::Date(t), "", false, 0, "2026-03-05 13:07:09"},
        // Nothing, texts and unformatted numbers.
        {TReportValue(), "%2.2n", true, 0, ""},
        {TReportValue::Text("欧元美元"), "%2.2n", false, 0, "欧元美元"},
        {TReportValue::Number(0.5), "", false, 0, "0.5"},
        {TReportValue::Number(108), "", false, 0, "108"},
    };
    // The failure message shows the value's numeric part, which is enough to tell the number cases
    // apart.
    for (const FormatCase &c : cases)
        EXPECT_EQ(FormatReportValue(c.value, c.format, c.parens, c.dUnit).toStdString(), c.expected)
            << "format " << c.format << " value " << c.value.num;
}

} // namespace
