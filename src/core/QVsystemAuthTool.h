#pragma once

#include <QString>

#include "core/QVAppInterface.h"

// Checks, before a screen opens the photo album, the camera or the voice recorder, whether the user
// refused the app that access; a refusal is answered with true and an alert that says where to allow
// it and offers to open the settings (through the installed QVAppInterface; without one a refusal is
// answered but nothing is shown). The platform's state comes from platform::PrivacyAuthorization.
// Stateless; main thread.
class QVsystemAuthTool
{
public:
    QVsystemAuthTool() = delete;

    // Index of the tapped button.
    using AlertAnswer = QVAppInterface::AlertAnswer;

    // "%1" takes the app's display name.
    static constexpr const char *kPhotoLibraryMessage =
        "请在手机的“设置－隐私－照片”选项中，允许%1访问你的手机相册。";
    static constexpr const char *kCameraMessage =
        "请在手机的“设置－隐私－相机”选项中，允许%1访问你的手机相机。";
    static constexpr const char *kMicrophoneMessage =
        "请在手机的“设置－隐私－麦克风”选项中，允许%1访问你的手机麦克风。";
    static constexpr const char *kOkButtonTitle = "好的";       // index 0: closes the alert
    static constexpr const char *kSettingsButtonTitle = "设置"; // index 1: jumpSettingView
    static constexpr const char *kAppDisplayName = "Qindra";
    static constexpr const char *kPrivacySettingsUrl = "prefs:root=Privacy";

    // True when the photo library was refused (system version 7 and later); shows the alert then.
    static bool systemPhotoLibraryNotAuth();
    // True when the camera was refused (system version 7 and later); shows the alert then.
    static bool systemCameraNotAuth();
    // Asks for record permission (system version 7 and later, when the system offers the request).
    // True only when the refusal arrived before this returns; a refusal that comes later, after the
    // user was asked, still shows the alert, on the main thread.
    static bool systemMicrophoneNotAuth();
    // Opens the app's settings page on system versions above 8 where there is one, else the privacy
    // settings; nothing happens when neither opens.
    static void jumpSettingView();

    // The system's version as a decimal number of its major and minor parts ("7.0.1" reads 7.0);
    // 0 when the text has no leading number.
    static double systemVersion();
};
