#pragma once

#include <optional>

#include <QHash>
#include <QString>

namespace platform {

// Where remembered passwords live, per account, instead of the user-defaults store, so that no
// password is kept in the clear among the app's settings. A keyring-backed store installs itself with
// `setInstance`; until then the built-in MemoryPasswordStore keeps them for the run only.
class PasswordStore
{
public:
    virtual ~PasswordStore() = default;

    virtual std::optional<QString> password(const QString &account) = 0;
    virtual void setPassword(const QString &account, const QString &password) = 0;
    virtual void removePassword(const QString &account) = 0;

    // The installed store; the built-in MemoryPasswordStore until another is set.
    static PasswordStore &instance();
    // Installs `store` (not owned; it must outlive its use). nullptr restores the built-in store.
    static void setInstance(PasswordStore *store);
};

// Keeps passwords in memory only: nothing reaches the disk, and nothing survives the process.
class MemoryPasswordStore : public PasswordStore
{
public:
    std::optional<QString> password(const QString &account) override;
    void setPassword(const QString &account, const QString &password) override;
    void removePassword(const QString &account) override;

private:
    QHash<QString, QString> m_passwords;
};

} // namespace platform
