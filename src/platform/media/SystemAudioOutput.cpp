/*
 * Hands a clip to an audio output made by the multimedia plugin, a fresh one for each start(). The
 * finished handler goes straight to that output, and m_output is held until stop(), the next
 * start() or destruction.
 */
#include "platform/media/SystemAudioOutput.h"

#include "platform/media/MediaDevices.h"
#include "platform/media/MediaDevicesLoader.h"

namespace platform::media {

SystemAudioOutput::SystemAudioOutput(MediaDevicesLoader *loader)
    : m_loader(loader ? *loader : MediaDevicesLoader::shared())
{
}

SystemAudioOutput::~SystemAudioOutput()
{
    stop();
}

bool SystemAudioOutput::start(const PcmAudio &audio, FinishedHandler finished, QString *error)
{
    stop();
    MediaDevices *devices = m_loader.devices();
    if (!devices) {
        if (error)
            *error = QStringLiteral("no audio output: the multimedia plugin did not load");
        return false;
    }
    m_output = devices->createAudioOutput();
    if (!m_output || !m_output->start(audio, std::move(finished), error)) {
        // An output that did not start is dropped, so playedFrames() reads 0.
        m_output.reset();
        return false;
    }
    return true;
}

void SystemAudioOutput::stop()
{
    if (m_output)
        m_output->stop();
    m_output.reset();
}

qint64 SystemAudioOutput::playedFrames() const
{
    // The count goes with the output: read it before stop(), as afterwards it is 0.
    return m_output ? m_output->playedFrames() : 0;
}

} // namespace platform::media
