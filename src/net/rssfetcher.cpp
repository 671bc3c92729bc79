/*
 * Downloads one feed at a time. Fetch cancels any running request and starts a GET under a
 * single-shot timer, and OnReplyFinished turns the reply into news items or a failure. A timeout
 * or an oversized download aborts the reply; the flags set before the abort tell OnReplyFinished
 * which failure to report. Finished is emitted once per started fetch unless Abort cancels it
 * first.
 */
#include "net/rssfetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace orv {

TRssFetcher::TRssFetcher(QObject *parent) : QObject(parent), m_net(new QNetworkAccessManager(this))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimeout(); });
}

TRssFetcher::~TRssFetcher()
{
    // Aborting here keeps the reply's signals from reaching lambdas of a destroyed fetcher.
    Abort();
}

bool TRssFetcher::IsFeedUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool TRssFetcher::Fetch(const QUrl &url)
{
    Abort();
    if (!IsFeedUrl(url)) {
        // The failure is recorded but Finished is not emitted; the caller sees the false return.
        m_failure = Failure::Network;
        m_error = QStringLiteral("not an http or https address: %1").arg(url.toDisplayString());
        return false;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Orvanta"));
    request.setRawHeader("Accept", "application/rss+xml, application/xml, text/xml, */*");
    m_timedOut = false;
    m_tooLarge = false;
    m_reply = m_net->get(request);
    connect(m_reply, &QNetworkReply::finished, this, [this] { OnReplyFinished(); });
    // A feed bigger than any news list is cut off as soon as it shows, not read to the end.
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        // received counts bytes so far; anything past 4 MiB aborts the download, and the flag
        // makes the result a Document failure.
        if (received > kMaxRssBytes && m_reply) {
            m_tooLarge = true;
            m_reply->abort();
        }
    });
    m_timer.start(m_timeoutMs);
    return true;
}

void TRssFetcher::Abort()
{
    m_timer.stop();
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        // Disconnecting before the abort keeps the abort's finished signal from reaching
        // OnReplyFinished, so no Finished is emitted.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void TRssFetcher::OnTimeout()
{
    if (!m_reply)
        return;
    m_timedOut = true;
    m_reply->abort(); // finishes the reply with OperationCanceledError
}

void TRssFetcher::Fail(Failure kind, const QString &error)
{
    m_failure = kind;
    m_error = error;
    emit Finished(false, error);
}

void TRssFetcher::OnReplyFinished()
{
    m_timer.stop();
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    // Guards against a finished signal that arrives after the reply was already taken.
    if (!reply)
        return;
    // deleteLater is used because the reply is still emitting finished; it stays readable until
    // control returns to the event loop.
    reply->deleteLater();
    const QString url = reply->url().toDisplayString();
    // Timeout and size aborts both end in OperationCanceledError, so the flags must be checked
    // before reply->error(). A 15000 ms limit prints as "15 s" and 2500 ms as "2.5 s".
    if (m_timedOut)
        return Fail(Failure::Timeout, QStringLiteral("no answer from %1 within %2 s")
                                          .arg(url)
                                          .arg(m_timeoutMs / 1000.0, 0, 'g', 3));
    if (m_tooLarge)
        return Fail(
            Failure::Document,
            QStringLiteral("the feed at %1 is larger than %2 bytes").arg(url).arg(kMaxRssBytes));
    if (reply->error() != QNetworkReply::NoError)
        return Fail(Failure::Network,
                    QStringLiteral("cannot fetch %1: %2").arg(url, reply->errorString()));
    const QByteArray body = reply->readAll();
    TRssFeed feed;
    QString error;
    if (!ParseRss(body, feed, error))
        return Fail(Failure::Document, QStringLiteral("%1: %2").arg(url, error));
    // m_items is replaced only on success, so a failed fetch keeps the previous items.
    m_items = NewsItems(feed);
    m_error.clear();
    m_failure = Failure::None;
    emit Finished(true, QString());
}

} // namespace orv
