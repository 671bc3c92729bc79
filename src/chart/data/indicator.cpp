/*
 * Converts an indicator between its record form and formula text. The writers build header lines
 * of the form KEY:=value; plus one INPUT line per parameter, then join them with CR LF.
 * ParseSource sorts the lines of such a text back into header fields, parameters, program and
 * remarks. ParameterLine and ParseParameterLine use the same order of the four values, so a
 * parameter written and read again keeps its low, high, default and value. SetParameter finds a
 * parameter through FindParameter, then checks and stores the new value.
 */
#include "chart/data/indicator.h"

#include "core/stringlists.h"
#include "core/textcodec.h"

#include <charconv>

namespace orv {

namespace indgroup {
const char *const Trend = "\xC7\xF7\xCF\xF2\xC0\xE0\xD6\xB8\xB1\xEA";
const char *const AntiTrend = "\xB7\xB4\xC7\xF7\xCF\xF2\xC0\xE0\xD6\xB8\xB1\xEA";
const char *const Energy = "\xC4\xDC\xC1\xBF\xC0\xE0\xD6\xB8\xB1\xEA";
const char *const PressSupport = "\xD1\xB9\xC1\xA6\xD6\xA7\xB3\xC5\xD6\xB8\xB1\xEA";
const char *const Other = "\xC6\xE4\xCB\xFB\xD6\xB8\xB1\xEA";
} // namespace indgroup

namespace {

constexpr const char *kCrLf = "\r\n";

std::string HeaderLine(const char *key, const std::string &value)
{
    return std::string(key) + ":=" + value + ";";
}

// Joins the lines with CR LF; a block that already ends in CR LF (program, remarks) is taken
// as it is, and an empty block adds nothing.
std::string JoinLines(const std::vector<std::string> &lines)
{
    // A CR LF is added only between blocks, and only when the text so far does not already end in
    // one. The last block keeps its own line end, and a program block ending in CR LF runs
    // straight into the remarks.
    std::string out;
    for (const std::string &line : lines) {
        if (line.empty())
            continue;
        if (!out.empty() && (out.size() < 2 || out.compare(out.size() - 2, 2, kCrLf) != 0))
            out += kCrLf;
        out += line;
    }
    return out;
}

// The text between the first ":=" and the ";" after it, trimmed.
std::string HeaderValue(const std::string &line)
{
    // Without a ';' after ":=" the value runs to the end of the line.
    const size_t start = line.find(":=");
    if (start == std::string::npos)
        return {};
    const size_t end = line.find(';', start + 2);
    return TrimText(line.substr(start + 2, end == std::string::npos ? end : end - start - 2));
}

// The whole trimmed text must be the number, so an empty text or "12a" fails.
bool ParseInt(const std::string &text, long long &value)
{
    const std::string t = TrimText(text);
    const char *end = t.data() + t.size();
    const auto [ptr, ec] = std::from_chars(t.data(), end, value);
    return ec == std::errc() && ptr == end && !t.empty();
}

} // namespace

std::string TIndicator::ParameterLine(const TIndPara &p)
{
    return p.SName + ":=INPUT(" + p.VRangeS + "," + p.VRangeE + "," + p.VDefault + "," + p.Value +
           ");";
}

TIndPara TIndicator::ParseParameterLine(const std::string &line)
{
    TIndPara p;
    // When the line has no ":=", the whole trimmed line becomes the name.
    const size_t assign = line.find(":=");
    p.SName = TrimText(line.substr(0, assign));
    p.STitle = p.SName;
    const size_t open = line.find('(');
    const size_t close = line.find(')');
    // The values need a '(' followed later by a ')'; otherwise only the name and title are set.
    if (open == std::string::npos || close == std::string::npos || close < open)
        return p;
    std::vector<std::string> pieces;
    SplitString(line.substr(open + 1, close - open - 1), ",", pieces, true);
    // Pieces are taken in the order ParameterLine writes them. Fewer than four leave the rest
    // empty, and any beyond four are ignored.
    std::string *fields[] = {&p.VRangeS, &p.VRangeE, &p.VDefault, &p.Value};
    for (size_t i = 0; i < 4 && i < pieces.size(); ++i)
        *fields[i] = TrimText(pieces[i]);
    return p;
}

std::string TIndicator::ChartSource() const
{
    std::vector<std::string> lines{HeaderLine("TECHNAME", SName), HeaderLine("TECHTITLE", STitle)};
    for (const TIndPara &p : Parameters)
        lines.push_back(ParameterLine(p));
    lines.push_back(SProgram);
    return JoinLines(lines);
}

std::string TIndicator::FullSource() const
{
    std::vector<std::string> lines{HeaderLine("TECHNAME", SName), HeaderLine("TECHTITLE", STitle),
                                   HeaderLine("TECHGROUP", GroupName),
                                   HeaderLine("TECHWIN", MainWin ? "0" : "1")};
    for (const TIndPara &p : Parameters)
        lines.push_back(ParameterLine(p));
    lines.push_back(SProgram);
    lines.push_back(Remark);
    return JoinLines(lines);
}

void TIndicator::ParseSource(const std::string &text)
{
    // Group, name, title and window kind are not cleared, so a text without those headers keeps
    // the values already set; Add relies on this to keep the name.
    Parameters.clear();
    Serieses.clear();
    Remark.clear();
    SProgram.clear();
    std::vector<std::string> lines;
    SplitString(text, "\n", lines);
    for (const std::string &raw : lines) {
        const std::string line = TrimText(raw);
        // The keyword tests run in this order and the first match wins. The '*' test comes before
        // INPUT, so a remark that mentions INPUT stays a remark. Every other line without INPUT
        // becomes program.
        if (line.empty())
            continue;
        if (line.find("TECHGROUP") != std::string::npos) {
            GroupName = HeaderValue(line);
        } else if (line.find("TECHNAME") != std::string::npos) {
            SName = HeaderValue(line);
        } else if (line.find("TECHTITLE") != std::string::npos) {
            STitle = HeaderValue(line);
        } else if (line.find("TECHWIN") != std::string::npos) {
            // A TECHWIN of 0, or one that is not a whole number, puts the indicator on the price
            // window; "TECHWIN:=1;" gives it a window of its own.
            long long v = 0;
            if (!ParseInt(HeaderValue(line), v))
                v = 0;
            MainWin = v == 0;
        } else if (line[0] == '*') {
            Remark += line + kCrLf;
        } else if (line.find("INPUT") == std::string::npos) {
            SProgram += line + kCrLf;
        } else {
            Parameters.push_back(ParseParameterLine(line));
        }
    }
}

TIndPara *TIndicator::FindParameter(const std::string &name)
{
    for (TIndPara &p : Parameters)
        if (SameTextGbk(p.SName, name))
            return &p;
    return nullptr;
}

// Reuses the lookup of the non-const overload, which changes nothing.
const TIndPara *TIndicator::FindParameter(const std::string &name) const
{
    return const_cast<TIndicator *>(this)->FindParameter(name);
}

bool TIndicator::SetParameter(const std::string &name, const std::string &value, std::string &error)
{
    TIndPara *p = FindParameter(name);
    if (!p) {
        error = SName + " has no parameter " + name;
        return false;
    }
    // With bounds "1" and "100", the value "150" is refused. " 007 " passes and is stored as "7",
    // because the parsed number is written back, not the text.
    long long v = 0, low = 0, high = 0;
    if (!ParseInt(value, v)) {
        error = "parameter " + p->SName + ": " + value + " is not a whole number";
        return false;
    }
    const bool hasLow = ParseInt(p->VRangeS, low);
    const bool hasHigh = ParseInt(p->VRangeE, high);
    if ((hasLow && v < low) || (hasHigh && v > high)) {
        error = "parameter " + p->SName + ": " + value + " is outside " + p->VRangeS + ".." +
                p->VRangeE;
        return false;
    }
    p->Value = std::to_string(v);
    return true;
}

} // namespace orv
