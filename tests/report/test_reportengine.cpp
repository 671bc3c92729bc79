/*
 * Parses small text layouts and prepares them against in-memory datasets, then compares the texts
 * placed on each page. A layout lists bands (title, page header, repeated column header, data
 * rows, summary, page footer) holding text or field objects measured in millimetres.
 * TReportEngine::Prepare walks the data band's dataset, evaluates expressions and formats, and
 * fills TReportDocument pages. The tests cover names resolved without regard to case, page breaks,
 * missing or empty datasets, error messages, and shrinking or wrapping long values.
 */
#include "report/reportengine.h"
#include "report/reportlayoutparser.h"
#include "reporttestdata.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// A parse failure fails the test, but the layout is still returned so the test goes on.
TReportLayout Layout(const QString &text)
{
    TReportLayout l;
    QString error;
    EXPECT_TRUE(TReportLayoutParser::Parse(text, l, error)) << error.toStdString();
    return l;
}

// Names here differ in case from those FundData registers (dbfundlist, dbcustomer.custid,
// StartDt), and the engine must still resolve them.
const char kFundLayout[] =
    "report page=A4 margin=10\n"
    "band title height=10\n"
    "  text x=0 y=0 w=190 h=8 text=\"From [StartDt] for [dbcustomer.custid]\" format=mm/dd/yyyy\n"
    "band pageheader height=6\n"
    "  text x=0 y=0 w=190 h=5 text=\"Statement\"\n"
    "band header dataset=DBFundList height=6 repeat=1\n"
    "  text x=0 y=0 w=30 h=5 text=\"Ticket\"\n"
    "band data dataset=dbfundlist height=8\n"
    "  field x=0 y=0 w=30 h=5 value=BillId\n"
    "  field x=30 y=0 w=10 h=5 value=\"IIF(itype = 0, \\\"S\\\", \\\"B\\\")\"\n"
    "  field x=40 y=0 w=40 h=5 value=Amount format=\"##,###,###,##0.00\" negative=parens\n"
    "band summary dataset=DBFundList height=6\n"
    "  field x=40 y=0 w=40 h=5 value=\"SUM(Amount)\" format=\"%2.2n\"\n"
    "  field x=80 y=0 w=40 h=5 value=\"COUNT()\"\n"
    "band pagefooter height=6\n"
    "  text x=0 y=0 w=190 h=5 text=\"[Page] / [Pages]\"\n";

TReportData FundData(int rows)
{
    TReportData data;
    data.AddDataset("DBFundList", FundRows(rows));
    auto cust = std::make_shared<TMemDataSet>();
    cust->AddColumn("CustId", TFieldType::String);
    cust->Open();
    cust->Append();
    cust->SetValue("CustId", "DEMO1");
    cust->Post();
    data.AddDataset("DBCustomer", cust);
    // 46082.5 is noon on the day the title's mm/dd/yyyy format shows as 03/01/2026.
    data.SetVariable("startdt", TReportValue::Date(46082.5));
    return data;
}

TEST(ReportEngine, RowsSummariesVariablesAndNamesWithoutRegardToCase)
{
    const TReportData data = FundData(3);
    TReportDocument doc;
    QString error;
    ASSERT_TRUE(TReportEngine::Prepare(Layout(kFundLayout), data, 0, doc, error))
        << error.toStdString();
    ASSERT_EQ(doc.pages.size(), 1u);
    const QStringList texts = PageTexts(doc, 0);
    // Page header first, then title and column header; each row shows BillId, B for itype 1 or S
    // for itype 0, and Amount = n * 10 - 25 with negatives in parentheses, so row 1 gives (15.00);
    // the summary shows the sum -15 with a minus sign and COUNT gives 3.
    const QStringList expected = {"Statement", "From 03/01/2026 for DEMO1",
                                  "Ticket",    "B1",
                                  "B",         "(15.00)",
                                  "B2",        "S",
                                  "(5.00)",    "B3",
                                  "B",         "5.00",
                                  "-15.00",    "3",
                                  "1 / 1"};
    EXPECT_EQ(texts, expected);
}

