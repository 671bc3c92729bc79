#pragma once

#include "core/textcodec.h"
#include "formula/tgs.h"

#include <string>
#include <vector>

namespace orv::test {

// A formula engine with bars fed in and every message it shows collected (as UTF-8).
struct Engine
{
    TGS gs;
    std::vector<std::string> shown;

    Engine()
    {
        gs.OnShowMessage = [this](const std::string &gbk) { shown.push_back(GbkToUtf8(gbk)); };
    }
    void Feed(const std::string &name, const std::vector<double> &values)
    {
        gs.SetSeries(name, values.data(), int(values.size()));
    }
    // Compiles UTF-8 source text (the engine works in GBK).
    bool Compile(const std::string &utf8) { return gs.CompileText(Utf8ToGbk(utf8)); }
    std::vector<double> Series(const std::string &name)
    {
        std::vector<double> out;
        if (const Tbian *s = gs.FindSeries(Utf8ToGbk(name)))
            out = s->Values();
        return out;
    }
    std::string Error() const { return GbkToUtf8(gs.LastError); }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        for (const std::string &l : gs.CompiledLines)
            out.push_back(GbkToUtf8(l));
        return out;
    }
};

} // namespace orv::test
