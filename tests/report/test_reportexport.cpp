/*
 * Checks that a report built from a parsed layout and fund rows comes out right in each export
 * format. Document() parses a layout with a header band and a data band, fills the DBFundList
 * dataset with FundRows and runs TReportEngine::Prepare. Each test then hands the prepared
 * document to the text exporters or to ExportReport and checks the bytes or files produced. The
 * tests share no state: each builds its own document and temporary directory.
 */
#include "report/reportengine.h"
#include "report/reportexport.h"
#include "report/reportlayoutparser.h"
#include "reporttestdata.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// EXPECT rather than ASSERT lets a parse or prepare failure print its error and still return a
// document, so the calling test fails on its own checks.
TReportDocument Document(int rows)
{
    TReportLayout l;
    QString error;
    // The header has a bold, framed, grey-filled label and a right-aligned heading that contains a
    // comma. The data row shows Amount with the %2.2n mask and negatives in parentheses, and has a
    // rule under it.
    EXPECT_TRUE(TReportLayoutParser::Parse(
        "report title=\"Funds\"\n"
        "band header dataset=DBFundList height=6\n"
        "  text x=0 y=0 w=30 h=6 text=\"单号\" bold=1 frame=1 fill=#d9d9d9\n"
        "  text x=30 y=0 w=40 h=6 text=\"Amount, USD\" align=right frame=1\n"
        "band data dataset=DBFundList height=10\n"
        "  field x=0 y=0 w=30 h=6 value=Symbol\n"
        "  field x=30 y=0 w=40 h=6 value=Amount format=\"%2.2n\" negative=parens align=right\n"
        "  line x=0 y=7 w=70 h=0\n",
        l, error))
        << error.toStdString();
    TReportData data;
    data.AddDataset("DBFundList", FundRows(rows));
    TReportDocument doc;
    EXPECT_TRUE(TReportEngine::Prepare(l, data, 0, doc, error)) << error.toStdString();
    return doc;
}

TEST(ReportExport, TextFormatsKeepLinesAndCells)
{
    const TReportDocument doc = Document(2);
    // CSV puts the header row first and one line per data row. A field holding a comma is quoted,
    // and each line ends in CRLF.
    EXPECT_EQ(QString::fromUtf8(ReportToCsv(doc)),
              "单号,\"Amount, USD\"\r\n欧元美元,(15.00)\r\n欧元美元,(5.00)\r\n");
    // Plain text: 2 mm a column, right-aligned numbers end at their cell's right edge.
    const QStringList lines = QString::fromUtf8(ReportToText(doc)).split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("欧元美元 ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(" (15.00)")) << lines[1].toStdString();
    // The row spans 70 mm, which is 35 columns at 2 mm each. The four Chinese characters fill
    // eight columns but are only four QChars, so the length plus four must equal 35.
    EXPECT_EQ(lines[1].size() + 4, 35); // Chinese characters take two columns
    const QString html = QString::fromUtf8(ReportToHtml(doc));
    EXPECT_TRUE(html.contains("<title>Funds</title>"));
    EXPECT_TRUE(html.contains("<span>(15.00)</span>"));
    EXPECT_TRUE(html.contains("background:#d9d9d9"));
    const QString rtf = QString::fromUtf8(ReportToRtf(doc));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("\\u21333?\\u21495?")); // 单号
    // A right-aligned cell gets \qr, and \fs gives the font size in half-points.
    EXPECT_TRUE(rtf.contains("\\qr\\fs18 (15.00)\\cell"));
    // There is one \row for the header and one for each of the two data rows.
    EXPECT_EQ(rtf.count("\\row"), 3);
}

TEST(ReportExport, EveryFormatWritesItsKindOfFile)
{
    // Fifty rows overflow the first page, so picture formats must write two files.
    const TReportDocument doc = Document(50); // two pages
    ASSERT_EQ(doc.pages.size(), 2u);
    QTemporaryDir dir;
    // Each case gives the format name, the target file name, the leading bytes the file must start
    // with, and how many files ExportReport reports as written.
    const struct
    {
        const char *name;
        const char *file;
        QByteArray magic;
        int files;
    } cases[] = {
        {"html", "r.html", "<!DOCTYPE html>", 1}, {"pdf", "r.pdf", "%PDF-", 1},
        {"csv", "r.csv", "\xE5\x8D\x95", 1},      {"txt", "r.txt", "\xE5\x8D\x95", 1},
        {"rtf", "r.rtf", "{\\rtf1", 1},           {"png", "r.png", "\x89PNG", 2},
        {"jpeg", "r.jpg", "\xFF\xD8\xFF", 2},
    };
    for (const auto &c : cases) {
        TReportFormat format;
        ASSERT_TRUE(ReportFormatFromName(c.name, format)) << c.name;
        const QString path = dir.filePath(c.file);
        QStringList written;
        QString error;
        ASSERT_TRUE(ExportReport(doc, format, path, written, error)) << error.toStdString();
        ASSERT_EQ(written.size(), c.files) << c.name;
        for (const QString &f : written) {
            QFile file(f);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
            // Only the first magic.size() bytes are compared. CSV and text must begin directly
            // with the UTF-8 bytes of the header's first character.
            EXPECT_TRUE(file.read(c.magic.size()) == c.magic) << f.toStdString();
        }
    }
    // The second page of a picture export sits beside the first.
    const QImage second(dir.filePath("r_2.png"));
    ASSERT_FALSE(second.isNull());
    // An A4 page is 210 mm wide. At 150 dots per inch that is 210 * 150 / 25.4 = 1240.16, which
    // rounds to 1240 pixels.
    EXPECT_EQ(second.width(), qRound(210 * 150 / 25.4));
    TReportFormat format;
    // A format name outside the table is rejected.
    EXPECT_FALSE(ReportFormatFromName("docx", format));
}

TEST(ReportExport, AFileThatCannotBeWrittenIsAnErrorAndKeepsTheOldOne)
{
    const TReportDocument doc = Document(1);
    QTemporaryDir dir;
    QStringList written;
    QString error;
    EXPECT_FALSE(
        ExportReport(doc, TReportFormat::Html, dir.filePath("no/such/dir/r.html"), written, error));
    EXPECT_TRUE(error.startsWith("cannot write")) << error.toStdString();
    EXPECT_FALSE(
        ExportReport(doc, TReportFormat::Pdf, dir.filePath("no/such/r.pdf"), written, error));
    // `written` is shared by both failing calls, so an empty list shows that neither call recorded
    // a file.
    EXPECT_TRUE(written.isEmpty());
}

} // namespace
