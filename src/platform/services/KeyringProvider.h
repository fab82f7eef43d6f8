#pragma once

#include <memory>

#include <QString>
#include <QtPlugin>

#include "platform/services/KeyringBackend.h"

namespace platform {

// The system keyring as the keychain plugin offers it (on QtKeychain). The plugin is loaded
// (KeyringLoader) by the first remembered password read, written or removed, so that a start which
// touches none never maps QtKeychain.
class KeyringProvider
{
public:
    virtual ~KeyringProvider() = default;

    // A backend for the entries of `service` in the keyring.
    virtual std::unique_ptr<KeyringBackend> makeBackend(const QString &service) = 0;
};

} // namespace platform

#define QINDRA_KEYRING_PROVIDER_IID "org.qindra.KeyringProvider/1"
Q_DECLARE_INTERFACE(platform::KeyringProvider, QINDRA_KEYRING_PROVIDER_IID)
