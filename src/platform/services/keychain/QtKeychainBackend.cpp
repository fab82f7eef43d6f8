/*
 * Stores, reads and deletes passwords under one service name, answering through a Done callback.
 * With QINDRA_HAVE_KEYCHAIN each call starts a QtKeychain job; without it each call answers
 * Unavailable. In both builds the answer is tied to m_context, which sets the thread it runs on
 * and cancels it once the backend is gone.
 */
#include "platform/services/keychain/QtKeychainBackend.h"

#include <QCoreApplication>

#ifdef QINDRA_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

namespace platform {

QtKeychainBackend::QtKeychainBackend(const QString &service)
    : m_service(service), m_context(std::make_unique<QObject>())
{
    // Answers run on the thread m_context lives in, so it moves to the application's thread when
    // the backend is built elsewhere. With no application object yet, it stays on the constructing
    // thread.
    if (QCoreApplication *app = QCoreApplication::instance(); app && m_context->thread() != app->thread())
        m_context->moveToThread(app->thread());
}

// Destroying m_context drops answers still pending, so their Done is never called.
QtKeychainBackend::~QtKeychainBackend() = default;

#ifdef QINDRA_HAVE_KEYCHAIN

namespace {
KeyringBackend::Status statusOf(const QKeychain::Job *job)
{
    switch (job->error()) {
    case QKeychain::NoError:
        return KeyringBackend::Status::Ok;
    case QKeychain::EntryNotFound:
        return KeyringBackend::Status::NotFound;
    default:
        // Errors such as a denied access or an absent keyring service land here, so NotFound means
        // only that the entry does not exist.
        return KeyringBackend::Status::Unavailable;
    }
}

// Jobs have no parent: a job still waiting on the keyring when the backend goes away deletes itself
// when it ends; the context only stops its answer from reaching us.
template <typename JobType> JobType *makeJob(const QString &service, const QString &account)
{
    auto *job = new JobType(service);
    job->setAutoDelete(true);
    // Without a secure store the job fails instead of keeping the password in plain text.
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}
} // namespace

void QtKeychainBackend::read(const QString &account, Done done)
{
    auto *job = makeJob<QKeychain::ReadPasswordJob>(m_service, account);
    // Connected before start(), so that the finished signal cannot be missed.
    QObject::connect(
        job, &QKeychain::Job::finished, m_context.get(), [done = std::move(done)](QKeychain::Job *j) {
            const Status status = statusOf(j);
            done(status,
                 status == Status::Ok ? static_cast<QKeychain::ReadPasswordJob *>(j)->textData() : QString());
        });
    job->start();
}

void QtKeychainBackend::write(const QString &account, const QString &password, Done done)
{
    auto *job = makeJob<QKeychain::WritePasswordJob>(m_service, account);
    job->setTextData(password);
    QObject::connect(job, &QKeychain::Job::finished, m_context.get(),
                     [done = std::move(done)](QKeychain::Job *j) { done(statusOf(j), {}); });
    job->start();
}

void QtKeychainBackend::remove(const QString &account, Done done)
{
    auto *job = makeJob<QKeychain::DeletePasswordJob>(m_service, account);
    QObject::connect(job, &QKeychain::Job::finished, m_context.get(),
                     [done = std::move(done)](QKeychain::Job *j) { done(statusOf(j), {}); });
    job->start();
}

#else

namespace {
// Queued, so done runs only after the calling method has returned, from the event loop of the
// context's thread, and callers see the same asynchronous order as with a real keyring.
void answerUnavailable(QObject *context, KeyringBackend::Done done)
{
    QMetaObject::invokeMethod(
        context, [done = std::move(done)] { done(KeyringBackend::Status::Unavailable, {}); },
        Qt::QueuedConnection);
}
} // namespace

void QtKeychainBackend::read(const QString &, Done done)
{
    answerUnavailable(m_context.get(), std::move(done));
}

void QtKeychainBackend::write(const QString &, const QString &, Done done)
{
    answerUnavailable(m_context.get(), std::move(done));
}

void QtKeychainBackend::remove(const QString &, Done done)
{
    answerUnavailable(m_context.get(), std::move(done));
}

#endif

} // namespace platform
