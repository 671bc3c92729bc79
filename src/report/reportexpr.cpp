/*
 * Compiles report expression text into a tree of Node values and evaluates that tree against an
 * IReportScope. Parser is a recursive-descent reader whose methods nest by precedence, Comparison
 * over Sum over Product over Unary over Primary, so each level builds Binary nodes from the level
 * below it. Eval walks the finished tree, asks the scope for names and passes aggregate calls to
 * Aggregate, which evaluates the argument again for each row that ForEachRow visits. TReportExpr
 * owns the root, so Compile must succeed before Evaluate has anything to run.
 */
#include "report/reportexpr.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace orv {

// The operands are in args: one for Neg, two for Binary, the call's arguments for Call, and none
// for Value and Name.
struct TReportExpr::Node
{
    enum class Kind { Value, Name, Neg, Binary, Call };
    Kind kind = Kind::Value;
    TReportValue value;
    QString dataset, name; // Name: dataset may be empty; Call: the function; Binary: the operator
    std::vector<std::unique_ptr<Node>> args;
};

namespace {

using Node = TReportExpr::Node;

class Parser
{
public:
    explicit Parser(const QString &text) : m_s(text) {}

    // Any text left after the top-level comparison is an error, so "a b" fails with unexpected
    // "b". The reason returned is the first one Fail recorded, which is the innermost failure and
    // not the messages of the callers that unwind after it.
    std::unique_ptr<Node> Parse(QString &error)
    {
        auto n = Comparison();
        Space();
        if (n && m_pos < m_s.size())
            Fail(QString("unexpected \"%1\"").arg(m_s.mid(m_pos, 10)));
        if (!m_error.isEmpty()) {
            error = m_error;
            return nullptr;
        }
        return n;
    }

private:
    void Space()
    {
        while (m_pos < m_s.size() && m_s[m_pos].isSpace())
            ++m_pos;
    }
    bool Eat(const QString &tok)
    {
        Space();
        if (m_s.mid(m_pos, tok.size()) != tok)
            return false;
        m_pos += int(tok.size());
        return true;
    }
    std::unique_ptr<Node> Fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = why;
        return nullptr;
    }
    static std::unique_ptr<Node> Binary(const QString &op, std::unique_ptr<Node> l,
                                        std::unique_ptr<Node> r)
    {
        auto n = std::make_unique<Node>();
        n->kind = Node::Kind::Binary;
        n->name = op;
        n->args.push_back(std::move(l));
        n->args.push_back(std::move(r));
        return n;
    }

