#pragma once

class QWebEngineProfile;

namespace platform::ui {

// Where the loopback guard is on (platform::LoopbackGuard), `profile` blocks every request of its pages
// to a host beyond loopback (the page itself, its pictures, scripts and frames) before Chromium looks
// the host up, with the guard's warning. Does nothing where the guard is off; once per profile.
void guardWebEngineProfile(QWebEngineProfile *profile);

} // namespace platform::ui
