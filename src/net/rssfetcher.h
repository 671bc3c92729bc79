#pragma once

#include "net/newsitems.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <vector>

class QNetworkAccessManager;

namespace orv {

// Fetches one news feed over HTTP(S) on the thread's event loop and turns it into the news
// list's items. One fetch at a time; a fetch that has not finished within the time-out is
// cut off and fails. Nothing blocks: the outcome comes as Finished.
class TRssFetcher : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 15000;
    // Why the last fetch failed.
    enum class Failure { None, Network, Timeout, Document };

    explicit TRssFetcher(QObject *parent = nullptr);
    ~TRssFetcher() override;

    // The whole fetch (connect, request, answer) must end within this many milliseconds.
    void SetTimeoutMs(int ms) { m_timeoutMs = ms; }
    int TimeoutMs() const { return m_timeoutMs; }

    // Starts fetching `url`; a fetch still running is abandoned first (it reports nothing).
    // False, with Finished not raised, for an address that is not http or https.
    bool Fetch(const QUrl &url);
    bool Busy() const { return m_reply != nullptr; }
    // Abandons a running fetch; Finished is not raised for it.
    void Abort();

    // The last successful fetch's items, in feed order.
    const std::vector<TNewsItem> &Items() const { return m_items; }
    const QString &LastError() const { return m_error; }
    Failure LastFailure() const { return m_failure; }

    // Whether an address can be fetched: http or https with a host.
    static bool IsFeedUrl(const QUrl &url);

signals:
    // ok: Items() holds the new feed. Otherwise `error` says why, and Items() is unchanged.
    void Finished(bool ok, const QString &error);

private:
    void OnReplyFinished();
    void OnTimeout();
    void Fail(Failure kind, const QString &error);

    QNetworkAccessManager *m_net;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    int m_timeoutMs = kDefaultTimeoutMs;
    bool m_timedOut = false;
    bool m_tooLarge = false;
    std::vector<TNewsItem> m_items;
    QString m_error;
    Failure m_failure = Failure::None;
};

} // namespace orv
