/*
 * Finds and loads one plugin file, trying the candidates in order until one gives an object that
 * the accept test takes. The outcome of the first call, object or failure, is kept and answered
 * from then on. Nothing here locks, so callers on several threads must serialise their calls, as
 * PluginLoader does with its mutex.
 */
#include "platform/foundation/PluginModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPluginLoader>

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcPlugin, "platform.plugin", QtInfoMsg)
} // namespace

PluginModule::PluginModule(QString what, QStringList candidates, Accepts accepts, const char *pathVariable)
    : m_what(std::move(what)), m_candidates(std::move(candidates)), m_accepts(std::move(accepts)),
      m_pathVariable(pathVariable)
{
}

// Defined here, where QPluginLoader is a complete type, which the unique_ptr needs to delete it;
// the header only declares it.
PluginModule::~PluginModule() = default;

QStringList PluginModule::defaultCandidates(const char *pathVariable, const QString &fileName)
{
    // A variable set to an empty string counts as unset.
    const QString named = qEnvironmentVariable(pathVariable);
    if (!named.isEmpty())
        return {named};
    const QDir here(QCoreApplication::applicationDirPath());
    // With the executable in /opt/app/bin, the second path leads to /opt/app/plugins.
    return {here.filePath(fileName), here.filePath(QStringLiteral("../plugins/") + fileName)};
}

QObject *PluginModule::instance()
{
    if (m_tried)
        return m_instance;
    // Set before the tries, so that a failure is remembered too and the files are not searched
    // again.
    m_tried = true;
    QStringList reasons;
    for (const QString &candidate : std::as_const(m_candidates)) {
        if (!QFileInfo::exists(candidate)) {
            reasons << QStringLiteral("%1: no such file").arg(QDir::cleanPath(candidate));
            continue;
        }
        auto plugin = std::make_unique<QPluginLoader>(candidate);
        QObject *object = plugin->instance();
        // A file that loads but holds the wrong kind of object does not end the search; its reason
        // is noted and the next candidate gets its turn.
        if (!object || (m_accepts && !m_accepts(object))) {
            reasons << QStringLiteral("%1: %2").arg(QDir::cleanPath(candidate),
                                                    object ? QStringLiteral("a plugin of another kind")
                                                           : plugin->errorString());
            continue;
        }
        qCDebug(lcPlugin, "%s loaded from %s", qPrintable(m_what), qPrintable(candidate));
        m_plugin = std::move(plugin);
        m_instance = object;
        return m_instance;
    }
    m_error = reasons.isEmpty() ? QStringLiteral("no plugin file given") : reasons.join(QStringLiteral("; "));
    const QString hint =
        m_pathVariable ? QStringLiteral("; %1 names its file").arg(QLatin1String(m_pathVariable)) : QString();
    qCWarning(lcPlugin, "%s unavailable: the plugin did not load (%s)%s", qPrintable(m_what),
              qPrintable(m_error), qPrintable(hint));
    return nullptr;
}

} // namespace platform
