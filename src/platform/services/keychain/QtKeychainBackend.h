#pragma once

#include <memory>

#include <QObject>

#include "platform/services/KeyringBackend.h"

namespace platform {

// The keyring through QtKeychain (Secret Service, KWallet, the platform keychains). Without
// QtKeychain in the build, or without a keyring on the machine, every call answers Unavailable.
// QtKeychain's plain-file fallback stays off: a password is never written in the clear.
class QtKeychainBackend : public KeyringBackend
{
public:
    // `service` names the app's entries in the keyring.
    explicit QtKeychainBackend(const QString &service);
    ~QtKeychainBackend() override;

    void read(const QString &account, Done done) override;
    void write(const QString &account, const QString &password, Done done) override;
    void remove(const QString &account, Done done) override;

private:
    QString m_service;
    std::unique_ptr<QObject> m_context; // answers stop when the backend is gone
};

} // namespace platform
