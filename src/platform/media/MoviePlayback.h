#pragma once

#include <functional>

#include <QImage>
#include <QString>
#include <QUrl>

namespace platform::media {

// Plays one movie from an address (a remote address or a local file): its pictures are handed over
// as images, its sound goes to the default output. Made by the multimedia plugin (SystemMoviePlayback)
// or, in tests, by ManualMoviePlayback.
//
// Handlers run on the main thread; a handler may run from inside the call that caused it.
class MoviePlayback
{
public:
    enum class State {
        // Nothing plays: before play(), and after stop().
        Stopped,
        // play() was called; the first picture has not come yet.
        Loading,
        Playing,
        Paused,
        // The movie played to its end.
        Finished,
        // The movie cannot be read or played; errorString() says why.
        Failed,
    };

    struct Handlers
    {
        // A new picture to show.
        std::function<void(const QImage &picture)> picture;
        // The state, the position or the duration changed.
        std::function<void()> changed;
    };

    virtual ~MoviePlayback() = default;

    virtual void setHandlers(Handlers handlers) = 0;
    // Stops what plays and takes the new address; playing starts with play().
    virtual void setSource(const QUrl &url) = 0;
    virtual QUrl source() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual State state() const = 0;
    // In milliseconds; the duration is 0 while unknown.
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual QString errorString() const = 0;
};

} // namespace platform::media
