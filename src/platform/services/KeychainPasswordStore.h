#pragma once

#include <memory>

#include <QHash>
#include <QObject>

#include "platform/services/KeyringBackend.h"
#include "platform/services/RememberedPasswordStore.h"

namespace platform {

// Remembered passwords in the system keyring. Each keyring call is given kKeyringTimeoutMSecs (on
// the app's clock) to answer; a keyring that fails or stays silent is taken as absent for the rest
// of the run, and passwords are then kept in memory only, forgotten when the process ends. A
// password written during the run is also held in memory, so reads in the same run answer at once.
class KeychainPasswordStore : public RememberedPasswordStore
{
public:
    static constexpr qint64 kKeyringTimeoutMSecs = 3000;

    // Null: the system keyring through the keychain plugin (QtKeychain), under the application's name.
    explicit KeychainPasswordStore(std::unique_ptr<KeyringBackend> backend = nullptr);
    ~KeychainPasswordStore() override;

    void readPassword(const QString &account, ReadCompletion completion) override;
    void writePassword(const QString &account, const QString &password,
                       WriteCompletion completion = {}) override;
    void removePassword(const QString &account, RemoveCompletion completion = {}) override;

    // False once the keyring failed or did not answer in time.
    bool isKeyringAvailable() const;

private:
    using Finish = std::function<void(KeyringBackend::Status status, const QString &password)>;
    void runKeyringCall(const std::function<void(KeyringBackend::Done)> &start, Finish finish);
    void keyringFailed();
    void later(std::function<void()> call);

    std::unique_ptr<KeyringBackend> m_backend;
    std::unique_ptr<QObject> m_context; // receiver of queued completions on the main thread
    std::shared_ptr<int> m_alive;       // late keyring answers check it before touching the store
    bool m_keyringAvailable = true;
    QHash<QString, QString> m_memory;
    // Bumped by every write and remove, so a read that started earlier cannot bring back an old value.
    QHash<QString, quint64> m_generation;
};

} // namespace platform
