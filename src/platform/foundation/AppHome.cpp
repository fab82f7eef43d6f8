#include "platform/foundation/AppHome.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {
QString &homeRoot()
{
    static QString root;
    return root;
}

QString ensured(const QString &path)
{
    QDir().mkpath(path);
    return path;
}
} // namespace

void AppHome::setRoot(const QString &path)
{
    homeRoot() = QDir(path).absolutePath();
    ensured(documentsPath());
    ensured(tmpPath());
    ensured(libraryPath());
}

QString AppHome::root()
{
    if (homeRoot().isEmpty())
        setRoot(defaultRoot());
    return homeRoot();
}

QString AppHome::documentsPath() { return ensured(root() + QStringLiteral("/Documents")); }
QString AppHome::tmpPath() { return ensured(root() + QStringLiteral("/tmp")); }
QString AppHome::libraryPath() { return ensured(root() + QStringLiteral("/Library")); }

QString AppHome::defaultRoot()
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return location.isEmpty() ? QDir::homePath() + QStringLiteral("/.qindra") : location;
}

} // namespace platform
