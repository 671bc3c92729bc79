/*
 * Turns a report value into cell text. NumberMask tries to read the format as a number mask, and
 * only when it yields none is a date value printed through FormatDate with the format as its
 * pattern.
 */
#include "report/reportformat.h"

#include "core/datetime.h"
#include "core/numberformat.h"

#include <QRegularExpression>

#include <cmath>

namespace orv {

namespace {

bool Near(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

// The mask for a number format, or empty when `format` is not one.
std::string NumberMask(const QString &format, double dUnit)
{
    // The width digits are ignored, the decimals are capped at 7, and d forces none: "%10.2n"
    // gives "#,##0.00" and "%.3f" gives "0.000".
    static const QRegularExpression printfLike(R"(^%\d*(?:\.(\d+))?([nfdNFD])$)");
    const QRegularExpressionMatch m = printfLike.match(format);
    if (m.hasMatch()) {
        const QChar kind = m.captured(2).toLower()[0];
        const int decimals = kind == 'd' ? 0 : std::min(m.captured(1).toInt(), 7);
        std::string mask = kind == 'n' ? "#,##0" : "0";
        if (decimals > 0)
            mask += "." + std::string(size_t(decimals), '0');
        return mask;
    }
    if (format.compare("dunit", Qt::CaseInsensitive) == 0) {
        const int d = PriceDecimalsOfUnit(dUnit);
        return "##,###,###,##0." + std::string(size_t(d), '0');
    }
    static const QRegularExpression mask(R"(^[#0,]*0?(\.0*#*)?$)");
    // A mask must contain a 0: "##0.00" is kept, while "#.##" is not and yields empty.
    if (!format.isEmpty() && format.contains('0') && mask.match(format).hasMatch())
        return format.toStdString();
    return {};
}

QString FormatDate(double value, const QString &pattern)
{
    QString p = pattern;
    double v = value;
    // The hour is moved onto the 12-hour clock by shifting the value. At 15:30 h12 is 3, so the
    // value moves back 12 hours, the hour prints as 03 and the text is pm; hour 0 shows as 12.
    const int ampm = int(p.indexOf("am/pm", 0, Qt::CaseInsensitive));
    if (ampm >= 0) {
        const DateTimeParts t = DecodeDateTime(value);
        const int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
        v = value - double(t.hour - h12) / 24.0;
        p.replace(ampm, 5, t.hour < 12 ? "\"am\"" : "\"pm\"");
    }
    return QString::fromStdString(FormatDateTime(p.toStdString(), v, '/', ':'));
}

} // namespace

int PriceDecimalsOfUnit(double dUnit)
{
    if (Near(dUnit, 0.01))
        return 2;
    if (Near(dUnit, 0.1))
        return 1;
    return 4;
}

QString FormatReportValue(const TReportValue &value, const QString &format, bool negParens,
                          double dUnit)
{
    using T = TReportValue::Type;
    if (value.type == T::Null)
        return {};
    if (value.type == T::Text)
        return value.text;
    const std::string mask = NumberMask(format, dUnit);
    if (value.type == T::Date && mask.empty())
        return FormatDate(value.num, format.isEmpty() ? "yyyy-mm-dd hh:nn:ss" : format);
    if (!std::isfinite(value.num))
        return QString::fromStdString(FormatFloatMask("0", value.num, ',', '.'));
    QString text;
    // With negParens the digits come from the absolute value, so -0.001 with "%.2f" prints "0.00"
    // rather than "(0.00)".
    const double v = negParens ? std::fabs(value.num) : value.num;
    if (!mask.empty())
        text = QString::fromStdString(FormatFloatMask(mask, v, ',', '.'));
    else
        text = QString::number(v, 'g', 15);
    // A value that rounds to zero is no negative number on paper.
    if (negParens && value.num < 0 && text.contains(QRegularExpression("[1-9]")))
        text = "(" + text + ")";
    return text;
}

} // namespace orv
