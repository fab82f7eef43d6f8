#include "platform/media/SystemMoviePlayback.h"

#include "platform/media/MediaDevices.h"
#include "platform/media/MediaDevicesLoader.h"

namespace platform::media {

SystemMoviePlayback::SystemMoviePlayback(MediaDevicesLoader *loader)
    : m_loader(loader ? *loader : MediaDevicesLoader::shared())
{
}

SystemMoviePlayback::~SystemMoviePlayback() = default;

void SystemMoviePlayback::setHandlers(Handlers handlers)
{
    m_handlers = std::move(handlers);
    if (m_playback)
        m_playback->setHandlers(m_handlers);
}

void SystemMoviePlayback::setSource(const QUrl &url)
{
    m_source = url;
    if (m_playback)
        m_playback->setSource(url);
}

void SystemMoviePlayback::play()
{
    if (MoviePlayback *playback = loaded()) {
        playback->play();
        return;
    }
    m_error = QStringLiteral("no movie playback: the multimedia plugin did not load");
    if (m_handlers.changed)
        m_handlers.changed();
}

void SystemMoviePlayback::pause()
{
    if (m_playback)
        m_playback->pause();
}

void SystemMoviePlayback::stop()
{
    if (m_playback)
        m_playback->stop();
}

MoviePlayback::State SystemMoviePlayback::state() const
{
    if (m_playback)
        return m_playback->state();
    return m_error.isEmpty() ? State::Stopped : State::Failed;
}

qint64 SystemMoviePlayback::position() const
{
    return m_playback ? m_playback->position() : 0;
}

qint64 SystemMoviePlayback::duration() const
{
    return m_playback ? m_playback->duration() : 0;
}

QString SystemMoviePlayback::errorString() const
{
    return m_playback ? m_playback->errorString() : m_error;
}

MoviePlayback *SystemMoviePlayback::loaded()
{
    if (m_playback)
        return m_playback.get();
    MediaDevices *devices = m_loader.devices();
    if (!devices)
        return nullptr;
    m_playback = devices->createMoviePlayback();
    if (m_playback) {
        m_playback->setHandlers(m_handlers);
        m_playback->setSource(m_source);
    }
    return m_playback.get();
}

} // namespace platform::media
