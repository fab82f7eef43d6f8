#pragma once

#include <QFileDevice>
#include <QString>

namespace platform {

// The app's folders (Documents, tmp, Library) under one home folder. Tests and `--home` point the
// home elsewhere; everything the app writes lives below it. Library holds the settings, the session,
// caches and logs: it and the folders the app makes in it are the user's only (0700), and the files
// written there are too (kUserOnlyFile, 0600).
class AppHome
{
public:
    static constexpr QFileDevice::Permissions kUserOnlyFile =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    static constexpr QFileDevice::Permissions kUserOnlyFolder =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

    // Sets the home folder and creates it with its sub-folders; the home, Documents, tmp, Library and
    // Library/Preferences, when left wider by an older run or by hand, are narrowed to the user (a
    // sticky home such as /tmp, and folders that are symbolic links, are left as they are). Callers
    // reload stores bound to the old home (UserDefaults::reload) after a change.
    static void setRoot(const QString &path);
    static QString root();
    static QString documentsPath();
    static QString tmpPath();
    static QString libraryPath();
    // The default home when none is given: the platform's app-data location.
    static QString defaultRoot();

    // Creates `path` and its missing parents, each new folder the user's only. False when it is not
    // a folder afterwards.
    static bool makeUserOnlyPath(const QString &path);
};

} // namespace platform
