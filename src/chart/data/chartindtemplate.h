#pragma once

#include <string>
#include <vector>

namespace orv {

// A template only needs a handful of names (a chart shows four windows): a file longer than
// that, or with lines no indicator name is as long as, is damaged or noise, and what is beyond
// these limits is ignored (and counted in the log) instead of being applied one by one.
constexpr size_t kMaxTemplateNames = 32;
constexpr size_t kMaxTemplateNameBytes = 64;

// The chart template "chartind.dat": plain text, one indicator name per line.
// Reads the names in order (trimmed, blank lines skipped), at most kMaxTemplateNames; lines
// longer than kMaxTemplateNameBytes are skipped. Reads in one pass and stops at the limit.
// Empty when the file is missing.
std::vector<std::string> LoadChartTemplate(const std::string &path);
// The list a new chart starts with: the template, or "MA" alone when it is missing or empty.
std::vector<std::string> ChartTemplateOrDefault(const std::string &path);
// Writes the names, upper-cased, one per line (CR LF), replacing the file.
bool SaveChartTemplate(const std::string &path, const std::vector<std::string> &names);

} // namespace orv
