#pragma once

#include "platform/media/MoviePlayback.h"

namespace platform::media {

// A movie playback for tests: it decodes nothing; the test hands it pictures, moves its position and
// ends or breaks it, and reads back what the screen asked of it.
class ManualMoviePlayback : public MoviePlayback
{
public:
    ManualMoviePlayback() = default;
    ~ManualMoviePlayback() override;

    void setHandlers(Handlers handlers) override { m_handlers = std::move(handlers); }
    void setSource(const QUrl &url) override;
    QUrl source() const override { return m_source; }
    void play() override;
    void pause() override;
    void stop() override;
    State state() const override { return m_state; }
    qint64 position() const override { return m_position; }
    qint64 duration() const override { return m_duration; }
    QString errorString() const override { return m_error; }

    // What the test plays: a picture (the playback turns from loading to playing), a position and
    // length, the end of the movie, a failure.
    void showPicture(const QImage &picture);
    void setTime(qint64 positionMSecs, qint64 durationMSecs);
    void finish();
    void fail(const QString &reason);

    int playCount() const { return m_playCount; }
    QImage lastPicture() const { return m_lastPicture; }

private:
    void setState(State state);
    void notifyChanged();

    Handlers m_handlers;
    QUrl m_source;
    State m_state = State::Stopped;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    QString m_error;
    QImage m_lastPicture;
    int m_playCount = 0;
};

} // namespace platform::media
