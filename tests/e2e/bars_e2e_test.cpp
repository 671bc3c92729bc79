// orvanta-cli bars against orvanta-sim: the chart history over the chart data connection, as
// the CSV that orv-formula reads, and a catalogue indicator run over it.
#include "e2eharness.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace orv::e2e;

namespace {

struct Csv
{
    int ExitCode = -1;
    QStringList Rows; // without the header
    QString Header;
    QString Out, Err;
};

Csv Bars(const Installation &inst, const QStringList &args)
{
    auto p = StartCli(inst, args, "demo123\n");
    Csv c;
    if (!p->waitForFinished(60000))
        p->kill();
    c.ExitCode = p->exitCode();
    c.Out = QString::fromUtf8(p->readAllStandardOutput());
    c.Err = QString::fromUtf8(p->readAllStandardError());
    QStringList lines = c.Out.split('\n', Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        c.Header = lines.takeFirst();
    c.Rows = lines;
    return c;
}

class BarsAgainstSim : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(sim.Start(DemoSeed())); }

    QStringList Debug(const QStringList &command) { return At(sim, "DEMO1") + command; }

    SimProcess sim;
    Installation inst;
};

TEST_F(BarsAgainstSim, HistoryAsCsvOldestFirstEndingAtTheLivePrice)
{
    ASSERT_EQ(sim.Control("price EURUSD 1.23456 1.23476"), "ok");
    const Csv c = Bars(inst, Debug({"bars", "EURUSD", "M5", "--count", "50", "--chart-host",
                                    "127.0.0.1", "--chart-port", QString::number(sim.DataPort)}));
    ASSERT_EQ(c.ExitCode, 0) << c.Out.toStdString() << c.Err.toStdString();
    EXPECT_EQ(c.Header, "date,time,open,high,low,close");
    ASSERT_EQ(c.Rows.size(), 50);
    qint64 previous = 0;
    for (const QString &row : c.Rows) {
        const QStringList f = row.split(',');
        ASSERT_EQ(f.size(), 6) << row.toStdString();
        const qint64 stamp = f[0].toLongLong() * 10000 + f[1].toLongLong();
        EXPECT_GT(stamp, previous) << "oldest first: " << row.toStdString();
        previous = stamp;
        EXPECT_EQ(f[1].toInt() % 5, 0) << "M5 bars start on five minutes: " << row.toStdString();
        const double o = f[2].toDouble(), h = f[3].toDouble(), l = f[4].toDouble(),
                     cl = f[5].toDouble();
        EXPECT_GE(h, std::max(o, cl)) << row.toStdString();
        EXPECT_LE(l, std::min(o, cl)) << row.toStdString();
        EXPECT_EQ(f[5].section('.', 1).size(), 5) << "the product's digits";
    }
    EXPECT_TRUE(c.Rows.last().endsWith(",1.23456")) << c.Rows.last().toStdString();
}

TEST_F(BarsAgainstSim, ChartServerFromTheConfigurationAndPeriodInMinutes)
{
    QJsonObject servers;
    servers.insert("TradePort", sim.TradePort);
    servers.insert("TickPort", sim.QuotePort);
    servers.insert("DataHost", "127.0.0.1");
    servers.insert("DataHost2", "127.0.0.1");
    servers.insert("DataPort", sim.DataPort);
    servers.insert("DataPort2", sim.DataPort);
    ASSERT_TRUE(inst.SetServers(servers));
    const Csv c = Bars(inst, {"--user", "DEMO1", "--type", "practice", "bars", "gbpusd", "60"});
    ASSERT_EQ(c.ExitCode, 0) << c.Out.toStdString() << c.Err.toStdString();
    EXPECT_GT(c.Rows.size(), 100);
    EXPECT_LE(c.Rows.size(), 1486); // what one response can carry
    for (const QString &row : c.Rows)
        ASSERT_EQ(row.split(QLatin1Char(','))[1].toInt() % 100, 0) << "H1 bars on the hour";

    // The CSV feeds orv-formula, which runs a catalogue entry over it.
    QTemporaryDir dir;
    QFile csv(dir.filePath("bars.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write(c.Out.toUtf8());
    csv.close();
    QProcess f;
    f.start(BinDir() + "/orv-formula", {"--bars", csv.fileName(), "--catalogue",
                                        BinDir() + "/Chart.ind", "--indicator", "MACD"});
    ASSERT_TRUE(f.waitForFinished(30000));
    EXPECT_EQ(f.exitCode(), 0) << f.readAllStandardError().toStdString();
    const QStringList out =
        QString::fromUtf8(f.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(out.isEmpty());
    EXPECT_EQ(out.first(), "bar,dif,dea,macd");
    EXPECT_EQ(out.size(), c.Rows.size() + 1);
}

TEST_F(BarsAgainstSim, BadRequestsFailClearly)
{
    const struct
    {
        QStringList command;
        const char *error;
    } cases[] = {
        {{"bars", "EURUSD", "H3"}, "unknown chart period"},
        {{"bars", "NOSUCH", "H1"}, "no product"},
        {{"bars", "EURUSD", "H1", "--count", "0"}, "--count"},
        {{"bars", "EURUSD", "H1", "--chart-port", "1"}, "no connection to the chart data server"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.command.join(' ').toStdString());
        const Csv c = Bars(inst, Debug(k.command));
        EXPECT_EQ(c.ExitCode, 1);
        const QJsonObject line = QJsonDocument::fromJson(c.Header.toUtf8()).object();
        EXPECT_TRUE(line["error"].toString().contains(k.error)) << c.Out.toStdString();
    }
}

} // namespace
