#pragma once

#include <memory>

#include <QtPlugin>

namespace platform::media {

class AudioInput;
class AudioOutput;
class MoviePlayback;

// The machine's audio and video devices as the multimedia plugin offers them (on Qt Multimedia). The
// plugin is loaded (MediaDevicesLoader) when a recording, a playback or a device question first needs
// it, so that a start which does none of these never maps Qt Multimedia and the sound libraries.
class MediaDevices
{
public:
    virtual ~MediaDevices() = default;

    // The default audio input and output, as they are when started; neither asks for permission.
    virtual std::unique_ptr<AudioInput> createAudioInput() = 0;
    virtual std::unique_ptr<AudioOutput> createAudioOutput() = 0;
    // A movie playback whose sound goes to the default audio output.
    virtual std::unique_ptr<MoviePlayback> createMoviePlayback() = 0;
    virtual bool hasAudioInput() const = 0;
    virtual bool hasVideoInput() const = 0;
};

} // namespace platform::media

#define QINDRA_MEDIA_DEVICES_IID "org.qindra.MediaDevices/2"
Q_DECLARE_INTERFACE(platform::media::MediaDevices, QINDRA_MEDIA_DEVICES_IID)
