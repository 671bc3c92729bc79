/*
 * Decides from the start-up parameters whether the program may run: a switch matches whatever its
 * prefix and letter case, and DEBUG implies running.
 */
#include "app/startgate.h"

namespace orv {

bool HasSwitch(const std::vector<std::string> &args, std::string_view word)
{
    for (const std::string &a : args) {
        if (a.empty() || (a[0] != '-' && a[0] != '/' && a[0] != '\\'))
            continue;
        std::string_view rest = std::string_view(a).substr(1);
        // The length test rejects "--debug", whose remainder "-debug" is one byte longer than
        // "DEBUG"; "/Debug" and "-debug" both match.
        if (rest.size() != word.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < rest.size() && same; ++i) {
            char x = rest[i], y = word[i];
            if (x >= 'a' && x <= 'z')
                x = char(x - 32);
            if (y >= 'a' && y <= 'z')
                y = char(y - 32);
            same = x == y;
        }
        if (same)
            return true;
    }
    return false;
}

StartGate CheckStartGate(const std::vector<std::string> &args)
{
    StartGate gate;
    gate.debug = HasSwitch(args, "DEBUG");
    gate.run = gate.debug || HasSwitch(args, "ZODOR");
    return gate;
}

} // namespace orv
