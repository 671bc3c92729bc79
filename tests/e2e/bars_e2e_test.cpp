// orvanta-cli bars against orvanta-sim: the chart history over the chart data connection, as
// the CSV that orv-formula reads, and a catalogue indicator run over it.
#include "e2eharness.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <thread>

using namespace orv::e2e;

namespace {

// Output of one CLI run split for the CSV checks. Header holds the first non-empty stdout line,
// which on failure is the CLI's JSON error line rather than the CSV header. Rows holds every later
// non-empty line.
struct Csv
{
    int ExitCode = -1;
    QStringList Rows; // without the header
    QString Header;
    QString Out, Err;
};

// Runs the CLI with DEMO1's password on stdin and waits up to 60 s, killing it after that. Stdout
// is split with empty lines dropped, so a trailing newline adds no empty row.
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

// A chart data server of its own thread (the test blocks while the CLI runs): takes one
// request and answers with what `reply` makes of it, bytes as they go on the wire.
class OneShotChartServer
{
public:
    using Reply = std::function<QByteArray(const QByteArray &header)>;

    // Binds a loopback socket to port 0 and reads the chosen port back with getsockname. If any
    // step fails, Port stays 0 and no thread starts, which is why tests check Port before using
    // the server.
    explicit OneShotChartServer(Reply reply)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
            ::listen(m_listen, 1) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        Port = ntohs(a.sin_port);
        // The thread captures this, so the server object must outlive it; the destructor joins
        // before the listening socket is closed.
        m_thread = std::thread([this, reply] { Serve(reply); });
    }
    // Joins the serving thread before closing the listening socket that Serve polls and accepts
    // on. The join can wait as long as Serve's own 30 s poll limits.
    ~OneShotChartServer()
    {
        ::shutdown(m_listen, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listen);
    }

    // One frame as the wire carries it: little-endian size, zlib stream, "SendOK".
    static QByteArray Frame(const QByteArray &payload)
    {
        // qCompress puts the uncompressed size in front as four big-endian bytes, and these are
        // overwritten with the same size little-endian. A 300-byte payload therefore begins 2C 01
        // 00 00, followed by the zlib data.
        QByteArray z = qCompress(payload);
        const quint32 n = quint32(payload.size());
        for (int i = 0; i < 4; ++i)
            z[i] = char((n >> (8 * i)) & 0xFF);
        return z + "SendOK";
    }

    int Port = 0;

private:
    // Waits up to 30 s for one connection, then reads until the terminator SendOK arrives or the
    // peer stops sending. It unpacks the frame the same way Frame builds one, with the four size
    // bytes reversed for qUncompress.
    void Serve(const Reply &reply)
    {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 30000) != 1)
            return;
        const int s = ::accept(m_listen, nullptr, nullptr);
        if (s < 0)
            return;
        QByteArray in;
        char buf[4096];
        while (!in.contains("SendOK")) {
            pollfd q{s, POLLIN, 0};
            // A poll time-out and a closed connection both give n of 0, which ends the loop with
            // whatever has arrived.
            const ssize_t n = ::poll(&q, 1, 30000) == 1 ? ::recv(s, buf, sizeof buf, 0) : 0;
            if (n <= 0)
                break;
            in.append(buf, int(n));
        }
        QByteArray z = in.left(in.indexOf("SendOK"));
        QByteArray header;
        // Frames of four bytes or fewer, including nothing received at all, leave header empty;
        // reply is still called and its bytes are still sent.
        if (z.size() > 4) {
            std::swap(z[0], z[3]); // qUncompress reads the size big-endian
            std::swap(z[1], z[2]);
            const QByteArray request = qUncompress(z);
            // The reply callback gets the 148 bytes that follow the first four of the decompressed
            // request. The history reply sends them back unchanged ahead of its bar records.
            header = request.mid(4, 148);
        }
        const QByteArray out = reply(header);
        ::send(s, out.constData(), size_t(out.size()), MSG_NOSIGNAL);
        // The socket stays open until the client hangs up or 30 s pass, so the CLI can read the
        // whole reply before this side closes.
        pollfd q{s, POLLIN, 0};
        ::poll(&q, 1, 30000); // until the client hangs up
        ::close(s);
    }

    int m_listen = -1;
    std::thread m_thread;
};

// Packs one 44-byte bar in host byte order. A 32-bit time sits at offset 0, then open, low, high
// and close as doubles at 4, 12, 20 and 28, and the last 8 bytes stay zero. Low is stored before
// high, although the parameters list high first.
QByteArray BarRecord(qint64 time, double open, double high, double low, double close)
{
    QByteArray r(44, '\0');
    const quint32 t = quint32(time);
    std::memcpy(r.data(), &t, 4);
    std::memcpy(r.data() + 4, &open, 8);
    std::memcpy(r.data() + 12, &low, 8);
    std::memcpy(r.data() + 20, &high, 8);
    std::memcpy(r.data() + 28, &close, 8);
    return r;
}

class BarsAgainstSim : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(sim.Start(DemoSeed())); }

    // Prefixes DEMO1's login arguments, pointing at the simulator's trade and quote ports.
    QStringList Debug(const QStringList &command) { return At(sim, "DEMO1") + command; }

    SimProcess sim;
    Installation inst;
};

