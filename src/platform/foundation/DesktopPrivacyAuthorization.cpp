#include "platform/foundation/DesktopPrivacyAuthorization.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QSysInfo>

namespace platform {

QString DesktopPrivacyAuthorization::systemVersion() const
{
    return QSysInfo::productVersion();
}

AuthorizationStatus DesktopPrivacyAuthorization::photoLibraryStatus() const
{
    return AuthorizationStatus::Authorized;
}

AuthorizationStatus DesktopPrivacyAuthorization::cameraStatus() const
{
    return QMediaDevices::videoInputs().isEmpty() ? AuthorizationStatus::Restricted
                                                  : AuthorizationStatus::Authorized;
}

AuthorizationStatus DesktopPrivacyAuthorization::microphoneStatus() const
{
    return QMediaDevices::audioInputs().isEmpty() ? AuthorizationStatus::Restricted
                                                  : AuthorizationStatus::Authorized;
}

bool DesktopPrivacyAuthorization::canRequestRecordPermission() const
{
    // Without an audio input there is nothing to record from, so nothing to ask for.
    return microphoneStatus() != AuthorizationStatus::Restricted;
}

void DesktopPrivacyAuthorization::requestRecordPermission(RecordPermissionAnswer answer)
{
    if (answer)
        answer(microphoneStatus() == AuthorizationStatus::Authorized);
}

QUrl DesktopPrivacyAuthorization::applicationSettingsUrl() const
{
    return {};
}

} // namespace platform
