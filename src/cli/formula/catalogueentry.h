#pragma once

#include <string>
#include <vector>

namespace orv {

// The formula text of one entry of an indicator catalogue ("Chart.ind"), with parameter
// values given as NAME=VALUE applied within the entry's bounds. False with `error` (UTF-8)
// when the catalogue cannot be read, has no such entry, or a parameter is unknown, not a whole
// number or out of bounds. `indicator` and the parameter texts are UTF-8; `gbkSource` is the
// engine's GBK text.
bool CatalogueSource(const std::string &catalogueFile, const std::string &indicator,
                     const std::vector<std::string> &params, std::string &gbkSource,
                     std::string &error);

} // namespace orv
