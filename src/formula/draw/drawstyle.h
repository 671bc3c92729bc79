#pragma once

#include <QColor>
#include <cstdint>
#include <string>

class QImage;
class QPainter;
class QRect;

namespace orv {

class TGS;

// Colours, pen styles and fills shared by the pane renderer and the drawing objects.

// A 0x00BBGGRR colour as a QColor.
QColor PaneColor(uint32_t bgr);
// The bitwise complement of a colour in its low 24 bits.
QColor InverseColor(const QColor &c);

// A colour word of a formula ("colorred", "COLOR00FFFF", or a constant's name); white when it
// names nothing. gs may be null (then constants are not looked up).
QColor ColorOf(const TGS *gs, const std::string &word);

// Resets the painter to a solid white 1-pixel pen and no brush, then applies the style words
// of a formula line (linedash..., colorXXX, linethickN). Returns the pen/font colour.
QColor ApplyStyle(QPainter &p, const TGS *gs, const std::string &style);

// Fills the whole image with a ramp from c1 to c2; mode 0..9 (none, left, right, top, bottom,
// left-top, left-bottom, right-top, right-bottom, centre).
void GradientFill(QImage &image, const QColor &c1, const QColor &c2, int mode);

} // namespace orv
