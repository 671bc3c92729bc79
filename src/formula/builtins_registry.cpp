// The function table of a new engine and the argument helpers every handler family uses.

#include "formula/builtins.h"
#include "formula/formulatexts.h"

namespace orv {

namespace builtins {

bool FailUndefined(TGS &gs, const std::string &argText)
{
    gs.LastError = argText + Text(FText::Undefined);
    return false;
}

bool ConstArg(TGS &gs, const Args &args, size_t i, double &value)
{
    // A missing argument is passed on as the empty string. If that does not resolve, the error
    // message starts with nothing.
    if (gs.ResolveNumber(Arg(args, i), value))
        return true;
    return FailUndefined(gs, Arg(args, i));
}

bool SeriesArg(TGS &gs, const Args &args, size_t i, TOperand &op)
{
    // The operand is reset first, so a failed read leaves op empty rather than holding a previous
    // series.
    op = TOperand{};
    // An empty argument text is not resolved at all and fails at once.
    if (!Arg(args, i).empty()) {
        if (Tbian *s = gs.ResolveSeries(Arg(args, i))) {
            op.kind = TOperand::Kind::Series;
            // op keeps the pointer and count that the series reports, not a copy of its values, so
            // it reads that series' storage directly.
            op.data = s->Data();
            op.count = s->Count();
            return true;
        }
    }
    return FailUndefined(gs, Arg(args, i));
}

} // namespace builtins

// Fills the engine's function list from one fixed table. Entries with a null handler reserve data
// and header names. Several names share one handler, and Binary and Unary tell those names apart
// by their fn argument.
void RegisterBuiltins(TGS &gs)
{
    using namespace builtins;
    // Pairs a registered name with its handler, where null marks a reserved name.
    struct Entry
    {
        const char *name;
        TFuncHandler handler;
    };
    // Reserved data and header names come first, without handlers; then the functions.
    static const Entry kTable[] = {
        {"drawk", nullptr},
        {"techname", nullptr},
        {"techtitle", nullptr},
        {"IndexA", nullptr},
        {"IndexADV", nullptr},
        {"IndexDEC", nullptr},
        {"IndexC", nullptr},
        {"IndexH", nullptr},
        {"IndexL", nullptr},
        {"IndexO", nullptr},
        {"IndexV", nullptr},
        {"capital", nullptr},
        {"totalcapital", nullptr},
        {"advance", nullptr},
        {"decline", nullptr},
        {"h", nullptr},
        {"l", nullptr},
        {"o", nullptr},
        {"c", nullptr},
        {"v", nullptr},
        {"high", nullptr},
        {"low", nullptr},
        {"open", nullptr},
        {"close", nullptr},
        {"vol", nullptr},
        {"amount", nullptr},
        {"year", nullptr},
        {"month", nullptr},
        {"day", nullptr},
        {"week", nullptr},
        {"hour", nullptr},
        {"minute", nullptr},
        {"fromopen", nullptr},
        {"barslastcount", BarsLastCount},
        {"rgb", Rgb},
        {"exist", Exist},
        {"downnday", UpDownNDay},
        {"upnday", UpDownNDay},
        {"nday", NDay},
        {"every", Every},
        {"const", Const},
        {"refdate", RefDate},
        {"finance", Finance},
        {"dynainfo", DynaInfo},
        {"ema", Ema},
        {"wma", Wma},
        {"xma", Xma},
        {"expma", Ema},
        {"hhv", Extreme},
        {"llv", Extreme},
        {"ma", Ma},
        {"sma", Sma},
        {"dma", Dma},
        {"ref", Ref},
        {"if", If},
        {"var", Statistics},
        {"varp", Statistics},
        {"std", Statistics},
        {"stdp", Statistics},
        {"devsq", Statistics},
        {"avedev", Statistics},
        {"max", Binary},
        {"min", Binary},
        {"sum", Sum},
        {"pow", Binary},
        {"mod", Binary},
        {"cross", Cross},
        {"sin", Unary},
        {"abs", Unary},
        {"cos", Unary},
        {"sqrt", Unary},
        {"log", Unary},
        {"tan", Unary},
        {"exp", Unary},
        {"reverse", Unary},
        {"acos", Unary},
        {"sgn", Unary},
        {"ln", Unary},
        {"not", Unary},
        {"atan", Unary},
        {"asin", Unary},
        {"ployline", DrawRecorder},
        {"stickline", DrawRecorder},
        {"drawkline", DrawRecorder},
        {"drawicon", DrawRecorder},
        {"drawtext", DrawRecorder},
        {"partline", DrawRecorder},
        {"colorstick", DrawRecorder},
        {"volstick", DrawRecorder},
        {"twr", DrawRecorder},
        {"btx", DrawRecorder},
        {"backset", BackSet},
        {"barscount", BarsCount},
        {"barslast", BarsLast},
        {"barssince", BarsSince},
        {"count", Count},
        {"hhvbars", ExtremeBars},
        {"llvbars", ExtremeBars},
        {"filter", Filter},
        {"sumbars", SumBars},
        {"range", Range},
        {"ceiling", Unary},
        {"floor", Unary},
        {"intpart", Unary},
        {"between", Between},
        {"last", Last},
        {"input", Input},
        {"forecast", Forecast},
        {"slope", Slope},
        {"winner", NotSupported},
        {"cost", NotSupported},
        {"peak", NotSupported},
        {"trough", NotSupported},
    };
    // Entries are registered in table order, each with an empty second string and the engine
    // itself. Every name given to Unary here has an entry in UnaryFor's table, and any name given
    // to Binary other than max, min or pow is treated as mod. Adding a name for either handler
    // therefore means changing that handler's code too. ema and expma share Ema, so both compute
    // the same average.
    for (const Entry &e : kTable)
        gs.Funclist().Register(e.name, std::string(), e.handler, &gs);
}

} // namespace orv
