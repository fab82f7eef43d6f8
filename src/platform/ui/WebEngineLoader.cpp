#include "platform/ui/WebEngineLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPluginLoader>

#include "platform/ui/WebEngine.h"

namespace platform::ui {

namespace {
Q_LOGGING_CATEGORY(lcEngine, "platform.ui.webengine", QtInfoMsg)
} // namespace

WebEngineLoader::WebEngineLoader(QStringList candidates) : m_candidates(std::move(candidates)) {}

WebEngineLoader::~WebEngineLoader() = default;

WebEngineLoader &WebEngineLoader::shared()
{
    static WebEngineLoader loader(defaultCandidates());
    return loader;
}

QStringList WebEngineLoader::defaultCandidates()
{
    const QString named = qEnvironmentVariable(kPathVariable);
    if (!named.isEmpty())
        return {named};
    const QString fileName = QStringLiteral(QINDRA_WEB_ENGINE_PLUGIN_FILE);
    const QDir here(QCoreApplication::applicationDirPath());
    return {here.filePath(fileName), here.filePath(QStringLiteral("../plugins/") + fileName)};
}

WebEngine *WebEngineLoader::engine()
{
    if (m_tried)
        return m_engine;
    m_tried = true;
    QStringList reasons;
    for (const QString &candidate : std::as_const(m_candidates)) {
        if (!QFileInfo::exists(candidate)) {
            reasons << QStringLiteral("%1: no such file").arg(QDir::cleanPath(candidate));
            continue;
        }
        auto plugin = std::make_unique<QPluginLoader>(candidate);
        QObject *instance = plugin->instance();
        auto *engine = qobject_cast<WebEngine *>(instance);
        if (!engine) {
            reasons << QStringLiteral("%1: %2").arg(QDir::cleanPath(candidate),
                                                    instance ? QStringLiteral("not a web engine plugin")
                                                             : plugin->errorString());
            continue;
        }
        qCDebug(lcEngine, "web engine loaded from %s", qPrintable(candidate));
        m_plugin = std::move(plugin);
        m_engine = engine;
        return m_engine;
    }
    m_error = reasons.isEmpty() ? QStringLiteral("no plugin file given") : reasons.join(QStringLiteral("; "));
    qCWarning(lcEngine,
              "web pages cannot be shown: the web engine plugin did not load (%s); %s names its file",
              qPrintable(m_error), kPathVariable);
    return nullptr;
}

} // namespace platform::ui
