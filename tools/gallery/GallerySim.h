#pragma once

#include <functional>
#include <memory>

#include <QSize>
#include <QString>

namespace platform::ui {
class ViewController;
class Window;
} // namespace platform::ui

namespace platform {
class LocalImClient;
}

namespace sim {
class SimServer;
}

// What the gallery's entries share to render screens with data: the simulated bureau server over the
// demo seed on a free loopback port, a signed-in scratch home, a window of the entry's size, and a
// wait for the screen to settle.
namespace gallery {

// Started on first use; lives until the gallery quits.
sim::SimServer &simServer();

// A scratch home signed in to the simulated server as `account` with `userType` at `schoolId`, the app
// wired and its screens registered. False when the server refuses the account.
bool signIn(const QString &account, int userType, qint64 schoolId = 101);

// The demo parent signed in (as `signIn` does) with the app's IM client a fresh local one signed in as
// `imAccount`. The client goes while the application still stands, not among the exit handlers, so its
// store closes in time.
platform::LocalImClient &signInWithLocalIm(const QString &imAccount);

// A window of `size` showing `screen` in a navigation stack without its own bar. The window becomes key
// first: screens lay out their bars and rows for the key window's size.
std::unique_ptr<platform::ui::Window> windowWith(platform::ui::ViewController *screen, const QSize &size);

// Runs events until `done` holds (`limitMSecs` at most), then a little longer for layout and painting.
void settle(const std::function<bool()> &done = {}, int limitMSecs = 2000);

} // namespace gallery
