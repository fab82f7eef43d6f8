#include "platform/foundation/HomeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include "platform/foundation/AppHome.h"

namespace platform {

namespace {
// Whether `path` (absolute and clean) lies strictly below `folder` (absolute and clean).
bool isBelow(const QString &path, const QString &folder)
{
    return path.size() > folder.size() + 1 && path.startsWith(folder) &&
           path.at(folder.size()) == QLatin1Char('/');
}

// The deepest folder of `path` that exists, with its symbolic links resolved; empty when none does.
QString canonicalExistingFolder(const QString &path)
{
    QString folder = QFileInfo(path).absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            return QString();
        folder = parent;
    }
    return QFileInfo(folder).canonicalFilePath();
}
} // namespace

QString HomeFile::digestName(const QString &key, const QString &suffix)
{
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex()) +
           suffix;
}

std::optional<QString> HomeFile::insideHome(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QString home = QDir::cleanPath(QDir(AppHome::root()).absolutePath());
    const QString clean = QDir::cleanPath(QDir(home).absoluteFilePath(path));
    if (!isBelow(clean, home))
        return std::nullopt;
    // The same again with the links resolved: a folder on the way may be a link that leads out.
    const QString canonicalHome = QFileInfo(home).canonicalFilePath();
    const QString folder = canonicalExistingFolder(clean);
    if (canonicalHome.isEmpty() || folder.isEmpty() ||
        (folder != canonicalHome && !isBelow(folder, canonicalHome)))
        return std::nullopt;
    if (QFileInfo(clean).isSymLink())
        return std::nullopt;
    return clean;
}

} // namespace platform
