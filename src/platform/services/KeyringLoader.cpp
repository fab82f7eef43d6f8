#include "platform/services/KeyringLoader.h"

#include <QObject>

#include "platform/services/KeyringProvider.h"

namespace platform {

KeyringLoader::KeyringLoader(QStringList candidates)
    : m_module(
          QStringLiteral("the keyring"), std::move(candidates),
          [](QObject *object) { return qobject_cast<KeyringProvider *>(object) != nullptr; }, kPathVariable)
{
}

KeyringLoader &KeyringLoader::shared()
{
    static KeyringLoader loader(defaultCandidates());
    return loader;
}

QStringList KeyringLoader::defaultCandidates()
{
    return PluginModule::defaultCandidates(kPathVariable, QStringLiteral(QINDRA_KEYCHAIN_PLUGIN_FILE));
}

KeyringProvider *KeyringLoader::provider()
{
    return qobject_cast<KeyringProvider *>(m_module.instance());
}

} // namespace platform
