// The windowed terminal `orvanta` as a user starts it, against orvanta-sim (offscreen): it
// logs in through its login dialog with the password from standard input, stays up past the
// main window's start-up finish with live quotes, and ends at once, with exit code 0, when the
// server forces a log-out. The trading road through the main window (buy from the quote grid,
// the position, its stop, the history) is driven in-process in tests/ui/workspace.
#include "e2eharness.h"
#include "support/proxydaemon.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include <functional>

using namespace orv::e2e;

namespace {

bool WaitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}

std::unique_ptr<QProcess> StartTerminal(const Installation &inst, const SimProcess &sim,
                                        const QByteArray &password, const QStringList &more = {},
                                        const QProcessEnvironment &extraEnv = {})
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert(extraEnv);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(BinDir() + "/orvanta", QStringList{"-DEBUG", "--dir", inst.Dir()} + At(sim, "DEMO1") +
                                        more + QStringList{"--password-stdin"});
    if (!p->waitForStarted(10000))
        return nullptr;
    p->write(password);
    p->closeWriteChannel();
    p->waitForBytesWritten(1000);
    return p;
}

TEST(TerminalAgainstSim, LogsInStaysUpAndEndsAtOnceOnForcedLogout)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start(DemoSeed(), 20));
    Installation inst;
    auto term = StartTerminal(inst, sim, "demo123\n");
    ASSERT_NE(term, nullptr);
    ASSERT_TRUE(WaitFor([&] { return sim.Control("sessions DEMO1") == "1"; }, 30000))
        << "the terminal did not log in";
    // Past the main window's 2000 ms start-up finish (tick observers, quote stream, first
    // chart) the terminal still runs.
    EXPECT_FALSE(term->waitForFinished(4000)) << "exit code " << term->exitCode();
    ASSERT_EQ(term->state(), QProcess::Running);

    // Another session of the same account trades meanwhile; the terminal takes the pushes.
    const CliRun buy =
        RunCli(inst, At(sim, "DEMO1") + QStringList{"buy", "EURUSD", "1"}, "demo123\n");
    EXPECT_EQ(buy.ExitCode, 0) << buy.Err.toStdString();
    EXPECT_FALSE(term->waitForFinished(500));

    ASSERT_EQ(sim.Control("kick DEMO1"), "ok");
    ASSERT_TRUE(term->waitForFinished(15000)) << "the forced log-out did not end the terminal";
    EXPECT_EQ(term->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(term->exitCode(), 0);
}

// --proxy: the terminal logs in through a SOCKS5 proxy with the password from the environment,
// and keeps the saved proxy settings as they were.
TEST(TerminalAgainstSim, LogsInThroughTheProxyOfTheCommandLineWithoutSavingIt)
{
    orv::test::ProxyDaemon proxy;
    const QString err = proxy.StartMicrosocks("bob", "pa55word");
    if (!err.isEmpty())
        GTEST_SKIP() << err.toStdString();
    SimProcess sim;
    ASSERT_TRUE(sim.Start(DemoSeed()));
    Installation inst;
    QProcessEnvironment env;
    env.insert("ORVANTA_PROXY_PASSWORD", "pa55word");
    const QString url = QString("socks5://bob@127.0.0.1:%1").arg(proxy.Port());
    auto term = StartTerminal(inst, sim, "demo123\n", {"--proxy", url}, env);
    ASSERT_NE(term, nullptr);
    // The choices are saved right after the login.
    ASSERT_TRUE(WaitFor(
        [&] {
            return sim.Control("sessions DEMO1") == "1" && QFile::exists(inst.Dir() + "/user.cfg");
        },
        30000))
        << "the terminal did not log in through the proxy";
    term->kill();
    term->waitForFinished(5000);
    QFile cfg(inst.Dir() + "/user.cfg");
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly)) << "the login saved no settings";
    const QByteArray text = cfg.readAll();
    EXPECT_FALSE(text.contains(QByteArray::number(proxy.Port()))) << text.toStdString();
    EXPECT_FALSE(text.contains("FirewallTypes=3")) << text.toStdString();
    EXPECT_FALSE(text.contains("pa55word"));
}

TEST(TerminalAgainstSim, WrongPasswordKeepsTheLoginDialogAndNoSession)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start(DemoSeed()));
    Installation inst;
    auto term = StartTerminal(inst, sim, "not-the-password\n");
    ASSERT_NE(term, nullptr);
    // The refused login shows its message in the dialog; no main window, no session.
    EXPECT_FALSE(term->waitForFinished(3000));
    EXPECT_EQ(sim.Control("sessions DEMO1"), "0");
    term->kill();
    term->waitForFinished(5000);
}

} // namespace
