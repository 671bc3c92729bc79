/*
 * Shows the headlines of one RSS feed in a two-column grid and keeps them refreshed. A single-shot
 * timer calls FetchNow, which starts the fetcher. The fetcher's Finished signal reaches OnFetched,
 * which on success copies the items into the model and, while the grid is active, schedules the
 * next fetch. The refresh period therefore counts from the end of each fetch. A double click
 * passes its row to ShowDetail, which creates the detail window on first use and reuses it
 * afterwards.
 */
#include "ui/grids/kvrssnewsgrid.h"

#include "core/debuglog.h"
#include "net/rssfetcher.h"
#include "ui/grids/formnewsdetail.h"
#include "ui/grids/gridpictures.h"
#include "ui/grids/kvcolmodel.h"

#include <QHeaderView>
#include <QUrl>

namespace orv {

namespace {

std::vector<TKvColModel::TColumn> newsColumns()
{
    std::vector<TKvColModel::TColumn> cols =
        TKvColModel::TextColumns({"时间", "标题"}, {100, 400}, 2, {kSampleTime});
    // The time column's sample width grows by the icon drawn before the time plus a 4-pixel gap.
    cols[TKvRSSNewsGrid::ColTime].SampleExtra = kNewsIconSize + 4; // the icon before the time
    for (TKvColModel::TColumn &c : cols)
        c.HeaderAlign = Qt::AlignCenter;
    return cols;
}

} // namespace

// The rows of the news list: a copy of the items of the last successful fetch.
class TKvNewsModel : public TKvColModel
{
public:
    explicit TKvNewsModel(QObject *parent)
        : TKvColModel(TKvRSSNewsGrid::kClassName, newsColumns(), parent)
    {
    }

    std::vector<TNewsItem> Items;

    int DataRowCount() const override { return int(Items.size()); }

    void SetItems(std::vector<TNewsItem> items)
    {
        // All rows are replaced in one step between BeginRebuild and EndRebuild.
        BeginRebuild();
        Items = std::move(items);
        EndRebuild();
    }

protected:
    QVariant CellData(int dataRow, int dataCol, int role) const override
    {
        // dataRow is not range-checked.
        const TNewsItem &item = Items[size_t(dataRow)];
        switch (role) {
        case Qt::DisplayRole:
            return dataCol == TKvRSSNewsGrid::ColTime ? item.TimeText : item.Title;
        case Qt::ToolTipRole:
            // The whole headline where the column is too narrow for it.
            return dataCol == TKvRSSNewsGrid::ColTitle ? item.Title : QVariant();
        case PictureRole:
            return int(dataCol == TKvRSSNewsGrid::ColTime ? TKvPicture::News : TKvPicture::None);
        default:
            return {};
        }
    }
};

TKvRSSNewsGrid::TKvRSSNewsGrid(QWidget *parent)
    : TKvColGrid(new TKvNewsModel(nullptr), parent),
      m_news(static_cast<TKvNewsModel *>(ColModel())), m_fetcher(new TRssFetcher(this))
{
    setObjectName(QString::fromLatin1(kClassName));
    // Headlines scroll up and down only; the title column takes the width there is.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalHeader()->setStretchLastSection(true);
    m_schedule.setSingleShot(true);
    connect(&m_schedule, &QTimer::timeout, this, [this] { FetchNow(); });
    connect(m_fetcher, &TRssFetcher::Finished, this,
            [this](bool ok, const QString &error) { OnFetched(ok, error); });
}

TKvRSSNewsGrid::~TKvRSSNewsGrid()
{
    m_schedule.stop();
    m_fetcher->Abort();
    // The detail window's parent is the main window, not this grid, so it is deleted here. The
    // QPointer is null if the window is already gone, and deleting null does nothing.
    delete m_detail.data();
}

void TKvRSSNewsGrid::SetFeedAddress(const QString &url)
{
    m_feedAddress = url;
}

void TKvRSSNewsGrid::SetActive(bool on)
{
    // Repeating the current state does nothing, so activating twice does not start a second fetch.
    if (on == m_active)
        return;
    m_active = on;
    if (on) {
        FetchNow();
    } else {
        m_schedule.stop();
        m_fetcher->Abort();
    }
}

const std::vector<TNewsItem> &TKvRSSNewsGrid::Items() const
{
    return m_news->Items;
}

void TKvRSSNewsGrid::FetchNow()
{
    if (!m_active)
        return;
    // No address: nothing is asked for, the next turn looks again.
    if (m_feedAddress.isEmpty() || !m_fetcher->Fetch(QUrl(m_feedAddress))) {
        if (!m_feedAddress.isEmpty())
            WriteLog("news: " + m_fetcher->LastError().toStdString());
        m_schedule.start(m_refreshMs);
    }
}

void TKvRSSNewsGrid::OnFetched(bool ok, const QString &error)
{
    if (ok) {
        m_news->SetItems(m_fetcher->Items());
        // Column widths are refit only when the rows changed.
        FitColumnsToContents();
    } else {
        WriteLog("news: " + error.toStdString());
    }
    // The next fetch is scheduled only while active, so a fetch that ends after SetActive(false)
    // does not restart the cycle. The signal below is still raised.
    if (m_active)
        m_schedule.start(m_refreshMs);
    emit OnNewsRefreshed(ok, error);
}

TFormNewsDetail *TKvRSSNewsGrid::DetailWindow() const
{
    return m_detail;
}

void TKvRSSNewsGrid::ShowDetail(int row)
{
    // Negative rows and rows past the end are ignored.
    if (row < 0 || row >= int(m_news->Items.size()))
        return;
    if (!m_detail) // a window of the main window's, freed with the list
        m_detail = new TFormNewsDetail(window());
    const TNewsItem &item = m_news->Items[size_t(row)];
    m_detail->ShowNews(item.TimeText, item.Title, item.Description);
}

void TKvRSSNewsGrid::DoDataCellDblClick(int dataRow, int)
{
    ShowDetail(dataRow);
}

void TKvRSSNewsGrid::ApplyStyle()
{
    TKvColGrid::ApplyStyle();
    // Set again after the base styling, so the title column keeps taking the remaining width.
    horizontalHeader()->setStretchLastSection(true);
}

} // namespace orv
