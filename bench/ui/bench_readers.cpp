// The readers of the files a user or an intruder can make arbitrarily large; each must take
// time linear in its input (the complexity line of each benchmark says so):
//  - Readers_UserCfg: "user.cfg" with N remembered accounts, read as the terminal starts.
//  - Readers_AgreementRtf: the agreement with N bold switches, read into the text box of the
//    agreement dialog.
#include "app/clientconfig.h"
#include "benchaccount.h"
#include "ui/login/trtfreader.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextEdit>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>

namespace orv {
namespace {

void Readers_UserCfg(benchmark::State &state)
{
    QTemporaryDir dir;
    {
        std::ofstream out(dir.filePath("user.cfg").toStdString(), std::ios::binary);
        out << "[userConfig]\r\nlastuser=U1\r\n[userlisg]\r\n";
        char id[24];
        for (int64_t i = 0; i < state.range(0); ++i) {
            std::snprintf(id, sizeof id, "U%lld", static_cast<long long>(i));
            out << id << '=' << id << "\r\n";
        }
    }
    for (auto _ : state) {
        TClientConfig cfg(dir.path().toStdString());
        cfg.Load(false);
        benchmark::DoNotOptimize(cfg.UserList.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(Readers_UserCfg)
    ->RangeMultiplier(2)
    ->Range(6250, 50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void Readers_AgreementRtf(benchmark::State &state)
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int64_t i = 0; i < state.range(0); ++i)
        rtf += "\\b bold\\b0  plain ";
    rtf += "}";
    QTextEdit box;
    box.resize(600, 400);
    box.show();
    QString error;
    for (auto _ : state) {
        if (!TRtfReader::Read(rtf, *box.document(), error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        QCoreApplication::processEvents();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(Readers_AgreementRtf)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
} // namespace orv

int main(int argc, char **argv)
{
    return orv::bench::RunOffscreenBenchmarks(argc, argv, false);
}
