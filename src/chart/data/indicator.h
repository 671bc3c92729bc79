#pragma once

#include <string>
#include <vector>

namespace orv {

// One adjustable parameter of an indicator. All strings (GBK), as the catalogue stores them.
struct TIndPara
{
    std::string SName; // parameter name, also its title once parsed
    std::string STitle;
    std::string VRangeS; // lower bound
    std::string VRangeE; // upper bound
    std::string Value;   // current value
    std::string VDefault;
    std::string Remark;

    bool operator==(const TIndPara &) const = default;
};

// An output series entry; only loaded and saved.
struct TIndSerie
{
    std::string SName;
    std::string STitle;
    std::string SProgram;
    std::string Remark;

    bool operator==(const TIndSerie &) const = default;
};

// Group names of the chart's indicator submenus (GBK).
namespace indgroup {
extern const char *const Trend;        // "趋向类指标"
extern const char *const AntiTrend;    // "反趋向类指标"
extern const char *const Energy;       // "能量类指标"
extern const char *const PressSupport; // "压力支撑指标"
extern const char *const Other;        // "其他指标"
} // namespace indgroup

// One catalogue entry: name (its key, compared without regard to case), title, group, window
// kind, parameters and formula program. Lines of SProgram and Remark end in CR LF; every
// Remark line begins with "*".
class TIndicator
{
public:
    std::string GroupName;
    std::string SName;
    std::string STitle;
    bool MainWin = false; // drawn on the price window
    std::string SProgram;
    std::string Remark;
    std::vector<TIndPara> Parameters;
    std::vector<TIndSerie> Serieses;

    // The formula text for a chart engine: TECHNAME, TECHTITLE, the INPUT line of every
    // parameter, then the program; lines joined by CR LF.
    std::string ChartSource() const;
    // The text edited in the indicator dialogs: TECHNAME, TECHTITLE, TECHGROUP, TECHWIN, the
    // parameters, the program, the remarks.
    std::string FullSource() const;
    // Replaces group, name, title, window kind, parameters, program and remarks from a full
    // source text (clears the output series).
    void ParseSource(const std::string &text);

    // "NAME:=INPUT(low,high,default,value);"
    static std::string ParameterLine(const TIndPara &p);
    // The parameter of a line containing "INPUT" (name and title from before ":=", the four
    // values between the first "(" and the first ")"; missing pieces are empty).
    static TIndPara ParseParameterLine(const std::string &line);

    // The parameter named `name` (without regard to case), or nullptr.
    TIndPara *FindParameter(const std::string &name);
    const TIndPara *FindParameter(const std::string &name) const;
    // Sets a parameter's current value: a whole number within its bounds (a bound that is not
    // a number does not limit). False with `error` set otherwise; nothing changes then.
    bool SetParameter(const std::string &name, const std::string &value, std::string &error);

    bool operator==(const TIndicator &) const = default;
};

} // namespace orv
