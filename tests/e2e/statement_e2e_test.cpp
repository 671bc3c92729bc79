// orvanta-cli statement against orvanta-sim: both statements of one account whose history
// was made at pinned simulator times, compared with the golden files beside this test
// (ORV_UPDATE_GOLDEN=1 writes them anew), every format, and a broken layout file.
#include "e2eharness.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

using namespace orv::e2e;

namespace {

QString Show(const CliRun &r)
{
    QString s = QString("exit %1, stderr: %2\n").arg(r.ExitCode).arg(r.Err);
    for (const QJsonObject &o : r.Lines)
        s += QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n";
    return s;
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class StatementAgainstSim : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sim = new SimProcess;
        inst = new Installation;
        ASSERT_TRUE(sim->Start(DemoSeed()));
        // One month of an account, each step at its own pinned time.
        ASSERT_EQ(Control("clock 2040-03-02T09:00:00"), "ok");
        ASSERT_EQ(Control("deposit DEMO1 5000"), "ok");
        ASSERT_EQ(Control("clock 2040-03-03T10:15:00"), "ok");
        const CliRun buy = Demo1({"buy", "EURUSD", "2"});
        ASSERT_EQ(buy.ExitCode, 0) << Show(buy).toStdString();
        const QString bill = buy.First("result")["result"].toObject()["bill"].toString();
        ASSERT_EQ(Control("clock 2040-03-04T15:30:00"), "ok");
        ASSERT_EQ(Control("price EURUSD 1.0900 1.0902"), "ok");
        const CliRun close = Demo1({"close", bill});
        ASSERT_EQ(close.ExitCode, 0) << Show(close).toStdString();
        ASSERT_EQ(Control("clock 2040-03-05T11:00:00"), "ok");
        const CliRun sell = Demo1({"sell", "GBPUSD", "1"});
        ASSERT_EQ(sell.ExitCode, 0) << Show(sell).toStdString();
        ASSERT_EQ(Control("clock 2040-03-06T08:45:00"), "ok");
        const CliRun entry = Demo1({"entry", "buy", "EURUSD", "1", "1.0500"});
        ASSERT_EQ(entry.ExitCode, 0) << Show(entry).toStdString();
        ASSERT_EQ(Control("clock 2040-03-09T12:00:00"), "ok");
        ASSERT_EQ(Control("deposit DEMO1 -1234.5"), "ok");
        ASSERT_EQ(Control("price GBPUSD 1.2650 1.2653"), "ok");
    }
    static void TearDownTestSuite()
    {
        delete inst;
        delete sim;
    }
    static QString Control(const QString &line) { return sim->Control(line); }
    static CliRun Demo1(const QStringList &command)
    {
        return RunCli(*inst, At(*sim, "DEMO1") + command, "demo123\n");
    }
    static CliRun Statement(const QString &which, const QString &format, const QString &out)
    {
        return Demo1({"statement", which, "--from", "2040-03-01", "--to", "2040-03-31",
                      "--report-date", "2040-03-31T17:05", "--format", format, "--out", out});
    }

    static SimProcess *sim;
    static Installation *inst;
    QTemporaryDir out;
};

SimProcess *StatementAgainstSim::sim = nullptr;
Installation *StatementAgainstSim::inst = nullptr;

TEST_F(StatementAgainstSim, BothStatementsMatchTheirGoldenHtmlAndCsv)
{
    const bool update = qEnvironmentVariableIntValue("ORV_UPDATE_GOLDEN") == 1;
    const QString golden = QString(ORV_SOURCE_ROOT) + "/tests/e2e/golden/";
    for (const QString which : {"account", "activity"})
        for (const QString format : {"html", "csv"}) {
            const QString file = out.filePath(which + "." + format);
            const CliRun r = Statement(which, format, file);
            ASSERT_EQ(r.ExitCode, 0) << Show(r).toStdString();
            EXPECT_EQ(r.First("statement")["pages"].toInt(), 1);
            const QByteArray got = ReadAll(file);
            const QString expectedPath = golden + "statement_" + which + "." + format;
            if (update) {
                QFile f(expectedPath);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(got);
                continue;
            }
            EXPECT_EQ(QString::fromUtf8(got), QString::fromUtf8(ReadAll(expectedPath)))
                << which.toStdString() << " " << format.toStdString();
        }
}

