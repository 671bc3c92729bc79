/*
 * Reads the line-based layout text into a TReportLayout. Parse splits the text into lines, skips
 * blank lines and lines starting with #, and takes the first word as the statement: report sets
 * the page and defaults, band starts a new band, and text, field, line and box add an object to
 * the latest band. SplitPairs turns the rest of the line into a key-to-value map, and a Reader
 * consumes keys as the Read functions ask for them, so Done can reject any key left over. Each
 * failure is returned with the number of its line.
 */
#include "report/reportlayoutparser.h"

#include "core/textcodec.h"

#include <QStringDecoder>

#include <algorithm>
#include <map>

namespace orv {

namespace {

// word holds the lower-cased statement word and attrs the key=value pairs after it.
struct Statement
{
    QString word;
    std::map<QString, QString> attrs; // keys in lower case
};

// The first word of `text` and the rest after it.
QString FirstWord(const QString &text, QString &rest)
{
    const QString t = text.trimmed();
    int i = 0;
    while (i < t.size() && !t[i].isSpace())
        ++i;
    rest = t.mid(i);
    return t.left(i);
}

// Splits key=value pairs.
bool SplitPairs(const QString &line, Statement &st, QString &error)
{
    // A key runs to the first "=" or space, so "x = 5" fails because the key "x" is followed by a
    // space. A value is either quoted or runs to the next space.
    int i = 0;
    const int n = int(line.size());
    auto skipSpace = [&] {
        while (i < n && line[i].isSpace())
            ++i;
    };
    for (skipSpace(); i < n; skipSpace()) {
        QString key;
        while (i < n && line[i] != '=' && !line[i].isSpace())
            key += line[i++];
        if (i >= n || line[i] != '=') {
            error = QString("\"%1\" is not of the form key=value").arg(key);
            return false;
        }
        ++i;
        QString value;
        if (i < n && line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = line[i++];
                if (c == '\\' && i < n) {
                    value += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed) {
                error = QString("the value of %1 has no closing quote").arg(key);
                return false;
            }
        } else {
            while (i < n && !line[i].isSpace())
                value += line[i++];
        }
        // Keys are lower-cased before the duplicate check, so "X=1 x=2" is rejected as given
        // twice.
        key = key.toLower();
        if (key.isEmpty()) {
            error = "a value without a key";
            return false;
        }
        if (st.attrs.count(key)) {
            error = QString("%1 is given twice").arg(key);
            return false;
        }
        st.attrs[key] = value;
    }
    return true;
}

// Str removes each key it returns, so a key is read once and the map ends up holding only keys
// that no reader asked for. m_error refers to the caller's string, and every Fail overwrites it.
class Reader
{
public:
    Reader(Statement &st, QString &error) : m_st(st), m_error(error) {}

