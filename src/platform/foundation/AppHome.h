#pragma once

#include <QString>

namespace platform {

// The app's folders (Documents, tmp, Library) under one home folder. Tests and `--home` point the
// home elsewhere; everything the app writes lives below it.
class AppHome
{
public:
    // Sets the home folder and creates it with its sub-folders. Callers reload stores bound to the
    // old home (UserDefaults::reload) after a change.
    static void setRoot(const QString &path);
    static QString root();
    static QString documentsPath();
    static QString tmpPath();
    static QString libraryPath();
    // The default home when none is given: the platform's app-data location.
    static QString defaultRoot();
};

} // namespace platform
