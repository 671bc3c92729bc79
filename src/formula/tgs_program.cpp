// The engine's program side: compiling source text and executing the compiled lines.

#include "formula/tgs.h"

#include "formula/builtins.h"
#include "formula/formulatext.h"
#include "formula/formulatexts.h"
#include "formula/tformulacompiler.h"

namespace orv {

using ftext::npos;

namespace {

// Colours handed out in turn, by ApplyDefaultColor, to drawn lines whose style names no colour.
constexpr const char *kDefaultColors[6] = {"colorwhite", "coloryellow", "colormagenta",
                                           "colorgreen", "colorgray",   "colorblue"};

} // namespace

// Known function names are those with a slot that has a handler. A failed compile keeps the
// current program, and its error is shown only when the compiler asks for it. Text that compiles
// to no lines also leaves the current program in place and returns true.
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

// Returns -1 when there are no bars or no lines, the index of the step that stopped the run, or
// the plan size when every step succeeded.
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
    // Only the slot names are cleared; their limits and values carry over between runs.
    for (TInputSlot &slot : InputSlots)
        slot.name.clear();
    LastError.clear();
    m_stoppedAt = -1;
    ++m_generation;
    Prepare();
    // Restarts at white on every run, so a program's first uncoloured line is always white and its
    // second yellow.
    int colorCounter = 0;
    for (int i = 0; i < static_cast<int>(m_plan.size()); ++i) {
        if (!ExecuteStep(i, colorCounter)) {
            m_stoppedAt = i;
            return i;
        }
    }
    return static_cast<int>(m_plan.size());
}

// Any style containing "color" is kept and does not advance the counter. For example, "linethick2"
// with counter 0 becomes "colorwhite,linethick2" and the counter becomes 1; after index 5 it wraps
// to 0.
void TGS::ApplyDefaultColor(std::string &style, int &colorCounter) const
{
    if (style.find("color") != std::string::npos)
        return;
    style = std::string(kDefaultColors[colorCounter]) + "," + style;
    colorCounter = (colorCounter + 1) % 6;
}

void TGS::Prepare()
{
    // Handlers are bound at planning time, so the plan is rebuilt whenever the lines differ or the
    // function table's size has changed.
    if (m_planFunctions == m_funcs.Count() && m_planLines == CompiledLines)
        return;
    m_plan.clear();
    m_plan.reserve(CompiledLines.size());
    for (int i = 0; i < static_cast<int>(CompiledLines.size()); ++i)
        m_plan.push_back(PlanLine(i));
    m_planLines = CompiledLines;
    m_planFunctions = m_funcs.Count();
}

TPlanStep TGS::PlanLine(int i) const
{
    using Kind = TPlanStep::Kind;
    TPlanStep step;
    // Everything outside quotes is lower-cased. Lines starting with '#', '*' or '{' stay Skip
    // steps.
    const std::string line = ftext::LowerOutsideQuotes(ftext::Trim(CompiledLines[size_t(i)]));
    if (line.empty() || line[0] == '#' || line[0] == '*' || line[0] == '{')
        return step;

    const ftext::TargetSplit ts = ftext::FindTarget(line, false);
    step.target = ts.HasTarget() ? line.substr(0, ts.sepPos) : std::string();
    // Only a single ':' draws: "a:close" is output, "a:=close" is not.
    step.output = ts.HasTarget() && ts.sepLen == 1 && line[ts.sepPos] == ':';
    std::string body = line.substr(ts.BodyStart());

    size_t comma = npos;
    // The scan runs backwards and stops at the last ')', so the style begins at the leftmost comma
    // after it. For example, "ma(close,5),colorred,linethick2" gives style "colorred,linethick2"
    // and body "ma(close,5)"; "close,colorred" has no ')' and gives body "close".
    for (size_t k = body.size(); k-- > 0;) {
        if (body[k] == ')')
            break;
        if (body[k] == ',')
            comma = k;
    }
    if (comma != npos) {
        step.style = body.substr(comma + 1);
        body.resize(comma);
    }

    // These three assignments only store their body text and are never drawn.
    if (step.target == "techtitle" || step.target == "drawk" || step.target == "techname") {
        step.kind = step.target == "techtitle" ? Kind::TechTitle
                    : step.target == "drawk"   ? Kind::DrawK
                                               : Kind::TechName;
        step.body = body;
        step.output = false;
        return step;
    }

    auto nameUnnamed = [&]() {
        if (!step.target.empty())
            return;
        step.target = "@tt_" + ftext::IntToStr(i);
        step.unnamed = true;
    };

    const size_t open = ftext::FindCharOutside(body, '(');
    const size_t close = ftext::FindCharOutside(body, ')');
    // A call is assumed when '(' comes before the first ')' or there is no ')'. The argument text
    // runs from the first '(' to the first ')', split at commas into at most kMaxCallArgs fields.
    // An unknown function leaves the handler null.
    if (open != npos && (close == npos || open < close)) {
        step.kind = Kind::Call;
        step.function = body.substr(0, open);
        const std::string argText = body.substr(open + 1, close == npos ? npos : close - open - 1);
        step.args = ftext::FieldsUntilEmpty(argText, ",", size_t(kMaxCallArgs));
        const TFuncSlot *slot = m_funcs.Lookup(step.function);
        step.handler = slot ? slot->handler : nullptr;
        nameUnnamed();
        return step;
    }

    // Operators are tried only in bodies with no parentheses. The first operator in list order
    // that occurs anywhere wins, so ">=" is matched before "<", ">" and "=" are tried.
    if (open == npos && close == npos) {
        static const char *const kOperators[] = {">=", "<=", "+", "*", "/", "<",
                                                 ">",  "=",  "|", "&", "-", "^"};
        for (const char *op : kOperators) {
            if (ftext::FindOutside(body, op) == npos)
                continue;
            const std::vector<std::string> fields = ftext::SplitFields(body, op);
            step.kind = Kind::Operator;
            step.op = op;
            step.left = fields[0];
            step.right = fields.size() > 1 ? fields[1] : std::string();
            nameUnnamed();
            return step;
        }
    }

    // Neither a call nor an operator: a copy, a constant or a level to draw.
    step.kind = Kind::Value;
    step.body = body;
    return step;
}

