/*
 * Sends callers to the installed store, or to a built-in one when the pointer is null. The
 * built-in store is a static that installing another does not clear, so its passwords are there
 * again once nullptr is set.
 */
#include "platform/services/PasswordStore.h"

namespace platform {

namespace {
PasswordStore *&installed()
{
    static PasswordStore *store = nullptr;
    return store;
}
} // namespace

PasswordStore &PasswordStore::instance()
{
    static MemoryPasswordStore builtIn;
    PasswordStore *store = installed();
    return store ? *store : builtIn;
}

void PasswordStore::setInstance(PasswordStore *store)
{
    installed() = store;
}

std::optional<QString> MemoryPasswordStore::password(const QString &account)
{
    // One lookup serves both the check and the value; nullopt means no entry, while an empty
    // password is returned as such.
    const auto found = m_passwords.constFind(account);
    if (found == m_passwords.constEnd())
        return std::nullopt;
    return *found;
}

void MemoryPasswordStore::setPassword(const QString &account, const QString &password)
{
    m_passwords.insert(account, password);
}

void MemoryPasswordStore::removePassword(const QString &account)
{
    m_passwords.remove(account);
}

} // namespace platform
