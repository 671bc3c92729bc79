/*
 * Parses RSS documents with QXmlStreamReader and converts item HTML to plain text. ParseRss checks
 * the size and emptiness, requires an rss or RDF root, then ReadChildren walks the nested
 * elements, descending into channel and handing each item to ReadItem. The reader is then drained,
 * so a truncated or malformed tail is reported as an error. RssHtmlToText works through successive
 * regex passes before decoding character references and folding blanks line by line.
 */
#include "net/rssfeed.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace orv {

namespace {

// The text of the current element including text inside child elements (some providers put
// markup in titles without CDATA); the reader stands on its end tag afterwards.
QString ElementText(QXmlStreamReader &xml)
{
    return xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
}

TRssItem ReadItem(QXmlStreamReader &xml)
{
    TRssItem item;
    // readNextStartElement returns false at the item's end tag, so the loop consumes exactly one
    // item. Unknown children are skipped whole, so their own children are never mistaken for item
    // fields.
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == u"title")
            item.Title = ElementText(xml);
        else if (name == u"link")
            item.Link = ElementText(xml);
        else if (name == u"description")
            item.Description = ElementText(xml);
        else if (name == u"pubDate" || (name == u"date" && item.PubDate.isEmpty()))
            item.PubDate = ElementText(xml);
        else
            xml.skipCurrentElement();
    }
    return item;
}

// Walks an element's children for channel titles and items, at any depth (RSS 2.0 keeps the
// items inside <channel>, RSS 1.0 beside it).
void ReadChildren(QXmlStreamReader &xml, TRssFeed &feed, bool inChannel)
{
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        // Item titles are read by ReadItem, so only channel-level titles reach the title branch;
        // the first one is kept.
        if (name == u"item")
            feed.Items.push_back(ReadItem(xml));
        else if (name == u"channel")
            ReadChildren(xml, feed, true);
        else if (inChannel && name == u"title" && feed.Title.isEmpty())
            feed.Title = ElementText(xml);
        else
            xml.skipCurrentElement();
    }
}

} // namespace

bool ParseRss(const QByteArray &document, TRssFeed &out, QString &error)
{
    // The size limit is checked before any parsing.
    if (document.size() > kMaxRssBytes) {
        error = QStringLiteral("the feed is larger than %1 bytes").arg(kMaxRssBytes);
        return false;
    }
    if (document.trimmed().isEmpty()) {
        error = QStringLiteral("the feed is empty");
        return false;
    }
    QXmlStreamReader xml(document);
    TRssFeed feed;
    if (!xml.readNextStartElement()) {
        error = QStringLiteral("not an XML document: %1").arg(xml.errorString());
        return false;
    }
    // name() is the local name without a namespace prefix, so "rdf:RDF" matches RDF.
    const QStringView root = xml.name();
    if (root != u"rss" && root != u"RDF") {
        error = QStringLiteral("not an RSS document (root element <%1>)").arg(root);
        return false;
    }
    ReadChildren(xml, feed, false);
    // Past the root: only the end of the document may follow (a cut-off feed fails here).
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError()) {
        error = QStringLiteral("malformed feed at line %1: %2")
                    .arg(xml.lineNumber())
                    .arg(xml.errorString());
        return false;
    }
    // out is assigned only on success.
    out = std::move(feed);
    return true;
}

QString RssHtmlToText(const QString &html)
{
    // Matches both opening and closing block tags, except tr, which matches only on its opening
    // tag.
    static const QRegularExpression breaks(
        QStringLiteral("<\\s*(br|/p|p|/div|div|/li|li|/h[1-6]|tr)\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression hidden(
        QStringLiteral("<\\s*(script|style)\\b[^>]*>.*?<\\s*/\\s*\\1\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|"
                                                          "[a-zA-Z]{2,8});"));
    QString s = html;
    // Comments go first so tags inside them are not half-matched. Script and style blocks go
    // before the general tag strip so their contents are dropped too.
    s.remove(comment);
    s.remove(hidden);
    s.replace(breaks, QStringLiteral("\n"));
    s.remove(tag);

    // Character references after the tags are gone, so "&lt;b&gt;" stays visible text.
    QString decoded;
    decoded.reserve(s.size());
    qsizetype pos = 0;
    for (auto it = entity.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        decoded += QStringView(s).mid(pos, m.capturedStart() - pos);
        pos = m.capturedEnd();
        const QString name = m.captured(1);
        char32_t code = 0;
        bool ok = false;
        if (name.startsWith(u"#x") || name.startsWith(u"#X"))
            code = name.mid(2).toUInt(&ok, 16);
        else if (name.startsWith(u'#'))
            code = name.mid(1).toUInt(&ok, 10);
        else {
            static const std::pair<const char16_t *, char32_t> named[] = {
                {u"amp", U'&'},        {u"lt", U'<'},         {u"gt", U'>'},
                {u"quot", U'"'},       {u"apos", U'\''},      {u"nbsp", U' '},
                {u"mdash", U'\u2014'}, {u"ndash", U'\u2013'}, {u"hellip", U'\u2026'},
                {u"copy", U'\u00A9'},  {u"reg", U'\u00AE'},   {u"middot", U'\u00B7'},
                {u"ldquo", U'\u201C'}, {u"rdquo", U'\u201D'}, {u"lsquo", U'\u2018'},
                {u"rsquo", U'\u2019'}, {u"yen", U'\u00A5'},   {u"euro", U'\u20AC'}};
            for (const auto &[n, c] : named)
                if (name == QStringView(n)) {
                    code = c;
                    ok = true;
                }
        }
        // Zero, values past U+10FFFF, surrogate halves and names not in the table are copied back
        // as written, so "&#xD800;" stays literally in the text.
        const bool valid = ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (valid)
            decoded += QString::fromUcs4(&code, 1);
        else
            decoded += m.captured(0); // unknown: left as written
    }
    decoded += QStringView(s).mid(pos);

    // Blanks folded within lines; blank lines and the ends trimmed.
    QStringList lines;
    for (const QString &line : decoded.split(u'\n')) {
        const QString t = line.simplified();
        if (!t.isEmpty())
            lines << t;
    }
    return lines.join(u'\n');
}

} // namespace orv
