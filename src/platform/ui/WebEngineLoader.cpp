#include "platform/ui/WebEngineLoader.h"

#include <QCoreApplication>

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
    // Qt WebEngine warns on loading unless the app asked for GL contexts shared with its own. The app
    // has Chromium composite in software, which needs no such context, so it makes none at start (it
    // would load the GL driver in every start); the request is made only now, when a page is wanted.
    if (!m_module.isLoaded())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return qobject_cast<WebEngine *>(m_module.instance());
}

} // namespace platform::ui
