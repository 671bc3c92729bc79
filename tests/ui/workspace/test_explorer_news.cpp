// The main window's news tab against orvanta-sim's feed: the installation's provider, the
// command line's override, nothing fetched before the start-up finishes, the headlines after
// it, an item's text on a double click; the tab's picture goes to /tmp/shots/main-news.png.

#include "explorerfixture.h"

#include "app/newssource.h"
#include "app/sysresources.h"
#include "net/rssfetcher.h"
#include "ui/grids/formnewsdetail.h"
#include "ui/grids/kvrssnewsgrid.h"
#include "ui/workspace/tfrmexplorer.h"

#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace orv {
namespace {

using wstest::SimDM;
using wstest::WaitFor;

TEST(ExplorerAgainstSim, NewsTabShowsTheSimulatorsHeadlines)
{
    SimDM s;
    ASSERT_TRUE(s.Start()) << s.error;
    // The simulator's news port gives the provider's base address.
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(s.sim.NewsPort);
    {
        // The installation names the provider.
        QFile ini(QDir(s.inst->Dir()).filePath("CntConfig.ini"));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        // The leading CRLF keeps the new [News] section on its own line even if the installation's
        // ini does not end in a line break.
        ini.write(QStringLiteral("\r\n[News]\r\nBaseUrl=%1\r\n").arg(base).toUtf8());
    }
    TfrmExplorer w(*s.dm, {});
    // The feed path depends on the language kind, with 1 choosing the Chinese path. The feed
    // address is then the base followed by that path.
    const QString path =
        QLatin1String(s.dm->Resources->LanguageKind() == 1 ? kNewsPathChinese : kNewsPathEnglish);
    TKvRSSNewsGrid *news = w.NewsGrid();
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->FeedAddress(), base + path);
    EXPECT_EQ(w.BottomTabs()->tabText(3), QStringLiteral("市场新闻"));
    EXPECT_TRUE(w.BottomTabs()->widget(3)->isAncestorOf(news));
    // The command line's provider wins; a bad one means no news.
    w.SetNewsBase(QStringLiteral("http://127.0.0.1:1"));
    EXPECT_EQ(news->FeedAddress(), QStringLiteral("http://127.0.0.1:1") + path);
    w.SetNewsBase(QStringLiteral("not a url"));
    EXPECT_EQ(news->FeedAddress(), QString());
    w.SetNewsBase(base);

    w.resize(1366, 768);
    w.show();
    // Showing the window does not start fetching; only FinishStartup activates the grid.
    EXPECT_FALSE(news->Active());
    EXPECT_EQ(news->DataRowCount(), 0);
    w.FinishStartup();
    EXPECT_TRUE(news->Active());
    // The simulator's feed gives eight headlines. If they do not arrive within 15 s, the fetcher's
    // last error is printed.
    ASSERT_TRUE(WaitFor([&] { return news->DataRowCount() == 8; }, 15000))
        << news->Fetcher().LastError().toStdString();
    for (int r = 0; r < 8; ++r) {
        // Every time cell is 16 characters long.
        EXPECT_EQ(news->GetCell(TKvRSSNewsGrid::ColTime, r).size(), 16) << r;
        EXPECT_FALSE(news->GetCell(TKvRSSNewsGrid::ColTitle, r).startsWith(QLatin1String("DJ")));
    }

    w.BottomTabs()->setCurrentIndex(3);
    QTest::qWait(50);
    QDir().mkpath(QStringLiteral("/tmp/shots"));
    EXPECT_TRUE(w.grab().save(QStringLiteral("/tmp/shots/main-news.png")));

    const QModelIndex first = news->model()->index(0, TKvRSSNewsGrid::ColTitle);
    // A single click comes first, so the view knows the pressed cell before the double click opens
    // the detail window.
    QTest::mouseClick(news->viewport(), Qt::LeftButton, {}, news->visualRect(first).center());
    QTest::mouseDClick(news->viewport(), Qt::LeftButton, {}, news->visualRect(first).center());
    TFormNewsDetail *detail = news->DetailWindow();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isVisible());
    // The detail title is the first row's time, two spaces, then its title.
    EXPECT_EQ(detail->windowTitle(), news->GetCell(TKvRSSNewsGrid::ColTime, 0) +
                                         QStringLiteral("  ") +
                                         news->GetCell(TKvRSSNewsGrid::ColTitle, 0));
    EXPECT_FALSE(detail->Viewer()->toPlainText().isEmpty());
    QTest::qWait(50);
    EXPECT_TRUE(detail->grab().save(QStringLiteral("/tmp/shots/main-news-detail.png")));
    detail->close();
}

} // namespace
} // namespace orv
