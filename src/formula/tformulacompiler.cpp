/*
 * Compiles formula source into the flat lines held in m_lines. Compile splits the text into
 * physical lines, Preprocess normalises each, and every ';'-separated statement goes to
 * CompileStatement, which masks the first string literal, reduces parentheses innermost-first into
 * temporaries and hands the rest to Linearise. Linearise splits an expression into alternating
 * operand and operator tokens and emits one temporary line per operation by precedence, keeping
 * the last operation on the statement's own line. NameFor reuses an earlier line's target while
 * its value is still current, so temporaries depend on the lines already emitted; a failure stops
 * compilation and leaves the message in m_error.
 */
#include "formula/tformulacompiler.h"

#include "formula/formulatext.h"
#include "formula/formulatexts.h"

namespace orv {

using ftext::npos;

namespace {

// Stands for the statement's first string literal while the statement is rewritten.
constexpr std::string_view kLiteralMark = "@@@@_s";
// Statements of one physical line past this count are ignored.
constexpr size_t kMaxStatementsPerLine = 100;
// Cap on the arguments split out of a call whose arguments contain operators.
constexpr size_t kMaxGroupArgs = 101;

// Each \r, \n or \r\n ends a line and empty lines are kept, so an index is the physical line
// number minus one; "A\n\nB" gives "A", "", "B", and a final line break adds no empty entry.
std::vector<std::string> SplitPhysicalLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        lines.push_back(cur);
    return lines;
}

std::string Join(const std::vector<std::string> &parts, const std::string &sep = "")
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += sep;
        out += parts[i];
    }
    return out;
}

// Operands and operators of an expression; operands may be empty (a leading '-' gives an
// empty first operand, "<>" an empty one between its two operators). A '-' right after an
// operator belongs to the next operand, and "<=" / ">=" are single tokens.
std::vector<std::string> Tokenise(const std::string &e)
{
    std::vector<std::string> tokens;
    std::string cur;
    bool afterOperator = false; // the last token is an operator and cur is still empty
    bool quoted = false;
    for (size_t i = 0; i < e.size();) {
        size_t n = ftext::CharLen(e, i);
        char c = e[i];
        // Operator characters between single quotes stay in the operand.
        if (n == 1 && c == '\'')
            quoted = !quoted;
        if (n == 1 && !quoted && ftext::IsOperatorChar(c)) {
            if (c == '-' && afterOperator) {
                cur += c;
                afterOperator = false;
            } else if (c == '=' && afterOperator &&
                       (tokens.back() == "<" || tokens.back() == ">")) {
                // afterOperator stays true after the merge, so in "A<=-B" the '-' still joins B:
                // tokens A, <=, -B.
                tokens.back() += c;
            } else {
                // Pushing cur even when empty keeps operands and operators alternating, so a
                // well-formed expression has an odd token count.
                tokens.push_back(cur);
                cur.clear();
                tokens.emplace_back(1, c);
                afterOperator = true;
            }
        } else {
            cur.append(e, i, n);
            afterOperator = false;
        }
        i += n;
    }
    if (!cur.empty())
        tokens.push_back(cur);
    return tokens;
}

// Names that a statement line reads: the runs between operators, parentheses and commas.
std::vector<std::string> NamesIn(const std::string &rhs)
{
    std::vector<std::string> names;
    std::string cur;
    for (size_t i = 0; i < rhs.size();) {
        size_t n = ftext::CharLen(rhs, i);
        char c = rhs[i];
        if (n == 1 && (ftext::IsOperatorChar(c) || c == '(' || c == ')' || c == ',')) {
            if (!cur.empty())
                names.push_back(cur);
            cur.clear();
        } else {
            cur.append(rhs, i, n);
        }
        i += n;
    }
    if (!cur.empty())
        names.push_back(cur);
    return names;
}

// A target that can stand in an expression: no operators, parentheses, separators or quotes.
bool IsPlainName(const std::string &name)
{
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.size();) {
        const size_t n = ftext::CharLen(name, i);
        const char c = name[i];
        if (n == 1 && (ftext::IsOperatorChar(c) || c == '(' || c == ')' || c == ',' ||
                       c == ':' || c == ';' || c == '\''))
            return false;
        i += n;
    }
    return true;
}

