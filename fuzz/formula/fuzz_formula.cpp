// Compiles and executes arbitrary formula text over a small set of bars, twice (the second
// run reuses the computed series), then feeds a new bar, adjusts prices, recompiles and
// clears.

#include "formula/tgs.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const char *const kNames[] = {"date", "time", "open", "high", "low", "close", "vol"};
    constexpr int kBars = 40;
    orv::TGS gs;
    gs.OwnerData().hasDynaInfo = true;
    gs.OwnerData().hasFinanceInfo = true;
    gs.OwnerData().hasIndexInfo = true;
    gs.OwnerData().ExRights.push_back({1, 20240110, 5, 2, 1, 1});
    for (int k = 0; k < 7; ++k) {
        double v[kBars];
        for (int i = 0; i < kBars; ++i) {
            if (k == 0)
                v[i] = 20240101 + i;
            else if (k == 1)
                v[i] = 930 + i;
            else
                v[i] = 100 + ((i * 37 + k * 11) % 23) - (k == 6 ? 0 : 11.5);
        }
        gs.SetSeries(kNames[k], v, kBars);
    }
    const std::string text(reinterpret_cast<const char *>(data), size);
    if (gs.CompileText(text)) {
        gs.Execute();
        gs.FsMode = false;
        gs.QuanStyle = orv::TQuanStyle::qsBefore;
        for (const char *n : kNames)
            gs.PutValue(n, true, 101);
        gs.Execute();
        gs.CompileText(text); // replaces the program while prices are adjusted
        gs.ApplyQuanStyle(orv::TQuanStyle::qsNone);
        gs.ClearAll();
        gs.Execute();
    }
    return 0;
}
