#include "platform/foundation/AppHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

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
// Takes the group's and others' permissions off a folder of the home, made wide by an older run or
// by hand: the home holds the session, the settings and the messages. A symbolic link is left (what
// it leads to is not the app's), and so is a sticky folder such as /tmp, shared by design.
void narrowToUser(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status
    {
    };
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || (status.st_mode & S_ISVTX) ||
        (status.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return;
    ::chmod(name.constData(), status.st_mode & S_IRWXU);
#else
    Q_UNUSED(path);
#endif
}
} // namespace

void AppHome::setRoot(const QString &path)
{
#ifdef Q_OS_UNIX
    // The home holds the session, messages and caches: every file and folder the process makes is the
    // user's only, whatever umask it was started with. SQLite gives a database's -wal and -shm files
    // the database's own mode, so they follow too.
    ::umask(S_IRWXG | S_IRWXO);
#endif
    homeRoot() = QDir(path).absolutePath();
    ensured(documentsPath());
    ensured(tmpPath());
    // The folders made here are the user's only already; those an older run or a person made may not be.
    for (const QString &folder : {homeRoot(), documentsPath(), tmpPath(), libraryPath(),
                                  libraryPath() + QStringLiteral("/Preferences")})
        narrowToUser(folder);
}

QString AppHome::root()
{
    if (homeRoot().isEmpty())
        setRoot(defaultRoot());
    return homeRoot();
}

QString AppHome::documentsPath()
{
    return ensured(root() + QStringLiteral("/Documents"));
}
QString AppHome::tmpPath()
{
    return ensured(root() + QStringLiteral("/tmp"));
}

QString AppHome::libraryPath()
{
    const QString path = root() + QStringLiteral("/Library");
    makeUserOnlyPath(path);
    return path;
}

QString AppHome::defaultRoot()
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return location.isEmpty() ? QDir::homePath() + QStringLiteral("/.qindra") : location;
}

bool AppHome::makeUserOnlyPath(const QString &path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(absolute).isDir())
        return true;
    // The missing folders, innermost first, made outermost first.
    QStringList missing;
    QString existing = absolute;
    while (!QFileInfo::exists(existing)) {
        missing.prepend(existing);
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            break;
        existing = parent;
    }
    for (const QString &folder : missing)
        if (!QDir().mkdir(folder, kUserOnlyFolder) && !QFileInfo(folder).isDir())
            return false;
    return QFileInfo(absolute).isDir();
}

} // namespace platform
