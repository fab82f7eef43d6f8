#pragma once

#include <memory>

#include <QByteArray>

#include "platform/media/AudioInput.h"

class QAudioSource;
class QIODevice;

namespace platform::media {

// The system's default audio input through Qt Multimedia's audio source. It starts when the device
// takes the format; whether the microphone may be used is the caller's question.
class QtAudioSourceInput : public AudioInput
{
public:
    QtAudioSourceInput();
    ~QtAudioSourceInput() override;

    bool start(int sampleRate, int channels, SamplesHandler handler, QString *error) override;
    void stop() override;

private:
    void readAvailable();

    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_device = nullptr; // owned by m_source
    SamplesHandler m_handler;
    QByteArray m_carry; // an odd byte left over from the last read
};

} // namespace platform::media
