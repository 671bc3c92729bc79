// orvanta-cli against orvanta-sim: the trader's road from login to history, server-side
// events (stops, entry fills, forced log-out, dropped connections), fail-over, registration,
// password change and a restart of the simulator.
#include "e2eharness.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <functional>

using namespace orv::e2e;

namespace {

// Polls done every 50 ms and returns true as soon as it holds, or false once more than ms
// milliseconds have passed. done is checked before the first sleep, so a condition that already
// holds costs no wait.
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

// Waits until a running "watch" prints pushed changes: deposits of 1 until one shows up, so
// that the client has finished loading and installed its handlers.
bool WaitWatching(SimProcess &sim, QProcess &watch)
{
    // At most 30 rounds of one second each. Every round deposits 1 into DEMO1, so afterwards the
    // balance can exceed the seed's by up to 30. Later checks therefore read the balance back from
    // the simulator instead of assuming a figure.
    for (int i = 0; i < 30; ++i) {
        // Any control answer other than ok ends the wait at once with false.
        if (sim.Control("deposit DEMO1 1") != "ok")
            return false;
        if (watch.waitForReadyRead(1000))
            return true;
    }
    return false;
}

// A range wide enough to take in every closed trade these tests make.
const char *const kAllTime[] = {"--from", "2000-01-01", "--to", "2100-01-01"};

class CliAgainstSim : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(sim.Start(DemoSeed())); }

    // Runs the CLI to completion against this test's simulator as user. input is fed on stdin as
    // the answers to the password prompts.
    CliRun Cli(const QString &user, const QByteArray &input, const QStringList &command)
    {
        return RunCli(inst, At(sim, user) + command, input);
    }
    CliRun Demo1(const QStringList &command) { return Cli("DEMO1", "demo123\n", command); }

    // The simulator's own view of a customer, parsed from the control reply. A reply that is not
    // JSON gives an empty object, so key lookups then yield empty values and the checks fail.
    QJsonObject State(const QString &cust)
    {
        return QJsonDocument::fromJson(sim.Control("state " + cust).toUtf8()).object();
    }

    SimProcess sim;
    Installation inst;
};

// Exit code, stderr and each parsed stdout line in compact form, for failure messages.
QString Show(const CliRun &r)
{
    QString s = QString("exit %1, stderr: %2\n").arg(r.ExitCode).arg(r.Err);
    for (const QJsonObject &o : r.Lines)
        s += QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n";
    return s;
}

} // namespace

TEST_F(CliAgainstSim, LoginRightWrongAndUnknown)
{
    const CliRun ok = Demo1({"login"});
    ASSERT_EQ(ok.ExitCode, 0) << Show(ok).toStdString();
    EXPECT_EQ(ok.First("account")["account"].toString(), "DEMO1");
    EXPECT_DOUBLE_EQ(ok.First("customer")["customer"].toObject()["Balance"].toDouble(), 10000);
    // The nine products come from the demo seed.
    EXPECT_EQ(ok.All("product").size(), 9u);

    // A wrong password and an unknown user fail with different codes, 20005 and 20003.
    const CliRun wrong = Cli("DEMO1", "nope\n", {"login"});
    EXPECT_EQ(wrong.ExitCode, 1);
    EXPECT_EQ(wrong.First("error")["code"].toInt(), 20005) << Show(wrong).toStdString();

    const CliRun unknown = Cli("NOBODY", "x\n", {"login"});
    EXPECT_EQ(unknown.ExitCode, 1);
    EXPECT_EQ(unknown.First("error")["code"].toInt(), 20003) << Show(unknown).toStdString();
}

TEST_F(CliAgainstSim, QuotesCarryTheSimulatorsPrices)
{
    ASSERT_EQ(sim.Control("price EURUSD 1.11111 1.11133"), "ok");
    // Collects up to nine quote lines within ten seconds; every EURUSD line among them must carry
    // the prices just set.
    const CliRun r = Demo1({"quotes", "--count", "9", "--seconds", "10"});
    ASSERT_EQ(r.ExitCode, 0) << Show(r).toStdString();
    bool seen = false;
    for (const QJsonObject &o : r.Lines)
        if (o["symbol"].toString() == "EURUSD") {
            seen = true;
            EXPECT_DOUBLE_EQ(o["bid"].toDouble(), 1.11111);
            EXPECT_DOUBLE_EQ(o["ask"].toDouble(), 1.11133);
        }
    EXPECT_TRUE(seen) << Show(r).toStdString();
}

