/*
 * Parses a CSV of numeric bars into one vector of doubles per header column. Load reads the whole
 * file as bytes and hands the text to Parse. Parse first resets names, columns and error, so each
 * call starts fresh. On failure, Fail records the line number and reason in m_error; columns read
 * up to that point stay filled. The first non-blank line is the header. Every later non-blank line
 * must have exactly as many fields, each a finite number.
 */
#include "barscsv.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

namespace orv {

namespace {

// Only space, tab and carriage return are stripped, so CRLF line endings lose their '\r' here; a
// field of nothing but blanks becomes empty.
std::string Trim(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Splits on every comma with no quoting. "a,,b" gives three fields with an empty middle one, and a
// trailing comma adds an empty last field.
std::vector<std::string> SplitComma(const std::string &line)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = line.find(',', start);
        out.push_back(Trim(line.substr(start, p == std::string::npos ? p : p - start)));
        if (p == std::string::npos)
            break;
        start = p + 1;
    }
    return out;
}

} // namespace

bool BarsCsv::Fail(size_t line, const std::string &what)
{
    m_error = "line " + std::to_string(line) + ": " + what;
    return false;
}

bool BarsCsv::Load(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_error = "cannot open " + path;
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(text);
}

bool BarsCsv::Parse(const std::string &text)
{
    m_names.clear();
    m_columns.clear();
    m_error.clear();
    size_t lineNo = 0, pos = 0;
    bool haveHeader = false;
    // The test is <= so that a last line without a newline is still read. When no newline remains,
    // pos jumps to size()+1 and the loop ends. Text ending in "\n" yields one extra empty line,
    // which the blank check skips.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? nl : nl - pos);
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // A UTF-8 byte-order mark is removed only at the very start of the text.
        if (lineNo == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        if (Trim(line).empty())
            continue;
        std::vector<std::string> fields = SplitComma(line);
        if (!haveHeader) {
            std::set<std::string> seen;
            for (const std::string &name : fields) {
                if (name.empty())
                    return Fail(lineNo, "empty column name in the header");
                // Duplicate names are found case-insensitively, for ASCII letters only: "Close"
                // and "close" clash. The stored names keep their original case.
                std::string lower;
                for (char c : name)
                    lower += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
                if (!seen.insert(lower).second)
                    return Fail(lineNo, "column \"" + name + "\" appears twice");
            }
            m_names = fields;
            m_columns.assign(fields.size(), {});
            haveHeader = true;
            continue;
        }
        if (fields.size() != m_names.size())
            return Fail(lineNo, "expected " + std::to_string(m_names.size()) + " fields, found " +
                                    std::to_string(fields.size()));
        for (size_t k = 0; k < fields.size(); ++k) {
            const std::string &f = fields[k];
            double v = 0;
            const char *b = f.data(), *e = f.data() + f.size();
            // One leading '+' is skipped because from_chars does not accept it. "+1.5" reads as
            // 1.5, while "+" alone or "++1" still fails below.
            if (b != e && *b == '+')
                ++b;
            auto [ptr, ec] = std::from_chars(b, e, v);
            // Rejects empty fields, trailing text such as "1.5x", and the infinities and NaNs that
            // from_chars can parse.
            if (f.empty() || ec != std::errc() || ptr != e || !std::isfinite(v))
                return Fail(lineNo, "column \"" + m_names[k] + "\": \"" + f + "\" is not a number");
            m_columns[k].push_back(v);
        }
    }
    if (!haveHeader)
        return Fail(lineNo, "no header line");
    return true;
}

} // namespace orv
