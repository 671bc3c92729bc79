// orvanta-sim: a dealer server for demos and end-to-end tests.
#include "core/debuglog.h"
#include "sim/simulator.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <iostream>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int)
{
    g_stop = 1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string &a : args)
        if (a == "--help" || a == "-h") {
            std::cout << "usage: orvanta-sim [--db FILE|:memory:] [--seed FILE] [--bind ADDR]\n"
                         "  [--trade-port N] [--quote-port N] [--data-port N] "
                         "[--control-port N]\n"
                         "  [--news-port N] [--news-every S] [--tick-rate N] [--random-seed N]\n"
                         "A port of 0 picks a free one; the first output line is a JSON object\n"
                         "with the five ports in use.\n";
            return 0;
        }
    orv::sim::SimOptions options;
    std::string error;
    if (!orv::sim::ParseSimOptions(args, options, error)) {
        std::cerr << "orvanta-sim: " << error << "\n";
        return 2;
    }
    orv::sim::Simulator sim(options);
    if (!sim.Start()) {
        std::cerr << "orvanta-sim: " << sim.Error() << "\n";
        return 1;
    }
    std::cout << sim.PortsJson() << std::endl;
    orv::WriteLog("orvanta-sim started: " + sim.PortsJson());
    // A signal only raises a flag; the event loop notices it and ends, so the database is
    // closed and the prices are saved in an orderly way.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [] {
        if (g_stop)
            QCoreApplication::quit();
    });
    watch.start(100);
    return app.exec();
}
