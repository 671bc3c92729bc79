/*
 * Checks that the explorer's bank step 1 opens the fund transfer window on the distribution's pay
 * page. The customer is set up as allowed to move funds, with pay type 0 and an about:blank
 * address. The window opens modally, so a 20 ms timer polls for the active modal widget, records
 * its class name and, once known, the browser's address, and then closes it. Only after that are
 * the recorded values checked.
 */
#include "ui/account/accountfixture.h"

#include "app/softdistribution.h"
#include "model/customeritem.h"
#include "ui/account/tfrmcustfundinout.h"
#include "ui/kit/chartpanel.h"
#include "ui/workspace/tfrmexplorer.h"

#include <QApplication>
#include <QTimer>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <memory>

namespace orv {
namespace {

using acctest::OfflineDM;

TEST(BankMenu, OpensTheFundTransferWindowWithTheDistributionsPage)
{
    OfflineDM data;
    data.dm->Customer->itype = 1; // a live account that may move funds
    data.dm->Customer->bCanFund = 1;
    data.dm->Distribution->CustPayType = 0;
    data.dm->Distribution->CustPayUrl = "about:blank";
    auto w =
        std::make_unique<TfrmExplorer>(*data.dm, [](QWidget *parent, const TChartPanelSetup &) {
            return new TEmptyChartPanel(parent);
        });
    w->show();
    QString seen, url;
    int polls = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // Ticks that arrive before the modal window exists are ignored.
        QWidget *m = QApplication::activeModalWidget();
        if (!m)
            return;
        seen = QString::fromLatin1(m->metaObject()->className());
        if (auto *fund = qobject_cast<TfrmCustFundInOut *>(m))
            url = fund->Browser()->url().toString();
        // The address is the browser's once it navigates; give it up to ten seconds.
        if (!url.isEmpty() || ++polls > 500)
            m->close();
    });
    // 20 ms per tick with a cap of 500 polls gives the ten-second limit before the window is
    // closed anyway.
    probe.start(20);
    w->RunBankStep(1);
    EXPECT_EQ(seen, QStringLiteral("orv::TfrmCustFundInOut"));
    EXPECT_EQ(url, QStringLiteral("about:blank"));
}

} // namespace
} // namespace orv
