// Operators, the two-argument functions and the conditional ones: bar i of the result depends
// on bar i of the arguments (CROSS also on bar i-1).

#include "formula/builtins.h"

namespace orv::builtins {

// Applies one compiled operator bar by bar through Map2, which picks a direct loop when both
// operands are full series or one is a constant. Comparisons give 1 or 0, and division by zero
// gives 0 instead of an infinity.
bool ApplyOperator(const std::string &op, const TOperand &a, const TOperand &b, int n, double *y)
{
    // Operator names are matched exactly. The & and | operators work on the operands truncated
    // toward zero, so 6.9 & 3.2 is 6 & 3, giving 2, and NaN counts as 0.
    if (op == "+")
        Map2(a, b, n, y, [](double p, double q) { return p + q; });
    else if (op == "-")
        Map2(a, b, n, y, [](double p, double q) { return p - q; });
    else if (op == "*")
        Map2(a, b, n, y, [](double p, double q) { return p * q; });
    else if (op == "/")
        Map2(a, b, n, y, [](double p, double q) { return q == 0.0 ? 0.0 : p / q; });
    else if (op == ">")
        Map2(a, b, n, y, [](double p, double q) { return p > q ? 1.0 : 0.0; });
    else if (op == "<")
        Map2(a, b, n, y, [](double p, double q) { return p < q ? 1.0 : 0.0; });
    else if (op == ">=")
        Map2(a, b, n, y, [](double p, double q) { return p >= q ? 1.0 : 0.0; });
    else if (op == "<=")
        Map2(a, b, n, y, [](double p, double q) { return p <= q ? 1.0 : 0.0; });
    else if (op == "=")
        Map2(a, b, n, y, [](double p, double q) { return p == q ? 1.0 : 0.0; });
    else if (op == "&")
        Map2(a, b, n, y, [](double p, double q) { return double(Trunc64(p) & Trunc64(q)); });
    else if (op == "|")
        Map2(a, b, n, y, [](double p, double q) { return double(Trunc64(p) | Trunc64(q)); });
    else
        return false; // '^' has no rule
    return true;
}

bool Binary(TGS &gs, const std::string &result, const std::string &fn, const Args &args)
{
    // Either argument may be a constant or a series. If either one is undefined, the call fails
    // before any result is begun.
    const TOperand a = gs.Operand(Arg(args, 0));
    const TOperand b = gs.Operand(Arg(args, 1));
    if (!a.Defined() || !b.Defined())
        return false;
    const int n = gs.BarCount();
    double *y = gs.BeginResult(n, false);
    // Any name other than max, min and pow takes the mod branch. Its remainder keeps the sign of
    // the dividend: mod(-7.5, 3) truncates to -7 % 3 and gives -1.
    if (fn == "max") {
        Map2(a, b, n, y, [](double p, double q) { return p > q ? p : q; });
    } else if (fn == "min") {
        Map2(a, b, n, y, [](double p, double q) { return p > q ? q : p; });
    } else if (fn == "pow") {
        Map2(a, b, n, y, [](double p, double q) { return std::pow(p, q); });
    } else {
        Map2(a, b, n, y, [](double p, double q) {
            const int64_t num = Trunc64(p), den = Trunc64(q);
            // Division by 0 gives 0; x mod -1 is 0 (and INT64_MIN / -1 must not be formed).
            if (den == 0 || den == -1)
                return 0.0;
            return double(num % den);
        });
    }
    gs.CommitResult(result);
    return true;
}

bool Cross(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    const TOperand a = gs.Operand(Arg(args, 0));
    const TOperand b = gs.Operand(Arg(args, 1));
    if (!a.Defined() || !b.Defined())
        return false;
    const int n = gs.BarCount();
    double *y = gs.BeginResult(n, false);
    // Bar 0 has no earlier bar, so it never crosses. A cross needs A strictly below B on the
    // previous bar and strictly above B on this one. A = 1, 3 against B = 2, 2 gives 0, 1, while a
    // touch such as A = 2, 3 gives 0, 0.
    if (n > 0)
        y[0] = 0.0;
    if (a.Dense(n) && b.Dense(n)) {
        const double *pa = a.data, *pb = b.data;
        for (int i = 1; i < n; ++i)
            y[i] = (pa[i - 1] < pb[i - 1] && pa[i] > pb[i]) ? 1.0 : 0.0;
    } else {
        for (int i = 1; i < n; ++i)
            y[i] = (a.At(i - 1) < b.At(i - 1) && a.At(i) > b.At(i)) ? 1.0 : 0.0;
    }
    gs.CommitResult(result);
    return true;
}

bool If(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    const TOperand x = gs.Operand(Arg(args, 0));
    // The condition must be a series, so a constant condition fails here. The two branches, by
    // contrast, may be constants.
    if (!x.IsSeries())
        return false;
    const TOperand a = gs.Operand(Arg(args, 1));
    const TOperand b = gs.Operand(Arg(args, 2));
    if (!a.Defined() || !b.Defined())
        return false;
    const int n = gs.BarCount();
    double *y = gs.BeginResult(n, false);
    if (x.Dense(n) && a.Dense(n) && b.Dense(n)) {
        // Any nonzero condition value, NaN included, selects the first branch.
        for (int i = 0; i < n; ++i)
            y[i] = x.data[i] != 0.0 ? a.data[i] : b.data[i];
    } else {
        for (int i = 0; i < n; ++i)
            y[i] = x.At(i) != 0.0 ? a.At(i) : b.At(i);
    }
    gs.CommitResult(result);
    return true;
}

bool Between(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    const TOperand a = gs.Operand(Arg(args, 0));
    const TOperand b = gs.Operand(Arg(args, 1));
    const TOperand c = gs.Operand(Arg(args, 2));
    if (!a.Defined() || !b.Defined() || !c.Defined())
        return false;
    const int n = gs.BarCount();
    double *y = gs.BeginResult(n, false);
    for (int i = 0; i < n; ++i) {
        const double av = a.At(i), bv = b.At(i), cv = c.At(i);
        // The result is true only when A lies strictly between B and C, in either order. A = 5
        // with B = 3, C = 7 or with B = 7, C = 3 gives 1, while A equal to either bound gives 0.
        y[i] = ((bv > av && av > cv) || (bv < av && av < cv)) ? 1.0 : 0.0;
    }
    gs.CommitResult(result);
    return true;
}

bool Range(TGS &, const std::string &, const std::string &, const Args &)
{
    return true;
}

} // namespace orv::builtins
