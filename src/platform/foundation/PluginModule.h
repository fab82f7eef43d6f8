#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

class QObject;
class QPluginLoader;

namespace platform {

// A part of the program that lives in a plugin file and is loaded on first use, so that a start which
// never needs it does not map its libraries. The files in `candidates` are tried in order on the first
// call of instance(); the first that loads and whose object `accepts` is kept for the process.
class PluginModule
{
public:
    using Accepts = std::function<bool(QObject *)>;

    // `what` names the part in the warning ("audio and video devices"), which also names
    // `pathVariable` when one is given.
    PluginModule(QString what, QStringList candidates, Accepts accepts, const char *pathVariable = nullptr);
    ~PluginModule();
    PluginModule(const PluginModule &) = delete;
    PluginModule &operator=(const PluginModule &) = delete;

    // The file named by the environment variable `pathVariable` alone when it is set, else `fileName`
    // next to the executable and in the plugins folder beside the executable's folder.
    static QStringList defaultCandidates(const char *pathVariable, const QString &fileName);

    // The plugin's object, loading the file on the first call; null when no file gives one (then a
    // warning says why, once, naming every file tried, and every later call answers null at once).
    QObject *instance();
    bool isLoaded() const { return m_instance != nullptr; }
    // Why nothing was loaded; empty before the first try and after a successful one.
    QString errorString() const { return m_error; }

private:
    QString m_what;
    QStringList m_candidates;
    Accepts m_accepts;
    const char *m_pathVariable = nullptr;
    std::unique_ptr<QPluginLoader> m_plugin;
    QObject *m_instance = nullptr;
    bool m_tried = false;
    QString m_error;
};

} // namespace platform
