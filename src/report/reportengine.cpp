/*
 * Turns a report layout and its data into laid-out pages. CompileAll first splits every text and
 * field object into literal pieces and compiled expressions, keyed by the object's address. A
 * Layouter then walks the bands in layout order, evaluating expressions through a Scope that
 * resolves names against the current band's dataset, the report variables and the built-in Page,
 * Pages and Now, and stacks the resulting items down the page, opening new pages as needed.
 * Prepare lays the report out twice so that Pages can be known; the datasets' cursors are moved
 * during layout.
 */
#include "report/reportengine.h"

#include "core/dataset.h"
#include "core/textcodec.h"
#include "report/reportdata.h"
#include "report/reportexpr.h"
#include "report/reportfonts.h"
#include "report/reportformat.h"

#include <cmath>
#include <map>

namespace orv {

namespace {

// Used on both sides of a text, so a cell's usable width is its width minus 1 millimetre.
constexpr double kPad = 0.5; // millimetres of room between a frame and its text

// Reads the dataset's current row: integers and booleans become numbers (true is 1), doubles
// become dates only in DateTime columns, strings are converted from GBK to UTF-8, and any other
// kind of value becomes an empty value.
TReportValue CellValue(const TMemDataSet &ds, int col)
{
    const TVariant v = ds.Value(col);
    if (std::holds_alternative<int64_t>(v))
        return TReportValue::Number(double(std::get<int64_t>(v)));
    if (std::holds_alternative<bool>(v))
        return TReportValue::Number(std::get<bool>(v) ? 1 : 0);
    if (std::holds_alternative<double>(v)) {
        const double d = std::get<double>(v);
        if (ds.Column(col).type != TFieldType::DateTime)
            return TReportValue::Number(d);
        return d == 0 ? TReportValue() : TReportValue::Date(d); // no date rather than 1899
    }
    if (std::holds_alternative<std::string>(v))
        return TReportValue::Text(QString::fromStdString(GbkToUtf8(std::get<std::string>(v))));
    return {};
}

// Resolves names for expressions: a dataset.column name reads that dataset's current row; a plain
// name tries the band's columns, then the variables, then Page, Pages and Now, so a column hides a
// variable of the same name and both hide the built-ins.
class Scope : public IReportScope
{
public:
    Scope(const TReportData &data, double now) : m_data(data), m_now(now) {}

    // Changed by Layouter::SetBand before each band is built.
    TMemDataSet *band = nullptr; // the dataset of the band being printed
    // When set, unknown names evaluate to an empty value instead of failing, so a band over an
    // absent dataset still prints.
    bool bandMissing = false;    // the band names a dataset that is not there
    // `page` is the number being printed; `pages` is the total, 0 during the first layout pass.
    int page = 1, pages = 0;

    bool Lookup(const QString &dataset, const QString &name, TReportValue &out,
                QString &error) const override
    {
        out = TReportValue();
        // A named dataset that is not there yields an empty value and success, while a missing
        // column of an existing dataset is an error.
        if (!dataset.isEmpty()) {
            TMemDataSet *ds = m_data.Dataset(dataset);
            return !ds || Column(*ds, dataset, name, out, error);
        }
        if (band && band->ColumnIndex(name.toStdString()) >= 0)
            return Column(*band, {}, name, out, error);
        if (const TReportValue *v = m_data.Variable(name)) {
            out = *v;
            return true;
        }
        if (name.compare("Page", Qt::CaseInsensitive) == 0)
            out = TReportValue::Number(page);
        else if (name.compare("Pages", Qt::CaseInsensitive) == 0)
            out = TReportValue::Number(pages);
        else if (name.compare("Now", Qt::CaseInsensitive) == 0)
            out = TReportValue::Date(m_now);
        else if (!bandMissing) {
            error = QString("unknown name %1").arg(name);
            return false;
        }
        return true;
    }

