#pragma once

#include "core/dataset.h"
#include "core/textcodec.h"
#include "report/reportdata.h"
#include "report/reportdocument.h"

#include <QString>

#include <memory>
#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace orv::test {

// A fund list of `rows` rows: BillId "B<n>", Symbol, itype alternating, Amount n * 10 - 25
// (the first two negative), dtLog 2026-03-01 plus n days.
inline std::shared_ptr<TMemDataSet> FundRows(int rows)
{
    auto t = std::make_shared<TMemDataSet>();
    t->AddColumn("BillId", TFieldType::String);
    t->AddColumn("Symbol", TFieldType::String);
    t->AddColumn("itype", TFieldType::Integer);
    t->AddColumn("Amount", TFieldType::Float);
    t->AddColumn("dtLog", TFieldType::DateTime);
    t->Open();
    for (int n = 1; n <= rows; ++n) {
        t->Append();
        t->SetValue("BillId", "B" + std::to_string(n));
        t->SetValue("Symbol", Utf8ToGbk("欧元美元"));
        t->SetValue("itype", int64_t(n % 2));
        t->SetValue("Amount", n * 10.0 - 25);
        t->SetValue("dtLog", 46082.0 + n);
        t->Post();
    }
    return t;
}

// The texts of one page, in the order they were placed.
inline QStringList PageTexts(const TReportDocument &doc, size_t page)
{
    QStringList texts;
    for (const TReportItem &i : doc.pages.at(page).items)
        if (i.kind == TReportItem::Kind::Text)
            texts << i.text;
    return texts;
}

} // namespace orv::test
