// What a trader reads in the grids: every number whole, columns that stay where the mouse
// aims, a selected row that can be told from the banding.

#include "gridfixture.h"

#include "ui/grids/gridpictures.h"
#include "ui/grids/kvaccountinfogrid.h"
#include "ui/grids/kvcolmodel.h"
#include "ui/grids/kvhistordergrid.h"
#include "ui/grids/kvordergrids.h"
#include "ui/grids/kvpendordergrids.h"
#include "ui/grids/kvrategrid.h"

#include <QFontMetrics>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

// Every non-empty data cell has room for its whole text between the delegate's 3-pixel
// margins (and after its picture).
void ExpectNoCutCells(const TKvColGrid &grid, const char *what)
{
    // The loops use the grid's data counts rather than the model's rowCount, because an empty grid
    // still reports one model row.
    const QAbstractItemModel *m = grid.model();
    for (int row = 0; row < grid.DataRowCount(); ++row) {
        for (int col = 0; col < grid.DataColCount(); ++col) {
            const QModelIndex i = m->index(row, col);
            const QString text = i.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            // Bold cells are measured in bold, because bold text is wider than the plain cell
            // font.
            QFont font = grid.GridStyle().CellFont;
            font.setBold(i.data(TKvColModel::BoldRole).toBool());
            // Adds 6 for the two 3-pixel margins; for example, text 50 pixels wide needs a column
            // of at least 56.
            int need = QFontMetrics(font).horizontalAdvance(text) + 6;
            const auto pic = TKvPicture(i.data(TKvColModel::PictureRole).toInt());
            // Only the profit arrows take room beside the text; any other picture value adds
            // nothing.
            if (pic == TKvPicture::ArrowUp || pic == TKvPicture::ArrowDown)
                need += kProfitArrowSize + 2;
            EXPECT_LE(need, grid.columnWidth(col))
                << what << " row " << row << " col " << col << " \"" << text.toStdString() << "\"";
        }
    }
}

// gtest builds a fresh fixture for each test, so lists changed by one test never reach another.
// The Products pointers are set in SetUp, before any test adds bills that refer to symbols.
struct GridWidthTest : ::testing::Test
{
    TProducts products;
    TCustBills bills{false};
    TCustBills pend{true};
    TCustHistorys hist;
    TCustomerItem customer;

    void SetUp() override
    {
        FillDemoProducts(products);
        bills.Products = &products;
        pend.Products = &products;
        FillDemoAccount(customer);
    }

    // The large figures of a busy account.
    void FillLarge()
    {
        // A position with a loss in the millions and a gold close price above 12000 gives the
        // widest figures each column has to hold.
        AddBill(bills, "10000001", "USDJPY", 1, 500000, 151.220, 149.900, 148.50, 155.25, 5000.0,
                -5309.75);
        AddBill(bills, "10000002", "XAUUSD", 0, 10000, 2030.00, 12030.50, 0, 0, 123456.78,
                -1234567.89);
        AddBill(pend, "10000003", "EURUSD", 0, 100000, 1.09, 0, 1.10, 1.08, 0, 0, "EL");
        TCustHistoryItem *h = hist.AddNew();
        h->OPENBILLID = "10000004";
        h->SYMBOL = "XAUUSD";
        h->AMOUNT = 100000;
        h->OPENPRICE = 2030.00;
        h->CLOSEPRICE = 12030.50;
        h->MTMPL = -98765432.10;
        h->Comm = 1234.5;
        h->OPENDT = EncodeDateTime(2026, 12, 11, 9, 30, 0);
        h->CLOSEDT = EncodeDateTime(2026, 12, 12, 17, 45, 0);
        // A negative balance adds a minus sign in front of the grouped digits, which makes the
        // widest account value.
        customer.Balance = -12345678.9;
        customer.Equity = 98765432.1;
        customer.usedMrg = 1234567.89;
    }
};

// The grids as the main window sets them up.
template <class Grid>
std::unique_ptr<Grid> Styled()
{
    // ApplyStyle comes before SetupTitles, the same order used in every grid test here.
    auto g = std::make_unique<Grid>();
    g->ApplyStyle();
    g->SetupTitles();
    g->resize(1200, 300);
    return g;
}

} // namespace

