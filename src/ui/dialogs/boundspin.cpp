/*
 * After each arrow step, a value at zero or within half a step of one step jumps to Bound.
 */
#include "ui/dialogs/boundspin.h"

#include <cmath>

namespace orv {

void TBoundSpin::stepBy(int steps)
{
    QDoubleSpinBox::stepBy(steps);
    const double v = value();
    const double tolerance = singleStep() / 2;
    if (v == 0 || std::fabs(v - singleStep()) < tolerance)
        setValue(Bound);
}

} // namespace orv
