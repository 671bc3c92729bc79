#pragma once

#include <cstddef>
#include <string>

namespace orv {

// Passwords must not outlive their use in the process's memory (a core file or a swapped page
// would show them). These helpers overwrite a buffer in a way the compiler may not drop.
void WipeMemory(void *data, size_t size);
// Overwrites the whole buffer of `s` (its capacity, not only its length), then empties it.
void WipeString(std::string &s);

// A crash or a core request must not write the process's memory to disk: sets the core file
// size limit to 0 and marks the process as not dumpable (which also keeps other processes of
// the same user from reading its memory). The environment variable ORV_ALLOW_CORE_DUMPS=1
// leaves both as they are, for debugging. Returns true when dumps were switched off.
// Called first thing by the programs that take a password (the terminal and the CLI).
constexpr const char *kAllowCoreDumpsVar = "ORV_ALLOW_CORE_DUMPS";
bool DisableCoreDumps();

} // namespace orv
