/*
 * Splits a command line into one command word, positional arguments and named options, and
 * converts their text to numbers. Options come as "--name=value" or "--name value", and names
 * listed in `switches` take no value. Every malformed input throws TCmdError with a message naming
 * the option or argument.
 */
#include "app/cmdargs.h"

#include <algorithm>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace orv {

TCmdArgs TCmdArgs::Parse(const std::vector<std::string> &argv,
                         const std::vector<std::string> &switches)
{
    // Switches matter only for the form without '='; a switch's value is the empty string.
    const auto isSwitch = [&](const std::string &name) {
        return std::find(switches.begin(), switches.end(), name) != switches.end();
    };
    TCmdArgs a;
    for (size_t i = 0; i < argv.size(); ++i) {
        const std::string &s = argv[i];
        // "--" alone and single-dash words are not options; they become the command or a
        // positional argument.
        if (s.size() > 2 && s.compare(0, 2, "--") == 0) {
            std::string name = s.substr(2);
            std::string value;
            size_t eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.resize(eq);
            } else if (!isSwitch(name)) {
                // A value-taking option as the last word throws.
                if (i + 1 >= argv.size())
                    throw TCmdError{"option --" + name + " needs a value", 0};
                value = argv[++i];
            }
            // A repeated option keeps its last value.
            a.m_options[name] = value;
        } else if (a.command.empty()) {
            a.command = s;
        } else {
            a.positional.push_back(s);
        }
    }
    return a;
}

std::string TCmdArgs::Str(const std::string &name, const std::string &def) const
{
    auto it = m_options.find(name);
    return it == m_options.end() ? def : it->second;
}

double ParseNumber(const std::string &text, const char *what)
{
    // errno is reset so a leftover error code cannot fail this call. Empty text, trailing
    // characters ("1.5x"), overflow and non-finite results throw.
    errno = 0;
    char *end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || errno != 0 || *end != '\0' || !std::isfinite(v))
        throw TCmdError{std::string(what) + " is not a number: \"" + text + "\"", 0};
    return v;
}

std::optional<long long> TCmdArgs::Int(const std::string &name) const
{
    if (!Has(name))
        return std::nullopt;
    const std::string v = Str(name);
    errno = 0;
    char *end = nullptr;
    // Base 10 only; "12abc", an empty value and out-of-range numbers throw, and an absent option
    // gives nullopt.
    const long long n = std::strtoll(v.c_str(), &end, 10);
    if (v.empty() || errno != 0 || *end != '\0')
        throw TCmdError{"--" + name + " is not a whole number: \"" + v + "\"", 0};
    return n;
}

std::optional<double> TCmdArgs::Num(const std::string &name) const
{
    if (!Has(name))
        return std::nullopt;
    return ParseNumber(Str(name), ("--" + name).c_str());
}

const std::string &TCmdArgs::Pos(size_t i, const char *what) const
{
    // The message names the missing argument through `what`.
    if (i >= positional.size())
        throw TCmdError{std::string("missing ") + what, 0};
    return positional[i];
}

double TCmdArgs::PosNum(size_t i, const char *what) const
{
    return ParseNumber(Pos(i, what), what);
}

std::vector<std::string> TCmdArgs::OptionNames() const
{
    std::vector<std::string> names;
    for (const auto &[k, v] : m_options)
        names.push_back(k);
    return names;
}

} // namespace orv
