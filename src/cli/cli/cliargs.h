#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orv::cli {

// What went wrong, as the command prints it: a text (UTF-8) and a result code (0 when the
// failure has none).
struct CliError
{
    std::string text;
    int code = 0;
};

// The command line: the command, its positional arguments and the --options. An option takes
// the next argument as its value unless it is one of the switches (--debug).
class TCliArgs
{
public:
    // Throws CliError for an option without its value.
    static TCliArgs Parse(const std::vector<std::string> &argv);

    std::string command;
    std::vector<std::string> positional;

    bool Has(const std::string &name) const { return m_options.count(name) != 0; }
    std::string Str(const std::string &name, const std::string &def = {}) const;
    // Throw CliError when the value is not a number of that kind.
    std::optional<long long> Int(const std::string &name) const;
    std::optional<double> Num(const std::string &name) const;
    // Positional argument i as a number; throws CliError with `what` when missing or wrong.
    double PosNum(size_t i, const char *what) const;
    const std::string &Pos(size_t i, const char *what) const;

    // Every option name given, for rejecting unknown ones.
    std::vector<std::string> OptionNames() const;

private:
    std::map<std::string, std::string> m_options;
};

double ParseNumber(const std::string &text, const char *what);

} // namespace orv::cli
