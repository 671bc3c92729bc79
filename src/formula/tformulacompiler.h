#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orv {

// Turns formula source (GBK) into the engine's flat statement lines by text rewriting: spaces
// go, letters are upper-cased, parentheses are reduced innermost-first into numbered
// temporaries and operator precedence is resolved by passes over a token list. Each output
// line holds at most one operator or one call.
class TFormulaCompiler
{
public:
    // Tells whether an upper-case function name has a handler in the engine's table.
    using HandlerCheck = std::function<bool(const std::string &name)>;

    explicit TFormulaCompiler(HandlerCheck hasHandler);

    // Compiles the whole text; on failure Error() holds the message and ErrorShown() tells
    // whether the user should see it.
    bool Compile(const std::string &text);
    const std::vector<std::string> &Lines() const { return m_lines; }
    const std::string &Error() const { return m_error; }
    bool ErrorShown() const { return m_errorShown; }

    // One physical line after preprocessing (and/or rewriting, spaces dropped, upper-cased,
    // a trailing ';' dropped); empty for blank and comment lines.
    static std::string Preprocess(const std::string &physicalLine);

private:
    bool CompileStatement(std::string s, int line);
    bool Linearise(const std::string &text, const std::string &suffix, int line);
    // The name for an expression used inside a larger one: an earlier line's target with the
    // same right-hand side, else a new temporary whose defining line is compiled.
    bool NameFor(std::string expr, bool atStyle, int line, std::string &name);
    std::string Reusable(const std::string &expr) const;
    std::string NewTemp(bool atStyle, int line) const;
    bool Fail(int line, const std::string &what, bool shown);

    HandlerCheck m_hasHandler;
    std::vector<std::string> m_lines;
    std::string m_error;
    bool m_errorShown = false;
};

} // namespace orv
