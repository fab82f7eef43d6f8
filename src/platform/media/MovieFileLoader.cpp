#include "platform/media/MovieFileLoader.h"

#include <QObject>

#include "platform/media/MovieFile.h"

namespace platform::media {

MovieFileLoader::MovieFileLoader(QStringList candidates)
    : m_module(
          QStringLiteral("movie"), std::move(candidates),
          [](QObject *object) { return qobject_cast<MovieFile *>(object) != nullptr; }, kPathVariable)
{
}

MovieFileLoader &MovieFileLoader::shared()
{
    static MovieFileLoader loader(defaultCandidates());
    return loader;
}

QStringList MovieFileLoader::defaultCandidates()
{
    return PluginModule::defaultCandidates(kPathVariable, QStringLiteral(QINDRA_MOVIE_PLUGIN_FILE));
}

MovieFile *MovieFileLoader::movieFile()
{
    return qobject_cast<MovieFile *>(m_module.instance());
}

} // namespace platform::media
