// news: one market-news feed fetched and read by the same rules as the terminal's news list,
// one line per item in feed order.
#include "cli/cli/cliout.h"
#include "cli/cli/commands.h"
#include "net/rssfetcher.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QUrl>

namespace orv::cli {

int CmdNews(int argc, char **argv, const TCliArgs &args)
{
    const std::string url = args.Str("url");
    if (url.empty())
        throw CliError{"news needs --url URL (the feed's address)", 0};
    int timeoutMs = TRssFetcher::kDefaultTimeoutMs;
    if (args.Has("timeout-ms")) {
        const long long ms = *args.Int("timeout-ms");
        if (ms < 1 || ms > 600000)
            throw CliError{"--timeout-ms must be 1..600000", 0};
        timeoutMs = int(ms);
    }

    QCoreApplication app(argc, argv);
    TRssFetcher fetcher;
    fetcher.SetTimeoutMs(timeoutMs);
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&fetcher, &TRssFetcher::Finished, &loop, [&](bool done, const QString &) {
        ok = done;
        loop.quit();
    });
    if (!fetcher.Fetch(QUrl(QString::fromStdString(url))))
        throw CliError{fetcher.LastError().toStdString(), 0};
    loop.exec();
    if (!ok) {
        // No connection or no answer in time is the client's "no connection" code; a
        // document that cannot be read is one that could not be decoded.
        const int code = fetcher.LastFailure() == TRssFetcher::Failure::Document ? 10003 : 10002;
        throw CliError{fetcher.LastError().toStdString(), code};
    }
    for (const TNewsItem &item : fetcher.Items()) {
        QJsonObject o;
        o.insert("time", item.TimeText);
        o.insert("title", item.Title);
        o.insert("link", item.Link);
        o.insert("description", RssHtmlToText(item.Description));
        PrintJson(o);
    }
    return 0;
}

} // namespace orv::cli
