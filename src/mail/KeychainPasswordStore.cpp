/*
 * Reads and writes mail passwords in the desktop's secret store through QtKeychain jobs. Each job
 * runs to completion inside a local event loop bounded by timeOutMs. read maps the job's outcome
 * onto Found, NotFound or Unavailable. write returns false with the store's error text, or with
 * the time-out text when no answer came.
 */
#include "mail/KeychainPasswordStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace {

const QString service = QStringLiteral("Plim Notes");

// Runs the job, the event loop turning meanwhile; false when the store did not answer in time.
bool run(QKeychain::Job& job)
{
    // The job lives on the caller's stack, so it must not delete itself once finished.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    // The flag tells a finished job apart from the timer's quit, since both end the same loop.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(KeychainPasswordStore::timeOutMs, &loop, &QEventLoop::quit);
    job.start();
    // A job that already finished during start() needs no loop; otherwise the loop turns until the
    // job finishes or the timer fires.
    if (!finished)
        loop.exec();
    return finished;
}

QString noAnswer()
{
    // With timeOutMs at 30000 this reads 30 seconds.
    return QStringLiteral("the secret store did not answer within %1 seconds")
        .arg(KeychainPasswordStore::timeOutMs / 1000);
}

} // namespace

MailPasswordStore::Result KeychainPasswordStore::read(const QString& key)
{
    QKeychain::ReadPasswordJob job(service);
    job.setKey(key);
    if (!run(job))
        return {Status::Unavailable, {}, noAnswer()};
    switch (job.error()) {
    case QKeychain::NoError:
        return {Status::Found, job.textData(), {}};
    case QKeychain::EntryNotFound:
        return {Status::NotFound, {}, {}};
    default:
        return {Status::Unavailable, {}, job.errorString()};
    }
}

bool KeychainPasswordStore::write(const QString& key, const QString& password, QString* error)
{
    QKeychain::WritePasswordJob job(service);
    job.setKey(key);
    job.setTextData(password);
    if (!run(job)) {
        if (error)
            *error = noAnswer();
        return false;
    }
    if (job.error() == QKeychain::NoError)
        return true;
    if (error)
        *error = job.errorString();
    return false;
}
