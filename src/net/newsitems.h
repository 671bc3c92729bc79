#pragma once

#include "net/rssfeed.h"

#include <QString>

#include <vector>

namespace orv {

// The news provider's feeds, below its base address: Simplified Chinese and English.
inline constexpr const char *kNewsPathChinese = "/CHS/news/content/xml/rss.xml";
inline constexpr const char *kNewsPathEnglish = "/EN/news/content/xml/rss.xml";

// One headline as the news list shows it, made from a feed item by the list's rules.
struct TNewsItem
{
    double PubDate = 0; // days since 1899-12-30, local time; 0 when the date could not be read
    QString TimeText;   // "yyyy.mm.dd hh:nn", empty when the date could not be read
    QString Title;      // the headline with the agency prefix rule applied
    QString Link;
    QString Description; // HTML as the feed has it
};

// The publication date of a feed item as a local date-time, 0 when its form is unknown.
// Two forms are read:
//  - the month name written out in English, a blank, the day, a comma, a blank, the year, a
//    blank and the time of day ("March 5, 2026 10:15", "march 5, 2026 3:07:09 PM"); taken as
//    it is, without a time-zone shift;
//  - RFC 822 as most feeds write it ("Thu, 05 Mar 2026 10:15:00 GMT", "+0800", "EST", a
//    two-digit year), turned into the local time of this machine.
// Anything else (another language's month, a day or year that is no number, an impossible
// date, no time of day) is unknown: a made-up date would put the item at a wrong place in
// time, an empty time cell says what is known.
double ParseNewsDate(const QString &text);

// The headline: a title that has "DJ" (the agency's mark) within its first four characters
// loses everything up to and including that "DJ"; the rest keeps its leading blank.
QString NewsHeadline(const QString &title);

// "yyyy.mm.dd hh:nn" of a date-time, empty for 0.
QString NewsTimeText(double value);

// The feed's items in feed order. An item whose date cannot be read keeps its place with an
// empty time; it never drops the others.
std::vector<TNewsItem> NewsItems(const TRssFeed &feed);

} // namespace orv