TEST_F(GridWidthTest, NoNumberIsCutInAnyGrid)
{
    FillLarge();
    auto pos = Styled<TKvOrderGridS>();
    pos->SetProducts(&products);
    pos->SetBills(&bills);
    auto pending = Styled<TKvPendOrderGridS>();
    pending->SetProducts(&products);
    pending->SetBills(&pend);
    auto history = Styled<TKvHistOrderGrid>();
    history->SetProducts(&products);
    history->SetHistorys(&hist);
    auto account = Styled<TKvAccountInfoGrid>();
    account->SetCustomer(&customer);
    auto rates = Styled<TKvRateGrid>();
    rates->SetProducts(&products);
    // These prices are far above the seed prices, so the quote cells become wider after the grid
    // was laid out.
    rates->TickArrived(MakeTick("XAUUSD", 12030.25, 12030.75, 1));
    rates->TickArrived(MakeTick("USDJPY", 1149.900, 1149.920, -1));
    // The quote model batches its updates, so the cells are measured only once no change is
    // pending. If that does not happen within the 2-second bound, the test stops.
    ASSERT_TRUE(WaitFor([&] { return !rates->ColModel()->HasPendingChanges(); }));
    ExpectNoCutCells(*pos, "positions");
    ExpectNoCutCells(*pending, "pending");
    ExpectNoCutCells(*history, "history");
    ExpectNoCutCells(*account, "account");
    ExpectNoCutCells(*rates, "quotes");
}

// A loss that grows while the window is up widens its column; it is never shown as ",309.75".
TEST_F(GridWidthTest, ValuesThatGrowWidenTheirColumn)
{
    // The loss starts at -1.5, so the columns are first sized for small figures.
    AddBill(bills, "10000001", "USDJPY", 1, 500000, 151.220, 151.200, 0, 0, 5000.0, -1.5);
    auto pos = Styled<TKvOrderGridS>();
    pos->SetProducts(&products);
    pos->SetBills(&bills);
    pos->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pos.get()));
    // Changes the bill behind the grid. The grid only learns of it from the tick that follows for
    // the same symbol.
    TCustBillItem *b = bills.At(0);
    b->ClosePrice = 10149.900;
    b->MTMpl = -98765309.75;
    b->usedMrg = 1234567.5;
    pos->TickArrived(MakeTick("USDJPY", 10149.900, 10149.920, -1));
    ASSERT_TRUE(WaitFor([&] { return !pos->ColModel()->HasPendingChanges(); }));
    ExpectNoCutCells(*pos, "positions after the tick");

    // Here the customer changes after SetCustomer, and the grid only rereads the values when
    // RefreshValues is called.
    auto account = Styled<TKvAccountInfoGrid>();
    account->SetCustomer(&customer);
    customer.MTMpl = -98765309.75;
    customer.Equity = -123456789.12;
    account->RefreshValues();
    ASSERT_TRUE(WaitFor([&] { return !account->ColModel()->HasPendingChanges(); }));
    ExpectNoCutCells(*account, "account after the tick");
}

// The first rows to arrive do not move the columns: a double click aimed at "止损" before the
// row came still lands on "止损".
TEST_F(GridWidthTest, ColumnsStayPutWhenRowsArrive)
{
    AddBill(bills, "10000001", "USDJPY", 1, 500000, 151.220, 149.900, 148.50, 155.25, 5000.0,
            -5309.75);
    AddBill(pend, "10000003", "EURUSD", 0, 100000, 1.09, 0, 1.10, 1.08, 0, 0, "EL");
    TCustHistoryItem *h = hist.AddNew();
    h->OPENBILLID = "10000004";
    h->SYMBOL = "XAUUSD";
    h->AMOUNT = 100;
    h->OPENPRICE = 2030.00;
    h->CLOSEPRICE = 2035.50;
    h->MTMPL = -550.0;
    h->OPENDT = EncodeDateTime(2026, 12, 11, 9, 30, 0);
    h->CLOSEDT = EncodeDateTime(2026, 12, 12, 17, 45, 0);
    // These empty lists let each grid lay out its columns before any row exists.
    TCustBills noBills{false}, noPend{true};
    TCustHistorys noHist;

    // Collects the right edge of each data column in viewport coordinates. A change in any width
    // moves every later edge, so comparing edges also compares widths.
    auto edges = [](const TKvColGrid &g) {
        std::vector<int> x;
        for (int c = 0; c < g.DataColCount(); ++c)
            x.push_back(g.columnViewportPosition(c) + g.columnWidth(c));
        return x;
    };
    auto pos = Styled<TKvOrderGridS>();
    pos->SetProducts(&products);
    pos->SetBills(&noBills);
    auto pending = Styled<TKvPendOrderGridS>();
    pending->SetProducts(&products);
    pending->SetBills(&noPend);
    auto history = Styled<TKvHistOrderGrid>();
    history->SetProducts(&products);
    history->SetHistorys(&noHist);
    // The edges are taken while the grids are still empty and compared after the rows arrive.
    const std::vector<int> before[] = {edges(*pos), edges(*pending), edges(*history)};
    pos->SetBills(&bills);
    pending->SetBills(&pend);
    history->SetHistorys(&hist);
    EXPECT_EQ(edges(*pos), before[0]) << "positions";
    EXPECT_EQ(edges(*pending), before[1]) << "pending";
    EXPECT_EQ(edges(*history), before[2]) << "history";
    // And they stay when the rows go again.
    pos->SetBills(&noBills);
    EXPECT_EQ(edges(*pos), before[0]) << "positions emptied";
}