bool TGS::ExecuteStep(int i, int &colorCounter)
{
    using Kind = TPlanStep::Kind;
    TPlanStep &step = m_plan[size_t(i)];
    switch (step.kind) {
    case Kind::Skip:
        return true;
    case Kind::TechTitle:
        TechTitle = step.body;
        return true;
    case Kind::DrawK:
        DrawK = step.body == "true" ? 1 : 0;
        return true;
    case Kind::TechName:
        TechName = step.body;
        return true;
    default:
        break;
    }

    // The draw command is added before the step runs, so it stays even when the step then fails.
    if (step.output) {
        std::string style = step.style;
        ApplyDefaultColor(style, colorCounter);
        DrawCommands.push_back("syline=" + step.target + "::" + style);
    }

    // An unnamed call or operator gets its generated target written into its line, which is
    // how the compiled program shows it; the plan follows the line so it stays current.
    if (step.unnamed) {
        // The prefix is added once, because unnamed is cleared. Updating m_planLines keeps the
        // next Prepare from seeing a changed line and rebuilding the plan.
        std::string &text = CompiledLines[size_t(i)];
        text = "@TT_" + ftext::IntToStr(i) + ":=" + text;
        if (m_planLines.size() == CompiledLines.size())
            m_planLines[size_t(i)] = text;
        step.unnamed = false;
    }

    if (step.kind == Kind::Call) {
        // An unknown function stops the run here without a message of its own.
        if (!step.handler)
            return false;
        return step.handler(*this, step.target, step.function, step.args);
    }

    if (step.kind == Kind::Operator) {
        if (!EvaluateOperator(step.target, step.op, step.left, step.right)) {
            // The message carries the one-based line number and the compiled line text.
            ShowMessage(SymbolName + ":" + "\r\n" + Text(FText::LineHeadTight) +
                        ftext::IntToStr(i + 1) + Text(FText::ErrorAtLine) +
                        CompiledLines[size_t(i)]);
            return false;
        }
        return true;
    }

    // Neither a call nor an operator: a copy, a constant or a level to draw.
    const std::string &target = step.target;
    const std::string &body = step.body;
    double value = 0;
    // With no target, only a number becomes a horizontal level named by its own text; anything
    // else is ignored.
    if (target.empty()) {
        if (ResolveNumber(body, value)) {
            std::string style = step.style;
            ApplyDefaultColor(style, colorCounter);
            DrawCommands.push_back("syline=" + body + "::" + style);
        }
        return true;
    }
    if (Tbian *src = ResolveSeries(body)) {
        const int n = src->Count();
        // No zeroing is needed, because the loop writes all n values.
        double *y = BeginResult(n, false);
        const double *x = src->Data();
        for (int k = 0; k < n; ++k)
            y[k] = x[k];
        CommitResult(target);
        return true;
    }
    // A body that is neither a series nor a number is ignored, and the run continues.
    if (ResolveNumber(body, value))
        AddConstant(target, body);
    return true;
}

bool TGS::EvaluateOperator(const std::string &target, const std::string &op,
                           const std::string &left, const std::string &right)
{
    // A constant operand stands for the same value at every bar. The result always has BarCount
    // values; an undefined operand or a failed operator returns false, and ExecuteStep reports it.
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
