// Functions of one argument, bar by bar, and the bar-counting ones.

#include "formula/builtins.h"

namespace orv::builtins {

namespace {

// Held as long double, like the product in Radians, and narrowed to double only after the
// trigonometric call.
constexpr long double kPi = 3.141592653589793238462643383279502884L;

// The forward trigonometric functions take degrees.
inline long double Radians(double x)
{
    return static_cast<long double>(x) * kPi / 180.0L;
}

using UnaryFn = double (*)(double);

// Looks the name up by exact linear comparison and returns nullptr for an unknown name, which
// makes Unary fail. Capture-free lambdas convert to plain function pointers, so the table is built
// once.
UnaryFn UnaryFor(const std::string &fn)
{
    struct Entry
    {
        const char *name;
        UnaryFn f;
    };
    // ceiling and floor clamp to the int range, while intpart truncates toward zero within int64.
    // For -2.5 they give -2, -3 and -2 respectively. log is base 10 and ln is natural.
    static const Entry kTable[] = {
        {"abs", [](double x) { return std::fabs(x); }},
        {"sin", [](double x) { return double(std::sin(Radians(x))); }},
        {"cos", [](double x) { return double(std::cos(Radians(x))); }},
        {"tan", [](double x) { return double(std::tan(Radians(x))); }},
        // The inverse functions take the plain ratio and give radians.
        {"asin", [](double x) { return std::asin(x); }},
        {"acos", [](double x) { return std::acos(x); }},
        {"atan", [](double x) { return std::atan(x); }},
        {"sqrt", [](double x) { return std::sqrt(x); }},
        {"log", [](double x) { return std::log10(x); }},
        {"ln", [](double x) { return std::log(x); }},
        {"exp", [](double x) { return std::exp(x); }},
        {"reverse", [](double x) { return -x; }},
        {"ceiling", [](double x) { return double(TruncInt(std::ceil(x))); }},
        {"floor", [](double x) { return double(TruncInt(std::floor(x))); }},
        {"intpart", [](double x) { return double(Trunc64(x)); }},
        {"not", [](double x) { return x == 0.0 ? 1.0 : 0.0; }},
        {"sgn", [](double x) { return x > 0.0 ? 1.0 : (x == 0.0 ? 0.0 : -1.0); }},
    };
    for (const Entry &e : kTable)
        if (fn == e.name)
            return e.f;
    return nullptr;
}

} // namespace

bool Unary(TGS &gs, const std::string &result, const std::string &fn, const Args &args)
{
    const TOperand x = gs.Operand(Arg(args, 0));
    const UnaryFn f = UnaryFor(fn);
    if (!x.Defined() || !f)
        return false;
    const int n = gs.BarCount();
    double *y = gs.BeginResult(n, false);
    Map1(x, n, y, f); // non-finite results (domain errors) become 0 on commit
    gs.CommitResult(result);
    return true;
}

bool BarsCount(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    // X is only checked to be defined and its values are never read. Bar i gets i + 1.
    if (!gs.Operand(Arg(args, 0)).Defined())
        return false;
    const int n = gs.BarCount();
    double *y = gs.BeginResult(n, false);
    for (int i = 0; i < n; ++i)
        y[i] = i + 1;
    gs.CommitResult(result);
    return true;
}

bool BarsLast(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    const TOperand x = gs.Operand(Arg(args, 0));
    if (!x.Defined())
        return false;
    const int n = gs.BarCount();
    double *y = gs.BeginResult(n, false);
    int last = -1; // nearest earlier bar with X > 0
    for (int i = 0; i < n; ++i) {
        // The distance is written before bar i is tested, so a bar with X > 0 measures back to the
        // previous such bar, not to itself. X = 0, 1, 0, 1 gives 0, 0, 1, 2.
        y[i] = last >= 0 ? i - last : 0;
        if (x.At(i) > 0)
            last = i;
    }
    gs.CommitResult(result);
    return true;
}

bool BarsSince(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    const TOperand x = gs.Operand(Arg(args, 0));
    if (!x.Defined())
        return false;
    const int n = gs.BarCount();
    double *y = gs.BeginResult(n, false);
    int first = -1;
    for (int i = 0; i < n; ++i) {
        // Every later bar gets the index of the first bar with X > 0, and bars before it get 0.
        // The value is written before the test, so that bar itself still reads 0. X = 0, 0, 1, 0
        // gives 0, 0, 0, 2.
        y[i] = first >= 0 ? first : 0;
        if (first < 0 && x.At(i) > 0)
            first = i;
    }
    gs.CommitResult(result);
    return true;
}

} // namespace orv::builtins