TEST_F(CliAgainstSim, MarketOrderThenStopFromThePriceThenHistory)
{
    // The buy fills at the simulator's ask of 1.0852, with a stop at 1.08.
    const CliRun buy = Demo1({"buy", "EURUSD", "1", "--stop", "1.08"});
    ASSERT_EQ(buy.ExitCode, 0) << Show(buy).toStdString();
    const QJsonObject result = buy.First("result")["result"].toObject();
    EXPECT_EQ(result["status"].toInt(), 5001);
    const QString bill = result["bill"].toString();
    EXPECT_DOUBLE_EQ(result["price"].toDouble(), 1.0852);
    EXPECT_EQ(buy.First("position")["position"].toObject()["BillId"].toString(), bill);

    const CliRun pos = Demo1({"positions"});
    ASSERT_EQ(pos.All("position").size(), 1u) << Show(pos).toStdString();
    EXPECT_DOUBLE_EQ(pos.All("position")[0]["Stop"].toDouble(), 1.08);

    // Moving the bid to 1.0795, below the stop, closes the position at that bid rather than at the
    // stop level.
    ASSERT_EQ(sim.Control("price EURUSD 1.0795 1.0797"), "ok");
    EXPECT_TRUE(Demo1({"positions"}).All("position").empty());
    const CliRun hist =
        Demo1(QStringList{"history"} + QStringList(std::begin(kAllTime), std::end(kAllTime)));
    ASSERT_EQ(hist.ExitCode, 0) << Show(hist).toStdString();
    const auto rows = hist.All("history");
    ASSERT_EQ(rows.size(), 1u) << Show(hist).toStdString();
    EXPECT_EQ(rows[0]["OPENBILLID"].toString(), bill);
    EXPECT_DOUBLE_EQ(rows[0]["CLOSEPRICE"].toDouble(), 1.0795);
    // One lot counts as 100000 units, so 100000 * (1.0795 - 1.0852) = -570, which comes off the
    // 10000 balance.
    EXPECT_NEAR(rows[0]["MTMPL"].toDouble(), 100000 * (1.0795 - 1.0852), 1e-6);
    EXPECT_NEAR(State("DEMO1")["account"].toObject()["Balance"].toDouble(), 10000 - 570, 1e-6);
}

TEST_F(CliAgainstSim, PartialClose)
{
    const CliRun buy = Demo1({"sell", "GBPUSD", "3"});
    ASSERT_EQ(buy.ExitCode, 0) << Show(buy).toStdString();
    const QString bill = buy.First("result")["result"].toObject()["bill"].toString();
    // Closing 1 of 3 keeps the same bill open. CloseQty counts what was closed, and Qty keeps the
    // original 3.
    const CliRun part = Demo1({"close", bill, "1"});
    ASSERT_EQ(part.ExitCode, 0) << Show(part).toStdString();
    const auto left = Demo1({"positions"}).All("position");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["BillId"].toString(), bill);
    EXPECT_EQ(left[0]["CloseQty"].toInt(), 1);
    EXPECT_EQ(left[0]["Qty"].toInt(), 3);
    ASSERT_EQ(Demo1({"close", bill}).ExitCode, 0);
    EXPECT_TRUE(Demo1({"positions"}).All("position").empty());
    const auto hist =
        Demo1(QStringList{"history"} + QStringList(std::begin(kAllTime), std::end(kAllTime)))
            .All("history");
    // Each close makes its own history row, and together the two rows cover the 3 lots.
    ASSERT_EQ(hist.size(), 2u);
    EXPECT_EQ(hist[0]["QTY"].toInt() + hist[1]["QTY"].toInt(), 3);
}

