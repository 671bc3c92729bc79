// The engine's program side: compiling source text and executing the compiled lines.

#include "formula/tgs.h"

#include "formula/builtins.h"
#include "formula/formulatext.h"
#include "formula/formulatexts.h"
#include "formula/tformulacompiler.h"

namespace orv {

using ftext::npos;

namespace {

constexpr const char *kDefaultColors[6] = {"colorwhite", "coloryellow", "colormagenta",
                                           "colorgreen", "colorgray",   "colorblue"};

} // namespace

bool TGS::CompileText(const std::string &text)
{
    if (text.empty()) {
        LastError = Text(FText::EmptyProgram);
        ShowMessage(LastError);
        return false;
    }
    LastError.clear();
    TFormulaCompiler compiler([this](const std::string &name) {
        const TFuncSlot *slot = m_funcs.Lookup(name);
        return slot && slot->handler;
    });
    if (!compiler.Compile(text)) {
        LastError = compiler.Error();
        if (compiler.ErrorShown())
            ShowMessage(LastError);
        return false;
    }
    if (compiler.Lines().empty())
        return true;
    ClearProgram();
    SourceText = text;
    CompiledLines = compiler.Lines();
    Execute();
    return true;
}

int TGS::Execute()
{
    m_stoppedAt = -1;
    if (BarCount() == 0 || CompiledLines.empty())
        return -1;
    // Price adjustment runs the program itself; it goes first so that the commands and
    // constants below are those of this run alone.
    if (QuanStyle != TQuanStyle::qsNone && !FsMode && !FindSeries("q_close"))
        ApplyQuanStyle(QuanStyle);
    DrawCommands.clear();
    Constants.clear();
    for (TInputSlot &slot : InputSlots)
        slot.name.clear();
    LastError.clear();
    m_stoppedAt = -1;
    ++m_generation;
    int colorCounter = 0;
    for (int i = 0; i < static_cast<int>(CompiledLines.size()); ++i) {
        if (!ExecuteLine(i, colorCounter)) {
            m_stoppedAt = i;
            return i;
        }
    }
    return static_cast<int>(CompiledLines.size());
}

void TGS::ApplyDefaultColor(std::string &style, int &colorCounter) const
{
    if (style.find("color") != std::string::npos)
        return;
    style = std::string(kDefaultColors[colorCounter]) + "," + style;
    colorCounter = (colorCounter + 1) % 6;
}

bool TGS::ExecuteLine(int i, int &colorCounter)
{
    const std::string line = ftext::LowerOutsideQuotes(ftext::Trim(CompiledLines[size_t(i)]));
    if (line.empty() || line[0] == '#' || line[0] == '*' || line[0] == '{')
        return true;

    const ftext::TargetSplit ts = ftext::FindTarget(line, false);
    std::string target = ts.HasTarget() ? line.substr(0, ts.sepPos) : std::string();
    const bool output = ts.HasTarget() && ts.sepLen == 1 && line[ts.sepPos] == ':';
    std::string body = line.substr(ts.BodyStart());

    std::string style;
    size_t comma = npos;
    for (size_t k = body.size(); k-- > 0;) {
        if (body[k] == ')')
            break;
        if (body[k] == ',')
            comma = k;
    }
    if (comma != npos) {
        style = body.substr(comma + 1);
        body.resize(comma);
    }

    if (target == "techtitle") {
        TechTitle = body;
        return true;
    }
    if (target == "drawk") {
        DrawK = body == "true" ? 1 : 0;
        return true;
    }
    if (target == "techname") {
        TechName = body;
        return true;
    }

    if (output) {
        ApplyDefaultColor(style, colorCounter);
        DrawCommands.push_back("syline=" + target + "::" + style);
    }

    auto nameUnnamed = [&]() {
        if (!target.empty())
            return;
        target = "@tt_" + ftext::IntToStr(i);
        CompiledLines[size_t(i)] = "@TT_" + ftext::IntToStr(i) + ":=" + CompiledLines[size_t(i)];
    };

    const size_t open = ftext::FindCharOutside(body, '(');
    const size_t close = ftext::FindCharOutside(body, ')');
    if (open != npos && (close == npos || open < close)) {
        const std::string func = body.substr(0, open);
        const std::string argText = body.substr(open + 1, close == npos ? npos : close - open - 1);
        const std::vector<std::string> args =
            ftext::FieldsUntilEmpty(argText, ",", size_t(kMaxCallArgs));
        nameUnnamed();
        const TFuncSlot *slot = m_funcs.Lookup(func);
        if (!slot || !slot->handler)
            return false;
        return slot->handler(*this, target, func, args);
    }

    if (open == npos && close == npos) {
        static const char *const kOperators[] = {">=", "<=", "+", "*", "/", "<",
                                                 ">",  "=",  "|", "&", "-", "^"};
        for (const char *op : kOperators) {
            if (ftext::FindOutside(body, op) == npos)
                continue;
            const std::vector<std::string> fields = ftext::SplitFields(body, op);
            const std::string left = fields[0];
            const std::string right = fields.size() > 1 ? fields[1] : std::string();
            nameUnnamed();
            if (!EvaluateOperator(target, op, left, right)) {
                ShowMessage(SymbolName + ":" + "\r\n" + Text(FText::LineHeadTight) +
                            ftext::IntToStr(i + 1) + Text(FText::ErrorAtLine) +
                            CompiledLines[size_t(i)]);
                return false;
            }
            return true;
        }
    }

    // Neither a call nor an operator: a copy, a constant or a level to draw.
    double value = 0;
    if (target.empty()) {
        if (ResolveNumber(body, value)) {
            ApplyDefaultColor(style, colorCounter);
            DrawCommands.push_back("syline=" + body + "::" + style);
        }
        return true;
    }
    if (Tbian *src = ResolveSeries(body)) {
        const int n = src->Count();
        double *y = BeginResult(n, false);
        const double *x = src->Data();
        for (int k = 0; k < n; ++k)
            y[k] = x[k];
        CommitResult(target);
        return true;
    }
    if (ResolveNumber(body, value))
        AddConstant(target, body);
    return true;
}

bool TGS::EvaluateOperator(const std::string &target, const std::string &op,
                           const std::string &left, const std::string &right)
{
    const TOperand a = Operand(left);
    const TOperand b = Operand(right);
    if (!a.Defined() || !b.Defined())
        return false;
    const int n = BarCount();
    double *y = BeginResult(n, false);
    if (!builtins::ApplyOperator(op, a, b, n, y))
        return false;
    CommitResult(target);
    return true;
}

} // namespace orv
