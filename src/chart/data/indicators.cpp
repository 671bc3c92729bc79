/*
 * Keeps the indicator catalogue and stores it as XML. The root StyleSheets holds one
 * ChartIndicators element, which holds the TIndicator entries. Records hold GBK text and the XML
 * holds UTF-8: Q converts on writing and G on reading. The two property tables drive both writing
 * and reading of parameters and output series, so an entry added to a table is written and read
 * alike. LoadFromFile remembers a file it could not read, and SaveToFile keeps a copy of that file
 * before writing over it.
 */
#include "chart/data/indicators.h"

#include "core/textcodec.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace orv {

namespace {

QString Q(const std::string &gbk)
{
    return QString::fromStdString(GbkToUtf8(gbk));
}

std::string G(const QString &text)
{
    return Utf8ToGbk(text.toStdString());
}

// XML reading turns every line end into LF; the catalogue's multi-line texts end their lines
// in CR LF.
std::string CrLfLines(const QString &text)
{
    // "a\nb" becomes "a\r\nb", while "a\r\nb" is left as it is, so a line end that already has its
    // CR gets no second one.
    std::string s = G(text);
    std::string out;
    out.reserve(s.size() + s.size() / 16);
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r'))
            out += '\r';
        out += s[i];
    }
    return out;
}

void WriteString(QXmlStreamWriter &w, const char *name, const std::string &value)
{
    // Empty strings are not written. On reading, a missing element leaves the field at its
    // default, which is also empty, so the value comes back the same.
    if (!value.empty())
        w.writeTextElement(QLatin1String(name), Q(value));
}

// One string property of a record: name, member, and whether its text is multi-line.
template <class T>
struct StrProp
{
    const char *name;
    std::string T::*member;
    bool lines;
};

const StrProp<TIndPara> kParaProps[] = {
    {"SName", &TIndPara::SName, false},     {"STitle", &TIndPara::STitle, false},
    {"VRangeS", &TIndPara::VRangeS, false}, {"VRangeE", &TIndPara::VRangeE, false},
    {"Value", &TIndPara::Value, false},     {"VDefault", &TIndPara::VDefault, false},
    {"Remark", &TIndPara::Remark, true},
};
const StrProp<TIndSerie> kSerieProps[] = {
    {"SName", &TIndSerie::SName, false},
    {"STitle", &TIndSerie::STitle, false},
    {"SProgram", &TIndSerie::SProgram, true},
    {"Remark", &TIndSerie::Remark, true},
};

// Writes the properties in table order, reading each through its member pointer.
template <class T, size_t N>
void WriteItem(QXmlStreamWriter &w, const char *element, const T &item,
               const StrProp<T> (&props)[N])
{
    w.writeStartElement(QLatin1String(element));
    for (const StrProp<T> &p : props)
        WriteString(w, p.name, item.*(p.member));
    w.writeEndElement();
}

class CatalogueReader
{
public:
    explicit CatalogueReader(const QByteArray &bytes) : m_xml(bytes) {}

    bool Read(std::vector<TIndicator> &items, std::string &error)
    {
        if (!m_xml.readNextStartElement()) {
            error = m_xml.hasError() ? Where() : "the file holds no XML element";
            return false;
        }
        if (m_xml.name() != QLatin1String("StyleSheets")) {
            error = "the root element is <" + m_xml.name().toString().toStdString() +
                    ">, not <StyleSheets>";
            return false;
        }
        // Only the first <ChartIndicators> is read; any later one, and any other child of the
        // root, is skipped.
        bool found = false;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("ChartIndicators") && !found) {
                found = true;
                ReadIndicators(items);
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // Whatever follows the root must still be well formed.
        while (!m_xml.atEnd() && !m_xml.hasError())
            m_xml.readNext();
        // Entries read before an error stay in `items`, and FromXml keeps them.
        if (m_xml.hasError()) {
            error = Where();
            return false;
        }
        if (!found) {
            error = "the file has no <ChartIndicators> element";
            return false;
        }
        return true;
    }

private:
    std::string Where() const
    {
        return "line " + std::to_string(m_xml.lineNumber()) + ", column " +
               std::to_string(m_xml.columnNumber()) + ": " + m_xml.errorString().toStdString();
    }