    bool Has(const char *key) const { return m_st.attrs.count(key) > 0; }
    QString Str(const char *key, const QString &def = {})
    {
        auto it = m_st.attrs.find(key);
        if (it == m_st.attrs.end())
            return def;
        QString v = it->second;
        m_st.attrs.erase(it);
        return v;
    }
    // An absent key leaves `out` at its default. The range is inclusive: with 1 to 200, size=200
    // passes and size=0 fails.
    bool Num(const char *key, double &out, double min, double max)
    {
        if (!Has(key))
            return true;
        bool ok = false;
        const double v = Str(key).toDouble(&ok);
        if (!ok || v < min || v > max)
            return Fail(QString("%1 must be a number from %2 to %3").arg(key).arg(min).arg(max));
        out = v;
        return true;
    }
    bool Flag(const char *key, bool &out)
    {
        if (!Has(key))
            return true;
        const QString v = Str(key).toLower();
        if (v == "1" || v == "true" || v == "yes")
            out = true;
        else if (v == "0" || v == "false" || v == "no")
            out = false;
        else
            return Fail(QString("%1 must be 1 or 0").arg(key));
        return true;
    }
    bool Color(const char *key, QColor &out)
    {
        if (!Has(key))
            return true;
        const QString v = Str(key);
        // Takes whatever QColor::fromString accepts, such as a colour name or #rrggbb.
        QColor c = QColor::fromString(v);
        if (!c.isValid())
            return Fail(QString("%1 is not a colour: %2").arg(key, v));
        out = c;
        return true;
    }
    bool Fail(const QString &text)
    {
        m_error = text;
        return false;
    }
    // Keys nobody asked for are mistakes in the layout.
    bool Done()
    {
        // Leftover keys are reported in map order, so the alphabetically first unknown key is the
        // one named.
        if (m_st.attrs.empty())
            return true;
        return Fail(QString("unknown key %1 for %2").arg(m_st.attrs.begin()->first, m_st.word));
    }

private:
    Statement &m_st;
    QString &m_error;
};

// "1" sets all four sides and "0" none. Otherwise each letter l, t, r or b adds its side, so "lb"
// gives Left | Bottom = 9, and an empty value also gives no sides.
bool ReadFrame(Reader &r, int &frame)
{
    if (!r.Has("frame"))
        return true;
    const QString v = r.Str("frame").toLower();
    frame = 0;
    if (v == "1")
        frame = TReportFrame::All;
    else if (v != "0")
        for (QChar c : v) {
            if (c == 'l')
                frame |= TReportFrame::Left;
            else if (c == 't')
                frame |= TReportFrame::Top;
            else if (c == 'r')
                frame |= TReportFrame::Right;
            else if (c == 'b')
                frame |= TReportFrame::Bottom;
            else
                return r.Fail("frame must be 1, 0 or letters of ltrb");
        }
    return true;
}

bool ReadObject(Reader &r, const QString &word, TReportObject &o)
{
    using K = TReportObject::Kind;
    // Any word other than text, field or line becomes a Box; Parse calls this only for those four
    // words.
    o.kind = word == "text"    ? K::Text
             : word == "field" ? K::Field
             : word == "line"  ? K::Line
                               : K::Box;
    for (const char *key : {"x", "y", "w", "h"})
        if (!r.Has(key))
            return r.Fail(QString("%1 needs %2").arg(word, key));
    if (!r.Num("x", o.x, -1000, 1000) || !r.Num("y", o.y, -1000, 1000) ||
        !r.Num("w", o.w, -1000, 1000) || !r.Num("h", o.h, -1000, 1000))
        return false;
    if (o.kind != K::Line && (o.w < 0 || o.h < 0))
        return r.Fail("w and h must not be negative");
    // text= must be present but may be empty, while a field's value must contain more than spaces.
    if (o.kind == K::Text) {
        if (!r.Has("text"))
            return r.Fail("text needs text=");
        o.text = r.Str("text");
    } else if (o.kind == K::Field) {
        o.value = r.Str("value");
        if (o.value.trimmed().isEmpty())
            return r.Fail("field needs value=");
    }
    // For text and field, alignment defaults to left and vertically centred, and fontSize stays 0
    // unless size= is given.
    if (o.kind == K::Text || o.kind == K::Field) {
        o.format = r.Str("format");
        const QString neg = r.Str("negative", "minus").toLower();
        if (neg != "minus" && neg != "parens")
            return r.Fail("negative must be minus or parens");
        o.negParens = neg == "parens";
        const QString h = r.Str("align", "left").toLower();
        const QString v = r.Str("valign", "center").toLower();
        if (h != "left" && h != "center" && h != "right")
            return r.Fail("align must be left, center or right");
        if (v != "top" && v != "center" && v != "bottom")
            return r.Fail("valign must be top, center or bottom");
        o.align = (h == "left"    ? Qt::AlignLeft
                   : h == "right" ? Qt::AlignRight
                                  : Qt::AlignHCenter) |
                  (v == "top"      ? Qt::AlignTop
                   : v == "bottom" ? Qt::AlignBottom
                                   : Qt::AlignVCenter);
        if (!r.Flag("bold", o.bold) || !r.Flag("italic", o.italic) || !r.Flag("wrap", o.wrap) ||
            !r.Num("size", o.fontSize, 1, 200) || !r.Color("color", o.color))
            return false;
        o.font = r.Str("font");
    }
    // A box starts fully framed so frame=0 can clear it, while texts and fields start with no
    // frame.
    if (o.kind == K::Box)
        o.frame = TReportFrame::All;
    if (o.kind != K::Line && (!ReadFrame(r, o.frame) || !r.Color("fill", o.fill)))
        return false;
    // Lines read a colour but no frame or fill. A box reads no colour, so color= on a box is left
    // for Done to reject as an unknown key.
    if (o.kind == K::Line && !r.Color("color", o.color))
        return false;
    // width applies to every kind, from 0 to 10 mm. Done runs last, once every key this kind uses
    // has been taken.
    return r.Num("width", o.lineWidth, 0, 10) && r.Done();
}

bool ReadBand(Reader &r, TReportBand &b, const QString &kindWord)
{
    static const std::map<QString, TBandKind> kinds = {
        {"title", TBandKind::Title},     {"pageheader", TBandKind::PageHeader},
        {"header", TBandKind::Header},   {"data", TBandKind::Data},
        {"summary", TBandKind::Summary}, {"pagefooter", TBandKind::PageFooter}};
    // Band kinds are case-insensitive. height defaults to 5 mm and may be 0.
    auto it = kinds.find(kindWord.toLower());
    if (it == kinds.end())
        return r.Fail(QString("unknown band kind \"%1\"").arg(kindWord));
    b.kind = it->second;
    b.dataset = r.Str("dataset");
    return r.Num("height", b.height, 0, 1000) && r.Flag("stretch", b.stretch) &&
           r.Flag("repeat", b.repeat) && r.Done();
}

bool ReadReport(Reader &r, TReportLayout &layout)
{
    // The page name is case-insensitive. Anything other than A4 or A4L is split at X as width by
    // height in millimetres, so "150x100" gives 150 by 100.
    const QString page = r.Str("page", "A4").toUpper();
    if (page == "A4") {
        layout.pageWidth = 210, layout.pageHeight = 297;
    } else if (page == "A4L") {
        layout.pageWidth = 297, layout.pageHeight = 210;
    } else {
        const QStringList wh = page.split('X');
        bool okW = false, okH = false;
        if (wh.size() == 2) {
            layout.pageWidth = wh[0].toDouble(&okW);
            layout.pageHeight = wh[1].toDouble(&okH);
        }
        if (!okW || !okH || layout.pageWidth < 20 || layout.pageHeight < 20 ||
            layout.pageWidth > 2000 || layout.pageHeight > 2000)
            return r.Fail("page must be A4, A4L or WxH in millimetres (20 to 2000)");
    }
    layout.font = r.Str("font", layout.font);
    layout.title = r.Str("title");
    if (!r.Num("margin", layout.margin, 0, 100) || !r.Num("size", layout.fontSize, 1, 200))
        return false;
    // Checked after both the page and the margin are read: on A4 a margin of 105 fails because 2 ×
    // 105 is not less than the 210 mm width.
    if (2 * layout.margin >= std::min(layout.pageWidth, layout.pageHeight))
        return r.Fail("the margins leave no room on the page");
    return r.Done();
}

} // namespace

// Bytes that are not valid UTF-8 are taken as GBK and converted.
QString TReportLayoutParser::DecodeFile(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromStdString(GbkToUtf8(bytes.toStdString()));
}

bool TReportLayoutParser::Parse(const QString &text, TReportLayout &layout, QString &error)
{
    // Starts from a default layout, so the report statement is optional and any value not given
    // keeps its default.
    layout = TReportLayout();
    const QStringList lines = text.split('\n');
    bool haveReport = false;
    for (int n = 0; n < lines.size(); ++n) {
        // Trimming also removes the carriage return of CRLF line ends.
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        Statement st;
        QString why, rest;
        st.word = FirstWord(line, rest).toLower();
        Reader r(st, why);
        bool ok = true;
        // report is accepted only before any band and only once; a second one fails.
        if (st.word == "report") {
            ok = SplitPairs(rest, st, why) &&
                 (!haveReport && layout.bands.empty() ? ReadReport(r, layout)
                                                      : r.Fail("report must come first, once"));
            haveReport = true;
        } else if (st.word == "band") {
            // The kind must be the first word after band and not a key=value pair, so "band
            // height=5" fails.
            const QString kind = FirstWord(rest, rest);
            TReportBand band;
            band.line = n + 1;
            ok = kind.isEmpty() || kind.contains('=')
                     ? r.Fail("band needs a kind first")
                     : SplitPairs(rest, st, why) && ReadBand(r, band, kind);
            if (ok)
                layout.bands.push_back(std::move(band));
        } else if (st.word == "text" || st.word == "field" || st.word == "line" ||
                   st.word == "box") {
            TReportObject o;
            o.line = n + 1;
            // Objects go to the most recent band, so an object before any band is an error.
            ok = layout.bands.empty() ? r.Fail(st.word + " before the first band")
                                      : SplitPairs(rest, st, why) && ReadObject(r, st.word, o);
            if (ok)
                layout.bands.back().objects.push_back(std::move(o));
        } else {
            ok = r.Fail(QString("unknown statement \"%1\"").arg(st.word));
        }
        if (!ok) {
            error = QString("line %1: %2").arg(n + 1).arg(why);
            return false;
        }
    }
    if (layout.bands.empty()) {
        error = "the layout has no bands";
        return false;
    }
    return true;
}

// Compares names case-insensitively and keeps the first spelling: bands for Orders, orders and
// Items give Orders, Items.
std::vector<QString> TReportLayout::Datasets() const
{
    std::vector<QString> names;
    for (const TReportBand &b : bands) {
        if (b.dataset.isEmpty())
            continue;
        bool seen = false;
        for (const QString &n : names)
            seen = seen || n.compare(b.dataset, Qt::CaseInsensitive) == 0;
        if (!seen)
            names.push_back(b.dataset);
    }
    return names;
}

} // namespace orv
