#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>

namespace platform {

// Where the app remembers a user's password between runs, by account name. The password never goes
// to the user-defaults store, a plain file or a log. Every call answers through its completion on
// the main thread, after the call returned and within a bounded time, so no caller waits forever on
// a keyring that does not answer. Callers go through `instance()`; tests replace it.
class RememberedPasswordStore
{
public:
    using ReadCompletion = std::function<void(const std::optional<QString> &password)>;
    // `persisted` is false when the password is kept for this run only (no keyring answered).
    using WriteCompletion = std::function<void(bool persisted)>;
    using RemoveCompletion = std::function<void()>;

    static RememberedPasswordStore &instance();
    // Installs `store` for the whole process; null goes back to the keyring store.
    static void setInstance(std::unique_ptr<RememberedPasswordStore> store);

    virtual ~RememberedPasswordStore() = default;

    virtual void readPassword(const QString &account, ReadCompletion completion) = 0;
    virtual void writePassword(const QString &account, const QString &password,
                               WriteCompletion completion = {}) = 0;
    virtual void removePassword(const QString &account, RemoveCompletion completion = {}) = 0;
};

} // namespace platform
