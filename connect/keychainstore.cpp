/*
 * Keeps passwords through asynchronous QtKeychain jobs, one for each read, write or removal. Each
 * job goes through run(), which starts it together with a timer; whichever ends first sets
 * m_available and calls the callback. The jobs are children of the store, so the pointer to
 * m_available that they carry does not outlast it.
 */
#include "keychainstore.h"

#include <qt6keychain/keychain.h>

#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

const QString kService = QStringLiteral("Hogtumble");
constexpr int kAnswerWithinMs = 4000;

// Whether the job's error means no keyring at all, rather than no entry.
bool noKeyring(QKeychain::Error error)
{
    // EntryNotFound is not listed: a keyring that says it has no such entry has answered, and
    // counts as available.
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented
        || error == QKeychain::OtherError || error == QKeychain::AccessDenied || error == QKeychain::AccessDeniedByUser;
}

// Runs a job and hears its end once: its own, or the wait given up.
void run(QKeychain::Job *job, bool *available, std::function<void(QKeychain::Job *)> done)
{
    auto once = std::make_shared<std::function<void(QKeychain::Job *)>>(std::move(done));
    auto *timer = new QTimer(job);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, job, [job, available, once] {
        *available = false;
        // A null job tells the callback that the wait ran out.
        if (*once)
            (*once)(nullptr);
        *once = nullptr;
        // A job that finishes late must not report a second time or set the flag back, so its
        // signals are cut before it is deleted.
        QObject::disconnect(job, nullptr, nullptr, nullptr);
        job->deleteLater();
    });
    // The flag is set before the callback runs, because callers ask available() from inside it.
    QObject::connect(job, &QKeychain::Job::finished, job, [available, once, timer](QKeychain::Job *finished) {
        timer->stop();
        *available = !noKeyring(finished->error());
        if (*once)
            (*once)(finished);
        *once = nullptr;
    });
    job->setAutoDelete(true);
    timer->start(kAnswerWithinMs);
    job->start();
}

} // namespace

KeychainStore::KeychainStore(QObject *parent)
    : QObject(parent)
{}

void KeychainStore::read(const QString &key, std::function<void(std::optional<QString>)> done)
{
    auto *job = new QKeychain::ReadPasswordJob(kService, this);
    job->setKey(key);
    run(job, &m_available, [done = std::move(done)](QKeychain::Job *finished) {
        // After a timeout finished is null, and the cast keeps it null, so the test below covers
        // that case too.
        const auto *read = static_cast<QKeychain::ReadPasswordJob *>(finished);
        if (!read || read->error() != QKeychain::NoError)
            done(std::nullopt);
        else
            done(read->textData());
    });
}

void KeychainStore::write(const QString &key, const QString &secret, std::function<void(bool)> done)
{
    auto *job = new QKeychain::WritePasswordJob(kService, this);
    job->setKey(key);
    job->setTextData(secret);
    run(job, &m_available, [done = std::move(done)](QKeychain::Job *finished) {
        done(finished && finished->error() == QKeychain::NoError);
    });
}

void KeychainStore::remove(const QString &key)
{
    auto *job = new QKeychain::DeletePasswordJob(kService, this);
    job->setKey(key);
    run(job, &m_available, [](QKeychain::Job *) {});
}
