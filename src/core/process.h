#pragma once

#include <string_view>

namespace orv {

// Ends the first running process whose executable base name equals `exeName` (ASCII case
// ignored), as done before the updater's executable is replaced. All processes are looked at,
// lowest process id first. The process is given up to `waitMs` milliseconds to end by
// itself and terminated (SIGKILL) if it is still running then. True when a
// matching process was found and has ended; false when none matches or it could not be ended
// (for example another user's process). The calling process itself is never chosen.
bool KillProcessByName(std::string_view exeName, int waitMs = 5000);

} // namespace orv
