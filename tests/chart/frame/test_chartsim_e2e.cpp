// The chart tab manager against a real orvanta-sim: history from its chart-history endpoint,
// live ticks from its quote endpoint (prices set through its control port), as the main window
// wires them.

#include "chart/control/tgp.h"
#include "chart/frame/chartpanelfactory.h"
#include "chart/frame/tfrmstockchart.h"
#include "chart/frame/tkvchartxmng.h"
#include "model/tickrecord.h"
#include "net/tickfeedclient.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace orv;

namespace {

// Runs one orvanta-sim process for a test, with its database in a temporary directory. Start must
// return true before Control is called or the port fields are read, because they stay 0 until
// then.
class Sim
{
public:
    // Asks the simulator to quit over its control port, and kills it only if it has not ended
    // within five seconds. The second wait lets the process finish before the temporary directory
    // is removed.
    ~Sim()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            Control("quit");
            if (!m_proc.waitForFinished(5000))
                m_proc.kill();
            m_proc.waitForFinished(5000);
        }
    }

    bool Start(const QString &binary, const QString &seed)
    {
        m_proc.setWorkingDirectory(m_dir.path());
        // Port 0 for every endpoint lets the simulator choose free ports. It reports the ports it
        // chose on its standard output.
        m_proc.start(binary, {"--db", m_dir.filePath("sim.db"), "--seed", seed, "--trade-port", "0",
                              "--quote-port", "0", "--data-port", "0", "--control-port", "0",
                              "--tick-rate", "0"});
        if (!m_proc.waitForStarted(10000))
            return false;
        QByteArray line;
        // Reads until the first newline arrives, or until a read waits ten seconds with nothing.
        // Only the text before that newline is parsed as JSON, so later output in the same read is
        // ignored.
        while (!line.contains('\n') && m_proc.waitForReadyRead(10000))
            line += m_proc.readAllStandardOutput();
        const QJsonObject ports = QJsonDocument::fromJson(line.left(line.indexOf('\n'))).object();
        QuotePort = ports["quote"].toInt();
        DataPort = ports["data"].toInt();
        ControlPort = ports["control"].toInt();
        // A missing key reads as 0 through toInt, so Start fails unless the quote, data and
        // control ports were all reported.
        return QuotePort && DataPort && ControlPort;
    }

    // Opens a new connection for each command, sends one line and reads until a newline or five
    // silent seconds. It returns "error" only when the connect fails, and an empty string when no
    // answer came.
    QString Control(const QString &line)
    {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(ControlPort));
        if (!s.waitForConnected(5000))
            return "error";
        s.write(line.toUtf8() + "\n");
        QByteArray answer;
        while (!answer.contains('\n') && s.waitForReadyRead(5000))
            answer += s.readAll();
        return QString::fromUtf8(answer).trimmed();
    }

    int QuotePort = 0, DataPort = 0, ControlPort = 0;

private:
    // Declared before m_proc, so it is destroyed after it. By then the destructor body has already
    // stopped the process.
    QTemporaryDir m_dir;
    QProcess m_proc;
};

} // namespace

TEST(ChartAgainstSimulator, FirstProductOpensSwitchesToH1AndItsLiveBarGrows)
{
    const QString binary = QDir(qEnvironmentVariable("ORV_BIN_DIR")).filePath("orvanta-sim");
    // Skips the test, rather than failing it, when ORV_BIN_DIR is unset or holds no executable
    // simulator.
    if (qEnvironmentVariableIsEmpty("ORV_BIN_DIR") || !QFileInfo(binary).isExecutable())
        GTEST_SKIP() << "orvanta-sim is not built in ORV_BIN_DIR";
    const QString seed =
        QDir(QString::fromUtf8(ORV_SOURCE_ROOT)).filePath("data/sim/demo.json");
    ASSERT_TRUE(QFileInfo::exists(seed)) << seed.toStdString();
    Sim sim;
    ASSERT_TRUE(sim.Start(binary, seed));

    QTemporaryDir appDir;
    TChartPanelSetup setup;
    setup.TickCenterHost = "127.0.0.1";
    setup.TickCenterPort = sim.DataPort;
    setup.AppDir = appDir.path().toStdString();
    std::unique_ptr<TKvChartXMng> panel(
        static_cast<TKvChartXMng *>(CreateChartPanel(nullptr, setup)));
    panel->resize(900, 500);
    panel->show();

    // The demo seed's first product.
    panel->OpenChart("EURUSD", "EURUSD", 30, 5, "EURUSD");
    // The frame pointer stays valid after the period switch below, because SetPeriod reloads this
    // same frame instead of replacing it.
    TfrmStockChart *frame = panel->ActiveFrame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Loaded; }, 10000))
        << frame->Container().LastError();
    panel->SetPeriod(60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Loaded; }, 10000));
    EXPECT_EQ(frame->Period, 60);
    EXPECT_EQ(frame->Container().Period(), 60);

    // Ticks from the quote endpoint, handed on as the main window's tick observer does.
    TTickFeedClient feed;
    TTickFeedSettings settings;
    settings.Host = "127.0.0.1";
    settings.Port = sim.QuotePort;
    feed.ApplySettings(settings);
    int ticks = 0;
    // Frames of other codes are ignored. One frame may carry several fixed-size tick records, and
    // any trailing part shorter than a record is dropped. For example, a length of 2.5 records
    // yields two ticks.
    feed.SetFrameHandler([&](int code, const uint8_t *data, uint32_t len) {
        if (code != kTickFeedMsgCode)
            return;
        for (uint32_t off = 0; off + kTickRecordSize <= len; off += kTickRecordSize) {
            panel->DoTick(DecodeTick(data + off));
            ++ticks;
        }
    });
    feed.SetActive(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return feed.Connected(); }, 5000));

    const int bars = frame->Chart->BarCount();
    ASSERT_GT(bars, 0);
    const Tbian *high = frame->Chart->Engine(0).FindSeries("high");
    // The new bid is set 0.0100 above the newest bar's high. Whether it lands in that bar or opens
    // a new H1 bar, the newest high must then equal it.
    const double before = high->At(bars - 1);
    const double up = before + 0.0100;
    EXPECT_TRUE(
        sim.Control(QString("price EURUSD %1 %2").arg(up, 0, 'f', 5).arg(up + 0.0002, 0, 'f', 5))
            .startsWith("ok"));
    // The newest bar takes the higher price (or a new H1 bar opens with it).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const Tbian *h = frame->Chart->Engine(0).FindSeries("high");
            // The series is looked up again on every poll, and a null result counts as not yet.
            return h && std::abs(h->At(frame->Chart->BarCount() - 1) - up) < 1e-9;
        },
        10000))
        << "ticks seen: " << ticks;
    // The live tick may add a bar but must never remove one.
    EXPECT_GE(frame->Chart->BarCount(), bars);
    // The view follows the newest bar with the next frame.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The view follows the newest bar when the index of the leftmost bar plus the number
            // of visible bars equals the bar count.
            return frame->Chart->LeftBar() + frame->Chart->Layout().Last().visible ==
                   frame->Chart->BarCount();
        },
        2000))
        << frame->Chart->LeftBar() << " + " << frame->Chart->Layout().Last().visible
        << " != " << frame->Chart->BarCount();
}