// The selected row stands out from both band colours in every grid style.
TEST_F(GridWidthTest, SelectedRowIsPlainlyVisible)
{
    // Three rows put row 1 between two rows of the other band colour.
    AddBill(pend, "P1", "EURUSD", 1, 100000, 1.09, 0, 1.08, 0, 0, 0, "ES");
    AddBill(pend, "P2", "EURUSD", 1, 100000, 1.07, 0, 0, 1.10, 0, 0, "EL");
    AddBill(pend, "P3", "USDJPY", 0, 200000, 152.5, 0, 0, 0, 0, 0, "ES");
    auto pending = Styled<TKvPendOrderGridS>();
    pending->SetProducts(&products);
    pending->SetBills(&pend);
    auto rates = Styled<TKvRateGrid>();
    rates->SetProducts(&products);
    rates->TickArrived(MakeTick("GBPUSD", 1.27, 1.2703, 0));
    for (TKvColGrid *g : std::initializer_list<TKvColGrid *>{pending.get(), rates.get()}) {
        g->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(g));
        // Row 1, column 2 is clicked so that the selection lands on a row that has band colours
        // above and below it.
        const QRect cell = g->visualRect(g->model()->index(1, 2));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        // Pushes the model's batched changes before the grab, so the picture shows the selection.
        g->ColModel()->FlushChanges();
        const QImage shot = g->viewport()->grab().toImage();
        const TKvGridStyle &s = g->GridStyle();
        // Uses the Manhattan distance over red, green and blue. White against (200, 200, 200)
        // gives 3 x 55 = 165, which counts as far.
        auto far = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                       std::abs(a.blue() - b.blue()) >=
                   150;
        };
        // The strongest contrast found along the row's top edge inside the bid cell.
        bool seen = false;
        // Checks the top three pixel rows of the cell at its horizontal centre. The loop stops at
        // the first pixel that differs from both band colours.
        for (int y = cell.top(); y <= cell.top() + 2 && !seen; ++y) {
            const QColor c = shot.pixelColor(cell.center().x(), y);
            seen = far(c, s.BandPrimary) && far(c, s.BandSecondary);
        }
        EXPECT_TRUE(seen) << g->objectName().toStdString();
    }
}

// A click on the row that is already current reports it again: the quote tiles may have
// chosen another symbol meanwhile.
TEST_F(GridWidthTest, ClickOnTheCurrentRowReportsItAgain)
{
    auto rates = Styled<TKvRateGrid>();
    rates->SetProducts(&products);
    rates->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rates.get()));
    QSignalSpy selected(rates.get(), &TKvRateGrid::OnSymbolSelected);
    // Row 2, column 1 is AUDUSD, the third product in seed order.
    const QRect audusd = rates->visualRect(rates->model()->index(2, 1));
    QTest::mouseClick(rates->viewport(), Qt::LeftButton, {}, audusd.center());
    QTest::mouseClick(rates->viewport(), Qt::LeftButton, {}, audusd.center());
    // Both clicks must emit, even though the second one hits the row that is already current.
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected[1][0].toString(), QStringLiteral("AUDUSD"));
    // Another view's choice moves the highlight without an event of its own.
    EXPECT_TRUE(rates->SelectSymbol(QStringLiteral("usdjpy")));
    EXPECT_EQ(rates->SelectedSymbol(), QStringLiteral("USDJPY"));
    EXPECT_EQ(rates->currentIndex().row(), 3);
    // The count is still 2, so selecting a row through code emits no selection signal.
    EXPECT_EQ(selected.count(), 2);
}

// A pushed product change rebuilds the quote grid; the prices already known stay.
TEST_F(GridWidthTest, QuoteRebuildKeepsTheLastPrices)
{
    auto rates = Styled<TKvRateGrid>();
    rates->SetProducts(&products);
    rates->TickArrived(MakeTick("USDJPY", 149.900, 149.920, -1));
    rates->Rebuild();
    // The row is looked up by symbol instead of assuming a fixed index after the rebuild.
    const int row = rates->FindRow("USDJPY");
    EXPECT_EQ(Cell(rates->model(), row, int(TKvRateGrid::Column::Bid)), QStringLiteral("149.900"));
    EXPECT_EQ(Cell(rates->model(), row, int(TKvRateGrid::Column::Ask)), QStringLiteral("149.920"));
    // EURUSD got no tick, so its bid cell stays empty even though the seed product has a bid
    // price.
    EXPECT_EQ(Cell(rates->model(), rates->FindRow("EURUSD"), int(TKvRateGrid::Column::Bid)),
              QString());
}
