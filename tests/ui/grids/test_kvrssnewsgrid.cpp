// The market news list against a real HTTP server: rows from the feed, the detail window on a
// double click, failures that keep the rows, an empty address that asks nothing; and its
// picture in /tmp/shots/grids-news.png.
#include "gridfixture.h"

#include "net/rssfetcher.h"
#include "support/fixedzone.h"
#include "support/httpstub.h"
#include "ui/grids/formnewsdetail.h"
#include "ui/grids/gridpictures.h"
#include "ui/grids/kvcolmodel.h"
#include "ui/grids/kvrssnewsgrid.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

QByteArray Feed(const char *name)
{
    QFile f(QStringLiteral(ORV_SOURCE_ROOT "/tests/net/rss/%1").arg(QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Waits for the list's next fetch to end; its outcome.
bool NextRefresh(TKvRSSNewsGrid &grid)
{
    QSignalSpy spy(&grid, &TKvRSSNewsGrid::OnNewsRefreshed);
    EXPECT_TRUE(spy.wait(10000));
    return !spy.isEmpty() && spy[0][0].toBool();
}

class NewsGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.Body = Feed("mixed.xml");
        grid.ApplyStyle();
        grid.SetupTitles();
        grid.resize(640, 200);
        grid.SetFeedAddress(server.Url());
    }

    orv::testing::FixedZone zone{"CST-8"};
    orv::testing::HttpStub server;
    TKvRSSNewsGrid grid;
};

} // namespace

TEST_F(NewsGrid, ShowsTheFeedAndOpensAnItemOnDoubleClick)
{
    const QAbstractItemModel *m = grid.model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("时间"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("标题"));
    EXPECT_EQ(grid.DataRowCount(), 0);
    EXPECT_EQ(server.Connections, 0); // nothing before the list is made active

    grid.SetActive(true);
    ASSERT_TRUE(NextRefresh(grid)) << grid.Fetcher().LastError().toStdString();
    ASSERT_EQ(grid.DataRowCount(), 4);
    EXPECT_EQ(grid.GetCell(0, 0), QStringLiteral("2026.03.05 10:15"));
    EXPECT_EQ(grid.GetCell(1, 0), QStringLiteral(" 欧元兑美元报1.0851"));
    EXPECT_EQ(grid.GetCell(0, 2), QString()); // a date nobody reads: empty, row kept
    EXPECT_EQ(grid.GetCell(1, 2), QStringLiteral("Yen steady"));
    EXPECT_EQ(grid.GetCell(1, 3), QStringLiteral("-Sterling slips"));
    EXPECT_EQ(m->index(1, 0).data(TKvColModel::PictureRole).toInt(), int(TKvPicture::News));
    EXPECT_EQ(m->index(1, 1).data(TKvColModel::PictureRole).toInt(), int(TKvPicture::None));
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);

    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(grid.DetailWindow(), nullptr);
    DoubleClick(grid.viewport(), grid.visualRect(m->index(1, 1)).center());
    TFormNewsDetail *detail = grid.DetailWindow();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isVisible());
    EXPECT_FALSE(detail->isModal());
    EXPECT_EQ(detail->windowTitle(),
              QStringLiteral("2026.03.05 10:15  Gold ends higher; DJ index flat"));
    EXPECT_EQ(detail->Viewer()->toPlainText(), QStringLiteral("Gold & silver\nup"));

    // A double click in the text closes the window; the next item reuses it.
    DoubleClick(detail->Viewer()->viewport(), QPoint(20, 20));
    EXPECT_FALSE(detail->isVisible());
    DoubleClick(grid.viewport(), grid.visualRect(m->index(0, 0)).center());
    EXPECT_EQ(grid.DetailWindow(), detail);
    EXPECT_TRUE(detail->isVisible());
    EXPECT_TRUE(detail->Viewer()->toPlainText().contains(QStringLiteral("第二段")));
    detail->close();
}

TEST_F(NewsGrid, FailedFetchesKeepTheRowsAndTheScheduleGoesOn)
{
    grid.SetRefreshMs(20);
    grid.Fetcher().SetTimeoutMs(300);
    grid.SetActive(true);
    ASSERT_TRUE(NextRefresh(grid));
    ASSERT_EQ(grid.DataRowCount(), 4);

    server.Body = Feed("truncated.xml");
    EXPECT_FALSE(NextRefresh(grid));
    server.Silent = true;
    EXPECT_FALSE(NextRefresh(grid));
    EXPECT_EQ(grid.Fetcher().LastFailure(), TRssFetcher::Failure::Timeout);
    server.Status = 500;
    server.Silent = false;
    EXPECT_FALSE(NextRefresh(grid));
    EXPECT_EQ(grid.DataRowCount(), 4);
    EXPECT_EQ(grid.GetCell(1, 2), QStringLiteral("Yen steady"));

    server.Status = 200;
    server.Body = Feed("rdf.xml");
    EXPECT_TRUE(NextRefresh(grid)); // and a good feed replaces them
    EXPECT_EQ(grid.DataRowCount(), 2);
    EXPECT_EQ(grid.GetCell(1, 0), QStringLiteral("First"));

    grid.SetActive(false);
    const int seen = server.Connections;
    QTest::qWait(100);
    EXPECT_EQ(server.Connections, seen); // inactive: no more requests
}

TEST_F(NewsGrid, WithoutAnAddressNothingIsAsked)
{
    grid.SetFeedAddress(QString());
    grid.SetRefreshMs(10);
    grid.SetActive(true);
    EXPECT_FALSE(grid.Fetcher().Busy());
    QTest::qWait(100); // ten turns of the schedule
    EXPECT_EQ(server.Connections, 0);
    EXPECT_EQ(grid.DataRowCount(), 0);
    // Rows beyond the list open nothing.
    grid.ShowDetail(0);
    EXPECT_EQ(grid.DetailWindow(), nullptr);
}

TEST_F(NewsGrid, Picture)
{
    grid.SetActive(true);
    ASSERT_TRUE(NextRefresh(grid));
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QDir().mkpath(QStringLiteral("/tmp/shots"));
    ASSERT_TRUE(grid.grab().save(QStringLiteral("/tmp/shots/grids-news.png")));
    // The time column holds icon and time whole.
    const QFontMetrics fm(grid.GridStyle().CellFont);
    EXPECT_GE(grid.columnWidth(0),
              fm.horizontalAdvance(QStringLiteral("2026.03.05 10:15")) + kNewsIconSize);
}
