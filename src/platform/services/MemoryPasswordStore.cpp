/*
 * Reads and changes the passwords within the call itself and postpones only the completions. These
 * are queued to m_context, which lives in the application's thread, so a caller's completion does
 * not run before its request has returned.
 */
#include "platform/services/MemoryPasswordStore.h"

#include <QCoreApplication>

namespace platform {

MemoryPasswordStore::MemoryPasswordStore() : m_context(std::make_unique<QObject>())
{
    // A store may be built on another thread, whose event loop may never run. Without an
    // application object the context stays on the constructing thread.
    if (QCoreApplication *app = QCoreApplication::instance(); app && m_context->thread() != app->thread())
        m_context->moveToThread(app->thread());
}

MemoryPasswordStore::~MemoryPasswordStore() = default;

void MemoryPasswordStore::later(std::function<void()> call)
{
    // Qt discards calls still queued for a destroyed receiver, so completions pending when the
    // store dies are dropped.
    QMetaObject::invokeMethod(m_context.get(), std::move(call), Qt::QueuedConnection);
}

void MemoryPasswordStore::readPassword(const QString &account, ReadCompletion completion)
{
    // The value is fixed now, so a write made before the completion runs does not alter it. An
    // empty stored password stays distinct from nullopt, which means no entry.
    const std::optional<QString> password =
        m_passwords.contains(account) ? std::optional<QString>(m_passwords.value(account)) : std::nullopt;
    if (completion)
        later([completion = std::move(completion), password] { completion(password); });
}

void MemoryPasswordStore::writePassword(const QString &account, const QString &password,
                                        WriteCompletion completion)
{
    m_passwords.insert(account, password);
    if (completion)
        later([completion = std::move(completion)] { completion(false); });
}

void MemoryPasswordStore::removePassword(const QString &account, RemoveCompletion completion)
{
    m_passwords.remove(account);
    if (completion)
        later(std::move(completion));
}

QHash<QString, QString> MemoryPasswordStore::passwords() const
{
    return m_passwords;
}

} // namespace platform
