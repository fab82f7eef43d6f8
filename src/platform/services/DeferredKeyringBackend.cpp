/*
 * Forwards keyring reads, writes and removals to a backend that the loader's provider makes on the
 * first of these calls. All three go through backend(); where it gives null, answerUnavailable()
 * queues the answer, so the callback runs after the call has returned.
 */
#include "platform/services/DeferredKeyringBackend.h"

#include <QCoreApplication>

#include "platform/services/KeyringLoader.h"
#include "platform/services/KeyringProvider.h"

namespace platform {

DeferredKeyringBackend::DeferredKeyringBackend(const QString &service, KeyringLoader *loader)
    : m_service(service), m_loader(loader ? loader : &KeyringLoader::shared()),
      m_context(std::make_unique<QObject>())
{
    // Queued answers run in the context's thread, so one made on a worker thread moves to the
    // application's. Without an application object it stays where it was made.
    if (QCoreApplication *app = QCoreApplication::instance(); app && m_context->thread() != app->thread())
        m_context->moveToThread(app->thread());
}

DeferredKeyringBackend::~DeferredKeyringBackend() = default;

KeyringBackend *DeferredKeyringBackend::backend()
{
    if (!m_tried) {
        // Set before the attempt, so a missing plugin is remembered and not looked for again.
        m_tried = true;
        if (KeyringProvider *provider = m_loader->provider())
            m_backend = provider->makeBackend(m_service);
    }
    return m_backend.get();
}

void DeferredKeyringBackend::answerUnavailable(Done done)
{
    QMetaObject::invokeMethod(
        m_context.get(), [done = std::move(done)] { done(Status::Unavailable, {}); }, Qt::QueuedConnection);
}

void DeferredKeyringBackend::read(const QString &account, Done done)
{
    if (KeyringBackend *keyring = backend())
        keyring->read(account, std::move(done));
    else
        answerUnavailable(std::move(done));
}

void DeferredKeyringBackend::write(const QString &account, const QString &password, Done done)
{
    if (KeyringBackend *keyring = backend())
        keyring->write(account, password, std::move(done));
    else
        answerUnavailable(std::move(done));
}

void DeferredKeyringBackend::remove(const QString &account, Done done)
{
    if (KeyringBackend *keyring = backend())
        keyring->remove(account, std::move(done));
    else
        answerUnavailable(std::move(done));
}

} // namespace platform
