/*
 * Keeps each notification in a list and sends it to the desktop's notification server over D-Bus.
 * A presented notification is appended, and its list index travels with the asynchronous Notify
 * call; the reply ties the desktop's id to that index, which lets a later click find the
 * notification to hand to the listeners. The bus is connected on the first show, and the signals
 * for clicks and closings are subscribed then. Withdrawing closes what is shown and moves a mark
 * in the list, so that replies still on their way are closed when they arrive. A failed connection
 * or Notify call ends in reportNotShown().
 */
#include "platform/services/DesktopLocalNotificationService.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLoggingCategory>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#ifdef QINDRA_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

#include "platform/foundation/AppHome.h"
#include "platform/foundation/Clock.h"

namespace platform {

namespace {
// On by default for warnings: a desktop that shows no notification is worth one line.
Q_LOGGING_CATEGORY(lcDesktopNotifications, "qindra.services.notifications", QtWarningMsg)

constexpr const char *kDesktopNotifyService = "org.freedesktop.Notifications";
constexpr const char *kDesktopNotifyPath = "/org/freedesktop/Notifications";
constexpr const char *kDesktopNotifyInterface = "org.freedesktop.Notifications";
// The action a click on the notification's body invokes.
constexpr const char *kDesktopDefaultAction = "default";
// The desktop's sound for an arriving message (freedesktop sound naming).
constexpr const char *kDesktopMessageSound = "message-new-instant";
// The side of the application's icon as handed to the notification server, in pixels.
constexpr int kDesktopNotifyIconSide = 64;

QString desktopNotifyLatin1(const char *text)
{
    return QString::fromLatin1(text);
}
} // namespace

DesktopLocalNotificationService::DesktopLocalNotificationService(const QString &busAddress)
    : m_busAddress(busAddress)
{
}

DesktopLocalNotificationService::~DesktopLocalNotificationService()
{
#ifdef QINDRA_HAVE_DBUS
    // Only a private connection is closed; the shared session bus, used when no address was given,
    // may serve other code in the process.
    if (!m_connectionName.isEmpty() && !m_busAddress.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
#endif
}

void DesktopLocalNotificationService::presentLocalNotificationNow(const LocalNotification &notification,
                                                                  NotShownHandler notShown)
{
    LocalNotification shown = notification;
    shown.fireDate = Clock::now();
    m_notifications << shown;
    // The list only grows, so this index stays good until the reply arrives, however many
    // notifications follow.
    show(int(m_notifications.size()) - 1, std::move(notShown));
}

void DesktopLocalNotificationService::cancelAllLocalNotifications()
{
    // Marks replies still pending as withdrawn: with 3 notifications kept the mark becomes 3, so a
    // late reply for index 2 is closed at once, while the next notification gets index 3 and
    // shows.
    m_withdrawnBefore = int(m_notifications.size());
    const QList<uint> ids = m_shownIndexById.keys();
    m_shownIndexById.clear();
    for (uint id : ids)
        closeOnDesktop(id);
}

QList<LocalNotification> DesktopLocalNotificationService::presentedNotifications() const
{
    return m_notifications;
}

void DesktopLocalNotificationService::addNotificationListener(LocalNotificationListener *listener)
{
    m_listeners.add(listener);
}

void DesktopLocalNotificationService::removeNotificationListener(LocalNotificationListener *listener)
{
    m_listeners.remove(listener);
}

int DesktopLocalNotificationService::shownCount() const
{
    return int(m_shownIndexById.size());
}

int DesktopLocalNotificationService::pendingCount() const
{
    return m_pending;
}

void DesktopLocalNotificationService::onActionInvoked(uint desktopId, const QString &actionKey)
{
    // Every client on the bus hears every click: only ours, still shown, count.
    const auto found = m_shownIndexById.constFind(desktopId);
    if (found == m_shownIndexById.constEnd() || actionKey != desktopNotifyLatin1(kDesktopDefaultAction))
        return;
    // Copied and taken out of the hash first: a listener may present or cancel notifications,
    // which changes the list and the hash this entry came from.
    const LocalNotification clicked = m_notifications.at(found.value());
    m_shownIndexById.erase(found);
    m_listeners.forEach([&](LocalNotificationListener *l) { l->didReceiveLocalNotification(clicked); });
}

void DesktopLocalNotificationService::onNotificationClosed(uint desktopId, uint)
{
    m_shownIndexById.remove(desktopId);
}

bool DesktopLocalNotificationService::connectBus()
{
#ifdef QINDRA_HAVE_DBUS
    // A kept name means the bus was tried: the first outcome stands, a failure included, and the
    // signals below are not connected twice.
    if (!m_connectionName.isEmpty())
        return m_busUsable;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (m_busAddress.isEmpty()) {
        m_connectionName = bus.name();
    } else {
        // Named after this object's address, so two services living at once do not share a
        // connection.
        m_connectionName = QStringLiteral("qindra-local-notifications-%1").arg(quintptr(this), 0, 16);
        bus = QDBusConnection::connectToBus(m_busAddress, m_connectionName);
    }
    if (!bus.isConnected()) {
        const QString detail = bus.lastError().message();
        m_busProblem = detail.isEmpty() ? QStringLiteral("no session bus")
                                        : QStringLiteral("no session bus (%1)").arg(detail);
        return m_busUsable = false;
    }
    const QString service = desktopNotifyLatin1(kDesktopNotifyService);
    const QString path = desktopNotifyLatin1(kDesktopNotifyPath);
    const QString interface = desktopNotifyLatin1(kDesktopNotifyInterface);
    // These connections match by text: the slot names and argument types must stay in step with
    // the header and the signals, as a mismatch shows only at run time.
    bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                SLOT(onNotificationClosed(uint, uint)));
    return m_busUsable = true;
#else
    m_busProblem = QStringLiteral("this build has no D-Bus");
    return false;
#endif
}

QString DesktopLocalNotificationService::applicationIcon()
{
    // The notification server reads the icon from a file: the application's own icon, written once.
    if (m_iconWritten)
        return m_iconAddress;
    // Set before the attempt, so a missing icon or a failed write is not tried again; later calls
    // return the empty address.
    m_iconWritten = true;
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        return {};
    const QImage picture = icon.pixmap(QSize(kDesktopNotifyIconSide, kDesktopNotifyIconSide)).toImage();
    const QString path = QDir(AppHome::tmpPath()).filePath(QStringLiteral("notification-icon.png"));
    QDir().mkpath(AppHome::tmpPath());
    if (picture.isNull() || !picture.save(path, "PNG")) {
        qCWarning(lcDesktopNotifications).noquote()
            << "the application's icon could not be written to" << path;
        return {};
    }
    m_iconAddress = QUrl::fromLocalFile(path).toString();
    return m_iconAddress;
}

void DesktopLocalNotificationService::reportNotShown(const QString &reason, const NotShownHandler &handler)
{
    // One line for each new reason: a desktop without a notification server would otherwise fill the
    // console with the same line at every message.
    if (reason != m_loggedProblem) {
        m_loggedProblem = reason;
        qCWarning(lcDesktopNotifications).noquote() << "desktop notification not shown:" << reason;
    }
    if (handler)
        handler(reason);
}

void DesktopLocalNotificationService::show(int index, NotShownHandler notShown)
{
    if (!connectBus()) {
        // This failure is reported before show() returns, unlike that of a sent call, so notShown
        // may run inside presentLocalNotificationNow().
        reportNotShown(m_busProblem, notShown);
        return;
    }
#ifdef QINDRA_HAVE_DBUS
    const LocalNotification &notification = m_notifications.at(index);
    QVariantMap hints;
    // No sound name asks the server for silence, the default name becomes the desktop's own
    // message sound, and other names pass through unchanged.
    if (notification.soundName.isEmpty())
        hints.insert(QStringLiteral("suppress-sound"), true);
    else if (notification.soundName == desktopNotifyLatin1(LocalNotification::kDefaultSoundName))
        hints.insert(QStringLiteral("sound-name"), desktopNotifyLatin1(kDesktopMessageSound));
    else
        hints.insert(QStringLiteral("sound-name"), notification.soundName);
    // Notify takes actions as pairs of key and label; the key here is what onActionInvoked()
    // compares against.
    const QStringList actions{desktopNotifyLatin1(kDesktopDefaultAction), notification.alertAction};

    QDBusMessage call = QDBusMessage::createMethodCall(
        desktopNotifyLatin1(kDesktopNotifyService), desktopNotifyLatin1(kDesktopNotifyPath),
        desktopNotifyLatin1(kDesktopNotifyInterface), QStringLiteral("Notify"));
    const QString name = QGuiApplication::applicationDisplayName();
    // Notify fixes the argument order and the D-Bus types, hence the explicit casts: 0 replaces no
    // earlier notification, and -1 leaves the display time to the server.
    call << name << uint(0) << applicationIcon() << name << notification.alertBody << actions << hints
         << int(-1);
    QDBusConnection bus(m_connectionName);
    // The watcher belongs to the service, so a reply arriving after the service is gone runs
    // neither the handler below nor notShown.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    ++m_pending;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, index, notShown = std::move(notShown)](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                --m_pending;
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError()) {
                    // No notification server (or one that refused): the notification stays kept only.
                    const QDBusError error = reply.error();
                    reportNotShown(QStringLiteral("%1: %2").arg(error.name(), error.message()), notShown);
                    return;
                }
                // A success forgets the logged reason, so the same failure is written again if it
                // comes back later.
                m_loggedProblem.clear();
                const uint id = reply.value();
                if (index < m_withdrawnBefore)
                    closeOnDesktop(id); // withdrawn while the desktop was still showing it
                else
                    m_shownIndexById.insert(id, index);
            });
#else
    Q_UNUSED(index);
#endif
}

void DesktopLocalNotificationService::closeOnDesktop(uint desktopId)
{
#ifdef QINDRA_HAVE_DBUS
    QDBusMessage call = QDBusMessage::createMethodCall(
        desktopNotifyLatin1(kDesktopNotifyService), desktopNotifyLatin1(kDesktopNotifyPath),
        desktopNotifyLatin1(kDesktopNotifyInterface), QStringLiteral("CloseNotification"));
    call << desktopId;
    // No reply is awaited: the shown entry was dropped already or never made, so a failure changes
    // nothing here.
    QDBusConnection(m_connectionName).asyncCall(call);
#else
    Q_UNUSED(desktopId);
#endif
}

} // namespace platform