// The target of an emitted line, or empty when the line assigns nothing.
std::string TargetOf(const std::string &line)
{
    ftext::TargetSplit ts = ftext::FindTarget(line, false);
    return ts.HasTarget() ? line.substr(0, ts.sepPos) : std::string();
}

} // namespace

TFormulaCompiler::TFormulaCompiler(HandlerCheck hasHandler) : m_hasHandler(std::move(hasHandler)) {}

std::string TFormulaCompiler::Preprocess(const std::string &physicalLine)
{
    // For example "a := b and c;" becomes "A:=B&C".
    std::string s = ftext::Trim(physicalLine);
    if (s.empty() || s[0] == '*' || s[0] == '#')
        return {};
    // The and/or words are rewritten while spaces still mark word edges, in any letter case.
    static const std::pair<const char *, const char *> kWords[] = {
        {")and ", ")&"}, {")and( ", ")&("}, {" and ", "&"},
        {")or ", ")|"},  {")or(", ")|("},   {" or ", "|"},
    };
    for (const auto &[from, to] : kWords)
        s = ftext::ReplaceAllNoCase(s, from, to);
    std::string out;
    out.reserve(s.size());
    bool quoted = false;
    for (size_t i = 0; i < s.size();) {
        size_t n = ftext::CharLen(s, i);
        char c = s[i];
        // Both bytes of a double-byte character are copied unchanged and never toggle the quote
        // state.
        if (n == 2) {
            out.append(s, i, 2);
        } else if (c == '\'') {
            quoted = !quoted;
            out += c;
        } else if (quoted) {
            out += c;
        } else if (c != ' ') {
            out += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        }
        i += n;
    }
    if (!out.empty() && out.back() == ';')
        out.pop_back();
    return out;
}

bool TFormulaCompiler::Compile(const std::string &text)
{
    m_lines.clear();
    m_error.clear();
    m_errorShown = false;
    const std::vector<std::string> physical = SplitPhysicalLines(text);
    for (size_t l = 0; l < physical.size(); ++l) {
        const std::string s = Preprocess(physical[l]);
        if (s.empty())
            continue;
        const std::vector<std::string> statements = ftext::SplitFields(s, ";");
        for (size_t k = 0; k < statements.size() && k < kMaxStatementsPerLine; ++k) {
            // An empty statement ends the physical line: in "A;;B" only A is compiled.
            if (statements[k].empty())
                break;
            if (!CompileStatement(statements[k], static_cast<int>(l)))
                return false;
        }
    }
    return true;
}

bool TFormulaCompiler::Fail(int line, const std::string &what, bool shown)
{
    m_error = Text(FText::LineHead) + ftext::IntToStr(line + 1) + Text(FText::LineTail) + what;
    m_errorShown = shown;
    return false;
}

// The name ends in the current output line count, e.g. "@_2_7" for line index 2 when seven lines
// exist.
std::string TFormulaCompiler::NewTemp(bool atStyle, int line) const
{
    return std::string(atStyle ? "@_" : "L_") + ftext::IntToStr(line) + "_" +
           ftext::IntToStr(static_cast<long long>(m_lines.size()));
}

// An earlier line "T:=expr" stands for expr only while neither T nor anything expr reads has
// been assigned again since; otherwise the value in T is no longer expr's.
std::string TFormulaCompiler::Reusable(const std::string &expr) const
{
    for (size_t j = 0; j < m_lines.size(); ++j) {
        const std::string &line = m_lines[j];
        size_t sep = ftext::FindOutside(line, ":=");
        if (sep == npos || line.compare(sep + 2, npos, expr) != 0)
            continue;
        const std::string target = line.substr(0, sep);
        if (!IsPlainName(target))
            continue;
        // A line that reads its own target, such as "X:=X+1", no longer holds expr's value in X,
        // so it is never reused.
        const std::vector<std::string> reads = NamesIn(expr);
        bool valid = true;
        for (const std::string &r : reads)
            if (r == target)
                valid = false;
        for (size_t k = j + 1; valid && k < m_lines.size(); ++k) {
            const std::string t = TargetOf(m_lines[k]);
            if (t.empty())
                continue;
            if (t == target)
                valid = false;
            for (const std::string &r : reads)
                if (r == t)
                    valid = false;
        }
        if (valid)
            return target;
    }
    return {};
}

