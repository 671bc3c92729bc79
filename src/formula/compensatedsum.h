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

// The rounding error of the product p = a * b, exactly (Dekker: each factor is split into two
// halves of 26 bits whose products are exact). Written out because fma is a slow library call
// on the baseline instruction set.
inline double ProductError(double a, double b, double p)
{
    constexpr double kSplit = 134217729.0; // 2^27 + 1
    const double ca = kSplit * a, cb = kSplit * b;
    const double ah = ca - (ca - a), al = a - ah;
    const double bh = cb - (cb - b), bl = b - bh;
    return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

} // namespace orv