    void ReadIndicators(std::vector<TIndicator> &items)
    {
        // After a parse error readNextStartElement returns false, so the loop ends at the damage.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("TIndicator")) {
                TIndicator ind = ReadIndicator();
                // Only an entry read to its end tag is whole; one cut by damage is dropped.
                if (!m_xml.hasError())
                    items.push_back(std::move(ind));
            } else {
                m_xml.skipCurrentElement();
            }
        }
    }

    TIndicator ReadIndicator()
    {
        TIndicator ind;
        while (m_xml.readNextStartElement()) {
            const QStringView n = m_xml.name();
            // Child elements not named here are skipped. MainWin becomes true only for the trimmed
            // text "True" in any case; any other text, or no MainWin element, leaves it false.
            if (n == QLatin1String("GroupName"))
                ind.GroupName = G(Text());
            else if (n == QLatin1String("SName"))
                ind.SName = G(Text());
            else if (n == QLatin1String("STitle"))
                ind.STitle = G(Text());
            else if (n == QLatin1String("MainWin"))
                ind.MainWin =
                    Text().trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
            else if (n == QLatin1String("SProgram"))
                ind.SProgram = CrLfLines(Text());
            else if (n == QLatin1String("Remark"))
                ind.Remark = CrLfLines(Text());
            else if (n == QLatin1String("Parameters"))
                ReadList(ind.Parameters, "TIndPara", kParaProps);
            else if (n == QLatin1String("Serieses"))
                ReadList(ind.Serieses, "TIndSerie", kSerieProps);
            else
                m_xml.skipCurrentElement();
        }
        return ind;
    }

    // A collection element: its own text (the class name in parentheses) is skipped, each
    // child element of the item class becomes one item.
    template <class T, size_t N>
    void ReadList(std::vector<T> &out, const char *itemName, const StrProp<T> (&props)[N])
    {
        // The "(TIndParas)" text that ToXml writes is character data, which readNextStartElement
        // passes over; only child elements named `itemName` become items.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String(itemName)) {
                m_xml.skipCurrentElement();
                continue;
            }
            T item;
            while (m_xml.readNextStartElement()) {
                const StrProp<T> *prop = nullptr;
                for (const StrProp<T> &p : props)
                    if (m_xml.name() == QLatin1String(p.name))
                        prop = &p;
                if (!prop) {
                    m_xml.skipCurrentElement();
                    continue;
                }
                const QString text = Text();
                item.*(prop->member) = prop->lines ? CrLfLines(text) : G(text);
            }
            // An item is added even when none of its properties were found; FromXml later drops
            // those without an SName.
            out.push_back(std::move(item));
        }
    }

    // SkipChildElements takes only the element's own text, so markup nested inside a text element
    // is dropped rather than failing the read.
    QString Text() { return m_xml.readElementText(QXmlStreamReader::SkipChildElements); }

    QXmlStreamReader m_xml;
};

} // namespace

std::string TIndicators::ToXml() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument(QStringLiteral("1.0"));
    w.writeStartElement(QStringLiteral("StyleSheets"));
    w.writeStartElement(QStringLiteral("ChartIndicators"));
    for (const TIndicator &ind : m_items) {
        w.writeStartElement(QStringLiteral("TIndicator"));
        WriteString(w, "GroupName", ind.GroupName);
        WriteString(w, "SName", ind.SName);
        WriteString(w, "STitle", ind.STitle);
        // MainWin is always written, as True or False, unlike the strings, which are left out when
        // empty.
        w.writeTextElement(QStringLiteral("MainWin"),
                           ind.MainWin ? QStringLiteral("True") : QStringLiteral("False"));
        WriteString(w, "SProgram", ind.SProgram);
        WriteString(w, "Remark", ind.Remark);
        w.writeStartElement(QStringLiteral("Parameters"));
        // The text goes inside the collection element, ahead of the items; ReadList passes over it
        // when reading.
        w.writeCharacters(QStringLiteral("(TIndParas)"));
        for (const TIndPara &p : ind.Parameters)
            WriteItem(w, "TIndPara", p, kParaProps);
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("Serieses"));
        w.writeCharacters(QStringLiteral("(TIndSeries)"));
        for (const TIndSerie &s : ind.Serieses)
            WriteItem(w, "TIndSerie", s, kSerieProps);
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out.toStdString();
}

