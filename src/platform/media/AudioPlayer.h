#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

#include "platform/media/AudioContent.h"
#include "platform/media/AudioOutput.h"

namespace platform::media {

// Plays a clip, a file or bytes, whose kind it tells by content (AMR-NB, ADTS AAC or WAV): it decodes
// the whole clip first, so a clip it cannot read fails at once instead of starting and hanging.
class AudioPlayer
{
public:
    using OutputFactory = std::function<std::unique_ptr<AudioOutput>()>;
    // Runs once per play that started: true when the clip played to its end, false when the output
    // failed. A stop runs nothing.
    using FinishedHandler = std::function<void(bool successfully)>;

    // Clip files are bounded: larger files are refused.
    static constexpr qint64 kMaxClipBytes = 64 * 1024 * 1024;

    // The output every player made from now on plays to; null goes back to the system's.
    static void setOutputFactory(OutputFactory factory);

    AudioPlayer();
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer &) = delete;
    AudioPlayer &operator=(const AudioPlayer &) = delete;

    void setFinishedHandler(FinishedHandler handler) { m_finishedHandler = std::move(handler); }
    // Each stops what plays, then starts the clip; false with a reason when it cannot be read,
    // decoded or played.
    bool playFile(const QString &path, QString *error = nullptr);
    bool playData(const QByteArray &bytes, QString *error = nullptr);
    void stop();
    bool isPlaying() const { return m_playing; }

    // The kind and length of the last clip that was decoded, and the position in it.
    AudioContent::Kind kind() const { return m_kind; }
    double duration() const;
    double currentTime() const;

private:
    void onFinished(bool successfully);

    std::unique_ptr<AudioOutput> m_output;
    FinishedHandler m_finishedHandler;
    AudioContent::Kind m_kind = AudioContent::Kind::Unknown;
    int m_sampleRate = 0;
    qint64 m_frames = 0;
    bool m_playing = false;
};

} // namespace platform::media