    // There is at most one comparison per level, so in "a < b < c" the second "<" is left over and
    // Parse reports it. Two-character operators are tried before "=", "<" and ">", so "<=" is not
    // read as "<" followed by "=".
    std::unique_ptr<Node> Comparison()
    {
        auto l = Sum();
        for (const char *op : {"<>", "<=", ">=", "=", "<", ">"})
            if (l && Eat(op)) {
                auto r = Sum();
                return r ? Binary(op, std::move(l), std::move(r)) : nullptr;
            }
        return l;
    }
    // Left-associative, so "8 - 3 - 2" builds ((8 - 3) - 2) = 3. A failed right operand makes l
    // null, which ends the loop.
    std::unique_ptr<Node> Sum()
    {
        auto l = Product();
        while (l) {
            const QString op = Eat("+") ? "+" : Eat("-") ? "-" : "";
            if (op.isEmpty())
                break;
            auto r = Product();
            l = r ? Binary(op, std::move(l), std::move(r)) : nullptr;
        }
        return l;
    }
    std::unique_ptr<Node> Product()
    {
        auto l = Unary();
        while (l) {
            const QString op = Eat("*") ? "*" : Eat("/") ? "/" : "";
            if (op.isEmpty())
                break;
            auto r = Unary();
            l = r ? Binary(op, std::move(l), std::move(r)) : nullptr;
        }
        return l;
    }
    std::unique_ptr<Node> Unary()
    {
        if (Eat("-")) {
            auto inner = Unary();
            if (!inner)
                return nullptr;
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Neg;
            n->args.push_back(std::move(inner));
            return n;
        }
        return Primary();
    }
    std::unique_ptr<Node> Primary()
    {
        Space();
        if (m_pos >= m_s.size())
            return Fail("the expression ends too early");
        const QChar c = m_s[m_pos];
        if (Eat("(")) {
            auto n = Comparison();
            if (n && !Eat(")"))
                return Fail("missing )");
            return n;
        }
        // Either quote opens a text that ends at the next quote of the same kind. There is no
        // escape, so a text cannot contain its own quote character.
        if (c == '"' || c == '\'') {
            const int end = int(m_s.indexOf(c, m_pos + 1));
            if (end < 0)
                return Fail("a text without its closing quote");
            auto n = std::make_unique<Node>();
            n->value = TReportValue::Text(m_s.mid(m_pos + 1, end - m_pos - 1));
            m_pos = end + 1;
            return n;
        }
        if (c.isDigit() || c == '.') {
            int end = m_pos;
            while (end < m_s.size() && (m_s[end].isDigit() || m_s[end] == '.'))
                ++end;
            bool ok = false;
            const double v = m_s.mid(m_pos, end - m_pos).toDouble(&ok);
            if (!ok)
                return Fail(QString("\"%1\" is not a number").arg(m_s.mid(m_pos, end - m_pos)));
            m_pos = end;
            auto n = std::make_unique<Node>();
            n->value = TReportValue::Number(v);
            return n;
        }
        if (c.isLetter() || c == '_') {
            QString word = Word();
            auto n = std::make_unique<Node>();
            if (Eat("(")) {
                n->kind = Node::Kind::Call;
                n->name = word.toUpper();
                static const QStringList known = {"SUM", "COUNT", "MIN", "MAX", "IIF", "ABS"};
                if (!known.contains(n->name))
                    return Fail(QString("unknown function %1").arg(word));
                if (!Eat(")")) {
                    do {
                        auto a = Comparison();
                        if (!a)
                            return nullptr;
                        n->args.push_back(std::move(a));
                    } while (Eat(","));
                    if (!Eat(")"))
                        return Fail(QString("missing ) after the arguments of %1").arg(word));
                }
                // Function names are case-insensitive. COUNT takes no arguments because it counts
                // rows, IIF takes a condition, a then and an else, and the rest take one, so
                // "SUM(a, b)" fails with "SUM takes 1 argument(s)".
                const size_t want = n->name == "COUNT" ? 0 : n->name == "IIF" ? 3 : 1;
                if (n->args.size() != want)
                    return Fail(QString("%1 takes %2 argument(s)").arg(n->name).arg(want));
                return n;
            }
            n->kind = Node::Kind::Name;
            // The dot must follow the first word directly, so "DB.Col" is read as a dataset and a
            // column but "DB .Col" is not.
            if (m_pos < m_s.size() && m_s[m_pos] == '.') {
                ++m_pos;
                n->dataset = word;
                word = Word();
                if (word.isEmpty())
                    return Fail(QString("a column name must follow %1.").arg(n->dataset));
            }
            n->name = word;
            return n;
        }
        return Fail(QString("unexpected \"%1\"").arg(c));
    }
    QString Word()
    {
        // Names may be quoted as in DBCompany."CName".
        if (m_pos < m_s.size() && m_s[m_pos] == '"') {
            const int end = int(m_s.indexOf('"', m_pos + 1));
            if (end > m_pos) {
                const QString w = m_s.mid(m_pos + 1, end - m_pos - 1);
                m_pos = end + 1;
                return w;
            }
        }
        const int start = m_pos;
        while (m_pos < m_s.size() && (m_s[m_pos].isLetterOrNumber() || m_s[m_pos] == '_'))
            ++m_pos;
        return m_s.mid(start, m_pos - start);
    }

    QString m_s;
    int m_pos = 0;
    QString m_error;
};

// A numeric value gives its number. Text is parsed, and text that is not a number counts as 0, as
// does any other value: "12.5" gives 12.5 and "abc" gives 0.
double Num(const TReportValue &v)
{
    if (v.IsNumeric())
        return v.num;
    if (v.type == TReportValue::Type::Text) {
        bool ok = false;
        const double d = v.text.toDouble(&ok);
        return ok ? d : 0;
    }
    return 0;
}

QString Str(const TReportValue &v)
{
    if (v.type == TReportValue::Type::Text)
        return v.text;
    if (v.IsNull())
        return {};
    return QString::number(v.num, 'g', 15);
}

bool Eval(const Node &n, const IReportScope &scope, TReportValue &out, QString &error);

