/*
 * Keeps secrets in the desktop keyring through QtKeychain, with an in-memory session store behind
 * it. Run makes each asynchronous keyring job blocking by running a local event loop until the job
 * finishes or m_timeoutMs passes. A time-out or a backend failure clears m_available. From then on
 * every Run returns false at once, and Read, Write and Remove work on the session store alone for
 * the rest of the object's life.
 */
#include "app/keychainsecretstore.h"

#include "core/debuglog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace orv {

TKeychainSecretStore::TKeychainSecretStore(std::string service, int timeoutMs)
    : m_service(std::move(service)), m_timeoutMs(timeoutMs)
{
    // The jobs need a Qt application object to run, so without one the store starts in
    // session-only mode.
    if (!QCoreApplication::instance())
        m_available = false;
}

bool TKeychainSecretStore::Run(Op op, const std::string &key, std::string &value, bool &missing)
{
    missing = false;
    if (!m_available || !QCoreApplication::instance())
        return false;
    const QString service = QString::fromStdString(m_service);
    QKeychain::Job *job = nullptr;
    switch (op) {
    case Op::Read:
        job = new QKeychain::ReadPasswordJob(service);
        break;
    case Op::Write: {
        auto *w = new QKeychain::WritePasswordJob(service);
        w->setBinaryData(QByteArray(value.data(), qsizetype(value.size())));
        job = w;
        break;
    }
    case Op::Remove:
        job = new QKeychain::DeletePasswordJob(service);
        break;
    }
    // Never let the library fall back to a plain-text settings file.
    job->setInsecureFallback(false);
    // The job deletes itself once it has finished, so nothing here frees it.
    job->setAutoDelete(true);
    job->setKey(QString::fromStdString(key));

    QEventLoop loop;
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QByteArray data;
    // The result is copied out while the job is still alive. The connection's context is the local
    // loop, so it is dropped when the loop goes out of scope.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *j) {
        finished = true;
        error = j->error();
        errorText = j->errorString();
        if (auto *r = qobject_cast<QKeychain::ReadPasswordJob *>(j))
            data = r->binaryData();
        loop.quit();
    });
    QTimer::singleShot(m_timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // The finished flag covers a job that ends inside start(), before the loop could run.
    if (!finished)
        loop.exec();

    if (!finished) {
        WriteLog("Keyring did not answer; secrets are kept for this session only");
        // A keyring that does not answer within the time-out is never asked again. Later calls go
        // straight to the session store.
        m_available = false;
        return false;
    }
    if (error == QKeychain::NoError) {
        if (op == Op::Read)
            value.assign(data.constData(), size_t(data.size()));
        return true;
    }
    if (error == QKeychain::EntryNotFound) {
        missing = true;
        // A missing entry counts as success only for a removal. A read of a missing key returns
        // false but leaves the keyring in use.
        return op == Op::Remove;
    }
    if (error == QKeychain::NoBackendAvailable || error == QKeychain::OtherError ||
        error == QKeychain::NotImplemented) {
        WriteLog("Keyring unavailable (" + errorText.toStdString() +
                 "); secrets are kept for this session only");
        m_available = false;
    }
    return false;
}

bool TKeychainSecretStore::Read(const std::string &key, std::string &value)
{
    // Session values are checked first because they hold what a failed keyring write kept for this
    // session.
    if (m_session.Read(key, value))
        return true;
    bool missing = false;
    std::string v;
    if (!Run(Op::Read, key, v, missing))
        return false;
    value = v;
    return true;
}

bool TKeychainSecretStore::Write(const std::string &key, const std::string &value)
{
    bool missing = false;
    std::string v = value;
    if (Run(Op::Write, key, v, missing)) {
        // Once the keyring holds the value, an older session copy would shadow it on Read, so it
        // is dropped.
        m_session.Remove(key);
        return true;
    }
    return m_session.Write(key, value);
}

bool TKeychainSecretStore::Remove(const std::string &key)
{
    m_session.Remove(key);
    bool missing = false;
    std::string v;
    // When the keyring is unusable, clearing the session copy is all a removal can do, so that
    // counts as success.
    return Run(Op::Remove, key, v, missing) || !m_available;
}

} // namespace orv
