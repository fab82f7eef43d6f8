#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace platform {

// A notification the app raises itself, shown to the user when it is not looking at the app. Clicking it
// brings the app forward and hands the notification, with its user info, back to the app.
struct LocalNotification
{
    // The sound name that asks for the system's own notification sound.
    static constexpr const char *kDefaultSoundName = "default";

    QString alertBody;   // the text shown
    QString alertAction; // the label of the action that opens the app
    QString soundName;   // kDefaultSoundName, another sound's name, or empty for silence
    QVariantMap userInfo;
    QDateTime fireDate; // set by the service when the notification is shown

    bool operator==(const LocalNotification &) const = default;
};

} // namespace platform
