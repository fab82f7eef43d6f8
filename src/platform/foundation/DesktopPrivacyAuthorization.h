#pragma once

#include "platform/foundation/PrivacyAuthorization.h"

namespace platform {

// A desktop keeps no privacy settings per app: the photo library is always open, the camera and the
// microphone are available when the machine has one (restricted otherwise, and without a microphone
// there is no record permission to ask for), and nothing is ever asked or refused by the user. The
// devices are asked of the multimedia plugin, loaded by the first question; without it there is none.
class DesktopPrivacyAuthorization : public PrivacyAuthorization
{
public:
    QString systemVersion() const override;
    AuthorizationStatus photoLibraryStatus() const override;
    AuthorizationStatus cameraStatus() const override;
    AuthorizationStatus microphoneStatus() const override;
    bool canRequestRecordPermission() const override;
    // Answers before it returns: granted exactly when the microphone is authorised.
    void requestRecordPermission(RecordPermissionAnswer answer) override;
    QUrl applicationSettingsUrl() const override;
};

} // namespace platform
