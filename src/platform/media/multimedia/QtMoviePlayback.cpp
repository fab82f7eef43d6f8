#include "platform/media/multimedia/QtMoviePlayback.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>

namespace platform::media {

QtMoviePlayback::QtMoviePlayback()
    : m_player(std::make_unique<QMediaPlayer>()), m_sink(std::make_unique<QVideoSink>())
{
    // A machine without a sound card still shows the pictures.
    if (!QMediaDevices::defaultAudioOutput().isNull()) {
        m_audio = std::make_unique<QAudioOutput>();
        m_player->setAudioOutput(m_audio.get());
    }
    m_player->setVideoSink(m_sink.get());
    QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, m_sink.get(),
                     [this](const QVideoFrame &frame) { onFrame(frame); });
    QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, m_player.get(),
                     [this] { onStatus(); });
    QObject::connect(m_player.get(), &QMediaPlayer::positionChanged, m_player.get(),
                     [this] { notifyChanged(); });
    QObject::connect(m_player.get(), &QMediaPlayer::durationChanged, m_player.get(),
                     [this] { notifyChanged(); });
    QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_player.get(),
                     [this](QMediaPlayer::Error, const QString &text) {
                         m_error = text.isEmpty() ? QStringLiteral("the movie cannot be played") : text;
                         setState(State::Failed);
                     });
}

QtMoviePlayback::~QtMoviePlayback()
{
    m_handlers = {};
    m_player->stop();
}

void QtMoviePlayback::setSource(const QUrl &url)
{
    m_source = url;
    m_error.clear();
    m_player->stop();
    // Stopped before the player takes the address: a player that refuses the file at once (a file
    // that is no movie) fails from inside setSource, and that failure must stand.
    setState(State::Stopped);
    m_player->setSource(url);
}

void QtMoviePlayback::play()
{
    if (m_state == State::Failed)
        return;
    const State before = m_state;
    m_player->play();
    // The player may fail from inside play() (a file it cannot read); the failure stands.
    if (m_state != State::Failed)
        setState(before == State::Paused ? State::Playing : State::Loading);
}

void QtMoviePlayback::pause()
{
    if (m_state == State::Playing || m_state == State::Loading) {
        m_player->pause();
        setState(State::Paused);
    }
}

void QtMoviePlayback::stop()
{
    m_player->stop();
    if (m_state != State::Failed)
        setState(State::Stopped);
}

qint64 QtMoviePlayback::position() const
{
    return m_player->position();
}

qint64 QtMoviePlayback::duration() const
{
    return m_player->duration();
}

void QtMoviePlayback::onFrame(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return;
    const QImage picture = frame.toImage();
    if (picture.isNull())
        return;
    if (m_state == State::Loading)
        setState(State::Playing);
    if (m_handlers.picture)
        m_handlers.picture(picture);
}

void QtMoviePlayback::onStatus()
{
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::EndOfMedia:
        setState(State::Finished);
        break;
    case QMediaPlayer::InvalidMedia:
        m_error = m_player->errorString().isEmpty() ? QStringLiteral("the movie cannot be read")
                                                    : m_player->errorString();
        setState(State::Failed);
        break;
    default:
        notifyChanged();
        break;
    }
}

void QtMoviePlayback::setState(State state)
{
    // Only a new address (setSource) clears a failure: nothing the player says after it overwrites it.
    if (m_state == State::Failed && state != State::Failed && state != State::Stopped)
        return;
    m_state = state;
    notifyChanged();
}

void QtMoviePlayback::notifyChanged()
{
    if (m_handlers.changed)
        m_handlers.changed();
}

} // namespace platform::media
