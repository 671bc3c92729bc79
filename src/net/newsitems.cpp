/*
 * Turns feed items into news-list entries. ParseNewsDate tries the written-out English month form
 * first and falls back to RFC 822. NewsHeadline strips a leading agency mark, and NewsTimeText
 * formats the date. NewsItems applies all three to each item in order, and a date that both
 * parsers reject becomes 0.
 */
#include "net/newsitems.h"

#include "core/datetime.h"

#include <QDateTime>
#include <QRegularExpression>

namespace orv {

namespace {

const char *const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

// The two halves of `s` at the first `sep`, both trimmed; the whole text before it when there
// is none.
std::pair<QString, QString> SplitFirst(const QString &s, QChar sep)
{
    const qsizetype at = s.indexOf(sep);
    if (at < 0)
        return {s.trimmed(), QString()};
    return {s.left(at).trimmed(), s.mid(at + 1).trimmed()};
}

bool ToInt(const QString &s, int &out)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    if (ok)
        out = v;
    return ok;
}

// A time of day in the usual clock forms: "10:15", "10:15:30", "3:07 PM", "3:07:09 p.m.".
bool ParseTimeOfDay(const QString &s, double &out)
{
    // Hour in one or two digits, minutes in two, optional seconds, then an optional AM/PM with
    // optional dots; the whole string must match.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?(?:\\s*([AaPp])\\.?[Mm]\\.?)?$"));
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch())
        return false;
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    const int second = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (!m.captured(4).isEmpty()) {
        if (hour < 1 || hour > 12)
            return false;
        const bool pm = m.captured(4).compare(u"p", Qt::CaseInsensitive) == 0;
        // Converts 12-hour to 24-hour time: 12 AM becomes 0, 12 PM becomes 12, 3 PM becomes 15.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    return TryEncodeTime(hour, minute, second, 0, out);
}

int MonthOf(const QString &word, int letters)
{
    for (int i = 0; i < 12; ++i) {
        const QString name = QString::fromLatin1(kMonths[i]);
        // With letters 0 the full name must match; otherwise only its first `letters` characters,
        // so "mar" with 3 gives 3.
        if (letters ? word.compare(name.left(letters), Qt::CaseInsensitive) == 0
                    : word.compare(name, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

// "March 5, 2026 10:15": 0 when the text is not of that form.
double ParseLongForm(const QString &text)
{
    // For "March 5, 2026 10:15" the splits give "March", then day "5", then year "2026" and time
    // "10:15".
    const auto [word, rest] = SplitFirst(text, u' ');
    const int month = MonthOf(word, 0);
    if (!month)
        return 0;
    const auto [dayText, rest2] = SplitFirst(rest, u',');
    const auto [yearText, timeText] = SplitFirst(rest2, u' ');
    int day = 0, year = 0;
    double date = 0, time = 0;
    // Any failed step returns 0, so the caller goes on to the RFC 822 parser.
    if (!ToInt(dayText, day) || !ToInt(yearText, year) || !TryEncodeDate(year, month, day, date) ||
        !ParseTimeOfDay(timeText, time))
        return 0;
    return date + time;
}

// Offset from UTC in minutes of an RFC 822 zone; false for one it does not name.
bool ZoneOffset(const QString &zone, int &minutes)
{
    if (zone.isEmpty()) {
        minutes = 0;
        return true;
    }
    // "+0530" gives hhmm 530, so 5 * 60 + 30 = 330; "-0800" gives -480. A minutes part above 59 is
    // refused.
    if (zone.size() == 5 && (zone[0] == u'+' || zone[0] == u'-')) {
        bool ok = false;
        const int hhmm = zone.mid(1).toInt(&ok);
        if (!ok || hhmm % 100 > 59)
            return false;
        minutes = (hhmm / 100 * 60 + hhmm % 100) * (zone[0] == u'-' ? -1 : 1);
        return true;
    }
    static const std::pair<const char16_t *, int> named[] = {
        {u"UT", 0},        {u"UTC", 0},       {u"GMT", 0},       {u"Z", 0},
        {u"EST", -5 * 60}, {u"EDT", -4 * 60}, {u"CST", -6 * 60}, {u"CDT", -5 * 60},
        {u"MST", -7 * 60}, {u"MDT", -6 * 60}, {u"PST", -8 * 60}, {u"PDT", -7 * 60}};
    for (const auto &[name, offset] : named)
        if (zone.compare(QStringView(name), Qt::CaseInsensitive) == 0) {
            minutes = offset;
            return true;
        }
    return false;
}

// "Thu, 05 Mar 2026 10:15:00 GMT" in this machine's local time: 0 when not of that form.
double ParseRfc822(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^(?:[A-Za-z]{3},?\\s*)?(\\d{1,2})\\s+([A-Za-z]{3})\\s+(\\d{4}|\\d{2})\\s+"
                       "(\\d{1,2}):(\\d{2})(?::(\\d{2}))?(?:\\s+([+-]\\d{4}|[A-Za-z]{1,3}))?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return 0;
    const int month = MonthOf(m.captured(2), 3);
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += year < 50 ? 2000 : 1900;
    const QDate date(year, month, m.captured(1).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(),
                     m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    int offset = 0;
    if (!month || !date.isValid() || !time.isValid() || !ZoneOffset(m.captured(7), offset))
        return 0;
    // The clock time is taken as UTC and the zone offset subtracted: 10:15 +0800 becomes 02:15
    // UTC, which is then converted to local time.
    const QDateTime local =
        QDateTime(date, time, Qt::UTC).addSecs(-qint64(offset) * 60).toLocalTime();
    double out = 0;
    const DateTimeParts parts{local.date().year(),
                              local.date().month(),
                              local.date().day(),
                              local.time().hour(),
                              local.time().minute(),
                              local.time().second(),
                              0};
    // The date is encoded from the local parts; if the encoding fails the result is also 0.
    return TryEncodeDateTime(parts, out) ? out : 0;
}

} // namespace

double ParseNewsDate(const QString &text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return 0;
    // A long-form result of 0 means no match, so the text is tried as RFC 822.
    if (const double v = ParseLongForm(s))
        return v;
    return ParseRfc822(s);
}

QString NewsHeadline(const QString &title)
{
    const qsizetype at = title.indexOf(QLatin1String("DJ"));
    // Only a "DJ" starting at index 0 to 3 counts: "  DJ Shares up" becomes " Shares up".
    if (at >= 0 && at < 4)
        return title.mid(at + 2);
    return title;
}

QString NewsTimeText(double value)
{
    std::string text;
    FormatDateTextHM("yyyy/mm/dd hh:nn", '.', text, value);
    return QString::fromStdString(text);
}

std::vector<TNewsItem> NewsItems(const TRssFeed &feed)
{
    std::vector<TNewsItem> out;
    // The output has exactly one entry per feed item, in the same order.
    out.reserve(feed.Items.size());
    for (const TRssItem &item : feed.Items) {
        TNewsItem n;
        n.PubDate = ParseNewsDate(item.PubDate);
        n.TimeText = NewsTimeText(n.PubDate);
        n.Title = NewsHeadline(item.Title);
        n.Link = item.Link;
        n.Description = item.Description;
        out.push_back(std::move(n));
    }
    return out;
}

} // namespace orv
