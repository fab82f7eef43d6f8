#pragma once

#include <functional>
#include <memory>

#include <QFile>
#include <QString>
#include <QVector>

#include "platform/media/AudioInput.h"

namespace platform::media {

class AacEncoder;

// Records from an audio input into a WAV file (16-bit PCM) or an ADTS AAC file, with level meters.
// The file is written under a temporary name while the recording runs and takes its own name only
// when the recording stops, so nobody reads or sends a recording that is still being written; the
// stop's completion runs afterwards, on the main thread.
class AudioRecorder
{
public:
    enum class Format { Wav, Aac };
    struct Settings
    {
        Format format = Format::Wav;
        int sampleRate = 8000;
        int channels = 1;
    };
    using InputFactory = std::function<std::unique_ptr<AudioInput>()>;
    // `successfully` is false when the file could not be finished; `path` is the recording's path.
    using StopCompletion = std::function<void(bool successfully, const QString &path)>;

    // The level meters read this for silence, in dB.
    static constexpr double kSilenceDecibels = -160.0;

    // The input every recorder made from now on records from; null goes back to the microphone.
    static void setInputFactory(InputFactory factory);

    AudioRecorder(const QString &path, const Settings &settings);
    // A recording still running is stopped and its file removed.
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder &) = delete;
    AudioRecorder &operator=(const AudioRecorder &) = delete;

    QString path() const { return m_path; }
    const Settings &settings() const { return m_settings; }
    // Starts recording; false with a reason when the file or the input cannot be opened.
    bool record(QString *error = nullptr);
    bool isRecording() const { return m_input != nullptr; }
    // Stops, finishes and closes the file, then calls `completion` (when given) on the main thread.
    void stop(StopCompletion completion);
    // Stops and removes the recording; no completion runs.
    void cancel();
    // Seconds recorded so far (of the last recording once it stopped).
    double currentTime() const;

    void setMeteringEnabled(bool enabled) { m_metering = enabled; }
    bool isMeteringEnabled() const { return m_metering; }
    // Takes the levels of the samples that arrived since the last update.
    void updateMeters();
    // Levels in dB of full scale as of the last update: 0 is the largest sample, kSilenceDecibels
    // nothing at all. The average is the root mean square.
    double peakPower(int channel) const;
    double averagePower(int channel) const;

private:
    void onSamples(const qint16 *samples, qsizetype count);
    bool finishFile();
    void closeInput();

    QString m_path;
    Settings m_settings;
    std::unique_ptr<AudioInput> m_input;
    std::unique_ptr<AacEncoder> m_encoder;
    QFile m_file;
    bool m_writeFailed = false;
    qint64 m_frames = 0;
    bool m_metering = false;
    // Per channel: the largest magnitude and the sum of squares since the last update, and the
    // levels the meters show.
    QVector<int> m_peakSince;
    QVector<double> m_squaresSince;
    qint64 m_framesSince = 0;
    QVector<double> m_peakDecibels;
    QVector<double> m_averageDecibels;
};

} // namespace platform::media