    // Visits every row of the band's dataset, stopping at the first call that returns false, then
    // puts the cursor back where it was, or on the first row when the old position is outside the
    // rows (for example at the end).
    bool ForEachRow(const std::function<bool()> &each, QString &error) const override
    {
        if (!band)
            return true; // no rows: sums are 0
        const int keep = band->RecNo();
        bool ok = true;
        for (int r = 0; ok && r < band->RecordCount(); ++r) {
            band->MoveTo(r);
            ok = each();
        }
        if (keep >= 0 && keep < band->RecordCount())
            band->MoveTo(keep);
        else
            band->First();
        Q_UNUSED(error);
        return ok;
    }

    // The current row's dUnit column as a number, 0 when there is no band, the cursor is past the
    // last row or the column does not exist; it is handed to the value formatter.
    double DUnit() const
    {
        if (!band || band->Eof())
            return 0;
        const int col = band->ColumnIndex("dUnit");
        return col < 0 ? 0 : CellValue(*band, col).num;
    }

private:
    // Fails only on an unknown column; past the last row the value stays empty and the lookup
    // still succeeds.
    static bool Column(const TMemDataSet &ds, const QString &dsName, const QString &name,
                       TReportValue &out, QString &error)
    {
        const int col = ds.ColumnIndex(name.toStdString());
        if (col < 0) {
            error =
                QString("%1 has no column %2").arg(dsName.isEmpty() ? "the dataset" : dsName, name);
            return false;
        }
        if (!ds.Eof())
            out = CellValue(ds, col);
        return true;
    }

    const TReportData &m_data;
    double m_now;
};

// The compiled expressions of one object: a field's value, or a text's literal and [expr]
// parts in order.
struct Compiled
{
    // A field gets two empty literals around its one expression, so every object has exactly one
    // more literal than expressions.
    std::vector<QString> literals; // literals[i] precedes exprs[i]; one more literal at the end
    std::vector<TReportExpr> exprs;
};

// Splits a text at each [ and the next ]: "A[x]B" gives literals "A" and "B" around the expression
// x. A text without brackets gives one literal and no expressions; a ] without a [ stays literal
// text. The first compile error stops the object, with its reason in `error`.
bool CompileObject(const TReportObject &o, Compiled &c, QString &error)
{
    auto add = [&](const QString &text) {
        TReportExpr e;
        if (!e.Compile(text, error))
            return false;
        c.exprs.push_back(std::move(e));
        return true;
    };
    if (o.kind == TReportObject::Kind::Field) {
        c.literals = {QString(), QString()};
        return add(o.value);
    }
    int pos = 0;
    while (true) {
        const int open = int(o.text.indexOf('[', pos));
        if (open < 0)
            break;
        const int close = int(o.text.indexOf(']', open));
        if (close < 0) {
            error = "a [ without its ]";
            return false;
        }
        c.literals.push_back(o.text.mid(pos, open - pos));
        if (!add(o.text.mid(open + 1, close - open - 1)))
            return false;
        pos = close + 1;
    }
    c.literals.push_back(o.text.mid(pos));
    return true;
}

// Stacks the bands of one layout pass: m_y is the next free position in millimetres from the page
// top, m_pageTop is where body bands start under the headers, and m_footerHeight is kept free at
// the bottom of every page.
class Layouter
{
public:
    Layouter(const TReportLayout &layout, const TReportData &data, double now,
             const std::map<const TReportObject *, Compiled> &compiled, int pages)
        : m_layout(layout), m_data(data), m_scope(data, now), m_compiled(compiled)
    {
        m_scope.pages = pages;
    }

