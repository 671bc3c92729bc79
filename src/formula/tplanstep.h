#pragma once

#include "formula/tfunclist.h"

#include <string>
#include <vector>

namespace orv {

// One compiled line taken apart once: what it does, its target, style, function entry and
// argument texts, so that executing the program does not parse its text again. Names are kept
// as text and resolved when the step runs, since the series they name are made by the run.
struct TPlanStep
{
    enum class Kind {
        Skip,      // blank line or comment
        TechTitle, // techtitle=...
        DrawK,     // drawk=...
        TechName,  // techname=...
        Call,      // target = function(arguments)
        Operator,  // target = left op right
        Value      // a copy, a constant or a level to draw
    };

    Kind kind = Kind::Skip;
    std::string target;   // lower-case; "@tt_<line>" for an unnamed call or operator
    bool unnamed = false; // the line text still has to be given that target
    bool output = false;  // "target:" draws the series
    std::string style;    // the text after the body's last top-level comma
    std::string body;
    std::string function;
    std::vector<std::string> args;
    TFuncHandler handler = nullptr; // nullptr: the line stops the program
    std::string op;
    std::string left;
    std::string right;
};

} // namespace orv
