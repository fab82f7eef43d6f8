#pragma once

#include <memory>

#include <QImage>
#include <QList>
#include <QUrl>

#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/FedAudioInput.h"
#include "platform/media/RecordingAudioOutput.h"

namespace support {

// The device's privacy answers with the microphone allowed or refused, or (`none`) with no microphone
// at all: nothing to record from and nobody to ask.
class Microphone : public platform::PrivacyAuthorization
{
public:
    explicit Microphone(bool allowed) : m_allowed(allowed) {}
    static std::unique_ptr<Microphone> none()
    {
        auto absent = std::make_unique<Microphone>(false);
        absent->m_present = false;
        return absent;
    }
    QString systemVersion() const override { return QStringLiteral("12"); }
    platform::AuthorizationStatus photoLibraryStatus() const override
    {
        return platform::AuthorizationStatus::Authorized;
    }
    platform::AuthorizationStatus cameraStatus() const override
    {
        return platform::AuthorizationStatus::Authorized;
    }
    platform::AuthorizationStatus microphoneStatus() const override
    {
        if (!m_present)
            return platform::AuthorizationStatus::Restricted;
        return m_allowed ? platform::AuthorizationStatus::Authorized : platform::AuthorizationStatus::Denied;
    }
    bool canRequestRecordPermission() const override { return m_present; }
    void requestRecordPermission(RecordPermissionAnswer answer) override { answer(m_allowed); }
    QUrl applicationSettingsUrl() const override { return QUrl(QStringLiteral("app-settings:qindra")); }

private:
    bool m_allowed;
    bool m_present = true;
};

// The output of a machine without a sound card: it never starts.
class DeviceLessOutput : public platform::media::AudioOutput
{
public:
    bool start(const platform::media::PcmAudio &, FinishedHandler, QString *error) override
    {
        if (error)
            *error = QStringLiteral("no audio output device");
        return false;
    }
    void stop() override {}
    qint64 playedFrames() const override { return 0; }
};

// The fed tone in place of the microphone and a recording sink in place of the loudspeaker, for as
// long as it lives.
class FedAudio
{
public:
    FedAudio()
    {
        platform::media::AudioRecorder::setInputFactory(
            [] { return platform::media::FedAudioInput::tone(440.0, 0.5); });
        platform::media::AudioPlayer::setOutputFactory([this] {
            auto output = std::make_unique<TrackedOutput>(&sink, m_alive);
            sink = output.get();
            return output;
        });
    }
    ~FedAudio()
    {
        *m_alive = false;
        platform::media::AudioRecorder::setInputFactory(nullptr);
        platform::media::AudioPlayer::setOutputFactory(nullptr);
    }
    FedAudio(const FedAudio &) = delete;
    FedAudio &operator=(const FedAudio &) = delete;

    // The last player's output, owned by it; null once the player let it go.
    platform::media::RecordingAudioOutput *sink = nullptr;

private:
    // Clears the fixture's pointer when the player destroys its output, so a test never reads a
    // freed sink. A player may outlive the fixture (a screen or a shared sound player going later):
    // then the slot is gone and is left alone.
    class TrackedOutput : public platform::media::RecordingAudioOutput
    {
    public:
        TrackedOutput(platform::media::RecordingAudioOutput **slot, std::shared_ptr<bool> slotAlive)
            : m_slot(slot), m_slotAlive(std::move(slotAlive))
        {
        }
        ~TrackedOutput() override
        {
            if (*m_slotAlive && *m_slot == this)
                *m_slot = nullptr;
        }

    private:
        platform::media::RecordingAudioOutput **m_slot;
        std::shared_ptr<bool> m_slotAlive;
    };

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// `count` pictures of distinct colours, as a picture strip holds them.
inline QList<QImage> samplePictures(int count)
{
    QList<QImage> pictures;
    for (int i = 0; i < count; ++i) {
        QImage picture(120, 90, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i * 40 % 360, 200, 220));
        pictures << picture;
    }
    return pictures;
}

} // namespace support
