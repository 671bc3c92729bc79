#include "e2eharness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>

namespace orv::e2e {

namespace {

// Creates one QCoreApplication on first call, or reuses one that already exists, so QProcess and
// QTcpSocket have an application object. argc and argv are static because QCoreApplication keeps
// references to them.
QCoreApplication &App()
{
    static int argc = 1;
    static char name[] = "e2e";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                                : new QCoreApplication(argc, argv);
    return *app;
}

} // namespace

QString BinDir()
{
    const QByteArray env = qgetenv("ORV_BIN_DIR");
    // ORV_BIN_DIR names where the built programs and data files are; if it is unset or empty, the
    // working directory is used.
    return env.isEmpty() ? QStringLiteral(".") : QString::fromLocal8Bit(env);
}

// Returns the whole first line that contains key, or an empty object when no line has it.
QJsonObject CliRun::First(const QString &key) const
{
    for (const QJsonObject &o : Lines)
        if (o.contains(key))
            return o;
    return {};
}

// Unlike First, returns each matching line's value under key, converted to an object, in output
// order.
std::vector<QJsonObject> CliRun::All(const QString &key) const
{
    std::vector<QJsonObject> out;
    for (const QJsonObject &o : Lines)
        if (o.contains(key))
            out.push_back(o[key].toObject());
    return out;
}

SimProcess::~SimProcess()
{
    Stop();
}

bool SimProcess::Start(const QByteArray &seed, double tickRate)
{
    App();
    QFile f(m_dir.filePath("seed.json"));
    // A short write of the seed fails the start.
    if (!f.open(QIODevice::WriteOnly) || f.write(seed) != seed.size())
        return false;
    f.close();
    m_tickRate = tickRate;
    return Launch(true);
}

bool SimProcess::Launch(bool withSeed)
{
    m_proc = std::make_unique<QProcess>();
    m_proc->setWorkingDirectory(m_dir.path());
    // Every service asks for port 0 and the real ports are read back, so several simulators can
    // run at once, as the fail-over test needs.
    QStringList args{"--db",           m_dir.filePath("sim.db"),
                     "--trade-port",   "0",
                     "--quote-port",   "0",
                     "--data-port",    "0",
                     "--control-port", "0",
                     "--news-port",    "0",
                     "--tick-rate",    QString::number(m_tickRate)};
    if (withSeed)
        args << "--seed" << m_dir.filePath("seed.json");
    m_proc->start(BinDir() + "/orvanta-sim", args);
    if (!m_proc->waitForStarted(10000))
        return false;
    QByteArray line;
    // Reads stdout until the first newline, waiting up to 10 s for each chunk. That line is a JSON
    // object with one port per service, and any missing port makes Launch fail.
    while (!line.contains('\n')) {
        if (!m_proc->waitForReadyRead(10000))
            return false;
        line += m_proc->readAllStandardOutput();
    }
    const QJsonObject ports = QJsonDocument::fromJson(line.left(line.indexOf('\n'))).object();
    TradePort = ports["trade"].toInt();
    QuotePort = ports["quote"].toInt();
    DataPort = ports["data"].toInt();
    ControlPort = ports["control"].toInt();
    NewsPort = ports["news"].toInt();
    return TradePort && QuotePort && DataPort && ControlPort && NewsPort;
}

// Relaunches without --seed in the same directory, so the simulator continues from its existing
// sim.db.
bool SimProcess::Restart()
{
    Stop();
    return Launch(false);
}

void SimProcess::Stop()
{
    if (!m_proc || m_proc->state() == QProcess::NotRunning)
        return;
    // Asks the simulator to quit over the control port, and kills it if it still runs after 10 s.
    Control("quit");
    if (!m_proc->waitForFinished(10000)) {
        m_proc->kill();
        m_proc->waitForFinished(5000);
    }
}

QString SimProcess::Control(const QString &line)
{
    // Opens a new connection per command and reads the answer until a newline or 10 s without
    // data, then trims it. An unreachable port yields an error string, which is not ok.
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, quint16(ControlPort));
    if (!s.waitForConnected(5000))
        return "error no control connection";
    s.write(line.toUtf8() + "\n");
    QByteArray answer;
    while (!answer.contains('\n') && s.waitForReadyRead(10000))
        answer += s.readAll();
    return QString::fromUtf8(answer).trimmed();
}