    bool Run(TReportDocument &doc, QString &error)
    {
        // The document is rebuilt from nothing, so the second pass replaces everything the first
        // produced.
        doc = TReportDocument();
        doc.pageWidth = m_layout.pageWidth;
        doc.pageHeight = m_layout.pageHeight;
        doc.title = m_layout.title;
        m_doc = &doc;
        m_error = &error;
        // Every dataset starts on its first row, so a lookup into a dataset no band walks sees its
        // first row, and the second pass starts as the first did.
        for (const QString &name : m_data.DatasetNames())
            if (TMemDataSet *ds = m_data.Dataset(name))
                ds->First();

        // The heights of all page footers are added so that body bands stop above every footer.
        m_footerHeight = 0;
        for (const TReportBand &b : m_layout.bands)
            if (b.kind == TBandKind::PageFooter)
                m_footerHeight += b.height;
        // The first page is opened before the title, so page headers print above the title.
        if (!NewPage())
            return false;
        for (const TReportBand &b : m_layout.bands)
            if (b.kind == TBandKind::Title && !Print(b))
                return false;
        for (const TReportBand &b : m_layout.bands) {
            if (b.kind == TBandKind::Title || b.kind == TBandKind::PageHeader ||
                b.kind == TBandKind::PageFooter)
                continue;
            SetBand(b);
            // A repeating header becomes the header printed again at the top of each later page; a
            // header without repeat ends the previous one.
            if (b.kind == TBandKind::Header)
                m_repeat = b.repeat ? &b : nullptr;
            // A data band with a dataset prints once per row, and not at all when the dataset is
            // missing; a data band without a dataset prints once like any other band.
            if (b.kind == TBandKind::Data && !b.dataset.isEmpty()) {
                TMemDataSet *ds = m_scope.band;
                for (int r = 0; ds && r < ds->RecordCount(); ++r) {
                    ds->MoveTo(r);
                    if (!Print(b))
                        return false;
                }
                // Rewinding lets later bands, such as summaries, read the first row again.
                if (ds)
                    ds->First();
            } else if (!Print(b)) {
                return false;
            }
            // After a summary no header repeats on new pages.
            if (b.kind == TBandKind::Summary)
                m_repeat = nullptr;
        }
        // Page footers, now that the pages are known.
        for (size_t p = 0; p < doc.pages.size(); ++p) {
            // Setting the page before building lets Page in a footer show that page's number, and
            // Pages is already the total.
            m_scope.page = int(p) + 1;
            // Footers are stacked from the bottom limit of the body downwards in layout order,
            // using their design heights.
            double y = m_layout.pageHeight - m_layout.margin - m_footerHeight;
            for (const TReportBand &b : m_layout.bands) {
                if (b.kind != TBandKind::PageFooter)
                    continue;
                SetBand(b);
                std::vector<TReportItem> items;
                if (!Build(b, items))
                    return false;
                Put(doc.pages[p], items, y);
                y += b.height;
            }
        }
        return true;
    }

private:
    // The band's dataset, or none when it names no dataset; a named but absent dataset sets
    // bandMissing.
    void SetBand(const TReportBand &b)
    {
        m_scope.band = b.dataset.isEmpty() ? nullptr : m_data.Dataset(b.dataset);
        m_scope.bandMissing = !b.dataset.isEmpty() && !m_scope.band;
    }

    // With a 297 mm page, 10 mm margin and 10 mm of footers, body bands must end by 277 mm.
    double Bottom() const { return m_layout.pageHeight - m_layout.margin - m_footerHeight; }

    // Appends a page and prints its page headers and the repeating header directly with PrintHere,
    // so a header never triggers another page break. The band being printed is saved and restored
    // because printing the headers switches the scope to their own datasets.
    bool NewPage()
    {
        m_doc->pages.emplace_back();
        m_scope.page = int(m_doc->pages.size());
        m_y = m_layout.margin;
        TMemDataSet *band = m_scope.band;
        const bool missing = m_scope.bandMissing;
        for (const TReportBand &b : m_layout.bands)
            if (b.kind == TBandKind::PageHeader) {
                SetBand(b);
                if (!PrintHere(b))
                    return false;
            }
        if (m_repeat) {
            SetBand(*m_repeat);
            if (!PrintHere(*m_repeat))
                return false;
        }
        m_scope.band = band;
        m_scope.bandMissing = missing;
        // Print compares against this to tell an empty page from one with body content.
        m_pageTop = m_y;
        return true;
    }

