#pragma once

#include <QString>

namespace platform::media {

// The app's audio session as state: what the app does with sound (its category), whether the
// session is active, and where output goes. Each change is checked against what the machine allows;
// a change that fails leaves the state as it was and says why.
class AudioSession
{
public:
    enum class Category {
        Ambient,       // sounds that mix with others
        Playback,      // playing clips
        PlayAndRecord, // recording, or playing to the earpiece
    };
    enum class Route { Loudspeaker, Earpiece };

    static AudioSession &instance();

    Category category() const { return m_category; }
    bool isActive() const { return m_active; }
    Route route() const { return m_route; }

    // An active session may not take a category that records while the microphone is refused. A
    // category without recording sends output back to the loudspeaker.
    bool setCategory(Category category, QString *error = nullptr);
    // A session that records may not become active while the microphone is refused.
    bool setActive(bool active, QString *error = nullptr);
    // The earpiece is a route only of a session that plays and records.
    bool setRoute(Route route, QString *error = nullptr);

    // Back to the start: ambient, inactive, loudspeaker.
    void reset();

private:
    AudioSession() = default;

    Category m_category = Category::Ambient;
    bool m_active = false;
    Route m_route = Route::Loudspeaker;
};

} // namespace platform::media
