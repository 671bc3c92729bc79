// The text exports of a laid-out report: HTML, CSV, plain text and RTF.
#include "report/reportexport.h"
#include "report/reportlayout.h"

#include <algorithm>
#include <map>

namespace orv {

namespace {

// One output row: the text cells of one page that share a rounded top and a band. `top` holds the
// top of the last cell added.
struct TextLine
{
    int page = 0;
    double top = 0;
    std::vector<const TReportItem *> cells; // left to right
};

// The texts of the report grouped into lines: the objects of one printed band that start at
// the same height, in page and height order.
std::vector<TextLine> TextLines(const TReportDocument &doc)
{
    std::vector<TextLine> lines;
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        // The key is the top rounded to half a millimetre, paired with the item's band. Tops of
        // 12.1 and 12.2 both give 24 and share a line, while 12.4 gives 25 and starts another.
        // Because std::map is ordered, lines come out top to bottom.
        std::map<std::pair<long long, int>, TextLine> byKey;
        for (const TReportItem &i : doc.pages[p].items) {
            if (i.kind != TReportItem::Kind::Text)
                continue;
            TextLine &l = byKey[{qRound64(i.rect.top() * 2), i.band}];
            l.page = int(p);
            l.top = i.rect.top();
            // These are pointers into `doc`'s items, valid only while the document lives
            // unchanged.
            l.cells.push_back(&i);
        }
        for (auto &[key, l] : byKey) {
            // A stable sort keeps layout order for cells that start at the same left edge.
            std::stable_sort(l.cells.begin(), l.cells.end(),
                             [](auto *a, auto *b) { return a->rect.left() < b->rect.left(); });
            // Lines whose cells are all blank after trimming are dropped, so empty bands produce
            // no blank rows.
            const bool empty = std::all_of(l.cells.begin(), l.cells.end(),
                                           [](auto *c) { return c->text.trimmed().isEmpty(); });
            if (!empty)
                lines.push_back(std::move(l));
        }
    }
    return lines;
}

QString Mm(double v)
{
    // CSS lengths with two decimals, e.g. 7.5 becomes "7.50mm".
    return QString::number(v, 'f', 2) + "mm";
}

QString FontFamilies(const QString &family)
{
    // The item's own family comes first, then fallbacks. A single quote would end the quoted name,
    // so it is removed, as are < and >.
    return QString("'%1','Liberation Sans','DejaVu Sans','Noto Sans CJK SC',sans-serif")
        .arg(QString(family).remove('\'').remove('<').remove('>'));
}

// One border declaration per frame side that is set, all sharing the item's width and colour.
QString Borders(const TReportItem &i)
{
    QString s;
    const QString pen = QString(" %1 solid %2;").arg(Mm(i.lineWidth), i.color.name());
    if (i.frame & TReportFrame::Left)
        s += "border-left:" + pen;
    if (i.frame & TReportFrame::Top)
        s += "border-top:" + pen;
    if (i.frame & TReportFrame::Right)
        s += "border-right:" + pen;
    if (i.frame & TReportFrame::Bottom)
        s += "border-bottom:" + pen;
    return s;
}

QString HtmlItem(const TReportItem &i)
{
    QString style =
        QString("left:%1;top:%2;width:%3;height:%4;")
            .arg(Mm(i.rect.left()), Mm(i.rect.top()), Mm(i.rect.width()), Mm(i.rect.height()));
    if (i.kind == TReportItem::Kind::Line) {
        // Lines of a layout are level or upright.
        const QRectF r = i.rect.normalized();
        const QString pen = QString("%1 solid %2").arg(Mm(i.lineWidth), i.color.name());
        style = QString("left:%1;top:%2;width:%3;height:%4;")
                    .arg(Mm(r.left()), Mm(r.top()), Mm(r.width()), Mm(r.height()));
        // A line is drawn as one border of an empty div. For example w=50, h=0 gives a 50 mm top
        // border, and w=0, h=20 gives a left border.
        style += r.width() >= r.height() ? "border-top:" + pen : "border-left:" + pen;
        return QString("<div class=\"l\" style=\"%1\"></div>").arg(style);
    }
    // Fill and borders apply to boxes and texts alike; a box stops here as an empty div.
    if (i.fill.isValid())
        style += "background:" + i.fill.name() + ";";
    style += Borders(i);
    if (i.kind == TReportItem::Kind::Box)
        return QString("<div style=\"%1\"></div>").arg(style);
    // Builds the CSS font shorthand in style, weight, size, family order, e.g. "italic bold 9pt
    // 'Arial',...".
    style += QString("font:%1%2%3pt %4;color:%5;")
                 .arg(QString(i.italic ? "italic " : ""), QString(i.bold ? "bold " : ""))
                 .arg(i.fontSize)
                 .arg(FontFamilies(i.font), i.color.name());
    // Text cells are flex containers (.t), so justify-content places the span horizontally and
    // align-items vertically. With no vertical flag the text is centred, and with no horizontal
    // flag it sits at the left.
    const QString justify = i.align & Qt::AlignRight     ? "flex-end"
                            : i.align & Qt::AlignHCenter ? "center"
                                                         : "flex-start";
    const QString items = i.align & Qt::AlignBottom ? "flex-end"
                          : i.align & Qt::AlignTop  ? "flex-start"
                                                    : "center";
    style += QString("justify-content:%1;align-items:%2;").arg(justify, items);
    // text-align is set as well, so the lines inside a wrapped span follow the same alignment as
    // the span itself.
    if (i.align & Qt::AlignRight)
        style += "text-align:right;";
    else if (i.align & Qt::AlignHCenter)
        style += "text-align:center;";
    // .t uses white-space:pre; pre-wrap keeps line breaks and spaces but also wraps at the cell
    // width.
    if (i.wrap)
        style += "white-space:pre-wrap;";
    return QString("<div class=\"t\" style=\"%1\"><span>%2</span></div>")
        .arg(style, i.text.toHtmlEscaped());
}

QString CsvCell(const QString &text)
{
    // A cell is quoted only when it holds a comma, quote, CR or LF, and inner quotes are doubled:
    // a"b becomes "a""b".
    if (!text.contains(',') && !text.contains('"') && !text.contains('\n') && !text.contains('\r'))
        return text;
    return "\"" + QString(text).replace("\"", "\"\"") + "\"";
}

// Columns a text takes in a fixed-width font: Chinese characters take two.
int TextColumns(const QString &text)
{
    // Counts per UTF-16 unit: every unit from U+1100 up counts two columns, and every other unit
    // counts one.
    int n = 0;
    for (QChar c : text)
        n += c.unicode() >= 0x1100 ? 2 : 1;
    return n;
}

QString RtfText(const QString &text)
{
    QString out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (c == '\\' || c == '{' || c == '}')
            out += QString("\\") + c;
        else if (c == '\n')
            out += "\\line ";
        else if (u >= 0x80)
            out += QString("\\u%1?").arg(qint16(u));
        else
            out += c;
    }
    return out;
}