    // Prints a band at the current place, on a new page when it does not fit.
    bool Print(const TReportBand &b)
    {
        std::vector<TReportItem> items;
        if (!Build(b, items))
            return false;
        const double h = Height(b, items);
        // A page break happens only when the band would pass the bottom and something already sits
        // below the headers; a band taller than the whole body is printed on its page instead of
        // breaking for ever. With the bottom at 277 and m_y at 270, a 10 mm band breaks.
        if (m_y + h > Bottom() + 1e-6 && m_y > m_pageTop + 1e-6) {
            if (!NewPage())
                return false;
            // A page break moves the row; its page number may show in it.
            items.clear();
            if (!Build(b, items))
                return false;
        }
        Put(m_doc->pages.back(), items, m_y);
        m_y += h;
        return true;
    }

    // Prints without a fit check, for headers at the top of a new page.
    bool PrintHere(const TReportBand &b)
    {
        std::vector<TReportItem> items;
        if (!Build(b, items))
            return false;
        Put(m_doc->pages.back(), items, m_y);
        m_y += Height(b, items);
        return true;
    }

    // A stretching band is as tall as its design height or its lowest item, whichever is greater,
    // so wrapped text that grew in Fit pushes the next band down.
    double Height(const TReportBand &b, const std::vector<TReportItem> &items) const
    {
        double h = b.height;
        if (b.stretch)
            for (const TReportItem &i : items)
                h = std::max(h, i.rect.bottom());
        return h;
    }

    // Each call counts as one printed band, so all items of this placement share one band number;
    // rectangles move from band-relative to page coordinates by the left margin and `y`.
    void Put(TReportPage &page, std::vector<TReportItem> &items, double y)
    {
        ++m_bandCount;
        for (TReportItem &i : items) {
            i.rect.translate(m_layout.margin, y);
            i.band = m_bandCount;
            page.items.push_back(i);
        }
    }

    // The band's items relative to its top-left corner, texts evaluated and measured.
    bool Build(const TReportBand &b, std::vector<TReportItem> &items)
    {
        // Frame, fill, colour and line width are copied for every kind; every object other than a
        // line or a box is built as text.
        for (const TReportObject &o : b.objects) {
            TReportItem i;
            i.rect = QRectF(o.x, o.y, o.w, o.h);
            i.frame = o.frame;
            i.fill = o.fill;
            i.color = o.color;
            i.lineWidth = o.lineWidth;
            if (o.kind == TReportObject::Kind::Line) {
                i.kind = TReportItem::Kind::Line;
            } else if (o.kind == TReportObject::Kind::Box) {
                i.kind = TReportItem::Kind::Box;
            } else if (!Text(o, i)) {
                *m_error = QString("line %1: %2").arg(o.line).arg(*m_error);
                return false;
            }
            items.push_back(i);
        }
        return true;
    }

    bool Text(const TReportObject &o, TReportItem &i)
    {
        // The entry must exist, so text and field objects reach here only after CompileAll has
        // compiled them.
        const Compiled &c = m_compiled.at(&o);
        i.kind = TReportItem::Kind::Text;
        // An empty font name or a size of 0 or less falls back to the layout's default.
        i.font = o.font.isEmpty() ? m_layout.font : o.font;
        i.fontSize = o.fontSize > 0 ? o.fontSize : m_layout.fontSize;
        i.bold = o.bold;
        i.italic = o.italic;
        i.wrap = o.wrap;
        i.align = o.align;
        // Each literal is followed by its formatted expression value, and the final literal closes
        // the text.
        for (size_t k = 0; k < c.exprs.size(); ++k) {
            TReportValue v;
            if (!c.exprs[k].Evaluate(m_scope, v, *m_error))
                return false;
            i.text += c.literals[k] + FormatReportValue(v, o.format, o.negParens, m_scope.DUnit());
            // Only a field whose value is a number is marked numeric; texts never are.
            i.numeric =
                o.kind == TReportObject::Kind::Field && v.type == TReportValue::Type::Number;
        }
        i.text += c.literals.back();
        Fit(i);
        return true;
    }

