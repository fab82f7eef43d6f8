/*
 * Plays local sources straight through the plugin's playback, and downloads http and https sources
 * first to hand over the file. awaitsFetch() decides between the two: while it holds, play(),
 * pause() and stop() work on the fetch and on two flags that note what is wanted, and state() is
 * worked out from those flags. fetchEnded() passes the file on and carries out the wish. The
 * playback is made by the first play() that finds the plugin and is then kept until destruction.
 */
#include "platform/media/SystemMoviePlayback.h"

#include "platform/media/MediaDevices.h"
#include "platform/media/MediaDevicesLoader.h"
#include "platform/media/MovieFetch.h"

namespace platform::media {

SystemMoviePlayback::SystemMoviePlayback(MediaDevicesLoader *loader)
    : m_loader(loader ? *loader : MediaDevicesLoader::shared())
{
}

SystemMoviePlayback::~SystemMoviePlayback()
{
    // The plugin's playback lets the fetched file go before the fetch removes it.
    m_playback.reset();
    m_fetch.reset();
}

void SystemMoviePlayback::setHandlers(Handlers handlers)
{
    // Kept here too, because the plugin's playback may be made only later and notifyChanged()
    // calls them directly.
    m_handlers = std::move(handlers);
    if (m_playback)
        m_playback->setHandlers(m_handlers);
}

void SystemMoviePlayback::setSource(const QUrl &url)
{
    m_source = url;
    m_fetchError.clear();
    m_playWhenFetched = false;
    m_pausedWhileFetching = false;
    // The plugin lets the old fetched file go before the fetch removes it.
    const std::unique_ptr<MovieFetch> previous = std::move(m_fetch);
    // For a remote address this is an empty URL, since m_fetch was just moved away; the file
    // follows in fetchEnded().
    if (m_playback)
        m_playback->setSource(playableSource());
}

void SystemMoviePlayback::play()
{
    // Asked for even when a fetch comes first, so that a fetch starts only once there is a
    // playback to take its file.
    MoviePlayback *playback = loaded();
    if (!playback) {
        m_error = QStringLiteral("no movie playback: the multimedia plugin did not load");
        notifyChanged();
        return;
    }
    if (awaitsFetch()) {
        // A failed fetch is not tried again by play() or cleared by stop(); only setSource()
        // clears the error.
        if (!m_fetchError.isEmpty())
            return;
        m_playWhenFetched = true;
        m_pausedWhileFetching = false;
        // After a pause the transfer may still be running, and then play() only turns the flags
        // back.
        if (!m_fetch || !m_fetch->isRunning())
            startFetch();
        notifyChanged();
        return;
    }
    playback->play();
}

void SystemMoviePlayback::pause()
{
    if (awaitsFetch()) {
        // Only the wish changes: the transfer goes on, and its file will be shown paused. Without
        // a play() before it, pause() does nothing.
        if (m_playWhenFetched) {
            m_playWhenFetched = false;
            m_pausedWhileFetching = true;
            notifyChanged();
        }
        return;
    }
    if (m_playback)
        m_playback->pause();
}

void SystemMoviePlayback::stop()
{
    if (awaitsFetch()) {
        // The part fetched so far stays; a later play() continues it.
        if (m_fetch)
            m_fetch->cancel();
        m_playWhenFetched = false;
        m_pausedWhileFetching = false;
        notifyChanged();
        return;
    }
    if (m_playback)
        m_playback->stop();
}

MoviePlayback::State SystemMoviePlayback::state() const
{
    if (!m_error.isEmpty() || !m_fetchError.isEmpty())
        return State::Failed;
    // While fetching, the plugin's playback has no source, so its own state would say nothing of
    // the wish to play.
    if (awaitsFetch() && m_playback) {
        if (m_playWhenFetched)
            return State::Loading;
        return m_pausedWhileFetching ? State::Paused : State::Stopped;
    }
    return m_playback ? m_playback->state() : State::Stopped;
}

qint64 SystemMoviePlayback::position() const
{
    // Reads 0 until the file is there, whatever the plugin's playback says of its empty source.
    return m_playback && !awaitsFetch() ? m_playback->position() : 0;
}

qint64 SystemMoviePlayback::duration() const
{
    return m_playback && !awaitsFetch() ? m_playback->duration() : 0;
}

QString SystemMoviePlayback::errorString() const
{
    if (!m_error.isEmpty())
        return m_error;
    if (!m_fetchError.isEmpty())
        return m_fetchError;
    return m_playback ? m_playback->errorString() : QString();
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
        // The handlers go in before the source, so that a change told from inside setSource()
        // reaches them.
        m_playback->setHandlers(m_handlers);
        m_playback->setSource(playableSource());
    }
    return m_playback.get();
}

QUrl SystemMoviePlayback::playableSource() const
{
    if (!MovieFetch::needsFetch(m_source))
        return m_source;
    if (m_fetch && m_fetch->isFinished())
        return QUrl::fromLocalFile(m_fetch->localPath());
    return {};
}

bool SystemMoviePlayback::awaitsFetch() const
{
    // False for a local file, and for a remote movie from the moment its fetch has finished.
    return MovieFetch::needsFetch(m_source) && !(m_fetch && m_fetch->isFinished());
}

void SystemMoviePlayback::startFetch()
{
    // A fetch that was cancelled is used again, since its path leads to the part already on disk.
    if (!m_fetch)
        m_fetch = std::make_unique<MovieFetch>(m_source);
    m_fetch->start([this](bool fetched, const QString &reason) { fetchEnded(fetched, reason); });
}

void SystemMoviePlayback::fetchEnded(bool fetched, const QString &reason)
{
    if (!fetched) {
        m_fetchError = QStringLiteral("the movie could not be fetched: ") + reason;
        // The wish is dropped before the handler is told; state() now reads Failed because of
        // m_fetchError.
        m_playWhenFetched = false;
        notifyChanged();
        return;
    }
    // m_playback is set here, as only play() starts a fetch and it does so after loaded() gave a
    // playback. The fetch counts as finished by now, so playableSource() gives the local file.
    m_playback->setSource(playableSource());
    if (m_playWhenFetched) {
        m_playWhenFetched = false;
        m_playback->play();
    } else if (m_pausedWhileFetching) {
        // Paused it stays, at its first picture.
        m_pausedWhileFetching = false;
        m_playback->play();
        m_playback->pause();
    } else {
        notifyChanged();
    }
}

void SystemMoviePlayback::notifyChanged()
{
    if (m_handlers.changed)
        m_handlers.changed();
}

} // namespace platform::media
