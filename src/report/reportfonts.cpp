#include "report/reportfonts.h"

#include <QImage>

namespace orv {

QFont ReportFont(const QString &family, double points, bool bold, bool italic)
{
    QFont f;
    f.setFamilies({family.isEmpty() ? QString("Arial") : family, "Liberation Sans", "DejaVu Sans",
                   "Noto Sans CJK SC", "Noto Sans CJK JP"});
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFontMetricsF ReportFontMetrics(const QFont &font)
{
    // A device of 72 dots per inch: one unit is one point.
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(qRound(72 / 0.0254));
        img.setDotsPerMeterY(qRound(72 / 0.0254));
        return img;
    }();
    return QFontMetricsF(font, &device);
}

} // namespace orv
