/*
 * Turns notifications into screens, a banner or a sign-in, depending on whether the app is in use.
 * Payloads come in through the listener callbacks, the completion overload or the launch options.
 * Announcing an arrival, which reloads lists, is kept apart from handling it, which leads to a
 * screen. handleArrival picks showBanner or executeLoginWithNotification, and both end in
 * jumpToNotificationViewWith, at once or from a callback. The state they share is m_active, kept
 * current by the observers that start adds, so start must run before the banner path can be taken.
 */
#include "app/QVPushRouter.h"

#include <QLoggingCategory>
#include <QPointer>

#include "app/QVAppDelegate.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVNotificationNames.h"
#include "core/QVPushRouteGuard.h"
#include "core/QVPushRouteTable.h"
#include "core/QVSignOut.h"
#include "core/account/QVLoginTool.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/services/PushService.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NotificationBanner.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/ZRMyViewController.h"
#include "widgets/ZRTabViewController.h"

namespace {

// Quiet unless asked for (QT_LOGGING_RULES="qindra.app.push.info=true"): a line per arriving push.
Q_LOGGING_CATEGORY(lcPushRouter, "qindra.app.push", QtWarningMsg)

QString pushRouterKey(const char *name)
{
    return QString::fromLatin1(name);
}

// Whether the last successful sign-in is older than the router renews; no stored date is a fresh one.
bool pushRouterSignInIsOld()
{
    // With no stored date the variant converts to an invalid QDateTime, so the function returns
    // false and no renewal is asked for.
    const QDateTime last = platform::UserDefaults::standardUserDefaults()
                               .objectForKey(pushRouterKey(QVDefaultsKeys::kLastLoginDateKey))
                               .toDateTime();
    // The limit is in seconds and msecsTo gives milliseconds, so 432000 becomes 432000000. The
    // comparison is strict: a sign-in exactly five days old still counts as fresh, one a
    // millisecond older does not.
    return last.isValid() &&
           last.msecsTo(platform::Clock::now()) > QVPushRouter::kSignInAgainAfterSeconds * 1000;
}

} // namespace

QVPushRouter::QVPushRouter(QVAppDelegate &delegate) : m_delegate(delegate) {}

QVPushRouter::~QVPushRouter()
{
    // The listeners and observers hold this object's bare address, so they must be gone before it
    // is. A router that was never started added none.
    if (m_started) {
        platform::PushService::instance().removeNotificationListener(this);
        platform::LocalNotificationService::instance().removeNotificationListener(this);
        platform::NotificationCenter::defaultCenter().removeObserver(this);
    }
    // A sign-in still at the server would open a screen of a delegate that is gone.
    if (const std::shared_ptr<QVLoginTool> running = m_signIn.lock())
        running->cancel();
}

void QVPushRouter::start(const QVariantMap &launchOptions)
{
    // A second start would add every listener and observer again and handle the launch
    // notification twice.
    if (m_started)
        return;
    m_started = true;
    platform::PushService::instance().addNotificationListener(this);
    platform::LocalNotificationService::instance().addNotificationListener(this);
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // Each observer keeps its own copy of the flag, while the reference to the notification center
    // is used only during start. Until the first activation m_active stays false, so an early
    // notification takes the path without a banner.
    const auto follow = [&](const char *name, bool active) {
        center.addObserver(this, pushRouterKey(name),
                           [this, active](const platform::Notification &) { m_active = active; });
    };
    follow(platform::ApplicationNotifications::kDidBecomeActive, true);
    follow(platform::ApplicationNotifications::kWillResignActive, false);
    follow(platform::ApplicationNotifications::kDidEnterBackground, false);

    const QVariantMap launched =
        launchOptions.value(pushRouterKey(platform::PushService::kLaunchRemoteNotificationKey)).toMap();
    // Passes false rather than m_active, because the user launched the app through this
    // notification and expects its screen, not a banner. It is not announced here.
    if (!launched.isEmpty())
        handleArrival(launched, false);
}

void QVPushRouter::remoteNotificationDidArrive(const QVariantMap &payload)
{
    announceArrival(payload);
}

void QVPushRouter::didReceiveRemoteNotification(const QVariantMap &payload)
{
    // The push client announced it when it came.
    handleArrival(payload, m_active);
}

void QVPushRouter::didReceiveRemoteNotification(const QVariantMap &payload, const Completion &completion)
{
    // This entry both announces and handles, unlike the listener callbacks, which split the two
    // steps between them. Lists are therefore told before any screen opens.
    announceArrival(payload);
    handleArrival(payload, m_active);
    // Runs as soon as handling returns, without waiting for a banner tap or a sign-in still under
    // way. An empty payload reaches it too.
    if (completion)
        completion(kFetchResultNewData);
}

