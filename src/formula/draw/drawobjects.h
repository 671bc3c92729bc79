#pragma once

#include "formula/draw/tpanegeometry.h"
#include "formula/tgs.h"

#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;

namespace orv {

// Pixel position of an object's point n (1 or 2): the middle of its bar's column and the row of
// its value, by the pane's last layout and scale.
QPoint ObjectPoint(const TPaneGeometry &g, const XXLine &line, int n);

// Where the labels of drawing objects go: inside the plot (never over the title line above
// it) and never over another label. A label that does not fit where it is asked for may move
// one row down (below its line), or also one row up; one that fits nowhere is left out (its
// line stays).
class TLabelPlacer
{
public:
    enum class Moves { None, Down, UpOrDown };
    TLabelPlacer(const QRect &plot, const QFontMetrics &metrics) : m_plot(plot), m_fm(metrics) {}
    // The box for `text` wished at top-left (x, y); an empty rectangle when it fits nowhere.
    QRect Place(int x, int y, const QString &text, Moves moves = Moves::UpOrDown);
    const std::vector<QRect> &Placed() const { return m_placed; }

private:
    QRect m_plot;
    QFontMetrics m_fm;
    std::vector<QRect> m_placed;
};

// Draws the stored drawing objects in list order over the pane. The painter carries the
// pane's font; nothing is cached between paints. `labels`, when given, receives the boxes of
// the labels drawn.
void DrawObjects(QPainter &p, const TPaneGeometry &g, const std::vector<XXLine> &lines,
                 std::vector<QRect> *labels = nullptr);

} // namespace orv
