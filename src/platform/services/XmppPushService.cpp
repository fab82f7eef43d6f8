#include "platform/services/XmppPushService.h"

#include <utility>

#include <QCoreApplication>
#include <QPointer>

#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/LocalNotificationService.h"

namespace platform {

XmppPushService::XmppPushService(TagRegistrar registrar)
    : m_context(std::make_unique<QObject>()), m_registrar(std::move(registrar))
{
    if (QCoreApplication *app = QCoreApplication::instance(); app && m_context->thread() != app->thread())
        m_context->moveToThread(app->thread());
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const auto follow = [this, &center](const char *name, bool active) {
        center.addObserver(this, QString::fromLatin1(name),
                           [this, active](const Notification &) { m_active = active; });
    };
    center.addObserver(this, QString::fromLatin1(ApplicationNotifications::kDidBecomeActive),
                       [this](const Notification &) { becameActive(); });
    follow(ApplicationNotifications::kWillResignActive, false);
    follow(ApplicationNotifications::kDidEnterBackground, false);
}

XmppPushService::~XmppPushService()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void XmppPushService::setupWithOptions(const QVariantMap &)
{
    // The notification that launched the app reaches it through the launch options themselves.
}

void XmppPushService::registerForRemoteNotificationTypes(int, const QVariantList &)
{
    // Every notification shows its alert; there is no badge or sound to allow.
}

void XmppPushService::registerDeviceToken(const QByteArray &)
{
    // The provider addresses this device by its tags alone.
}

void XmppPushService::setTags(const QSet<QString> &tags, TagsCompletion completion)
{
    const QSet<QString> accepted = filterValidTags(tags);
    // A waiting notification was meant for the audience of the old tags: a user who signed out or switched
    // pushes off must not see it when the app comes back. The first tags of a run (the start's sign-in may
    // register them after the server's first pushes) change no audience.
    if (!m_tags.isEmpty() && accepted != m_tags)
        m_held.clear();
    m_tags = accepted;
    if (m_registrar)
        m_registrar(m_tags);
    answerTagsLater(m_context.get(), tags, m_tags, std::move(completion));
}

void XmppPushService::handleRemoteNotification(const QVariantMap &payload)
{
    m_listeners.forEach([&](PushNotificationListener *l) { l->remoteNotificationDidArrive(payload); });
    if (m_active) {
        deliver(payload);
        return;
    }
    LocalNotification notice;
    notice.alertBody = payload.value(QStringLiteral("aps")).toMap().value(QStringLiteral("alert")).toString();
    notice.userInfo = payload;
    // The desktop may answer after this service is gone.
    const QPointer<QObject> alive(m_context.get());
    LocalNotificationService::instance().presentLocalNotificationNow(notice,
                                                                     [this, alive, payload](const QString &) {
                                                                         if (alive)
                                                                             holdUntilActive(payload);
                                                                     });
}

void XmppPushService::deliver(const QVariantMap &payload)
{
    m_listeners.forEach([&](PushNotificationListener *l) { l->didReceiveRemoteNotification(payload); });
}

void XmppPushService::holdUntilActive(const QVariantMap &payload)
{
    // The desktop answered only after the app came back: the app shows it now.
    if (m_active)
        deliver(payload);
    else
        m_held = payload;
}

void XmppPushService::becameActive()
{
    m_active = true;
    if (m_held.isEmpty())
        return;
    // After the event: the app's own observers of the same notification learn first that it is active, so
    // that the notification takes the road of one that arrives in use (a banner, not a screen).
    QMetaObject::invokeMethod(
        m_context.get(),
        [this] {
            if (!m_active || m_held.isEmpty())
                return;
            deliver(std::exchange(m_held, {}));
        },
        Qt::QueuedConnection);
}

void XmppPushService::addNotificationListener(PushNotificationListener *listener)
{
    m_listeners.add(listener);
}

void XmppPushService::removeNotificationListener(PushNotificationListener *listener)
{
    m_listeners.remove(listener);
}

} // namespace platform
