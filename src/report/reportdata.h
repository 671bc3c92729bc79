#pragma once

#include "report/reportvalue.h"

#include <QString>

#include <memory>
#include <vector>

namespace orv {

class TMemDataSet;

// The named tables and variables a report prints. Names match without regard to case; adding
// a table or variable under a name that is there replaces it.
class TReportData
{
public:
    void AddDataset(const QString &name, std::shared_ptr<TMemDataSet> table);
    // Null when there is no table of that name.
    TMemDataSet *Dataset(const QString &name) const;
    std::vector<QString> DatasetNames() const;

    void SetVariable(const QString &name, const TReportValue &value);
    // Null when there is no variable of that name.
    const TReportValue *Variable(const QString &name) const;

    void Clear();

private:
    struct Table
    {
        QString name;
        std::shared_ptr<TMemDataSet> table;
    };
    struct Variable_
    {
        QString name;
        TReportValue value;
    };
    std::vector<Table> m_tables;
    std::vector<Variable_> m_variables;
};

} // namespace orv