int Twips(double mm)
{
    // 1440 twips per inch: 210 mm is 11905.5 twips, rounded to 11906.
    return qRound(mm * 1440 / 25.4);
}

} // namespace

QByteArray ReportToHtml(const TReportDocument &doc)
{
    // Each page becomes a fixed-size div with every item positioned absolutely in millimetres. The
    // grey screen background and gaps are removed for print, with a page break after each page.
    QString html = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<title>" + doc.title.toHtmlEscaped() + "</title>\n<style>\n";
    html += "body{background:#808080;margin:0;padding:4mm 0}\n";
    html += QString(".page{position:relative;background:#fff;width:%1;height:%2;"
                    "margin:0 auto 4mm auto;overflow:hidden}\n")
                .arg(Mm(doc.pageWidth), Mm(doc.pageHeight));
    html += ".page div{position:absolute;box-sizing:border-box}\n";
    // Text cells default to white-space:pre, so spaces and line breaks in report text survive.
    html += ".page .t{display:flex;padding:0.5mm;white-space:pre;line-height:1.15}\n";
    html += "@media print{body{background:none;padding:0}.page{margin:0;"
            "page-break-after:always}}\n";
    html += "</style>\n</head>\n<body>\n";
    for (const TReportPage &page : doc.pages) {
        html += "<div class=\"page\">\n";
        for (const TReportItem &i : page.items)
            html += HtmlItem(i) + "\n";
        html += "</div>\n";
    }
    html += "</body>\n</html>\n";
    return html.toUtf8();
}

