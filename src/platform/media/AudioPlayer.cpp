/*
 * Decodes a whole clip into memory and plays it through one output, which comes from the
 * process-wide factory or, without one, is the system's. playFile() only adds the reading and the
 * size limit; playData() does the rest. Length and position are both derived from the decoded
 * clip's sample rate.
 */
#include "platform/media/AudioPlayer.h"

#include <QFile>

#include "platform/media/SystemAudioOutput.h"

namespace platform::media {

namespace {
AudioPlayer::OutputFactory &outputFactory()
{
    static AudioPlayer::OutputFactory factory;
    return factory;
}

bool playerFail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}
} // namespace

void AudioPlayer::setOutputFactory(OutputFactory factory)
{
    outputFactory() = std::move(factory);
}

AudioPlayer::AudioPlayer() = default;

AudioPlayer::~AudioPlayer()
{
    stop();
}

bool AudioPlayer::playFile(const QString &path, QString *error)
{
    stop();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return playerFail(error, QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    if (file.size() > kMaxClipBytes)
        return playerFail(error, QStringLiteral("%1 is too large to play").arg(path));
    return playData(file.readAll(), error);
}

bool AudioPlayer::playData(const QByteArray &bytes, QString *error)
{
    stop();
    m_kind = AudioContent::kindOf(bytes);
    // Cleared before decoding, so that after a clip that fails to decode duration() and
    // currentTime() give 0 instead of the previous clip's values.
    m_frames = 0;
    m_sampleRate = 0;
    const std::optional<PcmAudio> audio = AudioContent::decode(bytes, error);
    if (!audio)
        return false;
    m_frames = audio->frameCount();
    m_sampleRate = audio->sampleRate;
    m_output = outputFactory() ? outputFactory()() : std::make_unique<SystemAudioOutput>();
    if (!m_output)
        return playerFail(error, QStringLiteral("no audio output"));
    // Set before start(), because an output that finishes during that call runs onFinished(),
    // whose false must not be overwritten.
    m_playing = true;
    if (!m_output->start(
            *audio, [this](bool successfully) { onFinished(successfully); }, error)) {
        m_playing = false;
        m_output.reset();
        return false;
    }
    return true;
}

void AudioPlayer::onFinished(bool successfully)
{
    m_playing = false;
    if (m_finishedHandler)
        m_finishedHandler(successfully);
}

// Keeps the output object, so currentTime() can still ask it for the position after a stop.
void AudioPlayer::stop()
{
    m_playing = false;
    if (m_output)
        m_output->stop();
}

double AudioPlayer::duration() const
{
    return m_sampleRate > 0 ? double(m_frames) / m_sampleRate : 0.0;
}

double AudioPlayer::currentTime() const
{
    return m_output && m_sampleRate > 0 ? double(m_output->playedFrames()) / m_sampleRate : 0.0;
}

} // namespace platform::media
