#pragma once

#include <mutex>

#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/foundation/PluginModule.h"

namespace platform {

// The loader of one plugin, on first use: `Interface` is the QObject interface the plugin's object
// implements, and `Derived` names the plugin with three constants: kWhat (what the warning calls it),
// kPathVariable (the environment variable that names its file instead) and kFileName (the file's name,
// which the build gives). The process's loader (shared()) looks for the file named by the variable,
// else next to the executable and in the plugins folder beside the executable's folder, where the build
// puts it. Loading may start from any thread (pictures are drawn ahead on a pool): one lock keeps it to
// one try.
template <typename Derived, typename Interface> class PluginLoader
{
public:
    // Tries the plugin files in `candidates`, in order, on the first call of instance().
    explicit PluginLoader(QStringList candidates)
        : m_module(
              QString::fromUtf8(Derived::kWhat), std::move(candidates),
              [](QObject *object) { return qobject_cast<Interface *>(object) != nullptr; },
              Derived::kPathVariable)
    {
    }
    PluginLoader(const PluginLoader &) = delete;
    PluginLoader &operator=(const PluginLoader &) = delete;

    static Derived &shared()
    {
        static Derived loader(defaultCandidates());
        return loader;
    }
    // Where the process's loader looks, in order.
    static QStringList defaultCandidates()
    {
        return PluginModule::defaultCandidates(Derived::kPathVariable, QString::fromUtf8(Derived::kFileName));
    }

    // The plugin's object, loading it on the first call; null when it cannot be loaded (then a warning
    // says why, once, naming every file tried, and every later call answers null at once).
    Interface *instance()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return qobject_cast<Interface *>(m_module.instance());
    }
    bool isLoaded() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_module.isLoaded();
    }
    // Why the plugin could not be loaded; empty before the first try and after a successful one.
    QString errorString() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_module.errorString();
    }

private:
    mutable std::mutex m_mutex;
    PluginModule m_module;
};

} // namespace platform
