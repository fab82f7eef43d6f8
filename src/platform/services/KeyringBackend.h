#pragma once

#include <functional>

#include <QString>

namespace platform {

// The system keyring as the password store sees it: read, write and remove one secret per account.
// An answer may come late, or never; the store bounds the wait.
class KeyringBackend
{
public:
    enum class Status { Ok, NotFound, Unavailable };
    // `password` is set only for a successful read.
    using Done = std::function<void(Status status, const QString &password)>;

    virtual ~KeyringBackend() = default;

    virtual void read(const QString &account, Done done) = 0;
    virtual void write(const QString &account, const QString &password, Done done) = 0;
    virtual void remove(const QString &account, Done done) = 0;
};

} // namespace platform