TEST_F(CliAgainstSim, EntryOrderFilledByAPriceMove)
{
    // A buy entry at 1.0900 waits as a pending order until the ask reaches that level.
    const CliRun entry = Demo1({"entry", "buy", "EURUSD", "1", "1.0900"});
    ASSERT_EQ(entry.ExitCode, 0) << Show(entry).toStdString();
    const QString bill = entry.First("result")["result"].toObject()["bill"].toString();
    EXPECT_EQ(Demo1({"pending"}).All("pending").size(), 1u);

    // The new ask 1.0901 crosses the entry level, and the fill takes that ask rather than the
    // order's level.
    ASSERT_EQ(sim.Control("price EURUSD 1.0899 1.0901"), "ok");
    EXPECT_TRUE(Demo1({"pending"}).All("pending").empty());
    const auto pos = Demo1({"positions"}).All("position");
    ASSERT_EQ(pos.size(), 1u);
    EXPECT_EQ(pos[0]["BillId"].toString(), bill);
    EXPECT_DOUBLE_EQ(pos[0]["OpenPrice"].toDouble(), 1.0901);
}

TEST_F(CliAgainstSim, ModifyAndCancel)
{
    const CliRun buy = Demo1({"buy", "USDJPY", "1"});
    ASSERT_EQ(buy.ExitCode, 0) << Show(buy).toStdString();
    const QString pos = buy.First("result")["result"].toObject()["bill"].toString();
    const CliRun mod = Demo1({"modify", pos, "--stop", "150.5", "--limit", "152.5"});
    ASSERT_EQ(mod.ExitCode, 0) << Show(mod).toStdString();
    const auto open = Demo1({"positions"}).All("position");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_DOUBLE_EQ(open[0]["Stop"].toDouble(), 150.5);
    EXPECT_DOUBLE_EQ(open[0]["Limit"].toDouble(), 152.5);

    // The entry stays pending, so it can be cancelled. The cancel must then clear both the CLI's
    // pending list and the simulator's state.
    const CliRun entry = Demo1({"entry", "sell", "USDJPY", "2", "152.00"});
    ASSERT_EQ(entry.ExitCode, 0) << Show(entry).toStdString();
    const QString pend = entry.First("result")["result"].toObject()["bill"].toString();
    const CliRun cancel = Demo1({"cancel", pend});
    ASSERT_EQ(cancel.ExitCode, 0) << Show(cancel).toStdString();
    EXPECT_TRUE(Demo1({"pending"}).All("pending").empty());
    EXPECT_TRUE(State("DEMO1")["pending"].toArray().isEmpty());
}

