#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv {

// True when `args` holds `word` as a switch: a parameter whose first character is '-', '/' or
// '\' and whose remainder equals the word, ignoring ASCII case.
bool HasSwitch(const std::vector<std::string> &args, std::string_view word);

// The terminal runs only when started by the updater ("ZODOR") or for debugging ("DEBUG").
struct StartGate
{
    bool run = false;   // false: end at once with exit code 0, creating nothing
    bool debug = false; // the "DEBUG" switch: server settings from "CntConfig.ini"
};
// `args` are the command-line parameters without the program name.
StartGate CheckStartGate(const std::vector<std::string> &args);

} // namespace orv
