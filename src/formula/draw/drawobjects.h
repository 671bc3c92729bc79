#pragma once

#include "formula/draw/tpanegeometry.h"
#include "formula/tgs.h"

#include <QPoint>
#include <vector>

class QPainter;

namespace orv {

// Pixel position of an object's point n (1 or 2): the middle of its bar's column and the row of
// its value, by the pane's last layout and scale.
QPoint ObjectPoint(const TPaneGeometry &g, const XXLine &line, int n);

// Draws the stored drawing objects in list order over the pane. The painter carries the
// pane's font; nothing is cached between paints.
void DrawObjects(QPainter &p, const TPaneGeometry &g, const std::vector<XXLine> &lines);

} // namespace orv
