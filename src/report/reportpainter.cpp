#include "report/reportpainter.h"

#include "report/reportfonts.h"
#include "report/reportlayout.h"

#include <QPaintDevice>
#include <QPainter>

namespace orv {

namespace {

constexpr double kPad = 0.5;

void Frame(QPainter &p, const TReportItem &i)
{
    if (!i.frame)
        return;
    p.setPen(QPen(i.color, i.lineWidth, Qt::SolidLine, Qt::SquareCap));
    p.setBrush(Qt::NoBrush);
    const QRectF r = i.rect;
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
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(pxPerMm, pxPerMm);
    const double dpi = p.device() ? p.device()->logicalDpiY() : 96;
    for (const TReportItem &i : page.items) {
        if (i.fill.isValid())
            p.fillRect(i.rect, i.fill);
        switch (i.kind) {
        case TReportItem::Kind::Line:
            p.setPen(QPen(i.color, i.lineWidth));
            p.drawLine(i.rect.topLeft(), i.rect.bottomRight());
            break;
        case TReportItem::Kind::Box:
            Frame(p, i);
            break;
        case TReportItem::Kind::Text: {
            // Point sizes are for the device; the painter's scale is in millimetres.
            p.setFont(ReportFont(i.font, i.fontSize * 25.4 / dpi, i.bold, i.italic));
            p.setPen(i.color);
            const QRectF r = i.rect.adjusted(kPad, kPad, -kPad, -kPad);
            p.drawText(r, i.align | (i.wrap ? Qt::TextWordWrap : 0), i.text);
            Frame(p, i);
            break;
        }
        }
    }
    p.restore();
}

QImage RenderReportPage(const TReportDocument &doc, int page, double dpi)
{
    const double pxPerMm = dpi / 25.4;
    QImage img(qRound(doc.pageWidth * pxPerMm), qRound(doc.pageHeight * pxPerMm),
               QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    if (page >= 0 && page < int(doc.pages.size())) {
        QPainter p(&img);
        PaintReportPage(p, doc.pages[size_t(page)], pxPerMm);
    }
    return img;
}

} // namespace orv
