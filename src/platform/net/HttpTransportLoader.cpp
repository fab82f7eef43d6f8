#include "platform/net/HttpTransportLoader.h"

#include <QObject>

#include "platform/net/HttpTransportFactory.h"

namespace platform {

HttpTransportLoader::HttpTransportLoader(QStringList candidates)
    : m_module(
          QStringLiteral("network access"), std::move(candidates),
          [](QObject *object) { return qobject_cast<HttpTransportFactory *>(object) != nullptr; },
          kPathVariable)
{
}

HttpTransportLoader &HttpTransportLoader::shared()
{
    static HttpTransportLoader loader(defaultCandidates());
    return loader;
}

QStringList HttpTransportLoader::defaultCandidates()
{
    return PluginModule::defaultCandidates(kPathVariable, QStringLiteral(QINDRA_NETWORK_PLUGIN_FILE));
}

HttpTransportFactory *HttpTransportLoader::factory()
{
    return qobject_cast<HttpTransportFactory *>(m_module.instance());
}

} // namespace platform
