#pragma once

// Processes for the end-to-end tests: orvanta-sim on free ports with its control line, and
// orvanta-cli runs with their JSON lines, all from the build's installation directory.

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace orv::e2e {

QString BinDir();

struct CliRun
{
    int ExitCode = -1;
    bool Finished = false;
    std::vector<QJsonObject> Lines;
    QString Err;

    // The first line holding `key`, or an empty object.
    QJsonObject First(const QString &key) const;
    // Every value under `key`, in order.
    std::vector<QJsonObject> All(const QString &key) const;
};

class SimProcess
{
public:
    SimProcess() = default;
    ~SimProcess();

    // Starts the simulator with the seed text (JSON) on a database file in its own folder
    // (kept across Restart). False on a start that fails or prints no ports.
    bool Start(const QByteArray &seed, double tickRate = 0);
    // Stops it with "quit" and starts it again on the same database (no seed needed).
    bool Restart();
    void Stop();

    // One control command, its answer line.
    QString Control(const QString &line);

    int TradePort = 0, QuotePort = 0, DataPort = 0, ControlPort = 0, NewsPort = 0;

private:
    bool Launch(bool withSeed);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_proc;
    double m_tickRate = 0;
};

// An installation folder of its own for each test: the distribution and language files, and
// room for the configuration the client writes.
class Installation
{
public:
    Installation();
    const QString &Dir() const { return m_path; }
    // Replaces Distribution.dst by one made from data/distribution.json with `changes`.
    bool SetServers(const QJsonObject &changes);

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Runs orvanta-cli with `args` (after --dir), `input` on standard input.
CliRun RunCli(const Installation &inst, const QStringList &args, const QByteArray &input,
              int timeoutMs = 30000);
// Starts orvanta-cli without waiting (for "watch").
std::unique_ptr<QProcess> StartCli(const Installation &inst, const QStringList &args,
                                   const QByteArray &input);
CliRun Collect(QProcess &p, int timeoutMs);

// The debug-mode options that point the client at one simulator.
QStringList At(const SimProcess &sim, const QString &user, const QString &type = "practice");

// The demo seed, optionally without some accounts.
QByteArray DemoSeed(const QStringList &dropAccounts = {});

} // namespace orv::e2e
