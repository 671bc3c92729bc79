#pragma once

namespace orv {

// A running sum that keeps the rounding error of each addition (Knuth's two-sum, free of
// branches), so that adding and later removing the same values leaves the sum exact to about
// one rounding, however many values passed through it.
struct CompensatedSum
{
    double sum = 0;
    double carry = 0;

    void Add(double v)
    {
        const double t = sum + v;
        const double vPart = t - sum;
        carry += (sum - (t - vPart)) + (v - vPart);
        sum = t;
    }
    double Value() const { return sum + carry; }
};

} // namespace orv
