#pragma once

#include <QString>

namespace platform::ui {

// Chromium's own log lines (its ERROR lines about a GPU, a session bus or a sandbox the desktop lacks)
// and Qt WebEngine's start-up banners (qt.webenginecontext) tell the app's user nothing: they stay off
// the console unless somebody asks for them. Called before the engine starts (the first page), once.
// - Chromium logs only fatal errors, unless the user set Chromium's logging flags in
//   QTWEBENGINE_CHROMIUM_FLAGS or switched the web view's category on
//   (QT_LOGGING_RULES="platform.ui.webview.debug=true").
// - The qt.webengine categories lose their info lines by a default rule that QT_LOGGING_RULES overrides.
void quietWebEngineLogs();

// QTWEBENGINE_CHROMIUM_FLAGS as the engine gets it: the user's `flags`, with Chromium's logging lowered
// to fatal errors unless `flags` already says how Chromium logs or `verbose` asks for its lines.
QString quietChromiumFlags(const QString &flags, bool verbose);

} // namespace platform::ui
