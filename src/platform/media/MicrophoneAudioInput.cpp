/*
 * Puts a permission check and the loading of the plugin in front of the plugin's own audio input.
 * start() checks the authorisation first, then the plugin, then makes a fresh input and passes the
 * handler on to it; samples go from there to the handler without passing through this class.
 * m_input is set only while an input was started and not yet stopped.
 */
#include "platform/media/MicrophoneAudioInput.h"

#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/media/MediaDevices.h"
#include "platform/media/MediaDevicesLoader.h"

namespace platform::media {

MicrophoneAudioInput::MicrophoneAudioInput(MediaDevicesLoader *loader)
    : m_loader(loader ? *loader : MediaDevicesLoader::shared())
{
}

MicrophoneAudioInput::~MicrophoneAudioInput()
{
    stop();
}

bool MicrophoneAudioInput::start(int sampleRate, int channels, SamplesHandler handler, QString *error)
{
    const auto refuse = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (PrivacyAuthorization::instance().microphoneStatus() != AuthorizationStatus::Authorized)
        return refuse(QStringLiteral("the microphone is not authorised"));
    MediaDevices *devices = m_loader.devices();
    if (!devices)
        return refuse(QStringLiteral("no audio input: the multimedia plugin did not load"));
    // A running input is ended only here, so the two refusals above leave it as it was.
    stop();
    m_input = devices->createAudioInput();
    if (!m_input || !m_input->start(sampleRate, channels, std::move(handler), error)) {
        m_input.reset();
        return false;
    }
    return true;
}

void MicrophoneAudioInput::stop()
{
    if (m_input)
        m_input->stop();
    m_input.reset();
}

} // namespace platform::media
