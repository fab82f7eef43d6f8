#include "platform/ui/WebEngineLoader.h"

#include "platform/ui/WebEngine.h"

namespace platform::ui {

WebEngineLoader::WebEngineLoader(QStringList candidates)
    : m_module(
          QStringLiteral("web pages"), std::move(candidates),
          [](QObject *object) { return qobject_cast<WebEngine *>(object) != nullptr; }, kPathVariable)
{
}

WebEngineLoader::~WebEngineLoader() = default;

WebEngineLoader &WebEngineLoader::shared()
{
    static WebEngineLoader loader(defaultCandidates());
    return loader;
}

QStringList WebEngineLoader::defaultCandidates()
{
    return PluginModule::defaultCandidates(kPathVariable, QStringLiteral(QINDRA_WEB_ENGINE_PLUGIN_FILE));
}

WebEngine *WebEngineLoader::engine()
{
    return qobject_cast<WebEngine *>(m_module.instance());
}

} // namespace platform::ui