// Runs once for each row ForEachRow visits, with the scope positioned on that row. count includes
// every row, even rows whose argument is null, while SUM, MIN and MAX skip null arguments. any
// marks the first non-null value, which seeds MIN and MAX: over 5, null, 3, MIN takes 5, skips the
// null, then min(5, 3) = 3. A failed argument makes the callback return false, which ends the walk
// with `error` set.
bool Aggregate(const Node &n, const IReportScope &scope, TReportValue &out, QString &error)
{
    double acc = 0;
    long long count = 0;
    bool any = false;
    const bool ok = scope.ForEachRow(
        [&] {
            ++count;
            if (n.args.empty())
                return true;
            TReportValue v;
            if (!Eval(*n.args[0], scope, v, error))
                return false;
            if (v.IsNull())
                return true;
            const double d = Num(v);
            if (n.name == "SUM")
                acc += d;
            else if (!any)
                acc = d;
            else
                acc = n.name == "MIN" ? std::min(acc, d) : std::max(acc, d);
            any = true;
            return true;
        },
        error);
    if (!ok)
        return false;
    // SUM over no values gives 0, while MIN or MAX with no non-null value gives null.
    if (n.name == "COUNT")
        out = TReportValue::Number(double(count));
    else if (n.name == "SUM" || any)
        out = TReportValue::Number(acc);
    else
        out = TReportValue();
    return true;
}

bool Eval(const Node &n, const IReportScope &scope, TReportValue &out, QString &error)
{
    switch (n.kind) {
    case Node::Kind::Value:
        out = n.value;
        return true;
    case Node::Kind::Name:
        return scope.Lookup(n.dataset, n.name, out, error);
    case Node::Kind::Neg: {
        TReportValue v;
        if (!Eval(*n.args[0], scope, v, error))
            return false;
        out = v.IsNull() ? v : TReportValue::Number(-Num(v));
        return true;
    }
    case Node::Kind::Binary: {
        TReportValue a, b;
        if (!Eval(*n.args[0], scope, a, error) || !Eval(*n.args[1], scope, b, error))
            return false;
        const QString &op = n.name;
        const bool text = a.type == TReportValue::Type::Text || b.type == TReportValue::Type::Text;
        // "+" with a text on either side joins texts, so 1 + "a" gives "1a". The other arithmetic
        // operators convert through Num, so "3" * 2 gives 6 and a null operand counts as 0.
        if (op == "+" && text) {
            out = TReportValue::Text(Str(a) + Str(b));
        } else if (op == "+" || op == "-" || op == "*" || op == "/") {
            const double x = Num(a), y = Num(b);
            if (op == "/" && y == 0)
                out = TReportValue(); // nothing rather than an infinity on paper
            else
                out = TReportValue::Number(op == "+"   ? x + y
                                           : op == "-" ? x - y
                                           : op == "*" ? x * y
                                                       : x / y);
        } else {
            // When either side is text the comparison is textual, so 10 < "9" is true because "10"
            // sorts before "9". The result is the number 1 or 0.
            const int c = text ? Str(a).compare(Str(b))
                               : (Num(a) < Num(b)   ? -1
                                  : Num(a) > Num(b) ? 1
                                                    : 0);
            const bool r = op == "="    ? c == 0
                           : op == "<>" ? c != 0
                           : op == "<"  ? c < 0
                           : op == ">"  ? c > 0
                           : op == "<=" ? c <= 0
                                        : c >= 0;
            out = TReportValue::Number(r ? 1 : 0);
        }
        return true;
    }
    case Node::Kind::Call:
        // Only the chosen branch is evaluated. A text condition is true when it is not empty, and
        // anything else when Num gives nonzero, so a null condition picks the third argument.
        if (n.name == "IIF") {
            TReportValue c;
            if (!Eval(*n.args[0], scope, c, error))
                return false;
            const bool yes = c.type == TReportValue::Type::Text ? !c.text.isEmpty() : Num(c) != 0;
            return Eval(*n.args[yes ? 1 : 2], scope, out, error);
        }
        if (n.name == "ABS") {
            TReportValue v;
            if (!Eval(*n.args[0], scope, v, error))
                return false;
            out = v.IsNull() ? v : TReportValue::Number(std::fabs(Num(v)));
            return true;
        }
        return Aggregate(n, scope, out, error);
    }
    return false;
}

} // namespace

// These are defined here, where Node is complete, because destroying the unique_ptr root needs the
// full type.
TReportExpr::TReportExpr() = default;
TReportExpr::~TReportExpr() = default;
TReportExpr::TReportExpr(TReportExpr &&) noexcept = default;
TReportExpr &TReportExpr::operator=(TReportExpr &&) noexcept = default;

// The root is replaced even on failure, so a failed Compile leaves nothing for Evaluate to run.
bool TReportExpr::Compile(const QString &text, QString &error)
{
    Parser p(text);
    m_root = p.Parse(error);
    return m_root != nullptr;
}

bool TReportExpr::Evaluate(const IReportScope &scope, TReportValue &out, QString &error) const
{
    if (!m_root) {
        error = "the expression is empty";
        return false;
    }
    return Eval(*m_root, scope, out, error);
}

} // namespace orv
