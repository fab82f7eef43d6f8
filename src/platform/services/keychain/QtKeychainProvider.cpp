/*
 * Makes a new QtKeychain-backed keyring for a service name and hands its ownership to the caller.
 */
#include "platform/services/keychain/QtKeychainProvider.h"

#include "platform/services/keychain/QtKeychainBackend.h"

namespace platform {

std::unique_ptr<KeyringBackend> QtKeychainProvider::makeBackend(const QString &service)
{
    return std::make_unique<QtKeychainBackend>(service);
}

} // namespace platform
