/*
 * Answers privacy questions from what hardware the machine has, not from stored permissions.
 * Camera and microphone status are asked anew of the shared media loader on each call and nothing
 * is kept here. Both record permission methods derive from microphoneStatus(), so the three cannot
 * follow different rules.
 */
#include "platform/foundation/DesktopPrivacyAuthorization.h"

#include <QSysInfo>

#include "platform/media/MediaDevices.h"
#include "platform/media/MediaDevicesLoader.h"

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
    // The loader may give null; the && tests that first, so no devices object reads the same as no
    // camera: Restricted.
    const media::MediaDevices *devices = media::MediaDevicesLoader::shared().devices();
    return devices && devices->hasVideoInput() ? AuthorizationStatus::Authorized
                                               : AuthorizationStatus::Restricted;
}

AuthorizationStatus DesktopPrivacyAuthorization::microphoneStatus() const
{
    const media::MediaDevices *devices = media::MediaDevicesLoader::shared().devices();
    return devices && devices->hasAudioInput() ? AuthorizationStatus::Authorized
                                               : AuthorizationStatus::Restricted;
}

bool DesktopPrivacyAuthorization::canRequestRecordPermission() const
{
    // Without an audio input there is nothing to record from, so nothing to ask for.
    return microphoneStatus() != AuthorizationStatus::Restricted;
}

void DesktopPrivacyAuthorization::requestRecordPermission(RecordPermissionAnswer answer)
{
    // An empty answer is skipped, as calling it would fail.
    if (answer)
        answer(microphoneStatus() == AuthorizationStatus::Authorized);
}

QUrl DesktopPrivacyAuthorization::applicationSettingsUrl() const
{
    // An empty URL: there is no settings page to open.
    return {};
}

} // namespace platform
