#pragma once

#include <memory>

#include "platform/media/MoviePlayback.h"

namespace platform::media {

class MediaDevicesLoader;
class MovieFetch;

// The system's movie playback, from the multimedia plugin. Without the plugin every movie fails at
// play() with a reason that says so.
//
// A remote movie (http, https) is fetched into a local file through the HTTP client first
// (MovieFetch) and played from there: the plugin's decoder would open a network address on the main
// thread and hold the app until the server answered. While the fetch runs the playback is loading
// (or paused, when paused meanwhile); a fetch that fails fails the playback with its reason.
class SystemMoviePlayback : public MoviePlayback
{
public:
    // `loader` (the process's when null) must outlive the playback.
    explicit SystemMoviePlayback(MediaDevicesLoader *loader = nullptr);
    ~SystemMoviePlayback() override;

    void setHandlers(Handlers handlers) override;
    void setSource(const QUrl &url) override;
    QUrl source() const override { return m_source; }
    void play() override;
    void pause() override;
    void stop() override;
    State state() const override;
    qint64 position() const override;
    qint64 duration() const override;
    QString errorString() const override;

private:
    // The plugin's playback, made on the first play(); null when the plugin cannot be loaded.
    MoviePlayback *loaded();
    // What the plugin plays: the source, or for a remote one its fetched file once whole (empty
    // before).
    QUrl playableSource() const;
    // True while a remote source is not in its local file yet.
    bool awaitsFetch() const;
    void startFetch();
    void fetchEnded(bool fetched, const QString &reason);
    void notifyChanged();

    MediaDevicesLoader &m_loader;
    std::unique_ptr<MoviePlayback> m_playback;
    std::unique_ptr<MovieFetch> m_fetch;
    Handlers m_handlers;
    QUrl m_source;
    // The plugin could not be loaded.
    QString m_error;
    // The remote source could not be fetched; cleared with a new source.
    QString m_fetchError;
    // Asked to play while the fetch runs, so the movie starts once it is whole.
    bool m_playWhenFetched = false;
    bool m_pausedWhileFetching = false;
};

} // namespace platform::media
