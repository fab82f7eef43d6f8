#pragma once

#include <QObject>

#include "platform/services/KeyringProvider.h"

namespace platform {

// The keychain plugin's object: keyring backends on QtKeychain.
class QtKeychainProvider : public QObject, public KeyringProvider
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QINDRA_KEYRING_PROVIDER_IID)
    Q_INTERFACES(platform::KeyringProvider)

public:
    std::unique_ptr<KeyringBackend> makeBackend(const QString &service) override;
};

} // namespace platform
