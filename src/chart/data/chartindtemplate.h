#pragma once

#include <string>
#include <vector>

namespace orv {

// The chart template "chartind.dat": plain text, one indicator name per line.
// Reads the names in order (trimmed, blank lines skipped); empty when the file is missing.
std::vector<std::string> LoadChartTemplate(const std::string &path);
// The list a new chart starts with: the template, or "MA" alone when it is missing or empty.
std::vector<std::string> ChartTemplateOrDefault(const std::string &path);
// Writes the names, upper-cased, one per line (CR LF), replacing the file.
bool SaveChartTemplate(const std::string &path, const std::vector<std::string> &names);

} // namespace orv
