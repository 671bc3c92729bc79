#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace orv {

// One item of a news feed as the document has it: texts decoded from the document's encoding,
// the description still as the HTML the provider wrote.
struct TRssItem
{
    QString Title;
    QString Link;
    QString Description;
    QString PubDate;
};

// The items of an RSS 2.0 (or RSS 1.0 / RDF) document in document order.
struct TRssFeed
{
    QString Title;
    std::vector<TRssItem> Items;
};

// Feeds larger than this are refused: a news list of a few dozen headlines is some kilobytes.
inline constexpr qsizetype kMaxRssBytes = 4 * 1024 * 1024;

// Reads a feed document. False with `error` (one line, for a person) when it is no XML, is
// cut off, is no RSS document or exceeds kMaxRssBytes; `out` is untouched then, so a caller
// keeps what it showed before.
bool ParseRss(const QByteArray &document, TRssFeed &out, QString &error);

// The readable text of an HTML fragment (a feed item's description): tags dropped, paragraph
// and line breaks kept as line feeds, character references decoded, runs of blanks folded.
QString RssHtmlToText(const QString &html);

} // namespace orv
