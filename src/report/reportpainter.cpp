/*
 * Turns a laid-out page into drawing calls in device pixels. PaintReportPage walks the page's
 * items in their stored order. For each one it fills the background first, then draws a line, a
 * frame, or text followed by its frame. PageMapper scales millimetre rectangles, points and pen
 * widths by one factor. RenderReportPage sizes a white RGB32 image from the document's page size
 * and the dpi, records that resolution in the image, and paints the requested page into it.
 */
#include "report/reportpainter.h"

#include "report/reportfonts.h"
#include "report/reportlayout.h"

#include <QPainter>

#include <algorithm>

namespace orv {

namespace {

// Inset in millimetres on every side of a text's rectangle, so glyphs keep clear of frame lines
// drawn on the rectangle's edge.
constexpr double kPad = 0.5;

// Drawing happens in device pixels, not in a scaled millimetre system: glyph advances at a
// tiny logical font size would be rounded and run text out of its cell.
class PageMapper
{
public:
    explicit PageMapper(double pxPerMm) : m_s(pxPerMm) {}
    QPointF P(QPointF p) const { return p * m_s; }
    QRectF R(const QRectF &r) const { return QRectF(r.topLeft() * m_s, r.size() * m_s); }
    QPen Pen(const QColor &c, double widthMm) const
    {
        // Widths are clamped to one pixel, so thin lines stay visible at low resolution: 0.1 mm at
        // 96 dpi is about 0.38 px and is drawn as 1 px. Square caps let frame sides meet at the
        // corners.
        return QPen(c, std::max(1.0, widthMm * m_s), Qt::SolidLine, Qt::SquareCap);
    }

private:
    double m_s;
};

// Draws only the sides whose bits are set in `frame`, each as its own line in the item's colour
// and width, with no brush, so the inside is left as filled.
void Frame(QPainter &p, const PageMapper &m, const TReportItem &i)
{
    if (!i.frame)
        return;
    p.setPen(m.Pen(i.color, i.lineWidth));
    p.setBrush(Qt::NoBrush);
    const QRectF r = m.R(i.rect);
    if (i.frame & TReportFrame::Left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (i.frame & TReportFrame::Top)
        p.drawLine(r.topLeft(), r.topRight());
    if (i.frame & TReportFrame::Right)
        p.drawLine(r.topRight(), r.bottomRight());
    if (i.frame & TReportFrame::Bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace

void PaintReportPage(QPainter &p, const TReportPage &page, double pxPerMm)
{
    // Pen, brush, font and render hints are set freely below; restoring at the end keeps them from
    // reaching the caller's later drawing.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const PageMapper m(pxPerMm);
    for (const TReportItem &i : page.items) {
        // The fill is painted before the item's content, so text and frame lines land on top of
        // it.
        if (i.fill.isValid())
            p.fillRect(m.R(i.rect), i.fill);
        switch (i.kind) {
        case TReportItem::Kind::Line:
            p.setPen(m.Pen(i.color, i.lineWidth));
            // A line runs corner to corner across its rectangle, from (x,y) to (x+w,y+h) as the
            // layout gives it.
            p.drawLine(m.P(i.rect.topLeft()), m.P(i.rect.bottomRight()));
            break;
        case TReportItem::Kind::Box:
            Frame(p, m, i);
            break;
        case TReportItem::Kind::Text: {
            p.setFont(ReportFont(i.font, i.fontSize, i.bold, i.italic));
            p.setPen(i.color);
            // The rectangle is shrunk by kPad in millimetres before scaling, so the inset is the
            // same at any resolution.
            const QRectF r = m.R(i.rect.adjusted(kPad, kPad, -kPad, -kPad));
            p.drawText(r, i.align | (i.wrap ? Qt::TextWordWrap : 0), i.text);
            // The frame is drawn after the text, so its lines lie over any text that reaches the
            // edge.
            Frame(p, m, i);
            break;
        }
        }
    }
    p.restore();
}

QImage RenderReportPage(const TReportDocument &doc, int page, double dpi)
{
    // At 300 dpi this gives 11.811 px per mm, so a 210 mm wide page becomes round(2480.3) = 2480
    // pixels.
    const double pxPerMm = dpi / 25.4;
    QImage img(qRound(doc.pageWidth * pxPerMm), qRound(doc.pageHeight * pxPerMm),
               QImage::Format_RGB32);
    // Dots per metre are dpi divided by 0.0254 m, so 300 dpi is stored as 11811.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    // An index outside the document paints nothing and returns a blank white page.
    if (page >= 0 && page < int(doc.pages.size())) {
        QPainter p(&img);
        PaintReportPage(p, doc.pages[size_t(page)], pxPerMm);
    }
    return img;
}

} // namespace orv
