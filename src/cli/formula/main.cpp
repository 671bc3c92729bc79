// orv-formula: runs an indicator formula over bars from a CSV file and prints the series.
//
//   orv-formula --bars FILE.csv (--formula FILE | --text SOURCE |
//               --catalogue Chart.ind --indicator NAME [--param NAME=VALUE ...])
//               [--all] [--draw] [--constants]
//
// Exit codes: 0 success, 1 bad command line, 2 compile failure, 3 execution failure,
// 4 unreadable or malformed CSV, 5 unreadable catalogue, unknown indicator or bad parameter.

#include "barscsv.h"
#include "catalogueentry.h"

#include "core/textcodec.h"
#include "formula/formulatexts.h"
#include "formula/tgs.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char *kUsage =
    "usage: orv-formula --bars FILE.csv (--formula FILE | --text SOURCE |\n"
    "         --catalogue Chart.ind --indicator NAME [--param NAME=VALUE ...])\n"
    "         [--all] [--draw] [--constants]\n";

// haveFormula and haveText record that the option was given at all, because --text with an empty
// source still counts as a choice.
struct Options
{
    std::string bars;
    std::string formulaFile;
    std::string text;
    bool haveFormula = false;
    bool haveText = false;
    std::string catalogue;
    std::string indicator;
    std::vector<std::string> params;
    bool all = false;
    bool draw = false;
    bool constants = false;
};

// Reads the options in one pass. An option that needs a value fails if it is the last argument. A
// repeated option overwrites the earlier value, except --param, which appends. Exactly one source
// must be chosen: --formula, --text, or the catalogue. Either --catalogue or --indicator selects
// the catalogue, and then both are required. For example, "--bars b.csv --text X --formula f"
// counts two sources and is rejected, as is --param without a catalogue.
bool ParseArgs(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string &dst) {
            if (i + 1 >= argc)
                return false;
            dst = argv[++i];
            return true;
        };
        if (a == "--bars") {
            if (!value(o.bars))
                return false;
        } else if (a == "--formula") {
            if (!value(o.formulaFile))
                return false;
            o.haveFormula = true;
        } else if (a == "--text") {
            if (!value(o.text))
                return false;
            o.haveText = true;
        } else if (a == "--catalogue") {
            if (!value(o.catalogue))
                return false;
        } else if (a == "--indicator") {
            if (!value(o.indicator))
                return false;
        } else if (a == "--param") {
            // emplace_back adds the entry before the value is read. If the value is missing,
            // parsing fails anyway, so the empty entry is never used.
            if (!value(o.params.emplace_back()))
                return false;
        } else if (a == "--all") {
            o.all = true;
        } else if (a == "--draw") {
            o.draw = true;
        } else if (a == "--constants") {
            o.constants = true;
        } else {
            std::fprintf(stderr, "orv-formula: unknown option %s\n", a.c_str());
            return false;
        }
    }
    const bool fromCatalogue = !o.catalogue.empty() || !o.indicator.empty();
    if (fromCatalogue && (o.catalogue.empty() || o.indicator.empty()))
        return false;
    if (!o.params.empty() && !fromCatalogue)
        return false;
    return !o.bars.empty() && int(o.haveFormula) + int(o.haveText) + int(fromCatalogue) == 1;
}

