/*
 * Builds short two-language market stories from current product prices and renders the kept
 * stories as RSS. Publish draws a product, a wire mark and one of four headline templates from the
 * seeded generator, so the same seed and the same calls give the same stories. FeedXml only reads
 * the deque and writes its stories in deque order, newest first.
 */
#include "sim/newsdesk.h"

#include "core/textcodec.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace orv::sim {

namespace {

std::string Price(double v, int digits)
{
    // Uses fixed notation with the product's digits, limited to 0..8 places; for example, 1.2345
    // with 5 digits gives "1.23450".
    return QString::number(v, 'f', std::clamp(digits, 0, 8)).toStdString();
}

QString Utf(const std::string &s)
{
    // Converts using the explicit byte length, so the whole string is taken even if it holds zero
    // bytes.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace

NewsDesk::NewsDesk(uint64_t seed) : m_rng(seed ^ 0x6e657773) {}

void NewsDesk::Publish(const std::vector<TProductItem> &products, int64_t unixTime)
{
    std::vector<const TProductItem *> priced;
    for (const TProductItem &p : products)
        if (p.Bid > 0 && p.Ask > 0)
            priced.push_back(&p);
    // Returns before any draw or serial increment, so a call with no priced product leaves the
    // sequence of later stories unchanged.
    if (priced.empty())
        return;
    // The product is chosen with a plain modulo over the priced products, taken in the order of
    // `products`.
    const TProductItem &p = *priced[m_rng() % priced.size()];
    // A stored display name is converted from GBK to UTF-8; a product without one is named by its
    // symbol in both languages.
    const std::string name = p.sName.empty() ? p.Symbol : GbkToUtf8(p.sName);
    const std::string bid = Price(p.Bid, p.Digit), ask = Price(p.Ask, p.Digit);
    const std::string clock =
        QDateTime::fromSecsSinceEpoch(unixTime).toString("HH:mm").toStdString();
    Story s;
    s.Time = unixTime;
    // Serials start at 1 and rise by one per published story; FeedXml uses them for each item's
    // link and guid.
    s.Serial = ++m_serial;
    // Agency wires carry their mark ("DJ") before the headline; the client drops it.
    const bool wire = m_rng() % 2 == 0;
    const std::string mark = wire ? "DJ " : "";
    switch (m_rng() % 4) {
    case 0:
        s.TitleZh = mark + name + "报" + bid + ",市场观望情绪浓厚";
        s.TitleEn = mark + p.Symbol + " quoted at " + bid + " as traders wait for data";
        break;
    case 1:
        s.TitleZh = mark + name + "买盘活跃,卖价" + ask;
        s.TitleEn = mark + p.Symbol + " buyers active, offered at " + ask;
        break;
    case 2:
        s.TitleZh = mark + "交易台:" + name + "在" + bid + "附近整理";
        s.TitleEn = mark + "Desk note: " + p.Symbol + " consolidates near " + bid;
        break;
    default:
        s.TitleZh = mark + name + "点差收窄,报" + bid + "/" + ask;
        s.TitleEn = mark + p.Symbol + " spread narrows, " + bid + "/" + ask;
        break;
    }
    s.TextZh = "<p><b>" + name + "</b> " + clock + " 买价 " + bid + ",卖价 " + ask +
               "。</p><p>本消息由模拟交易中心发布,仅供演示。</p>";
    s.TextEn = "<p><b>" + p.Symbol + "</b> at " + clock + ": bid " + bid + ", ask " + ask +
               ".</p><p>Published by the simulated dealing desk for demonstration only.</p>";
    m_stories.push_front(std::move(s));
    // Only the newest kMaxStories are kept, so the 21st story pushes out the oldest.
    while (m_stories.size() > kMaxStories)
        m_stories.pop_back();
}

std::string NewsDesk::FeedXml(bool chinese) const
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement("rss");
    xml.writeAttribute("version", "2.0");
    xml.writeStartElement("channel");
    xml.writeTextElement("title", chinese ? QStringLiteral("模拟交易中心 市场新闻")
                                          : QStringLiteral("Simulated desk market news"));
    xml.writeTextElement("link",
                         chinese ? "http://localhost/CHS/news/" : "http://localhost/EN/news/");
    xml.writeTextElement("description", chinese ? QStringLiteral("外汇与贵金属行情快讯")
                                                : QStringLiteral("Currency and metals briefs"));
    // Dates are formatted with the C locale, so month and weekday names stay English whatever the
    // system locale is.
    const QLocale c = QLocale::c();
    for (const Story &s : m_stories) {
        const QDateTime t = QDateTime::fromSecsSinceEpoch(s.Time);
        xml.writeStartElement("item");
        xml.writeTextElement("title", Utf(chinese ? s.TitleZh : s.TitleEn));
        xml.writeTextElement("link", QStringLiteral("http://localhost/%1/news/%2.html")
                                         .arg(chinese ? "CHS" : "EN")
                                         .arg(s.Serial));
        xml.writeStartElement("description");
        // The HTML text is written as CDATA, so its tags reach the client as text rather than as
        // XML elements.
        xml.writeCDATA(Utf(chinese ? s.TextZh : s.TextEn));
        xml.writeEndElement();
        // "March 5, 2026 10:15:00" / "Thu, 05 Mar 2026 10:15:00 +0800"
        const QString date =
            chinese ? c.toString(t, QStringLiteral("MMMM d, yyyy HH:mm:ss"))
                    : c.toString(t, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + [&] {
                          // offsetFromUtc is in seconds; for example, 28800 gives 480 minutes and
                          // "+0800", and -16200 gives -270 and "-0430".
                          const int off = t.offsetFromUtc() / 60;
                          return QStringLiteral("%1%2%3")
                              .arg(off < 0 ? '-' : '+')
                              .arg(std::abs(off) / 60, 2, 10, QLatin1Char('0'))
                              .arg(std::abs(off) % 60, 2, 10, QLatin1Char('0'));
                      }();
        xml.writeTextElement("pubDate", date);
        xml.writeTextElement("guid", QString::number(s.Serial));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out.toStdString();
}

} // namespace orv::sim
