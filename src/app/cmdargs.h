#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orv {

// What went wrong with a command line or a command, as a program prints it: a text (UTF-8)
// and a result code (0 when the failure has none).
struct TCmdError
{
    std::string text;
    int code = 0;
};

// A command line: the first plain argument (the command), the further plain arguments and the
// --options. An option takes the next argument as its value (or the text after '=') unless it
// is one of the switches. Shared by orvanta-cli and orvanta.
class TCmdArgs
{
public:
    // Throws TCmdError for an option without its value.
    static TCmdArgs Parse(const std::vector<std::string> &argv,
                          const std::vector<std::string> &switches = {"debug", "help"});

    std::string command;
    std::vector<std::string> positional;

    bool Has(const std::string &name) const { return m_options.count(name) != 0; }
    std::string Str(const std::string &name, const std::string &def = {}) const;
    // Throw TCmdError when the value is not a number of that kind.
    std::optional<long long> Int(const std::string &name) const;
    std::optional<double> Num(const std::string &name) const;
    // Positional argument i as a number; throws TCmdError with `what` when missing or wrong.
    double PosNum(size_t i, const char *what) const;
    const std::string &Pos(size_t i, const char *what) const;

    // Every option name given, for rejecting unknown ones.
    std::vector<std::string> OptionNames() const;

private:
    std::map<std::string, std::string> m_options;
};

double ParseNumber(const std::string &text, const char *what);

} // namespace orv
