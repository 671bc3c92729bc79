#pragma once

#include <QString>

namespace orv {

// A value in a report: nothing, a number, a date-time (days since 1899-12-30) or a text.
struct TReportValue
{
    enum class Type { Null, Number, Date, Text };
    Type type = Type::Null;
    double num = 0;
    QString text;

    static TReportValue Number(double v) { return {Type::Number, v, {}}; }
    static TReportValue Date(double v) { return {Type::Date, v, {}}; }
    static TReportValue Text(const QString &t) { return {Type::Text, 0, t}; }
    bool IsNull() const { return type == Type::Null; }
    bool IsNumeric() const { return type == Type::Number || type == Type::Date; }
};

} // namespace orv
