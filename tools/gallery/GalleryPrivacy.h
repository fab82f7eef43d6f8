#pragma once

#include <QUrl>

#include "platform/foundation/PrivacyAuthorization.h"

namespace gallery {

// The device's privacy answers for a screen shown with the microphone in a given state: allowed (a
// phone whose user let the app use it, whatever this machine has) or restricted (a machine without a
// microphone: nothing to record from and nobody to ask). Photos and camera are allowed.
class MicrophonePrivacy : public platform::PrivacyAuthorization
{
public:
    explicit MicrophonePrivacy(platform::AuthorizationStatus microphone) : m_microphone(microphone) {}
    QString systemVersion() const override { return QStringLiteral("12"); }
    platform::AuthorizationStatus photoLibraryStatus() const override
    {
        return platform::AuthorizationStatus::Authorized;
    }
    platform::AuthorizationStatus cameraStatus() const override
    {
        return platform::AuthorizationStatus::Authorized;
    }
    platform::AuthorizationStatus microphoneStatus() const override { return m_microphone; }
    bool canRequestRecordPermission() const override
    {
        return m_microphone != platform::AuthorizationStatus::Restricted;
    }
    void requestRecordPermission(RecordPermissionAnswer answer) override
    {
        answer(m_microphone == platform::AuthorizationStatus::Authorized);
    }
    QUrl applicationSettingsUrl() const override { return {}; }

private:
    platform::AuthorizationStatus m_microphone;
};

} // namespace gallery
