#pragma once

#include <memory>

#include "platform/media/MoviePlayback.h"

namespace platform::media {

class MediaDevicesLoader;

// The system's movie playback, from the multimedia plugin. Without the plugin every movie fails at
// play() with a reason that says so.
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

    MediaDevicesLoader &m_loader;
    std::unique_ptr<MoviePlayback> m_playback;
    Handlers m_handlers;
    QUrl m_source;
    QString m_error;
};

} // namespace platform::media
