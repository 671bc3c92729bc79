#include "report/reportfonts.h"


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
    f.setHintingPreference(QFont::PreferNoHinting); // the same advances at every size
    return f;
}

QFontMetricsF ReportFontMetrics(const QFont &font)
{
    // A pixel-sized copy 64 times as large, then scaled back: independent of any screen's
    // resolution and of hinting at small sizes.
    QFont f(font);
    f.setPixelSize(qMax(1, qRound(font.pointSizeF() * kMetricScale)));
    return QFontMetricsF(f);
}

} // namespace orv
