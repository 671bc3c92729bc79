#pragma once

#include "report/reportdocument.h"

#include <QImage>

class QPainter;

namespace orv {

// Draws one page. The painter's origin is the page's top-left corner; `pxPerMm` is the
// device's scale. The painter's state is restored afterwards.
void PaintReportPage(QPainter &painter, const TReportPage &page, double pxPerMm);
// A page as a picture at `dpi` dots per inch on white.
QImage RenderReportPage(const TReportDocument &doc, int page, double dpi);

} // namespace orv
