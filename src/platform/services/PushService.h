#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "platform/services/PushNotificationListener.h"

class QObject;

namespace platform {

// The push-notification client: set up at launch, told which kinds of notification the app shows,
// addressed by tags, and handed the notifications that arrive. Callers go through `instance()`;
// tests and a networked backend replace it with `setInstance()`.
class PushService
{
public:
    enum NotificationKind { Badge = 1 << 0, Sound = 1 << 1, Alert = 1 << 2 };
    static constexpr int kAllKinds = Badge | Sound | Alert;
    static constexpr int kMaxTagLength = 40;
    // The launch-options entry that holds the notification which launched the app, if any.
    static constexpr const char *kLaunchRemoteNotificationKey = "remoteNotification";

    // `ok` is false when some tags were refused; `tags` is the set now registered.
    using TagsCompletion = std::function<void(bool ok, const QSet<QString> &tags)>;

    static PushService &instance();
    // Installs `service` for the whole process; null goes back to the local client.
    static void setInstance(std::unique_ptr<PushService> service);

    virtual ~PushService() = default;

    virtual void setupWithOptions(const QVariantMap &launchOptions) = 0;
    // `kinds` is a set of NotificationKind bits.
    virtual void registerForRemoteNotificationTypes(int kinds, const QVariantList &categories = {}) = 0;
    virtual void registerDeviceToken(const QByteArray &deviceToken) = 0;

    // The subset of `tags` the service accepts (see isValidTag).
    virtual QSet<QString> filterValidTags(const QSet<QString> &tags) const;
    // Replaces all tags of this device with the valid ones among `tags`.
    virtual void setTags(const QSet<QString> &tags, TagsCompletion completion = {}) = 0;

    // Hands a received notification to the listeners.
    virtual void handleRemoteNotification(const QVariantMap &payload) = 0;
    virtual void addNotificationListener(PushNotificationListener *listener) = 0;
    virtual void removeNotificationListener(PushNotificationListener *listener) = 0;

    // A tag is 1 to 40 characters of A-Z, a-z, 0-9 and _ @ # : . -
    static bool isValidTag(const QString &tag);

protected:
    // Calls `completion` (if any) with the outcome of a setTags call once control is back in `context`'s
    // event loop, as a push client answers: never from inside the call.
    static void answerTagsLater(QObject *context, const QSet<QString> &asked, const QSet<QString> &registered,
                                TagsCompletion completion);
};

} // namespace platform
