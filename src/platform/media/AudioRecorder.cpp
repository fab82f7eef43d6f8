/*
 * Takes samples from an input, meters them and writes them as PCM or AAC to a partial file that
 * gets its final name only on success. record() opens the encoder, the file and the input in that
 * order; onSamples() then runs for each delivery until stop() or cancel() closes the input. A
 * non-null m_input is what marks a running recording. A write error is only remembered in
 * m_writeFailed while samples arrive, and finishFile() turns it into a failed result.
 */
#include "platform/media/AudioRecorder.h"

#include <cmath>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QtEndian>

#include "platform/media/AacEncoder.h"
#include "platform/media/MicrophoneAudioInput.h"
#include "platform/media/WavFile.h"

namespace platform::media {

namespace {
AudioRecorder::InputFactory &inputFactory()
{
    static AudioRecorder::InputFactory factory;
    return factory;
}

QString partialPath(const QString &path)
{
    return path + QStringLiteral(".recording");
}

// Converts a magnitude from 0 up to full scale: 16384 gives about -6 dB and 1 about -90 dB. Zero
// is handled apart because its logarithm is minus infinity.
double decibels(double level)
{
    if (level <= 0.0)
        return AudioRecorder::kSilenceDecibels;
    return qMax(AudioRecorder::kSilenceDecibels, 20.0 * std::log10(level / 32767.0));
}
} // namespace

void AudioRecorder::setInputFactory(InputFactory factory)
{
    inputFactory() = std::move(factory);
}

AudioRecorder::AudioRecorder(const QString &path, const Settings &settings)
    : m_path(path), m_settings(settings)
{
    // At least one channel, so the meters have an entry even for settings that record() will
    // refuse.
    const int channels = qMax(1, settings.channels);
    m_peakDecibels.fill(kSilenceDecibels, channels);
    m_averageDecibels.fill(kSilenceDecibels, channels);
}

AudioRecorder::~AudioRecorder()
{
    cancel();
}

bool AudioRecorder::record(QString *error)
{
    const auto refuse = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (isRecording())
        return refuse(QStringLiteral("already recording"));
    if (m_settings.channels < 1 || m_settings.channels > 2 || m_settings.sampleRate <= 0)
        return refuse(QStringLiteral("unsupported recording format"));
    // The encoder is opened before the file, so a format it refuses leaves no partial file behind.
    if (m_settings.format == Format::Aac) {
        m_encoder = std::make_unique<AacEncoder>();
        if (!m_encoder->open(m_settings.sampleRate, m_settings.channels, error)) {
            m_encoder.reset();
            return false;
        }
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_file.setFileName(partialPath(m_path));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_encoder.reset();
        return refuse(QStringLiteral("cannot write %1: %2").arg(m_file.fileName(), m_file.errorString()));
    }
    // Holds the place of the header with a data length of 0; finishFile() writes the real length
    // over it.
    if (m_settings.format == Format::Wav)
        m_file.write(WavFile::header(m_settings.sampleRate, m_settings.channels, 0));
    m_writeFailed = false;
    m_frames = 0;
    m_peakSince.fill(0, m_settings.channels);
    m_squaresSince.fill(0.0, m_settings.channels);
    m_framesSince = 0;
    m_peakDecibels.fill(kSilenceDecibels, m_settings.channels);
    m_averageDecibels.fill(kSilenceDecibels, m_settings.channels);

    std::unique_ptr<AudioInput> input =
        inputFactory() ? inputFactory()() : std::make_unique<MicrophoneAudioInput>();
    QString reason;
    // Counters, meters and file are ready by now, so samples delivered during start() are already
    // handled. m_input is set only after a successful start, so a failed one leaves the recorder
    // not recording.
    if (!input ||
        !input->start(
            m_settings.sampleRate, m_settings.channels,
            [this](const qint16 *samples, qsizetype count) { onSamples(samples, count); }, &reason)) {
        m_file.close();
        m_file.remove();
        m_encoder.reset();
        return refuse(reason.isEmpty() ? QStringLiteral("no audio input") : reason);
    }
    m_input = std::move(input);
    return true;
}

void AudioRecorder::onSamples(const qint16 *samples, qsizetype count)
{
    const int channels = m_settings.channels;
    // Only whole frames count: 5 values in stereo make 2 frames, and the last value is dropped.
    const qsizetype frames = count / channels;
    for (qsizetype i = 0; i < frames * channels; ++i) {
        const int channel = int(i % channels);
        // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
        const int magnitude = std::abs(int(samples[i]));
        m_peakSince[channel] = qMax(m_peakSince[channel], magnitude);
        m_squaresSince[channel] += double(samples[i]) * double(samples[i]);
    }
    m_framesSince += frames;
    m_frames += frames;
    // After a failed write nothing more is written, but the meters and the recorded time go on.
    if (m_writeFailed)
        return;
    QByteArray bytes;
    if (m_encoder) {
        bytes = m_encoder->encode(samples, frames * channels);
    } else {
        bytes.resize(frames * channels * 2);
        for (qsizetype i = 0; i < frames * channels; ++i)
            qToLittleEndian(samples[i], bytes.data() + i * 2);
    }
    // The encoder may return nothing for a delivery, which is not an error.
    if (!bytes.isEmpty() && m_file.write(bytes) != bytes.size())
        m_writeFailed = true;
}

void AudioRecorder::updateMeters()
{
    for (int channel = 0; channel < m_settings.channels; ++channel) {
        m_peakDecibels[channel] = decibels(m_peakSince.value(channel));
        const double mean = m_framesSince > 0 ? m_squaresSince.value(channel) / double(m_framesSince) : 0.0;
        m_averageDecibels[channel] = decibels(std::sqrt(mean));
    }
    m_peakSince.fill(0, m_settings.channels);
    m_squaresSince.fill(0.0, m_settings.channels);
    m_framesSince = 0;
}

double AudioRecorder::peakPower(int channel) const
{
    return m_peakDecibels.value(channel, kSilenceDecibels);
}

double AudioRecorder::averagePower(int channel) const
{
    return m_averageDecibels.value(channel, kSilenceDecibels);
}

double AudioRecorder::currentTime() const
{
    return double(m_frames) / double(qMax(1, m_settings.sampleRate));
}

void AudioRecorder::closeInput()
{
    if (!m_input)
        return;
    // The encoder and the file must still be open here, because this last delivery goes through
    // onSamples().
    m_input->stop(); // delivers what is due up to now
    m_input.reset();
}

bool AudioRecorder::finishFile()
{
    if (m_encoder) {
        // The encoder's remaining output has to be written before the file is closed, or the end
        // of the recording would be lost.
        const QByteArray tail = m_encoder->finish();
        if (!m_writeFailed && m_file.write(tail) != tail.size())
            m_writeFailed = true;
        m_encoder.reset();
    } else if (!m_writeFailed) {
        // Two bytes for each sample: one second of 8000 Hz mono gives 16000.
        const quint32 dataBytes = quint32(m_frames * m_settings.channels * 2);
        m_writeFailed =
            !m_file.seek(0) || m_file.write(WavFile::header(m_settings.sampleRate, m_settings.channels,
                                                            dataBytes)) != WavFile::kHeaderSize;
    }
    // flush() stands first so that it runs even after an earlier failure; it brings out errors of
    // writes that were still buffered.
    m_writeFailed = !m_file.flush() || m_writeFailed;
    m_file.close();
    if (m_writeFailed) {
        m_file.remove();
        return false;
    }
    // QFile::rename() does not replace an existing file, so an older recording at this path has to
    // go first.
    QFile::remove(m_path);
    return m_file.rename(m_path);
}

void AudioRecorder::stop(StopCompletion completion)
{
    if (!isRecording()) {
        // The completion is queued even when nothing was recording, so it never runs inside
        // stop(). The path is copied, so the recorder may be gone by then.
        if (completion)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [completion, path = m_path] { completion(false, path); },
                Qt::QueuedConnection);
        return;
    }
    closeInput();
    const bool finished = finishFile();
    if (completion)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [completion, finished, path = m_path] { completion(finished, path); }, Qt::QueuedConnection);
}

void AudioRecorder::cancel()
{
    if (!isRecording())
        return;
    closeInput();
    m_encoder.reset();
    m_file.close();
    m_file.remove();
}

} // namespace platform::media
