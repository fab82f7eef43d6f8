#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Scheduler.h"
#include "platform/media/AudioInput.h"
#include "platform/media/PcmAudio.h"

namespace platform::media {

// A source fed by the program: it delivers the samples of a signal as the platform clock advances,
// in steps of 20 ms, so a 60-second recording takes no real time under the manual clock.
class FedAudioInput : public AudioInput
{
public:
    // The value of frame `frame` (counted from the start) on `channel`, at `sampleRate`.
    using Signal = std::function<qint16(qint64 frame, int sampleRate, int channel)>;

    static constexpr qint64 kStepMSecs = 20;

    explicit FedAudioInput(Signal signal);
    ~FedAudioInput() override;

    // A sine of `frequency` Hz at `amplitude` of full scale (1.0 reaches the largest sample).
    static std::unique_ptr<FedAudioInput> tone(double frequency, double amplitude);
    static std::unique_ptr<FedAudioInput> silence();
    // The samples of a WAV file, then silence; the file is read now and a file that cannot be read
    // fails the start. Channels are mapped and the rate converted by taking the nearest sample.
    static std::unique_ptr<FedAudioInput> wavFile(const QString &path);

    bool start(int sampleRate, int channels, SamplesHandler handler, QString *error) override;
    void stop() override;

private:
    void deliverUntilNow();

    Signal m_signal;
    QString m_loadError;
    SamplesHandler m_handler;
    int m_sampleRate = 0;
    int m_channels = 0;
    qint64 m_startedAt = 0;
    qint64 m_delivered = 0;
    bool m_running = false;
};

} // namespace platform::media