bool TIndicators::FromXml(const std::string &xml)
{
    std::vector<TIndicator> items;
    std::string error;
    CatalogueReader reader(QByteArray::fromStdString(xml));
    const bool whole = reader.Read(items, error);
    for (TIndicator &ind : items) {
        // Parameters and series with no name are dropped, since they cannot be found by name.
        std::erase_if(ind.Parameters, [](const TIndPara &p) { return p.SName.empty(); });
        std::erase_if(ind.Serieses, [](const TIndSerie &s) { return s.SName.empty(); });
    }
    // A damaged document keeps the entries read whole before the damage: a catalogue cut
    // short by a full disk should not take every chart's indicators with it.
    m_items = std::move(items);
    // The message is kept without a path; LoadFromFile adds the path in front.
    if (!whole) {
        m_lastError = error;
        return false;
    }
    m_lastError.clear();
    return true;
}

bool TIndicators::LoadFromFile(const std::string &path)
{
    // The catalogue is emptied before reading. A file that cannot be opened leaves it empty; a
    // damaged file leaves the entries that were read whole.
    m_fileName = path;
    m_items.clear();
    m_lastError.clear();
    QFile file(QString::fromStdString(path));
    // A missing file counts as an empty catalogue, not an error, and clears any earlier mark of an
    // unreadable file.
    if (!file.exists()) {
        m_badFile.clear();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = path + ": " + file.errorString().toStdString();
        // Marks this path so that the next save to it first keeps a copy of the unreadable file.
        m_badFile = path;
        return false;
    }
    if (!FromXml(file.readAll().toStdString())) {
        m_lastError = path + ": " + m_lastError;
        m_badFile = path;
        return false;
    }
    m_badFile.clear();
    return true;
}

bool TIndicators::SaveToFile(const std::string &path)
{
    // An empty `path` saves to the file that was loaded last.
    const std::string target = path.empty() ? m_fileName : path;
    if (target.empty()) {
        m_lastError = "no file name for the indicator catalogue";
        return false;
    }
    const QString qTarget = QString::fromStdString(target);
    if (!m_badFile.empty() && target == m_badFile && QFile::exists(qTarget)) {
        // The file could not be read: keep the user's text before replacing it.
        const QString kept = qTarget + QStringLiteral(".bad");
        // QFile::copy does not overwrite an existing file, so an older .bad copy is removed first.
        // Clearing the mark after the copy means it is made only once.
        QFile::remove(kept);
        if (!QFile::copy(qTarget, kept)) {
            m_lastError = target + ": the unreadable catalogue could not be kept as " +
                          kept.toStdString() + "; not saved";
            return false;
        }
        m_badFile.clear();
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old catalogue in place.
    QSaveFile file(qTarget);
    const std::string xml = ToXml();
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(xml.data(), qint64(xml.size())) != qint64(xml.size()) || !file.commit()) {
        m_lastError = target + ": " + file.errorString().toStdString();
        return false;
    }
    m_lastError.clear();
    return true;
}

TIndicator &TIndicators::Add(const std::string &name, const std::string &source)
{
    // The name is set before parsing: a source without TECHNAME keeps it, and one with TECHNAME
    // replaces it.
    TIndicator ind;
    ind.SName = name;
    ind.ParseSource(source);
    m_items.push_back(std::move(ind));
    // The reference points into the vector, so a later Add or Remove can invalidate it.
    return m_items.back();
}

bool TIndicators::Remove(int index)
{
    // An index out of range, negative ones included, changes nothing and returns false.
    if (index < 0 || index >= Count())
        return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

int TIndicators::IndexOf(const std::string &name) const
{
    // The first entry whose name matches wins, so a later entry with the same name, which Add does
    // not prevent, is never found by name.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (SameTextGbk(m_items[i].SName, name))
            return int(i);
    return -1;
}

TIndicator *TIndicators::Find(const std::string &name)
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &m_items[size_t(i)];
}

const TIndicator *TIndicators::Find(const std::string &name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &m_items[size_t(i)];
}

} // namespace orv