TEST(ReportEngine, LongListsBreakIntoPagesWithRepeatedHeadersAndFooters)
{
    const TReportData data = FundData(80); // 8 mm a row: more than two pages
    TReportDocument doc;
    QString error;
    ASSERT_TRUE(TReportEngine::Prepare(Layout(kFundLayout), data, 0, doc, error));
    ASSERT_EQ(doc.pages.size(), 3u);
    int rows = 0;
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        const QStringList texts = PageTexts(doc, p);
        EXPECT_EQ(texts.first(), "Statement");
        // The title prints on the first page only, so later pages carry the repeated column header
        // second.
        EXPECT_EQ(texts.at(1), p == 0 ? "From 03/01/2026 for DEMO1" : "Ticket");
        EXPECT_EQ(texts.last(), QString("%1 / 3").arg(p + 1));
        // Counts BillIds such as B17 while skipping the one-letter B of the type column.
        for (const QString &t : texts)
            rows += t.startsWith('B') && t.size() > 1;
        // Nothing runs into the footer or off the page.
        for (const TReportItem &i : doc.pages[p].items)
            EXPECT_LE(i.rect.bottom(), 297 - 10 + 1e-6);
    }
    EXPECT_EQ(rows, 80);
    // On the last page "80" can only be the summary's COUNT, since every BillId has a B prefix.
    EXPECT_TRUE(PageTexts(doc, 2).contains("80"));
}

TEST(ReportEngine, MissingDatasetPrintsNoRowsButUnknownNamesAreErrors)
{
    TReportData data; // no tables at all: the queries failed
    data.SetVariable("StartDt", TReportValue::Date(46082.5));
    TReportDocument doc;
    QString error;
    ASSERT_TRUE(TReportEngine::Prepare(Layout(kFundLayout), data, 0, doc, error))
        << error.toStdString();
    // With no datasets, SUM over nothing prints 0.00 and the customer field prints empty.
    EXPECT_TRUE(PageTexts(doc, 0).contains("0.00"));
    EXPECT_TRUE(PageTexts(doc, 0).contains("From 03/01/2026 for "));
    // An empty table: no rows, sums of nothing.
    data.AddDataset("DBFundList", FundRows(0));
    ASSERT_TRUE(TReportEngine::Prepare(Layout(kFundLayout), data, 0, doc, error))
        << error.toStdString();
    // Past the page header and title remain the column header, the empty sum and count, and the
    // footer.
    EXPECT_EQ(PageTexts(doc, 0).mid(2), QStringList({"Ticket", "0.00", "0", "1 / 1"}));

    const TReportData full = FundData(1);
    const struct
    {
        const char *object;
        const char *error;
    } cases[] = {
        {"field x=0 y=0 w=9 h=5 value=Nope", "line 2: unknown name Nope"},
        {"field x=0 y=0 w=9 h=5 value=DBFundList.Nope", "line 2: DBFundList has no column"},
        {"field x=0 y=0 w=9 h=5 value=\"1 +\"", "line 2: the expression ends too early"},
        {"field x=0 y=0 w=9 h=5 value=\"FOO(1)\"", "line 2: unknown function FOO"},
        {"text x=0 y=0 w=9 h=5 text=\"[Amount\"", "line 2: a [ without its ]"},
        {"field x=0 y=0 w=9 h=5 value=\"SUM(1, 2)\"", "line 2: SUM takes 1 argument"},
    };
    for (const auto &c : cases) {
        // Each object sits on the layout's second line, so its error carries that line number.
        const QString text = QString("band data dataset=DBFundList\n  %1\n").arg(c.object);
        EXPECT_FALSE(TReportEngine::Prepare(Layout(text), full, 0, doc, error)) << c.object;
        EXPECT_TRUE(error.startsWith(c.error)) << c.object << " -> " << error.toStdString();
    }
}

TEST(ReportEngine, NumbersShrinkRatherThanLoseDigitsAndWrappedTextsGrowTheBand)
{
    TReportData data;
    data.SetVariable("Big", TReportValue::Number(123456789012.25));
    data.SetVariable("Long", TReportValue::Text(QString("word ").repeated(60)));
    const TReportLayout l = Layout("band data height=5 stretch=1\n"
                                   "  field x=0 y=0 w=12 h=5 value=Big format=\"%2.2n\" size=9\n"
                                   "  field x=20 y=0 w=40 h=5 value=Long wrap=1\n"
                                   "band data height=5\n"
                                   "  text x=0 y=0 w=10 h=5 text=after\n");
    TReportDocument doc;
    QString error;
    ASSERT_TRUE(TReportEngine::Prepare(l, data, 0, doc, error)) << error.toStdString();
    const auto &items = doc.pages.at(0).items;
    ASSERT_EQ(items.size(), 3u);
    // The %2.2n format adds thousands separators and two decimals; the field keeps every digit and
    // takes a font below 9 to fit 12 mm.
    EXPECT_EQ(items[0].text, "123,456,789,012.25");
    EXPECT_LT(items[0].fontSize, 9);
    // Sixty words cannot fit 40 mm on one line, so the wrapped field grows past 15 mm and, with
    // stretch=1, the next band's text starts below it.
    EXPECT_GT(items[1].rect.height(), 15);
    EXPECT_GE(items[2].rect.top(), items[1].rect.bottom() - 1e-6);
}

} // namespace
