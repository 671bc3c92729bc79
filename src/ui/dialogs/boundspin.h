#pragma once

#include <QDoubleSpinBox>

namespace orv {

// A price field with a boundary: an arrow click that leaves the field empty or at one step
// (the field held no price yet) jumps to the boundary, where a trader starts from.
class TBoundSpin : public QDoubleSpinBox
{
public:
    explicit TBoundSpin(QWidget *parent = nullptr) : QDoubleSpinBox(parent) {}

    double Bound = 0;
    void stepBy(int steps) override;
};

} // namespace orv
