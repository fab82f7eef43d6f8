#pragma once

#include <QString>
#include <QStringList>

#include "platform/foundation/PluginModule.h"

namespace platform::media {

class MovieFile;

// Loads the movie plugin on first use. The process's loader (shared()) looks for the plugin file named
// by the environment variable QINDRA_MOVIE_PLUGIN, else next to the executable and in the plugins
// folder beside the executable's folder, where the build puts it.
class MovieFileLoader
{
public:
    static constexpr const char *kPathVariable = "QINDRA_MOVIE_PLUGIN";

    explicit MovieFileLoader(QStringList candidates);

    static MovieFileLoader &shared();
    static QStringList defaultCandidates();

    // The plugin's object, loading it on the first call; null when it cannot be loaded.
    MovieFile *movieFile();
    bool isLoaded() const { return m_module.isLoaded(); }
    QString errorString() const { return m_module.errorString(); }

private:
    PluginModule m_module;
};

} // namespace platform::media