TEST_F(BarsAgainstSim, HistoryAsCsvOldestFirstEndingAtTheLivePrice)
{
    // Sets the live bid and ask, so the newest bar's close must equal the bid 1.23456.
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
        // Date and time fields combine into one sortable number. Time 1435 on date D gives
        // D*10000+1435, and because times stay below 10000, a later date always sorts higher.
        const qint64 stamp = f[0].toLongLong() * 10000 + f[1].toLongLong();
        EXPECT_GT(stamp, previous) << "oldest first: " << row.toStdString();
        previous = stamp;
        // The time field is hours and minutes as digits, so 1435 % 5 is 0, while 1437 would fail.
        EXPECT_EQ(f[1].toInt() % 5, 0) << "M5 bars start on five minutes: " << row.toStdString();
        const double o = f[2].toDouble(), h = f[3].toDouble(), l = f[4].toDouble(),
                     cl = f[5].toDouble();
        EXPECT_GE(h, std::max(o, cl)) << row.toStdString();
        EXPECT_LE(l, std::min(o, cl)) << row.toStdString();
        // The close must show exactly five digits after the decimal point.
        EXPECT_EQ(f[5].section('.', 1).size(), 5) << "the product's digits";
    }
    EXPECT_TRUE(c.Rows.last().endsWith(",1.23456")) << c.Rows.last().toStdString();
}

TEST_F(BarsAgainstSim, ChartServerFromTheConfigurationAndPeriodInMinutes)
{
    QJsonObject servers;
    // Both chart data entries of the rebuilt distribution point at the simulator. This run passes
    // no --chart-host or --chart-port, so the CLI must take them from the configuration.
    servers.insert("TradePort", sim.TradePort);
    servers.insert("TickPort", sim.QuotePort);
    servers.insert("DataHost", "127.0.0.1");
    servers.insert("DataHost2", "127.0.0.1");
    servers.insert("DataPort", sim.DataPort);
    servers.insert("DataPort2", sim.DataPort);
    ASSERT_TRUE(inst.SetServers(servers));
    // The symbol is lowercase and the period is a bare 60, read as minutes, so every row must be
    // an hourly bar.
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
    // The CLI's stdout is written unchanged, header included, so orv-formula reads the same CSV a
    // user would save.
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
    // orv-formula prints one line per input bar plus its header line.
    EXPECT_EQ(out.size(), c.Rows.size() + 1);
}

// What a chart server sends that no market has, or that cannot be read: the CSV keeps only the
// plausible bars, and an unreadable reply is named instead of a time-out.
TEST_F(BarsAgainstSim, ImplausibleBarsAreDroppedAndUnreadableRepliesNamed)
{
    // Midnight UTC three days back: the integer division drops the seconds into the current day.
    // For example, 200000 s becomes 172800 before three days are taken off.
    const qint64 day = QDateTime::currentSecsSinceEpoch() / 86400 * 86400 - 3 * 86400;
    // Echoes the request's header and appends six records, mostly 1800 s apart as M30 bars are.
    // Only the first and last are plausible, so the CSV must hold exactly those two.
    const auto history = [day](const QByteArray &header) {
        QByteArray h = header;
        h += BarRecord(day, 1.084, 1.086, 1.083, 1.085);
        h += BarRecord(day + 1800, 1.085, 1e308, 1.083, 1.085); // no market's high
        h += BarRecord(day + 3600, 1.085, 1.087, -0.5, 1.086);  // negative low
        h += BarRecord(day + 5400, 99, 114, 99, 104);           // another market's prices
        h += BarRecord(4013000000, 1.085, 1.087, 1.084, 1.086); // 2097
        h += BarRecord(day + 7200, 1.086, 1.088, 1.085, 1.087);
        return OneShotChartServer::Frame(h);
    };
    // Each case pairs a reply with the exit code the CLI must return and a text. That text must
    // either end the last CSV row or appear in the JSON error.
    const struct
    {
        const char *what;
        OneShotChartServer::Reply reply;
        int exitCode;
        const char *expected; // in the error, or the last CSV row
    } cases[] = {
        {"implausible bars", history, 0, ",1.08600,1.08800,1.08500,1.08700"},
        {"corrupt frame",
         [](const QByteArray &) { return QByteArray("\x28\0\0\0not zlibSendOK", 18); }, 1,
         "a corrupt compressed frame of 12 bytes"},
        {"oversized frame",
         [](const QByteArray &) { return QByteArray("\0\0\0\x10\x78\x9c\1\2\3SendOK", 15); }, 1,
         "a compressed frame announcing 268435456 bytes"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // Each case needs a fresh server, since a server answers only one connection and is joined
        // at the end of the iteration.
        OneShotChartServer server(k.reply);
        ASSERT_NE(server.Port, 0);
        const Csv c = Bars(inst, Debug({"bars", "EURUSD", "M30", "--chart-host", "127.0.0.1",
                                        "--chart-port", QString::number(server.Port)}));
        EXPECT_EQ(c.ExitCode, k.exitCode) << c.Out.toStdString() << c.Err.toStdString();
        if (k.exitCode == 0) {
            ASSERT_EQ(c.Rows.size(), 2) << c.Out.toStdString();
            EXPECT_TRUE(c.Rows.last().endsWith(k.expected)) << c.Rows.last().toStdString();
        } else {
            // On failure, Header holds the CLI's first line, a JSON object with an error field.
            const QJsonObject line = QJsonDocument::fromJson(c.Header.toUtf8()).object();
            EXPECT_TRUE(line["error"].toString().contains(k.expected)) << c.Out.toStdString();
        }
    }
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
        // Each bad request must end with exit 1 and a first line whose error text names the
        // problem.
        const QJsonObject line = QJsonDocument::fromJson(c.Header.toUtf8()).object();
        EXPECT_TRUE(line["error"].toString().contains(k.error)) << c.Out.toStdString();
    }
}

} // namespace