void QVPushRouter::announceArrival(const QVariantMap &payload)
{
    // What it opens, not what it says: the alert text is the bureau's message to this user.
    qCInfo(lcPushRouter).noquote() << "push arrived: module"
                                   << payload.value(QStringLiteral("module")).toString() << "id"
                                   << payload.value(QStringLiteral("id")).toString()
                                   << (m_active ? "(in use)" : "(away)");
    // Open lists of its kind load again, in use or not: the user comes back to them up to date.
    if (!payload.isEmpty())
        platform::NotificationCenter::defaultCenter().postNotificationName(
            pushRouterKey(QVNotificationNames::kPushArrivedNotification), QVariant(), payload);
}

void QVPushRouter::didReceiveLocalNotification(const platform::LocalNotification &notification)
{
    // Passed on as it is: neither m_active nor the sign-in is looked at here.
    m_delegate.applicationDidReceiveLocalNotification(notification);
}

void QVPushRouter::handleArrival(const QVariantMap &payload, bool active)
{
    // An empty payload names no screen, so it must not start a sign-in or show a blank banner.
    if (payload.isEmpty())
        return;
    if (active)
        showBanner(payload);
    else
        executeLoginWithNotification(payload);
}

void QVPushRouter::showBanner(const QVariantMap &payload)
{
    // The banner's tap handler can run after the router is gone; the guarded pointer is then null
    // and the tap does nothing.
    const QPointer<QVPushRouter> self(this);
    // The title is Chinese text and needs fromUtf8; pushRouterKey reads Latin-1 and would garble
    // it.
    platform::ui::NotificationBanner::notify(
        platform::ui::Image::named(pushRouterKey(kBannerImageName)), QString::fromUtf8(kBannerTitle),
        QVPushRouteTable::alertText(payload), kBannerSeconds, [self, payload] {
            // A tap asks the same as a notification opened from the background: a user who signed out
            // while the banner was up gets no screen.
            if (self && QVPushRouteGuard::mayOpenScreenForNotification())
                self->jumpToNotificationViewWith(payload);
        });
}

void QVPushRouter::executeLoginWithNotification(const QVariantMap &payload)
{
    if (!QVPushRouteGuard::mayOpenScreenForNotification())
        return;
    if (!pushRouterSignInIsOld()) {
        jumpToNotificationViewWith(payload);
        return;
    }
    const std::shared_ptr<QVLoginTool> tool = QVLoginTool::initShowHUD(true, true);
    // Only a weak reference is kept, so the router does not prolong the tool's life but can still
    // cancel it on destruction. It is set before the request starts, so it is in place even if the
    // answer comes at once.
    m_signIn = tool;
    const QPointer<QVPushRouter> self(this);
    // Taken before the request so the answer can be compared with it: if the count was 2 here and
    // is 3 on failure, the user signed out meanwhile and popLoginView is skipped.
    const quint64 signOutsAtStart = QVSignOut::signOutCount();
    tool->loginUseCurrentInfoWithResponseBlock(
        [self, payload, signOutsAtStart](bool success, const QString &) {
            if (!self)
                return;
            if (success)
                self->jumpToNotificationViewWith(payload);
            else if (QVSignOut::signOutCount() == signOutsAtStart)
                self->m_delegate.popLoginView(); // a sign-out meanwhile decides what shows itself
        });
}

void QVPushRouter::jumpToNotificationViewWith(const QVariantMap &payload)
{
    // The guard is not asked here, so callers ask it first, as showBanner and
    // executeLoginWithNotification do. A payload without a route, or a missing tab frame or
    // navigation, ends quietly.
    const std::optional<QVPushRouteTable::Route> route = QVPushRouteTable::routeForPayload(payload);
    ZRTabViewController *tabs = m_delegate.tabViewController();
    platform::ui::NavigationController *navigation = tabs ? tabs->navigationController() : nullptr;
    if (!route || !navigation)
        return;
    const QString messageCentre = pushRouterKey(QVPushRouteTable::kMessageCentreClassName);
    // Only the top screen is compared, by its exact class name. A message centre lower in the
    // stack does not stop a new one from being pushed.
    if (route->className == messageCentre && navigation->topViewController() &&
        pushRouterKey(navigation->topViewController()->metaObject()->className()) == messageCentre)
        return;
    ZRMyViewController *screen = QVScreenRegistry::createByClassName(route->className, route->properties);
    // The route table and the registry are tied only by the class name string, so a name that was
    // never registered shows up here at run time, as a warning.
    if (!screen) {
        qCWarning(lcPushRouter) << "no screen of class" << route->className;
        return;
    }
    navigation->pushViewController(screen, true);
}
