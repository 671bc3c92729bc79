#pragma once

#include "net/newsitems.h"
#include "ui/grids/kvcolgrid.h"

#include <QPointer>
#include <QTimer>

#include <vector>

namespace orv {

class TFormNewsDetail;
class TKvNewsModel;
class TRssFetcher;

// The market news list: the headlines of one RSS feed with their publication times, newest as
// the feed orders them, fetched when the list is made active and then every quarter of an
// hour. A fetch that fails (no network, no answer within the time-out, a document that is no
// feed) leaves the rows as they were. A double click on a row opens the item's text in the
// detail window.
class TKvRSSNewsGrid : public TKvColGrid
{
    Q_OBJECT
public:
    static constexpr const char *kClassName = "TKvRSSNewsGrid";
    enum Col { ColTime = 0, ColTitle, ColCount };
    static constexpr int kRefreshMs = 900 * 1000;

    explicit TKvRSSNewsGrid(QWidget *parent = nullptr);
    ~TKvRSSNewsGrid() override;

    // The feed's address; empty means no fetching.
    void SetFeedAddress(const QString &url);
    const QString &FeedAddress() const { return m_feedAddress; }

    // Active: fetches at once, then every RefreshMs() after the previous fetch ended.
    // Inactive: stops the schedule and abandons a running fetch.
    void SetActive(bool on);
    bool Active() const { return m_active; }
    void SetRefreshMs(int ms) { m_refreshMs = ms; }
    int RefreshMs() const { return m_refreshMs; }

    TRssFetcher &Fetcher() const { return *m_fetcher; }
    // The rows shown: a copy taken when a fetch succeeded, so a fetch running meanwhile never
    // changes what a double click reads.
    const std::vector<TNewsItem> &Items() const;
    // The detail window, null before the first double click.
    TFormNewsDetail *DetailWindow() const;
    // Opens the detail window for data row `row` (rows beyond the list are ignored).
    void ShowDetail(int row);

    void ApplyStyle() override;

signals:
    // A fetch ended: ok when the rows now show the feed, otherwise why it failed.
    void OnNewsRefreshed(bool ok, const QString &error);

protected:
    void DoDataCellDblClick(int dataRow, int dataCol) override;

private:
    void FetchNow();
    void OnFetched(bool ok, const QString &error);

    TKvNewsModel *m_news;
    TRssFetcher *m_fetcher;
    QPointer<TFormNewsDetail> m_detail;
    QTimer m_schedule;
    QString m_feedAddress;
    int m_refreshMs = kRefreshMs;
    bool m_active = false;
};

} // namespace orv
