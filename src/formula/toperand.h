#pragma once

namespace orv {

// An argument of a built-in function or operator as read at execution: a series (values
// outside its count read 0), a constant (the same value at every bar) or undefined.
struct TOperand
{
    enum class Kind { Undefined, Series, Constant };

    Kind kind = Kind::Undefined;
    const double *data = nullptr;
    int count = 0;
    double constant = 0.0;

    bool Defined() const { return kind != Kind::Undefined; }
    bool IsSeries() const { return kind == Kind::Series; }
    double At(int i) const
    {
        if (kind == Kind::Series)
            return (i >= 0 && i < count) ? data[i] : 0.0;
        return constant;
    }
    // True when the values of bars 0..n-1 can be read straight from data.
    bool Dense(int n) const { return kind == Kind::Series && count >= n; }
};

} // namespace orv
