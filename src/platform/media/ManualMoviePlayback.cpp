/*
 * Holds the playback's state in plain fields that the caller moves by hand. State changes go
 * through setState(), which stores the new state before it tells the changed handler; setTime()
 * tells the handler without touching the state. play() leads from rest to Loading, and the next
 * showPicture() turns that into Playing.
 */
#include "platform/media/ManualMoviePlayback.h"

namespace platform::media {

ManualMoviePlayback::~ManualMoviePlayback() = default;

void ManualMoviePlayback::setSource(const QUrl &url)
{
    m_source = url;
    // The fields are reset before setState(), so a handler that reads them sees the new source's
    // values.
    m_position = 0;
    m_duration = 0;
    m_error.clear();
    setState(State::Stopped);
}

void ManualMoviePlayback::play()
{
    ++m_playCount;
    // A pause taken during Loading also resumes as Playing here, without waiting for a picture.
    if (m_state == State::Paused)
        setState(State::Playing);
    else if (m_state != State::Playing && m_state != State::Loading)
        setState(State::Loading);
}

void ManualMoviePlayback::pause()
{
    if (m_state == State::Playing || m_state == State::Loading)
        setState(State::Paused);
}

void ManualMoviePlayback::stop()
{
    m_position = 0;
    setState(State::Stopped);
}

void ManualMoviePlayback::showPicture(const QImage &picture)
{
    m_lastPicture = picture;
    // The state turns first, so the changed handler hears of Playing before the picture is handed
    // over.
    if (m_state == State::Loading)
        setState(State::Playing);
    if (m_handlers.picture)
        m_handlers.picture(picture);
}

void ManualMoviePlayback::setTime(qint64 positionMSecs, qint64 durationMSecs)
{
    m_position = positionMSecs;
    m_duration = durationMSecs;
    notifyChanged();
}

void ManualMoviePlayback::finish()
{
    m_position = m_duration;
    setState(State::Finished);
}

void ManualMoviePlayback::fail(const QString &reason)
{
    m_error = reason;
    setState(State::Failed);
}

void ManualMoviePlayback::setState(State state)
{
    m_state = state;
    notifyChanged();
}

void ManualMoviePlayback::notifyChanged()
{
    if (m_handlers.changed)
        m_handlers.changed();
}

} // namespace platform::media
