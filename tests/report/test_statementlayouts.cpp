/*
 * Tests how TStatementReport chooses a layout for each statement kind. The built-in texts must
 * equal the files shipped under data/, parse, and name the expected datasets. A layout file placed
 * in a directory overrides the built-in layout for its own kind only, and removing it brings back
 * that kind's built-in layout. A file that fails to parse produces an error that starts with its
 * native path, followed by the parser's line and reason.
 */
#include "report/reportlayoutparser.h"
#include "report/statementreport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

using K = TStatementKind;

std::vector<QString> DatasetsOf(const TReportLayout &l)
{
    return l.Datasets();
}

// An ASSERT failure here returns only from Write. The calling test goes on and fails later, when
// it loads the layout.
void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(StatementLayouts, BuiltInLayoutsAreTheShippedFilesAndPrintTheirOwnTables)
{
    // The datasets are listed in the order Datasets() returns them, and vector equality checks
    // that order.
    const std::pair<K, std::vector<QString>> cases[] = {
        {K::Account,
         {"DBFundSummary", "DBCustomer", "DBHistoryList", "DBCustBills", "DBCustPendBills"}},
        {K::Activity, {"DBFundSummary", "DBFundList"}},
    };
    for (const auto &[kind, datasets] : cases) {
        const QString text = TStatementReport::BuiltInLayoutText(kind);
        // The shipped file is named LayoutName(kind) plus "_cs.dat", in the source tree's data
        // directory.
        QFile shipped(QString(ORV_SOURCE_ROOT) + "/data/" + TStatementReport::LayoutName(kind) +
                      "_cs.dat");
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        // The built-in text must match the shipped file exactly once decoded as UTF-8.
        EXPECT_EQ(text, QString::fromUtf8(shipped.readAll()));
        TReportLayout l;
        QString error;
        ASSERT_TRUE(TReportLayoutParser::Parse(text, l, error)) << error.toStdString();
        EXPECT_EQ(DatasetsOf(l), datasets);
    }
}

TEST(StatementLayouts, AMissingFileMeansTheStatementsOwnLayoutNotTheOneLoadedBefore)
{
    QTemporaryDir dir;
    // Only the account statement has a file of its own.
    Write(TStatementReport::LayoutFile(dir.path(), K::Account),
          "report title=\"Own account layout\"\nband data dataset=DBHistoryList\n"
          "  field x=0 y=0 w=9 h=5 value=Symbol\n");
    TReportLayout account, activity, again;
    QString error;
    ASSERT_TRUE(TStatementReport::LoadLayout(dir.path(), K::Account, account, error));
    EXPECT_EQ(account.title, "Own account layout");
    // Activity has no file here, so it must get its built-in layout even though an account layout
    // was just loaded from this directory.
    ASSERT_TRUE(TStatementReport::LoadLayout(dir.path(), K::Activity, activity, error));
    EXPECT_EQ(activity.title, "活动报表");
    EXPECT_EQ(DatasetsOf(activity), (std::vector<QString>{"DBFundSummary", "DBFundList"}));
    // And the other way round.
    QFile::remove(TStatementReport::LayoutFile(dir.path(), K::Account));
    ASSERT_TRUE(TStatementReport::LoadLayout(dir.path(), K::Account, again, error));
    EXPECT_EQ(again.title, "客户报表");
}

TEST(StatementLayouts, ALayoutFileThatDoesNotParseNamesTheFileAndLine)
{
    QTemporaryDir dir;
    const QString path = TStatementReport::LayoutFile(dir.path(), K::Activity);
    Write(path, "report page=A4\nband data\n  text x=1 y=1 w=5 h=5 text=\"unfinished\n");
    TReportLayout l;
    QString error;
    EXPECT_FALSE(TStatementReport::LoadLayout(dir.path(), K::Activity, l, error));
    // The error is the file's native path, a colon, and the parser's own message.
    EXPECT_EQ(error,
              QDir::toNativeSeparators(path) + ": line 3: the value of text has no closing quote");
    // For Activity the layout file is orv_RptCustTrade_cs.dat inside the given directory.
    EXPECT_EQ(TStatementReport::LayoutFile(dir.path(), K::Activity),
              dir.filePath("orv_RptCustTrade_cs.dat"));
}

} // namespace
