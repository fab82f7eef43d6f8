#pragma once

#include <memory>

#include "platform/media/MoviePlayback.h"

class QAudioOutput;
class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

namespace platform::media {

// A movie played by Qt Multimedia's media player: its pictures come through a video sink and are
// handed over as images, so that the screen draws (and turns) them like any picture.
class QtMoviePlayback : public MoviePlayback
{
public:
    QtMoviePlayback();
    ~QtMoviePlayback() override;

    void setHandlers(Handlers handlers) override { m_handlers = std::move(handlers); }
    void setSource(const QUrl &url) override;
    QUrl source() const override { return m_source; }
    void play() override;
    void pause() override;
    void stop() override;
    State state() const override { return m_state; }
    qint64 position() const override;
    qint64 duration() const override;
    QString errorString() const override { return m_error; }

private:
    void onFrame(const QVideoFrame &frame);
    void onStatus();
    void setState(State state);
    void notifyChanged();

    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QAudioOutput> m_audio;
    Handlers m_handlers;
    QUrl m_source;
    State m_state = State::Stopped;
    QString m_error;
};

} // namespace platform::media
