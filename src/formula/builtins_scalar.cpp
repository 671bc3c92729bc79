// Functions that define named constants instead of series, the drawing recorders and the
// names that are accepted but not supported.

#include "formula/builtins.h"
#include "formula/formulatexts.h"

#include <cstdio>

namespace orv::builtins {

namespace {

// Formats v with three decimals, the text form every constant here is stored in; 2.5 becomes
// 2.500.
std::string Fixed3(double v)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// A whole decimal integer that fits 32 bits, with an optional sign.
bool ParseInt(const std::string &s, int &value)
{
    // Skips one leading sign. A lone sign, or more than ten digits after it, is rejected before
    // any digit is read, so the long long accumulator cannot overflow.
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (i >= s.size() || s.size() - i > 10)
        return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    if (s[0] == '-')
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

// Shared by DynaInfo and Finance. The first argument, truncated, picks entry 1 to 64 of the
// owner's dynamic or financial table; an index out of range or a missing table fails without
// setting an error.
bool InfoValue(TGS &gs, const std::string &result, const Args &args, bool dyna)
{
    double nv = 0;
    if (!gs.ResolveNumber(Arg(args, 0), nv))
        return false;
    const int index = TruncInt(nv);
    if (index < 1 || index > 64)
        return false;
    const TOwnerData &od = gs.OwnerData();
    if (dyna ? !od.hasDynaInfo : !od.hasFinanceInfo)
        return false;
    const float v = dyna ? od.DynaInfo[size_t(index)] : od.FinanceInfo[size_t(index)];
    gs.AddConstant(result, Fixed3(v));
    return true;
}

} // namespace

// All four arguments must be plain integers. The fourth becomes the constant's text, and the four
// values fill the first slot whose name is empty, so nothing is recorded when every slot is taken.
bool Input(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    int v[4];
    for (size_t k = 0; k < 4; ++k)
        if (!ParseInt(Arg(args, k), v[k]))
            return FailUndefined(gs, Arg(args, k));
    gs.AddConstant(result, Arg(args, 3));
    for (TInputSlot &slot : gs.InputSlots) {
        if (slot.name.empty()) {
            slot = TInputSlot{result, v[0], v[1], v[2], v[3]};
            break;
        }
    }
    return true;
}

bool Const(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    TOperand x;
    if (!SeriesArg(gs, args, 0, x))
        return false;
    gs.AddConstant(result, Fixed3(x.At(gs.BarCount() - 1)));
    return true;
}

bool RefDate(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    const Tbian *date = gs.FindSeries("date");
    if (!date) {
        gs.LastError = Text(FText::RefDateNoDate);
        return false;
    }
    TOperand x;
    double d = 0;
    if (!SeriesArg(gs, args, 0, x) || !ConstArg(gs, args, 1, d))
        return false;
    // The first bar whose date equals the truncated argument plus 19000000 gives the value; when
    // none matches, the call still succeeds without defining the constant.
    const double wanted = std::trunc(d) + 19000000.0;
    for (int i = 0; i < date->Count(); ++i) {
        if (date->At(i) == wanted) {
            gs.AddConstant(result, Fixed3(x.At(i)));
            break;
        }
    }
    return true;
}

bool Rgb(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    double c[3];
    for (size_t k = 0; k < 3; ++k)
        if (!ConstArg(gs, args, k, c[k]))
            return false;
    char buf[64];
    // Arguments are written third first, each as at least two uppercase hex digits: RGB(255,128,0)
    // gives COLOR0080FF.
    std::snprintf(buf, sizeof buf, "COLOR%.02X%.02X%.02X", unsigned(TruncInt(c[2])),
                  unsigned(TruncInt(c[1])), unsigned(TruncInt(c[0])));
    gs.AddConstant(result, buf);
    return true;
}

bool DynaInfo(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    return InfoValue(gs, result, args, true);
}

bool Finance(TGS &gs, const std::string &result, const std::string &, const Args &args)
{
    return InfoValue(gs, result, args, false);
}

bool DrawRecorder(TGS &gs, const std::string &, const std::string &fn, const Args &args)
{
    // From the second argument on, empty ones are dropped and at most 100 are kept, so drawline
    // with arguments a, empty, c records drawline=a,c.
    std::string command = fn + "=" + Arg(args, 0);
    for (size_t k = 1; k < args.size() && k <= 100; ++k)
        if (!args[k].empty())
            command += "," + args[k];
    gs.DrawCommands.push_back(command);
    return true;
}

bool NotSupported(TGS &gs, const std::string &, const std::string &fn, const Args &)
{
    // Always fails, leaving a message that names the function.
    gs.LastError = Text(FText::UnsupportedHead) + fn + Text(FText::UnsupportedTail);
    return false;
}

} // namespace orv::builtins
