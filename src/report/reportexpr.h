#pragma once

#include "report/reportvalue.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace orv {

class TReportExpr;

// What an expression reads: names and the rows aggregates run over.
class IReportScope
{
public:
    virtual ~IReportScope() = default;
    // `dataset` is empty for a bare name. False with a reason when the name is unknown.
    virtual bool Lookup(const QString &dataset, const QString &name, TReportValue &out,
                        QString &error) const = 0;
    // Calls `each` once per row of the rows an aggregate covers, positioned on that row.
    virtual bool ForEachRow(const std::function<bool()> &each, QString &error) const = 0;
};

// A compiled report expression: numbers, "texts", names, + - * /, comparisons and the
// functions SUM, COUNT, MIN, MAX, IIF and ABS.
class TReportExpr
{
public:
    struct Node;

    TReportExpr();
    ~TReportExpr();
    TReportExpr(TReportExpr &&) noexcept;
    TReportExpr &operator=(TReportExpr &&) noexcept;

    // False with a reason when `text` is not an expression.
    bool Compile(const QString &text, QString &error);
    bool Evaluate(const IReportScope &scope, TReportValue &out, QString &error) const;

private:
    std::unique_ptr<Node> m_root;
};

} // namespace orv
