// Renders every grid and the tile panel with the demo data into /tmp/shots/grids-*.png, so
// that a person can look at them; the test checks that each picture was written and is not
// blank.

#include "gridfixture.h"

#include "ui/grids/kvaccountinfogrid.h"
#include "ui/grids/kvhistordergrid.h"
#include "ui/grids/kvordergrids.h"
#include "ui/grids/kvpendordergrids.h"
#include "ui/grids/kvrategrid.h"
#include "ui/grids/kvratepanel.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

using namespace orv;
using namespace orv::test;

namespace {

// Shows the widget, waits until it is exposed and lets pending paints run, grabs it and writes the
// PNG. It then samples every third pixel in both directions and needs more than five distinct
// colours, so an unpainted or single-colour widget fails. For the 420x360 panel that lattice is
// 140 x 120 = 16800 samples.
void saveShot(QWidget &w, const char *name)
{
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Without this pass, layout and update events queued by show() could still be waiting when the
    // widget is grabbed.
    QCoreApplication::processEvents();
    const QImage img = w.grab().toImage();
    // mkpath creates the directory and any missing parents, and it also succeeds when the
    // directory already exists.
    QDir().mkpath(QStringLiteral("/tmp/shots"));
    const QString path = QStringLiteral("/tmp/shots/grids-%1.png").arg(QLatin1String(name));
    ASSERT_TRUE(img.save(path)) << path.toStdString();
    std::set<QRgb> colours;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            colours.insert(img.pixel(x, y));
    EXPECT_GT(colours.size(), 5u) << name;
}

} // namespace

// Each grid is built, styled, fed with the demo data, sized and shot in turn. The lists it points
// at live until the end of the test body.
TEST(GridShots, EveryGridRendersWithDemoData)
{
    TProducts products;
    FillDemoProducts(products);

    TKvRateGrid rates;
    rates.ApplyStyle();
    rates.SetProducts(&products);
    rates.SetupTitles();
    // Flags 1 and -1 give rising and falling ticks. The first three ticks go through two highlight
    // passes before the later ticks arrive, so the picture shows rows at both stages.
    rates.TickArrived(MakeTick("EURUSD", 1.08512, 1.08531, 1));
    rates.TickArrived(MakeTick("GBPUSD", 1.26987, 1.27018, -1));
    rates.TickArrived(MakeTick("USDJPY", 151.213, 151.233, 1));
    rates.HighlightTimerPass();
    rates.HighlightTimerPass();
    rates.TickArrived(MakeTick("XAUUSD", 2031.25, 2031.75, 1));
    rates.TickArrived(MakeTick("AUDUSD", 0.66011, 0.66031, -1));
    rates.TickArrived(MakeTick("USDX", 104.27, 104.27, 1)); // cannot be traded: greyed
    // The width is the grid's own column total plus 16 pixels, so every column is in the shot.
    rates.resize(rates.ColumnsWidth() + 16, 330);
    saveShot(rates, "rategrid");

    TKvRatePanel panel;
    panel.resize(420, 360);
    panel.SetProducts(&products);
    panel.SetGrouping(false);
    // The time is given in seconds of the day: 9 * 3600 + 30 * 60 + 5 = 34205, which is 09:30:05.
    panel.TickArrived(MakeTick("EURUSD", 1.08512, 1.08531, 1, 9 * 3600 + 30 * 60 + 5));
    panel.TickArrived(MakeTick("GBPUSD", 1.26987, 1.27018, 0, 9 * 3600 + 30 * 60 + 6));
    saveShot(panel, "ratepanel");

    // false builds the open-position list and true builds the pending one, as in the other grid
    // tests.
    TCustBills bills(false);
    bills.Products = &products;
    AddBill(bills, "100012", "EURUSD", 1, 100000, 1.08200, 1.08512, 0, 1.09000, 1085.0, 312.0);
    AddBill(bills, "100013", "XAUUSD", 0, 50, 2040.00, 2031.75, 2050.0, 2000.0, 1015.8, 412.5);
    AddBill(bills, "100015", "USDJPY", 1, 5000, 151.50, 151.213, 0, 0, 50.0, -9.49);
    TKvOrderGridS positions;
    positions.ApplyStyle();
    positions.SetProducts(&products);
    positions.SetupTitles();
    positions.SetBills(&bills);
    positions.resize(900, 140);
    saveShot(positions, "positions");

    TCustBills pend(true);
    AddBill(pend, "200001", "EURUSD", 1, 100000, 1.09000, 0, 1.08000, 0, 0, 0, "ES");
    AddBill(pend, "200002", "GBPUSD", 0, 200000, 1.28000, 0, 0, 1.26000, 0, 0, "EL");
    TKvPendOrderGridS pending;
    pending.ApplyStyle();
    pending.SetProducts(&products);
    pending.SetupTitles();
    pending.SetBills(&pend);
    pending.resize(900, 110);
    saveShot(pending, "pending");

    TCustHistorys hist;
    // Across the three rows the type alternates, row 1 is gold with 100 units, and row 2 is the
    // loss.
    for (int i = 0; i < 3; ++i) {
        TCustHistoryItem *h = hist.AddNew();
        h->OPENBILLID = std::to_string(99990 + i);
        h->SYMBOL = i == 1 ? "XAUUSD" : "EURUSD";
        h->ITYPE = i % 2;
        h->AMOUNT = i == 1 ? 100 : 100000;
        h->OPENPRICE = i == 1 ? 2025.5 : 1.0841;
        h->CLOSEPRICE = i == 1 ? 2031.0 : 1.0852;
        h->MTMPL = i == 2 ? -110.0 : 550.0;
        h->Comm = 2.0;
        h->OPENDT = EncodeDateTime(2026, 12, 10, 10 + i, 5, 0);
        h->CLOSEDT = EncodeDateTime(2026, 12, 11, 15, 20 + i, 0);
    }
    TKvHistOrderGrid history;
    history.ApplyStyle();
    history.SetProducts(&products);
    history.SetupTitles();
    history.SetHistorys(&hist);
    history.resize(900, 110);
    saveShot(history, "history");

    TCustomerItem customer;
    FillDemoAccount(customer);
    TKvAccountInfoGrid account;
    account.ApplyStyle();
    account.SetCustomer(&customer);
    account.SetupTitles();
    // The height comes to 22 + 168 + 2 = 192 pixels, room for eight 21-pixel rows, and the account
    // grid has rows 0 to 7.
    account.resize(217, 22 + 8 * 21 + 2);
    saveShot(account, "account");
}