QByteArray ReportToCsv(const TReportDocument &doc)
{
    QString out;
    // One CSV row per text line, with cells in left-to-right order. Rows are not aligned into
    // common columns; each row has as many cells as its line. Rows end in CRLF.
    for (const TextLine &l : TextLines(doc)) {
        QStringList cells;
        for (const TReportItem *c : l.cells)
            cells << CsvCell(c->text);
        out += cells.join(',') + "\r\n";
    }
    return out.toUtf8();
}

QByteArray ReportToText(const TReportDocument &doc)
{
    constexpr double kMmPerColumn = 2.0;
    const std::vector<TextLine> lines = TextLines(doc);
    // Columns count from the leftmost text, not from the paper's edge.
    double left = 1e9;
    for (const TextLine &l : lines)
        left = std::min(left, l.cells.front()->rect.left());
    QString out;
    int page = 0;
    for (const TextLine &l : lines) {
        // A form feed goes before the first line of each later page; `page` starts at 0, so the
        // first page gets none.
        if (l.page != page) {
            out += "\f\n";
            page = l.page;
        }
        QString line;
        int used = 0; // columns in `line`
        for (const TReportItem *c : l.cells) {
            const QString text = QString(c->text).replace('\n', ' ').trimmed();
            const int width = TextColumns(text);
            const QRectF r = c->rect.translated(-left, 0);
            // Left-aligned cells start at their left edge, right-aligned ones end at their right
            // edge, and centred ones centre on their middle. For example, a right edge at 40 mm
            // with text 6 columns wide gives start 20 - 6 = 14.
            int start = qRound(r.left() / kMmPerColumn);
            if (c->align & Qt::AlignRight)
                start = qRound(r.right() / kMmPerColumn) - width;
            else if (c->align & Qt::AlignHCenter)
                start = qRound(r.center().x() / kMmPerColumn) - width / 2;
            // After the first cell, each cell starts at least one space past the previous text.
            // Overlapping cells are therefore pushed right rather than overwriting each other.
            start = std::max(start, used == 0 ? 0 : used + 1);
            line += QString(start - used, ' ') + text;
            used = start + width;
        }
        out += line + "\n";
    }
    return out.toUtf8();
}

QByteArray ReportToRtf(const TReportDocument &doc)
{
    // Codepage 936 with a single Arial font. Zero margins make cell positions count from the
    // paper's left edge, as the layout's millimetres do.
    QString out = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n";
    out += QString("\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0\n")
               .arg(Twips(doc.pageWidth))
               .arg(Twips(doc.pageHeight));
    int page = 0;
    for (const TextLine &l : TextLines(doc)) {
        if (l.page != page) {
            // Emitted before the first line of each later page, as in the plain text export.
            out += "\\pard\\page\n";
            page = l.page;
        }
        // Each text line becomes one table row. \trgaph57 is about 1 mm of half-gap between cells
        // (57 twips).
        QString defs = "\\trowd\\trgaph57", cells;
        double edge = 0;
        for (const TReportItem *c : l.cells) {
            // A gap of more than 0.5 mm since the previous cell's right edge becomes an empty
            // spacer cell ending at this cell's left edge.
            if (c->rect.left() > edge + 0.5) { // an empty cell for the gap
                defs += QString("\\cellx%1").arg(Twips(c->rect.left()));
                cells += "\\pard\\intbl\\cell";
            }
            // Cell boundaries must keep rising, so each one is at least 1 mm past the last. For
            // example, with the edge at 30 and a cell ending at 28, the boundary becomes 31.
            edge = std::max(edge + 1, c->rect.right());
            defs += QString("\\cellx%1").arg(Twips(edge));
            const QString q = c->align & Qt::AlignRight     ? "\\qr"
                              : c->align & Qt::AlignHCenter ? "\\qc"
                                                            : "\\ql";
            // \fs takes half-points, so 9 pt becomes \fs18. Bold is switched on and off around the
            // cell's own text.
            cells += QString("\\pard\\intbl%1\\fs%2%3 %4%5\\cell")
                         .arg(q)
                         .arg(qRound(c->fontSize * 2))
                         .arg(QString(c->bold ? "\\b" : ""), RtfText(c->text),
                              QString(c->bold ? "\\b0" : ""));
        }
        // The row's cell boundaries come first, then the cell contents, closed by \row.
        out += defs + "\n" + cells + "\\row\n";
    }
    out += "}\n";
    return out.toUtf8();
}

} // namespace orv