std::string FormatNumber(double v)
{
    char buf[64];
    // Ten significant digits. 1.0/3 prints as 0.3333333333, and 1e15 switches to exponent form,
    // "1e+15".
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// The last message the engine showed, so that LastError is not printed twice.
std::string g_lastShown;

// Prints the engine's last error unless the message callback has already printed that same text.
void PrintError(const orv::TGS &gs)
{
    if (!gs.LastError.empty() && gs.LastError != g_lastShown)
        std::fprintf(stderr, "%s\n", orv::GbkToUtf8(gs.LastError).c_str());
}

// The series the draw commands name, in command order, each once.
std::vector<orv::Tbian *> DrawnSeries(orv::TGS &gs)
{
    std::vector<orv::Tbian *> out;
    for (const std::string &cmd : gs.DrawCommands) {
        // Only commands beginning "syline=" name a series. The name runs from there to the first
        // "::" or to the end, so "syline=MA5::x" gives MA5. Names that resolve to no series are
        // dropped, and a series named twice is kept once, compared by pointer.
        if (cmd.rfind("syline=", 0) != 0)
            continue;
        const size_t end = cmd.find("::", 7);
        const std::string name = cmd.substr(7, end == std::string::npos ? end : end - 7);
        orv::Tbian *s = gs.ResolveSeries(name);
        if (!s)
            continue;
        bool seen = false;
        for (orv::Tbian *o : out)
            seen = seen || o == s;
        if (!seen)
            out.push_back(s);
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // --help and -h are looked for before any parsing, so they win even when the other arguments
    // are invalid.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    Options opt;
    if (!ParseArgs(argc, argv, opt)) {
        std::fputs(kUsage, stderr);
        return 1;
    }

    orv::BarsCsv csv;
    if (!csv.Load(opt.bars)) {
        std::fprintf(stderr, "orv-formula: %s: %s\n", opt.bars.c_str(), csv.Error().c_str());
        return 4;
    }

    orv::TGS gs;
    gs.OnShowMessage = [](const std::string &gbk) {
        g_lastShown = gbk;
        std::fprintf(stderr, "%s\n", orv::GbkToUtf8(gbk).c_str());
    };
    // Like the chart, the tool provides the owner's arrays, and nothing fills them.
    gs.OwnerData().hasDynaInfo = true;
    gs.OwnerData().hasFinanceInfo = true;
    gs.OwnerData().hasIndexInfo = true;
    // Each CSV column becomes an input series named by its header, converted to GBK. If the engine
    // rejects a name or column, the exit code is 4, the same as for bad CSV.
    for (size_t k = 0; k < csv.Names().size(); ++k) {
        const auto &col = csv.Columns()[k];
        if (!gs.SetSeries(orv::Utf8ToGbk(csv.Names()[k]), col.data(), int(col.size()))) {
            std::fprintf(stderr, "orv-formula: %s: %s\n", opt.bars.c_str(),
                         orv::GbkToUtf8(gs.LastError).c_str());
            return 4;
        }
    }

    std::string source = opt.text;
    std::string gbkSource; // a catalogue entry's text is GBK already
    if (!opt.catalogue.empty()) {
        std::string error;
        if (!orv::CatalogueSource(opt.catalogue, opt.indicator, opt.params, gbkSource, error)) {
            std::fprintf(stderr, "orv-formula: %s\n", error.c_str());
            return 5;
        }
    }
    // A formula file is read as raw bytes. A missing file is reported through the engine's message
    // path, so the callback prints it, and it exits 2 like a compile failure.
    if (opt.haveFormula) {
        std::ifstream in(opt.formulaFile, std::ios::binary);
        if (!in) {
            gs.ShowMessage(orv::Text(orv::FText::FileMissingHead) +
                           orv::Utf8ToGbk(opt.formulaFile) +
                           orv::Text(orv::FText::FileMissingTail));
            return 2;
        }
        source.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (source.compare(0, 3, "\xEF\xBB\xBF") == 0)
            source.erase(0, 3);
    }
    // A catalogue entry's text goes to the compiler as is. --text and formula-file sources are
    // taken as UTF-8 and converted first.
    if (!gs.CompileText(gbkSource.empty() ? orv::Utf8ToGbk(source) : gbkSource)) {
        PrintError(gs);
        return 2;
    }
    // Compilation can succeed while execution stops. The stopped line is zero-based and is printed
    // one-based together with its compiled text.
    if (gs.ExecutionStopped()) {
        PrintError(gs);
        const int line = gs.StoppedLine();
        std::fprintf(stderr, "orv-formula: execution stopped at compiled line %d: %s\n", line + 1,
                     orv::GbkToUtf8(gs.CompiledLines[size_t(line)]).c_str());
        return 3;
    }

    std::vector<orv::Tbian *> series;
    // --all prints every computed series. Otherwise only the drawn ones are printed, so a formula
    // with no syline commands prints just the bar column.
    if (opt.all) {
        for (int k = 0; k < gs.ComputedSeries.Size(); ++k)
            series.push_back(gs.ComputedSeries.At(k));
    } else {
        series = DrawnSeries(gs);
    }
    std::string out = "bar";
    for (const orv::Tbian *s : series)
        out += "," + orv::GbkToUtf8(s->Name());
    out += "\n";
    // The number of rows comes from the engine's bar count, with the first row numbered 0.
    const int bars = gs.BarCount();
    for (int i = 0; i < bars; ++i) {
        out += std::to_string(i);
        for (const orv::Tbian *s : series)
            out += "," + FormatNumber(s->At(i));
        out += "\n";
    }
    // The draw commands and the constants follow the table as sections headed by "#" lines, each
    // in engine order.
    if (opt.draw) {
        out += "# draw\n";
        for (const std::string &cmd : gs.DrawCommands)
            out += orv::GbkToUtf8(cmd) + "\n";
    }
    if (opt.constants) {
        out += "# constants\n";
        for (const std::string &c : gs.Constants)
            out += orv::GbkToUtf8(c) + "\n";
    }
    // The whole output is built as one string and written once. A failed flush, meaning a write
    // error on stdout, turns success into exit 1.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
