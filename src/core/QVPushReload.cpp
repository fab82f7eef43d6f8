/*
 * Turns a push notification into a reload call when its module is one of the given names, compared
 * exactly and with case.
 */
#include "core/QVPushReload.h"

#include "core/QVNotificationNames.h"
#include "core/QVPushRouteTable.h"
#include "platform/foundation/NotificationCenter.h"

void QVPushReload::observe(const void *owner, const QStringList &modules, std::function<void()> reload)
{
    platform::NotificationCenter::defaultCenter().addObserver(
        owner, QString::fromLatin1(QVNotificationNames::kPushArrivedNotification),
        [modules, reload = std::move(reload)](const platform::Notification &note) {
            const QString module =
                note.userInfo.value(QString::fromLatin1(QVPushRouteTable::kModuleKey)).toString();
            // A payload without a module reads as an empty text and reloads nothing, even if
            // `modules` held an empty name.
            if (!module.isEmpty() && modules.contains(module))
                reload();
        });
}