    // Wrapped texts grow downwards; a one-line text wider than its cell (a number, a date, a
    // ticket) gets a smaller font rather than losing characters.
    static void Fit(TReportItem &i)
    {
        // The usable width, never below 0 even for a cell narrower than its padding.
        const double room = std::max(0.0, i.rect.width() - 2 * kPad);
        QFont f = ReportFont(i.font, i.fontSize, i.bold, i.italic);
        if (i.wrap) {
            // Measures the wrapped text at the metric scale with the cell width converted from
            // millimetres to points, converts the height back and adds the padding; the cell only
            // ever grows.
            const QRectF r = ReportFontMetrics(f).boundingRect(
                QRectF(0, 0, room / kMmPerPoint * kMetricScale, 1e9), Qt::TextWordWrap, i.text);
            i.rect.setHeight(std::max(i.rect.height(),
                                      r.height() / kMetricScale * kMmPerPoint + 2 * kPad));
            return;
        }
        // Shrinks in half-point steps, never below 3 points: a 9 point text too wide at 9 tries
        // 8.5, 8 and so on until it fits or reaches 3.
        while (i.fontSize > 3 &&
               ReportFontMetrics(f).horizontalAdvance(i.text) / kMetricScale * kMmPerPoint >
                   room) {
            i.fontSize = std::max(3.0, i.fontSize - 0.5);
            f.setPointSizeF(i.fontSize);
        }
    }

    const TReportLayout &m_layout;
    const TReportData &m_data;
    Scope m_scope;
    const std::map<const TReportObject *, Compiled> &m_compiled;
    TReportDocument *m_doc = nullptr;
    QString *m_error = nullptr;
    const TReportBand *m_repeat = nullptr;
    double m_y = 0, m_pageTop = 0, m_footerHeight = 0;
    int m_bandCount = 0;
};

} // namespace

namespace {

// Compiles only text and field objects, keyed by their addresses, so the layout must not be
// changed or moved while the map is used. The first failure stops it with "line N: reason".
bool CompileAll(const TReportLayout &layout, std::map<const TReportObject *, Compiled> &compiled,
                QString &error)
{
    for (const TReportBand &b : layout.bands)
        for (const TReportObject &o : b.objects) {
            if (o.kind != TReportObject::Kind::Text && o.kind != TReportObject::Kind::Field)
                continue;
            QString why;
            if (!CompileObject(o, compiled[&o], why)) {
                error = QString("line %1: %2").arg(o.line).arg(why);
                return false;
            }
        }
    return true;
}

} // namespace

// Compiles into a throw-away map; nothing is laid out.
bool TReportEngine::Check(const TReportLayout &layout, QString &error)
{
    std::map<const TReportObject *, Compiled> compiled;
    return CompileAll(layout, compiled, error);
}

// The first pass runs with Pages as 0 and gives the page count; the second pass rebuilds the
// document with that count and its result is the one returned.
bool TReportEngine::Prepare(const TReportLayout &layout, const TReportData &data, double now,
                            TReportDocument &doc, QString &error)
{
    std::map<const TReportObject *, Compiled> compiled;
    if (!CompileAll(layout, compiled, error))
        return false;
    // Twice: the first pass counts the pages that "Pages" stands for in the second.
    Layouter first(layout, data, now, compiled, 0);
    if (!first.Run(doc, error))
        return false;
    Layouter second(layout, data, now, compiled, int(doc.pages.size()));
    return second.Run(doc, error);
}

} // namespace orv
