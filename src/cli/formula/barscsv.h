#pragma once

#include <string>
#include <vector>

namespace orv {

// Bars read from a CSV file: a header line naming the columns, then one bar per line, oldest
// first, every field a number. Blank lines are skipped; anything else that is not a number
// is an error naming its line.
class BarsCsv
{
public:
    bool Load(const std::string &path);
    bool Parse(const std::string &text);

    const std::vector<std::string> &Names() const { return m_names; }
    const std::vector<std::vector<double>> &Columns() const { return m_columns; }
    int BarCount() const { return m_columns.empty() ? 0 : int(m_columns[0].size()); }
    const std::string &Error() const { return m_error; }

private:
    bool Fail(size_t line, const std::string &what);

    std::vector<std::string> m_names;
    std::vector<std::vector<double>> m_columns;
    std::string m_error;
};

} // namespace orv
