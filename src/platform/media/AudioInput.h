#pragma once

#include <functional>

#include <QString>
#include <QtGlobal>

namespace platform::media {

// Where a recording's samples come from: the microphone, or a source fed by the program (a WAV file
// or a generated tone) for tests and machines without one. Samples arrive on the main thread as
// interleaved signed 16-bit values.
class AudioInput
{
public:
    using SamplesHandler = std::function<void(const qint16 *samples, qsizetype count)>;

    virtual ~AudioInput() = default;

    // Starts delivering samples in the format asked for; false with a reason when it cannot.
    virtual bool start(int sampleRate, int channels, SamplesHandler handler, QString *error) = 0;
    // Delivers what is due up to now, then stops; no sample arrives afterwards.
    virtual void stop() = 0;
};

} // namespace platform::media
