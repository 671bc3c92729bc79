// The trading link drops while positions change elsewhere: after the transport reconnects and
// the session logs in again by itself, the main window shows the server's positions (not the
// ones it had before the drop) and says in its status line that it reloaded them.

#include "explorerfixture.h"

#include "model/custbills.h"
#include "net/clienttrading.h"
#include "ui/grids/kvordergrids.h"
#include "ui/workspace/tfrmexplorer.h"

#include <QFileInfo>
#include <QLabel>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orv {
namespace {

using wstest::SimDM;
using wstest::WaitFor;

std::set<std::string> BillIds(const TCustBills &bills)
{
    std::set<std::string> ids;
    bills.ForEachBill([&](const TCustBillItem &b) { ids.insert(b.BillId); });
    return ids;
}

TEST(ExplorerAgainstSim, PositionsChangedWhileTheLinkWasDownAreReloadedAfterTheReLogin)
{
    if (!QFileInfo::exists(e2e::BinDir() + "/orvanta-cli"))
        GTEST_SKIP() << "orvanta-cli is not built beside the tests (ORV_BIN_DIR)";
    SimDM s;
    ASSERT_TRUE(s.Start()) << s.error;
    TfrmExplorer w(*s.dm, {});
    w.show();
    w.FinishStartup();
    e2e::Installation cliInst;
    auto cli = [&](const QStringList &command) {
        return e2e::RunCli(cliInst, e2e::At(s.sim, "DEMO1") + command, "demo123\n");
    };

    // Two positions, known to the window.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(cli({"buy", "EURUSD", "1"}).ExitCode, 0);
    s.dm->RefreshAccount();
    ASSERT_TRUE(WaitFor([&] { return s.dm->Bills->Count() >= 2; }));
    const std::set<std::string> before = BillIds(*s.dm->Bills);
    const std::string closed = *before.begin();

    // The link drops; the reconnect is held back while another terminal closes one position
    // and opens another.
    TIPClientTrading &link = s.dm->Trading->Transport();
    link.SetKeepAliveInterval(600000);
    ASSERT_EQ(s.sim.Control("drop"), "ok");
    ASSERT_TRUE(WaitFor([&] { return !s.dm->Trading->IsConnected(); }));
    ASSERT_EQ(cli({"close", QString::fromStdString(closed)}).ExitCode, 0);
    ASSERT_EQ(cli({"sell", "EURUSD", "2"}).ExitCode, 0);
    EXPECT_EQ(BillIds(*s.dm->Bills), before) << "the window learned the changes without a link";

    link.SetKeepAliveInterval(50); // reconnect now
    ASSERT_TRUE(WaitFor([&] {
        const std::set<std::string> now = BillIds(*s.dm->Bills);
        return now.size() == before.size() && !now.count(closed);
    })) << "the positions held before the drop are still shown";
    w.FlushViews();
    EXPECT_EQ(w.OrderGrid()->DataRowCount(), int(before.size()));
    EXPECT_TRUE(w.NoticeLabel()->text().contains(QString::fromUtf8("已重新登录")))
        << w.NoticeLabel()->text().toStdString();
}

} // namespace
} // namespace orv
