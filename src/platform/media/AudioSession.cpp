/*
 * Keeps the app-wide category, active flag and route consistent with one another and with the
 * microphone permission. Each setter checks before it assigns, so a refused change alters nothing.
 */
#include "platform/media/AudioSession.h"

#include "platform/foundation/PrivacyAuthorization.h"

namespace platform::media {

namespace {
bool microphoneRefused()
{
    const AuthorizationStatus status = PrivacyAuthorization::instance().microphoneStatus();
    // Only Denied counts as refused; a status still undecided lets the session record.
    return status == AuthorizationStatus::Denied;
}

bool sessionFail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}
} // namespace

AudioSession &AudioSession::instance()
{
    static AudioSession session;
    return session;
}

bool AudioSession::setCategory(Category category, QString *error)
{
    // An inactive session may take this category even while the microphone is refused; setActive()
    // then makes the check.
    if (category == Category::PlayAndRecord && m_active && microphoneRefused())
        return sessionFail(error, QStringLiteral("the microphone is refused: the session cannot record"));
    m_category = category;
    // Without this the earpiece route would outlive the one category that setRoute() allows it
    // for.
    if (category != Category::PlayAndRecord)
        m_route = Route::Loudspeaker;
    return true;
}

bool AudioSession::setActive(bool active, QString *error)
{
    if (active && m_category == Category::PlayAndRecord && microphoneRefused())
        return sessionFail(error, QStringLiteral("the microphone is refused: the session cannot record"));
    m_active = active;
    return true;
}

bool AudioSession::setRoute(Route route, QString *error)
{
    if (route == Route::Earpiece && m_category != Category::PlayAndRecord)
        return sessionFail(error, QStringLiteral("the earpiece needs a session that plays and records"));
    m_route = route;
    return true;
}

void AudioSession::reset()
{
    m_category = Category::Ambient;
    m_active = false;
    m_route = Route::Loudspeaker;
}

} // namespace platform::media
