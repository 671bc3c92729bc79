#pragma once

#include <QFont>
#include <QStringList>
#include <QFontMetricsF>

namespace orv {

// Report fonts: the layout's family first, then families this machine has for Latin and
// Chinese text.
QFont ReportFont(const QString &family, double points, bool bold, bool italic);
// Metrics of a font kMetricScale times its size in points: divide by kMetricScale for points
// (1/72 inch), whatever the screen.
QFontMetricsF ReportFontMetrics(const QFont &font);
inline constexpr double kMetricScale = 64;

inline constexpr double kMmPerPoint = 25.4 / 72.0;

} // namespace orv