Installation::Installation()
{
    App();
    m_path = m_dir.path();
    const QDir bin(BinDir());
    // Copies the distribution and language files, so each test gets an installation it can
    // rewrite.
    for (const QString &name : bin.entryList({"Distribution.dst", "*.lng"}, QDir::Files))
        QFile::copy(bin.filePath(name), m_dir.filePath(name));
}

// Merges changes over the source distribution JSON, each key replacing the source's, and writes
// the result as dist.json. The CLI's make-distribution then turns it into this installation's
// Distribution.dst; the result is true only if that exits 0 within 30 s.
bool Installation::SetServers(const QJsonObject &changes)
{
    QFile src(ORV_DIST_SOURCE);
    if (!src.open(QIODevice::ReadOnly))
        return false;
    QJsonObject dist = QJsonDocument::fromJson(src.readAll()).object();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        dist.insert(it.key(), it.value());
    QFile out(m_dir.filePath("dist.json"));
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(QJsonDocument(dist).toJson());
    out.close();
    QProcess p;
    p.start(BinDir() + "/orvanta-cli",
            {"make-distribution", out.fileName(), m_dir.filePath("Distribution.dst")});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

std::unique_ptr<QProcess> StartCli(const Installation &inst, const QStringList &args,
                                   const QByteArray &input)
{
    auto p = std::make_unique<QProcess>();
    p->start(BinDir() + "/orvanta-cli", QStringList{"--dir", inst.Dir()} + args);
    p->waitForStarted(10000);
    p->write(input);
    // Without an event loop the bytes leave only inside a wait.
    if (!input.isEmpty())
        p->waitForBytesWritten(5000);
    // Closing stdin after the given lines lets the CLI see end of input instead of waiting for
    // more answers.
    p->closeWriteChannel();
    return p;
}

CliRun Collect(QProcess &p, int timeoutMs)
{
    CliRun r;
    // On time-out the process is killed and Finished stays false, so callers can tell a hung CLI
    // from one that ended.
    r.Finished = p.waitForFinished(timeoutMs);
    if (!r.Finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.ExitCode = p.exitCode();
    // Lines that are not JSON objects, including the empty piece after the last newline, are
    // skipped.
    for (const QByteArray &l : p.readAllStandardOutput().split('\n')) {
        const QJsonDocument d = QJsonDocument::fromJson(l);
        if (d.isObject())
            r.Lines.push_back(d.object());
    }
    r.Err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

CliRun RunCli(const Installation &inst, const QStringList &args, const QByteArray &input,
              int timeoutMs)
{
    auto p = StartCli(inst, args, input);
    return Collect(*p, timeoutMs);
}

QStringList At(const SimProcess &sim, const QString &user, const QString &type)
{
    return {"--host",      "127.0.0.1",
            "--port",      QString::number(sim.TradePort),
            "--tick-port", QString::number(sim.QuotePort),
            "--user",      user,
            "--type",      type};
}

// Reads the seed named by ORV_SIM_SEED and removes every account whose CustId is listed, so a
// simulator can start without chosen accounts. An unreadable file gives an empty result.
QByteArray DemoSeed(const QStringList &dropAccounts)
{
    QFile f(ORV_SIM_SEED);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QJsonObject seed = QJsonDocument::fromJson(f.readAll()).object();
    QJsonArray kept;
    for (const QJsonValue &a : seed["accounts"].toArray())
        if (!dropAccounts.contains(a.toObject()["CustId"].toString()))
            kept.append(a);
    seed["accounts"] = kept;
    return QJsonDocument(seed).toJson();
}

} // namespace orv::e2e