TEST_F(StatementAgainstSim, TheStatementsHoldTheAccountsRecords)
{
    const QString file = out.filePath("a.csv");
    const CliRun r = Statement("account", "csv", file);
    ASSERT_EQ(r.ExitCode, 0) << Show(r).toStdString();
    const QJsonArray sets = r.First("statement")["datasets"].toArray();
    EXPECT_EQ(sets, QJsonArray({"DBCompany", "DBCustomer", "DBFundSummary", "DBHistoryList",
                                "DBCustBills", "DBCustPendBills"}));
    const QString csv = QString::fromUtf8(ReadAll(file));
    EXPECT_TRUE(csv.contains("帐号:,DEMO1")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("03/31/2040,05:05 pm")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("欧元美元,2.00,买,03/03/2040,1.0852,03/04/2040,1.0900"))
        << csv.toStdString();
    EXPECT_TRUE(csv.contains("英镑美元,1.00")) << csv.toStdString();

    const QString trade = out.filePath("t.csv");
    const CliRun t = Statement("activity", "csv", trade);
    ASSERT_EQ(t.ExitCode, 0) << Show(t).toStdString();
    EXPECT_TRUE(QString::fromUtf8(ReadAll(trade)).contains("(1,234.50)"));
}

TEST_F(StatementAgainstSim, EveryFormatAndThePdfAsPictures)
{
    const struct
    {
        const char *format;
        QByteArray magic;
    } cases[] = {{"html", "<!DOCTYPE html>"},
                 {"pdf", "%PDF-"},
                 {"csv", QString("客户报表").toUtf8()},
                 {"txt", ""},
                 {"rtf", "{\\rtf1"},
                 {"png", "\x89PNG"},
                 {"jpg", "\xFF\xD8\xFF"}};
    for (const auto &c : cases) {
        const QString file = out.filePath(QString("s.") + c.format);
        const CliRun r = Statement("account", c.format, file);
        ASSERT_EQ(r.ExitCode, 0) << c.format << Show(r).toStdString();
        const QByteArray bytes = ReadAll(file);
        EXPECT_GT(bytes.size(), 200) << c.format;
        EXPECT_TRUE(bytes.startsWith(c.magic)) << c.format;
    }
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    QProcess p;
    p.start("pdftoppm", {"-png", "-r", "60", out.filePath("s.pdf"), out.filePath("page")});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QImage page(out.filePath("page-1.png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(double(page.height()) / page.width(), 297.0 / 210.0, 0.01);
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 2000); // text and frames, not an empty page
}

TEST_F(StatementAgainstSim, BadArgumentsAndABrokenLayoutFileAreClearErrors)
{
    const QString broken = QDir(inst->Dir()).filePath("orv_RptCustTrade_cs.dat");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("report page=A4\nband data\n  field x=0 y=0 w=9 h=5 value=\"SUM(\"\n");
    }
    const CliRun r = Statement("activity", "html", out.filePath("x.html"));
    QFile::remove(broken);
    EXPECT_EQ(r.ExitCode, 1);
    const QString error = r.First("error")["error"].toString();
    EXPECT_TRUE(error.contains("orv_RptCustTrade_cs.dat") && error.contains("line 3"))
        << Show(r).toStdString();
    EXPECT_FALSE(QFile::exists(out.filePath("x.html")));

    const CliRun fmt = Statement("account", "docx", out.filePath("x.docx"));
    EXPECT_EQ(fmt.ExitCode, 1);
    EXPECT_TRUE(fmt.First("error")["error"].toString().startsWith("--format"));
    const CliRun kind = Statement("monthly", "html", out.filePath("x.html"));
    EXPECT_EQ(kind.ExitCode, 1);
}

} // namespace
