#include "platform/services/XmppPushService.h"

#include <QCoreApplication>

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
    follow(ApplicationNotifications::kDidBecomeActive, true);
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
    m_tags = filterValidTags(tags);
    if (m_registrar)
        m_registrar(m_tags);
    answerTagsLater(m_context.get(), tags, m_tags, std::move(completion));
}

void XmppPushService::handleRemoteNotification(const QVariantMap &payload)
{
    if (m_active) {
        m_listeners.forEach([&](PushNotificationListener *l) { l->didReceiveRemoteNotification(payload); });
        return;
    }
    LocalNotification notice;
    notice.alertBody = payload.value(QStringLiteral("aps")).toMap().value(QStringLiteral("alert")).toString();
    notice.userInfo = payload;
    LocalNotificationService::instance().presentLocalNotificationNow(notice);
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
