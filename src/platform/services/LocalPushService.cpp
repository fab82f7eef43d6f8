/*
 * Records what the app registers with the push client and passes notifications handed to it on to
 * the listeners. Setup, kinds and tags are plain state that the getters read back; only the tags
 * completion is answered later, through m_context.
 */
#include "platform/services/LocalPushService.h"

#include <QCoreApplication>

namespace platform {

LocalPushService::LocalPushService() : m_context(std::make_unique<QObject>())
{
    // A new QObject belongs to the thread that creates it, so it is moved to the application's
    // thread for completions to run there. Without an application object it stays where it is.
    if (QCoreApplication *app = QCoreApplication::instance(); app && m_context->thread() != app->thread())
        m_context->moveToThread(app->thread());
}

LocalPushService::~LocalPushService() = default;

void LocalPushService::setupWithOptions(const QVariantMap &launchOptions)
{
    m_setUp = true;
    m_launchOptions = launchOptions;
}

void LocalPushService::registerForRemoteNotificationTypes(int kinds, const QVariantList &categories)
{
    // Bits outside kAllKinds are dropped, so registeredKinds() may differ from what was passed.
    m_kinds = kinds & kAllKinds;
    m_categories = categories;
}

void LocalPushService::registerDeviceToken(const QByteArray &)
{
    // The service addresses this device by its tags alone; the token has no use here.
}

void LocalPushService::setTags(const QSet<QString> &tags, TagsCompletion completion)
{
    // Each call replaces the whole set with the tags that pass the filter. The completion gets
    // both the requested and the kept tags, and the count rises even if none was kept.
    m_tags = filterValidTags(tags);
    ++m_tagRegistrations;
    answerTagsLater(m_context.get(), tags, m_tags, std::move(completion));
}

void LocalPushService::handleRemoteNotification(const QVariantMap &payload)
{
    // Two separate rounds: every listener hears of the arrival before the first one is asked to
    // handle the payload.
    m_listeners.forEach([&](PushNotificationListener *l) { l->remoteNotificationDidArrive(payload); });
    m_listeners.forEach([&](PushNotificationListener *l) { l->didReceiveRemoteNotification(payload); });
}

void LocalPushService::addNotificationListener(PushNotificationListener *listener)
{
    m_listeners.add(listener);
}

void LocalPushService::removeNotificationListener(PushNotificationListener *listener)
{
    m_listeners.remove(listener);
}

bool LocalPushService::isSetUp() const
{
    return m_setUp;
}
QVariantMap LocalPushService::launchOptions() const
{
    return m_launchOptions;
}

QVariantMap LocalPushService::launchNotification() const
{
    // A missing key gives an invalid variant, which toMap() turns into an empty map.
    return m_launchOptions.value(QString::fromLatin1(kLaunchRemoteNotificationKey)).toMap();
}

int LocalPushService::registeredKinds() const
{
    return m_kinds;
}
QVariantList LocalPushService::registeredCategories() const
{
    return m_categories;
}
QSet<QString> LocalPushService::tags() const
{
    return m_tags;
}
int LocalPushService::tagRegistrationCount() const
{
    return m_tagRegistrations;
}
int LocalPushService::listenerCount() const
{
    return m_listeners.count();
}

} // namespace platform