TEST_F(CliAgainstSim, AnOrderBeyondTheMarginIsRefused)
{
    // DEMO2: 5000 balance at leverage 50; 10 lots of EURUSD need about 21700.
    const CliRun r = Cli("DEMO2", "demo456\n", {"buy", "EURUSD", "10"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.First("error")["code"].toInt(), 30008) << Show(r).toStdString();
    EXPECT_TRUE(State("DEMO2")["positions"].toArray().isEmpty());
}

// The link drops after an order has gone out and before its result: the server booked it,
// so the client must not report a failure (a script would retry and book it twice). It says
// the outcome is unknown (exit 3), reconnects, logs in again, reloads the account and shows
// what the server now holds for the order.
TEST_F(CliAgainstSim, ALostResultIsReportedAsUnknownWithWhatTheServerHolds)
{
    // An open GBPUSD position gives the close case an order whose reply can be lost.
    const CliRun first = Demo1({"buy", "GBPUSD", "2"});
    ASSERT_EQ(first.ExitCode, 0) << Show(first).toStdString();
    const QString toClose = first.First("result")["result"].toObject()["bill"].toString();

    struct Case
    {
        const char *what;
        QStringList command;
        const char *serverKey;
    };
    // Each case names the key under which both the client's outcome and the simulator's state
    // should hold the booked order.
    const Case cases[] = {
        {"market", {"buy", "EURUSD", "1"}, "positions"},
        {"entry", {"entry", "buy", "EURUSD", "1", "1.0900"}, "pending"},
        {"close", {"close", toClose}, "closed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Arms the simulator to lose one reply, so the command that follows never gets its result.
        ASSERT_EQ(sim.Control("losereply 1"), "ok");
        const CliRun r = Demo1(c.command);
        // Exit 3 marks an unknown outcome, apart from 0 for success and 1 for failure, and no
        // error line may appear.
        ASSERT_EQ(r.ExitCode, 3) << Show(r).toStdString();
        EXPECT_TRUE(r.First("error").isEmpty()) << Show(r).toStdString();
        const QJsonObject o = r.First("outcome");
        ASSERT_EQ(o["outcome"].toString(), "unknown") << Show(r).toStdString();
        EXPECT_TRUE(o["reconnected"].toBool());
        ASSERT_TRUE(o["refreshed"].toBool()) << Show(r).toStdString();
        const QJsonObject server = o["server"].toObject();
        if (QString(c.serverKey) == "closed") {
            EXPECT_EQ(server["closed"].toString(), toClose) << Show(r).toStdString();
        } else {
            // What the client reports is what the server booked, once.
            const QJsonArray found = server[c.serverKey].toArray();
            const QJsonArray held = State("DEMO1")[c.serverKey].toArray();
            ASSERT_EQ(found.size(), 1) << Show(r).toStdString();
            bool same = false;
            for (const QJsonValue &h : held)
                same |= h.toObject()["BillId"] == found[0].toObject()["BillId"];
            EXPECT_TRUE(same) << Show(r).toStdString();
            EXPECT_EQ(found[0].toObject()["Symbol"].toString(), "EURUSD");
        }
    }
    // The last case closed the GBPUSD position, which leaves only the EURUSD buy; a second EURUSD
    // position here would mean the order was booked twice.
    EXPECT_EQ(State("DEMO1")["positions"].toArray().size(), 1); // the EURUSD buy, booked once
}

TEST_F(CliAgainstSim, ForcedLogOutEndsTheSession)
{
    // A watch allowed to run up to 60 s; its output is read only after the kick ends it.
    auto watch =
        StartCli(inst, At(sim, "DEMO1") + QStringList{"watch", "--seconds", "60"}, "demo123\n");
    ASSERT_TRUE(WaitWatching(sim, *watch));
    // kick forces DEMO1 off the server. The watch must then exit within 20 s and print a logout
    // event.
    ASSERT_EQ(sim.Control("kick DEMO1"), "ok");
    const CliRun r = Collect(*watch, 20000);
    ASSERT_TRUE(r.Finished) << Show(r).toStdString();
    bool loggedOut = false;
    for (const QJsonObject &o : r.Lines)
        loggedOut |= o["event"].toString() == "logout";
    EXPECT_TRUE(loggedOut) << Show(r).toStdString();
}

TEST_F(CliAgainstSim, DroppedConnectionsReconnectAndLogInAgain)
{
    auto watch =
        StartCli(inst, At(sim, "DEMO1") + QStringList{"watch", "--seconds", "60"}, "demo123\n");
    ASSERT_TRUE(WaitWatching(sim, *watch));
    // One session before the drop and none after it show that the drop really cut the client off.
    ASSERT_EQ(sim.Control("sessions DEMO1"), "1");
    ASSERT_EQ(sim.Control("drop"), "ok");
    ASSERT_EQ(sim.Control("sessions DEMO1"), "0");
    // The client's keep-alive notices within about five seconds and logs in again by itself.
    ASSERT_TRUE(WaitFor([&] { return sim.Control("sessions DEMO1") == "1"; }, 20000));
    // Pushes reach a logged-in connection only; the forced log-out behind it ends the watch.
    ASSERT_EQ(sim.Control("deposit DEMO1 123"), "ok");
    // Read from the simulator, since WaitWatching's deposits also moved the balance.
    const double balance = State("DEMO1")["account"].toObject()["Balance"].toDouble();
    ASSERT_EQ(sim.Control("kick DEMO1"), "ok");
    // The kick ends the watch, so Collect returns its output instead of waiting out the 60 s.
    const CliRun r = Collect(*watch, 20000);
    bool customer = false;
    for (const QJsonObject &o : r.Lines)
        if (o["event"].toString() == "customer")
            customer |= o["customer"].toObject()["Balance"].toDouble() == balance;
    EXPECT_TRUE(customer) << Show(r).toStdString();
}

TEST_F(CliAgainstSim, RegistrationThenLoginWithTheNewId)
{
    // Registration needs no account or password, so only the host and ports are given and stdin
    // stays empty.
    const CliRun reg = RunCli(inst,
                              {"--host",
                               "127.0.0.1",
                               "--port",
                               QString::number(sim.TradePort),
                               "--tick-port",
                               QString::number(sim.QuotePort),
                               "register",
                               "--name",
                               "Tester",
                               "--area",
                               "North",
                               "--id",
                               "11010519491231002X",
                               "--email",
                               "t@example.com",
                               "--address",
                               "1 Road",
                               "--tel",
                               "010-1234567",
                               "--mobile",
                               "13800000000"},
                              "");
    ASSERT_EQ(reg.ExitCode, 0) << Show(reg).toStdString();
    const QString id = reg.First("account")["account"].toString();
    // The simulator gives the first registered account the id 800001.
    EXPECT_EQ(id, "800001");
    // The login answers the password prompt with the new account's id.
    const CliRun login = Cli(id, (id + "\n").toUtf8(), {"login"});
    ASSERT_EQ(login.ExitCode, 0) << Show(login).toStdString();
    EXPECT_DOUBLE_EQ(login.First("customer")["customer"].toObject()["Balance"].toDouble(), 10000);
}

TEST_F(CliAgainstSim, PasswordChangeThenLoginWithTheNewPassword)
{
    // Three stdin lines answer the prompts, ending with the new password. After the change, the
    // old password must fail with 20005 and the new one must succeed.
    const CliRun change = Cli("DEMO1", "demo123\ndemo123\nfresh-pass\n", {"passwd"});
    ASSERT_EQ(change.ExitCode, 0) << Show(change).toStdString();
    EXPECT_EQ(change.First("password")["password"].toString(), "changed");
    EXPECT_EQ(Demo1({"login"}).First("error")["code"].toInt(), 20005);
    EXPECT_EQ(Cli("DEMO1", "fresh-pass\n", {"login"}).ExitCode, 0);
}

TEST_F(CliAgainstSim, ARestartKeepsTheAccountsPositions)
{
    const CliRun buy = Demo1({"buy", "XAUUSD", "2"});
    ASSERT_EQ(buy.ExitCode, 0) << Show(buy).toStdString();
    const QString bill = buy.First("result")["result"].toObject()["bill"].toString();
    // Restart relaunches on the same database without the seed, so the position must come from
    // saved state.
    ASSERT_TRUE(sim.Restart());
    const auto pos = Demo1({"positions"}).All("position");
    ASSERT_EQ(pos.size(), 1u);
    EXPECT_EQ(pos[0]["BillId"].toString(), bill);
    EXPECT_EQ(pos[0]["Qty"].toInt(), 2);
}

// The configuration numbers its servers 2 to 4, one per simulator. The first two are seeded
// without LIVE1, so only the third, numbered 4, can accept the login.
TEST(CliFailOver, ALiveAccountIsFoundOnTheThirdSimulator)
{
    SimProcess first, second, third;
    ASSERT_TRUE(first.Start(DemoSeed({"LIVE1"})));
    ASSERT_TRUE(second.Start(DemoSeed({"LIVE1"})));
    ASSERT_TRUE(third.Start(DemoSeed()));
    Installation inst;
    QJsonObject servers;
    const SimProcess *sims[] = {&first, &second, &third};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 2);
        // Each slot points both its main and its B trade host at loopback, so both addresses reach
        // the same simulator.
        servers.insert("TradeHostName" + n, "sim " + n);
        servers.insert("TradeHost" + n, "127.0.0.1");
        servers.insert("TradeHost" + n + "B", "127.0.0.1");
        servers.insert("TradePort" + n, sims[i]->TradePort);
        servers.insert("TickPort" + n, sims[i]->QuotePort);
    }
    ASSERT_TRUE(inst.SetServers(servers));
    const CliRun r = RunCli(inst, {"--user", "LIVE1", "--type", "live", "login"}, "live123\n");
    ASSERT_EQ(r.ExitCode, 0) << Show(r).toStdString();
    EXPECT_EQ(r.First("account")["server"].toInt(), 4); // servers 2 and 3 do not know it
    EXPECT_EQ(r.First("account")["account"].toString(), "LIVE1");
}
