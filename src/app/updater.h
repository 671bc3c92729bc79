#pragma once

#include <string>

namespace orv {

// Installs a pending copy of the updater: when "raviva.new" exists in `appDir` it replaces
// "raviva.exe" there (a running updater is ended first). "raviva.new" is kept, so it is
// installed again at every start while it exists. Failures are silent; the program starts in
// any case. `settleMs` is the pause before and after removing the old copy.
void ReplaceUpdater(const std::string &appDir, int settleMs = 500);

} // namespace orv
