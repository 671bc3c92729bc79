#pragma once

// Real proxy daemons for the connection tests, each in the foreground on a free loopback port
// and stopped (by its own process id) when the object goes: tinyproxy (HTTP CONNECT with basic
// authentication), dante (SOCKS4) and microsocks (SOCKS5 with user name and password).

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

namespace orv::test {

class ProxyDaemon
{
public:
    ~ProxyDaemon()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate(); // lets dante stop its helper processes
            if (!m_process.waitForFinished(3000)) {
                m_process.kill();
                m_process.waitForFinished(3000);
            }
        }
    }

    // A loopback port nobody listens on right now.
    static quint16 FreePort()
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        return s.serverPort();
    }

    // HTTP CONNECT proxy that asks for `user`/`password`.
    QString StartTinyproxy(const QString &user, const QString &password)
    {
        const quint16 port = FreePort();
        QString conf = QString("Port %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                               "Allow 127.0.0.1\nLogLevel Critical\nBasicAuth %2 %3\n")
                           .arg(port)
                           .arg(user, password);
        if (getuid() == 0)
            conf += "User nobody\nGroup nogroup\n";
        return Start("tinyproxy", {"-d", "-c", "%DIR%/tinyproxy.conf"}, port, "tinyproxy.conf",
                     conf);
    }

    // SOCKS4 proxy without authentication.
    QString StartDante()
    {
        const quint16 port = FreePort();
        // Settings first, rules last: dante insists on that order.
        QString conf = QString("logoutput: %DIR%/danted.log\n"
                               "internal: 127.0.0.1 port = %1\nexternal: 127.0.0.1\n"
                               "clientmethod: none\nsocksmethod: none\n")
                           .arg(port);
        if (getuid() == 0)
            conf += "user.privileged: root\nuser.unprivileged: nobody\n";
        conf += "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
                "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 protocol: tcp }\n";
        return Start("danted", {"-f", "%DIR%/danted.conf", "-N", "1"}, port, "danted.conf", conf);
    }

    // SOCKS5 proxy that asks for `user`/`password`.
    QString StartMicrosocks(const QString &user, const QString &password)
    {
        const quint16 port = FreePort();
        return Start("microsocks",
                     {"-i", "127.0.0.1", "-p", QString::number(port), "-u", user, "-P", password},
                     port);
    }

    // Starts `program` with `args` (a config file, if any, is written first) and waits until
    // its port takes connections. An empty result means it runs; otherwise the reason.
    QString Start(const QString &program, const QStringList &args, quint16 port,
                  const QString &configName = {}, const QString &config = {})
    {
        m_port = port;
        QString exe = QStandardPaths::findExecutable(program);
        if (exe.isEmpty())
            exe = QStandardPaths::findExecutable(program, {"/usr/sbin", "/usr/bin", "/sbin"});
        if (exe.isEmpty())
            return program + " is not installed (scripts/setup installs it)";
        if (!m_dir.isValid())
            return "no temporary directory";
        QStringList finalArgs;
        for (const QString &a : args)
            finalArgs << QString(a).replace("%DIR%", m_dir.path());
        if (!configName.isEmpty()) {
            QFile f(m_dir.filePath(configName));
            if (!f.open(QIODevice::WriteOnly))
                return "cannot write " + f.fileName();
            f.write(QString(config).replace("%DIR%", m_dir.path()).toUtf8());
        }
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(exe, finalArgs);
        if (!m_process.waitForStarted(5000))
            return program + " did not start: " + m_process.errorString();
        bool up = false;
        const QDeadlineTimer deadline(5000);
        while (!up && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
            QTcpSocket probe;
            probe.connectToHost("127.0.0.1", m_port);
            up = probe.waitForConnected(100);
            if (!up)
                QThread::msleep(20);
        }
        if (m_process.state() == QProcess::NotRunning || !up) {
            QString why = QString::fromLocal8Bit(m_process.readAll());
            for (const QString &log : QDir(m_dir.path()).entryList({"*.log"}, QDir::Files)) {
                QFile f(m_dir.filePath(log));
                if (f.open(QIODevice::ReadOnly))
                    why += QString::fromLocal8Bit(f.readAll());
            }
            return program + " does not listen: " + why;
        }
        return {};
    }

    quint16 Port() const { return m_port; }
    QString Dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace orv::test
