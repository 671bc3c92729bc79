#include "cli/cli/cliargs.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace orv::cli {

namespace {

bool IsSwitch(const std::string &name)
{
    return name == "debug" || name == "help";
}

} // namespace

TCliArgs TCliArgs::Parse(const std::vector<std::string> &argv)
{
    TCliArgs a;
    for (size_t i = 0; i < argv.size(); ++i) {
        const std::string &s = argv[i];
        if (s.size() > 2 && s.compare(0, 2, "--") == 0) {
            std::string name = s.substr(2);
            std::string value;
            size_t eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.resize(eq);
            } else if (!IsSwitch(name)) {
                if (i + 1 >= argv.size())
                    throw CliError{"option --" + name + " needs a value", 0};
                value = argv[++i];
            }
            a.m_options[name] = value;
        } else if (a.command.empty()) {
            a.command = s;
        } else {
            a.positional.push_back(s);
        }
    }
    return a;
}

std::string TCliArgs::Str(const std::string &name, const std::string &def) const
{
    auto it = m_options.find(name);
    return it == m_options.end() ? def : it->second;
}

double ParseNumber(const std::string &text, const char *what)
{
    errno = 0;
    char *end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || errno != 0 || *end != '\0' || !std::isfinite(v))
        throw CliError{std::string(what) + " is not a number: \"" + text + "\"", 0};
    return v;
}

std::optional<long long> TCliArgs::Int(const std::string &name) const
{
    if (!Has(name))
        return std::nullopt;
    const std::string v = Str(name);
    errno = 0;
    char *end = nullptr;
    const long long n = std::strtoll(v.c_str(), &end, 10);
    if (v.empty() || errno != 0 || *end != '\0')
        throw CliError{"--" + name + " is not a whole number: \"" + v + "\"", 0};
    return n;
}

std::optional<double> TCliArgs::Num(const std::string &name) const
{
    if (!Has(name))
        return std::nullopt;
    return ParseNumber(Str(name), ("--" + name).c_str());
}

const std::string &TCliArgs::Pos(size_t i, const char *what) const
{
    if (i >= positional.size())
        throw CliError{std::string("missing ") + what, 0};
    return positional[i];
}

double TCliArgs::PosNum(size_t i, const char *what) const
{
    return ParseNumber(Pos(i, what), what);
}

std::vector<std::string> TCliArgs::OptionNames() const
{
    std::vector<std::string> names;
    for (const auto &[k, v] : m_options)
        names.push_back(k);
    return names;
}

} // namespace orv::cli