bool TFormulaCompiler::NameFor(std::string expr, bool atStyle, int line, std::string &name)
{
    name = Reusable(expr);
    if (!name.empty())
        return true;
    name = NewTemp(atStyle, line);
    return Linearise(name + ":=" + expr, std::string(), line);
}

bool TFormulaCompiler::CompileStatement(std::string s, int line)
{
    // Lines from here on belong to this statement and get the literal restored at the end.
    const size_t firstLine = m_lines.size();

    std::string literal;
    size_t litStart = 0, litLen = 0;
    // Masking keeps parentheses, commas and operators inside the literal from being parsed; every
    // case-insensitive occurrence of its text is masked.
    if (ftext::FirstLiteral(s, litStart, litLen)) {
        literal = s.substr(litStart, litLen);
        s = ftext::ReplaceAllNoCase(s, literal, kLiteralMark);
    }

    const ftext::TargetSplit ts = ftext::FindTarget(s, true);
    const std::string prefix = s.substr(0, ts.BodyStart());
    std::string e = s.substr(ts.BodyStart());

    // Parentheses must balance, and no ')' may come before its '('.
    int depth = 0;
    // "(A))(" reaches -1 at the second ')' and stops there, so depth stays nonzero and the
    // statement fails.
    for (char c : e) {
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth < 0)
            break;
    }
    if (depth != 0)
        return Fail(line, Text(FText::ParenMismatch), false);

    std::string suffix;
    size_t comma = npos;
    // The suffix starts at the leftmost comma after the last ')': "MA(C,5),COLORRED" keeps
    // "MA(C,5)" and sets aside ",COLORRED"; with no ')' the first comma splits.
    for (size_t k = e.size(); k-- > 0;) {
        if (e[k] == ')')
            break;
        if (e[k] == ',')
            comma = k;
    }
    if (comma != npos) {
        suffix = e.substr(comma);
        e.resize(comma);
    }

    // Each round takes the first ')' and the nearest '(' before it, an innermost group, until none
    // is left or only one top-level call remains.
    for (;;) {
        const size_t p = e.find(')');
        if (p == npos)
            break;
        const size_t open = e.rfind('(', p);
        if (open == npos)
            return Fail(line, Text(FText::ParenMismatch), false);
        const std::vector<bool> trail = ftext::TrailMask(e);
        size_t fs = open;
        // The run of upper-case letters just before '(' is the function name; a byte flagged by
        // TrailMask ends the run.
        while (fs > 0 && e[fs - 1] >= 'A' && e[fs - 1] <= 'Z' && !trail[fs - 1])
            --fs;
        const std::string f = e.substr(fs, open - fs);
        const std::string inner = e.substr(open + 1, p - open - 1);
        const bool innerHasOperator = ftext::CountOperators(inner) > 0;
        const bool isLast = p + 1 == e.size();
        // A body that is one call with plain arguments, such as "MA(C,5)", stays as it is.
        if (!innerHasOperator && fs == 0 && isLast)
            break;
        if (!f.empty() && !m_hasHandler(f)) {
            m_error = Text(FText::LineHeadTight) + ftext::IntToStr(line + 1) +
                      Text(FText::FunctionLine) + f + Text(FText::NotSupported);
            m_errorShown = true;
            return false;
        }
        std::string call = f.empty() ? inner : f + "(" + inner + ")";
        // "MA(C+O,5)" becomes "MA(T,5)", with T defined by a line of its own or reused.
        if (!f.empty() && innerHasOperator) {
            std::vector<std::string> args = ftext::FieldsUntilEmpty(inner, ",", kMaxGroupArgs);
            const bool atStyle = fs > 0 || !prefix.empty();
            for (std::string &arg : args) {
                if (ftext::CountOperators(arg) > 0 && !NameFor(arg, atStyle, line, arg))
                    return false;
            }
            call = f + "(" + Join(args, ",") + ")";
        }
        // A group spanning the whole body replaces it and ends the loop; its operators are left to
        // Linearise.
        if (fs == 0 && isLast) {
            e = call;
            break;
        }
        // In a statement without a target, a group that starts the body or is directly followed by
        // a comma gets an L_ name; every other group gets an @_ name.
        const bool atStyle = (fs > 0 && (isLast || e[p + 1] != ',')) || !prefix.empty();
        std::string name;
        if (!NameFor(call, atStyle, line, name))
            return false;
        // "X:=MA(C,5)+1" with no lines yet emits "@_0_0:=MA(C,5)" and leaves e as "@_0_0+1", which
        // becomes "X:=@_0_0+1".
        e = e.substr(0, fs) + name + e.substr(p + 1);
    }

    std::string full = prefix + e;
    // Restored before Linearise so the statement line carries the literal; temporaries emitted
    // earlier are restored by the loop below.
    if (!literal.empty()) {
        full = ftext::ReplaceAll(full, kLiteralMark, literal);
        suffix = ftext::ReplaceAll(suffix, kLiteralMark, literal);
    }
    const bool ok = Linearise(full, suffix, line);
    if (!literal.empty()) {
        for (size_t k = firstLine; k < m_lines.size(); ++k)
            m_lines[k] = ftext::ReplaceAll(m_lines[k], kLiteralMark, literal);
    }
    return ok;
}

