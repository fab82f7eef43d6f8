#pragma once

#include <optional>

#include <QString>
#include <QStringList>
#include <QVariantMap>

// Which screen a push notification opens: its payload's "module" names the kind of record and "id" the
// record. A payload without a module (a chat notice) opens the message centre. The table is the one
// place that pairs a module with a screen class and the fields the screen is given (as Qt properties).
class QVPushRouteTable
{
public:
    QVPushRouteTable() = delete;

    static constexpr const char *kModuleKey = "module";
    static constexpr const char *kIdKey = "id";
    static constexpr const char *kApsKey = "aps";
    static constexpr const char *kAlertKey = "alert";
    static constexpr const char *kMessageCentreClassName = "QVMessageMainViewController";
    // The modules whose records an open list shows (QVPushReload loads it again when one arrives).
    static constexpr const char *kNoticeModule = "notice";
    static constexpr const char *kBroadcastModule = "broadcast";
    static constexpr const char *kWeiboModule = "weibo";
    static constexpr const char *kHomeworkModule = "homework";
    static constexpr const char *kStudentParentsModule = "student_parents";

    struct Route
    {
        QString className;
        QVariantMap properties;

        bool operator==(const Route &) const = default;
    };

    // The modules a payload may name, in the table's order.
    static const QStringList &modules();

    // The screen to open for `payload`; none for a module outside the table, for "notice_education"
    // (which has no screen) and for a module that names a record when the id is missing, not a whole
    // number or not above 0 (a screen for record 0 would show nothing but an error).
    static std::optional<Route> routeForPayload(const QVariantMap &payload);

    // The text shown for the notification: "alert" of "aps", empty when there is none.
    static QString alertText(const QVariantMap &payload);
};
