#pragma once

#include <memory>

#include <QHash>
#include <QObject>

#include "platform/services/RememberedPasswordStore.h"

namespace platform {

// Remembered passwords in memory only, for tests of the app: answers on the next turn of the event
// loop like the keyring store, and lets a test look inside.
class MemoryPasswordStore : public RememberedPasswordStore
{
public:
    MemoryPasswordStore();
    ~MemoryPasswordStore() override;

    void readPassword(const QString &account, ReadCompletion completion) override;
    void writePassword(const QString &account, const QString &password,
                       WriteCompletion completion = {}) override;
    void removePassword(const QString &account, RemoveCompletion completion = {}) override;

    QHash<QString, QString> passwords() const;

private:
    void later(std::function<void()> call);

    std::unique_ptr<QObject> m_context;
    QHash<QString, QString> m_passwords;
};

} // namespace platform