bool TFormulaCompiler::Linearise(const std::string &text, const std::string &suffix, int line)
{
    const ftext::TargetSplit ts = ftext::FindTarget(text, false);
    const std::string prefix = text.substr(0, ts.BodyStart());
    const std::string e = text.substr(ts.BodyStart());
    if (ftext::CountOperators(e) < 2) {
        m_lines.push_back(text + suffix);
        return true;
    }
    std::vector<std::string> tokens = Tokenise(e);
    auto oddOrFail = [&]() {
        return tokens.size() % 2 == 1 || Fail(line, Text(FText::OperatorMismatch), false);
    };
    if (!oddOrFail())
        return false;
    // Three tokens are one operation, such as "A*-B", whose extra operator characters Tokenise
    // absorbed or merged.
    if (tokens.size() < 4) {
        m_lines.push_back(prefix + Join(tokens) + suffix);
        return true;
    }
    // Emits "temp:=left op right" and puts the temporary in place of those three tokens, so later
    // operators move down two places.
    auto reduce = [&](size_t i) {
        std::string temp = NewTemp(true, line);
        m_lines.push_back(temp + ":=" + tokens[i - 1] + tokens[i] + tokens[i + 1]);
        tokens[i - 1] = std::move(temp);
        tokens.erase(tokens.begin() + long(i), tokens.begin() + long(i) + 2);
    };
    auto pass = [&](const char *a, const char *b) {
        // i stays put after a reduction because the next operator has slid into place i; stopping
        // at three tokens leaves the last operation for the statement's own line.
        for (size_t i = 1; tokens.size() > 3 && i + 1 < tokens.size();) {
            if (tokens[i] == a || tokens[i] == b)
                reduce(i);
            else
                i += 2;
        }
    };
    // A+B*C-D: this pass emits T1:=B*C, the next T2:=A+T1, and the statement line gets T2-D.
    pass("*", "/");
    if (!oddOrFail())
        return false;
    pass("-", "+");
    if (!oddOrFail())
        return false;
    // Remaining operators are reduced one kind at a time in this order, leftmost first, so ^ goes
    // before comparisons, then =, then |, then &.
    static const char *const kOrder[] = {"*",  "/",  "+", "-", "^", "<",
                                         "<=", ">=", ">", "=", "|", "&"};
    for (const char *op : kOrder) {
        while (tokens.size() > 3) {
            size_t at = npos;
            for (size_t i = 1; i + 1 < tokens.size(); i += 2) {
                if (tokens[i] == op) {
                    at = i;
                    break;
                }
            }
            if (at == npos)
                break;
            reduce(at);
        }
    }
    if (!oddOrFail())
        return false;
    m_lines.push_back(prefix + Join(tokens) + suffix);
    return true;
}

} // namespace orv
