#pragma once

#include <functional>

// What screens ask of the running app's frame: the sign-in screen, the sign-out, the silent sign-in
// with the remembered credentials, and the tabs. It sits below the screens so that they need no header
// of the app; the application delegate installs itself at its construction and leaves when it goes.
// Screens cope with none installed: nothing is shown, and a silent sign-in reports that it failed.
// Main thread only.
class QVAppNavigation
{
public:
    virtual ~QVAppNavigation() = default;

    // Presents the sign-in screen over the frame.
    virtual void popLoginView() = 0;
    // Signs out, then presents the sign-in screen.
    virtual void logoutAndPopLoginView() = 0;
    // The silent sign-in; `done` hears whether it succeeded (a failure presents the sign-in screen).
    virtual void executeLoginThen(std::function<void(bool success)> done) = 0;
    // Marks a tab whose root screen rebuilds when next selected.
    virtual void addRefreshIndex(int index) = 0;
    // Selects a tab, as a tap on it would.
    virtual void setTabSelectAtIndex(int index) = 0;

    // The installed navigation, or none.
    static QVAppNavigation *installed();
    // Installs `navigation`, which stays owned by the caller and must outlive its installation; null
    // removes it.
    static void install(QVAppNavigation *navigation);
};
