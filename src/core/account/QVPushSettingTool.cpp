/*
 * Builds the sections of the push settings screen and ties each switch row to the place where its
 * state is kept. Rows are identified by their title text alone, so settingState and switchChanged
 * compare against the same constants that allSections puts in its list. Push, sound and vibration
 * are booleans in the user defaults under keys that QVUserTool supplies, while the detail row
 * reads and writes the messaging client's push options. titles and descs both go through
 * sections(), which asks for the system permission on each call.
 */
#include "core/account/QVPushSettingTool.h"

#include <QSet>

#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImClient.h"
#include "platform/services/PushService.h"
#include "platform/services/SystemNotificationSettings.h"

namespace {
platform::UserDefaults &store()
{
    return platform::UserDefaults::standardUserDefaults();
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The sections as built, before section 1 may be removed.
const QList<QPair<QStringList, QString>> &allSections()
{
    // Built once, on the first call, and shared afterwards; sections() therefore removes from its
    // own copy.
    static const QList<QPair<QStringList, QString>> sections{
        {{text(QVPushSettingTool::kSystemRow)},
         QStringLiteral(
             "如果要关闭或开启新消息推送通知，请在手机的“设置”-“通知中心”功能中，找到此应用程序进行更改")},
        {{text(QVPushSettingTool::kPushRow)}, QStringLiteral("关闭后，将不会收到聊天系统消息提示")},
        {{text(QVPushSettingTool::kDetailRow)},
         QStringLiteral("关闭后，当收到消息时，通知提示将不显示发信人和内容摘要")},
        {{text(QVPushSettingTool::kSoundRow), text(QVPushSettingTool::kVibrationRow)},
         QStringLiteral("当程序在运行时，你可以设置是否需要声音或者振动")},
    };
    return sections;
}

QList<QPair<QStringList, QString>> sections()
{
    QList<QPair<QStringList, QString>> list = allSections();
    // Index 1 is the push row's place in allSections, so the two must change together. Without the
    // permission three sections remain and the detail row moves from index 2 to 1.
    if (!QVPushSettingTool::judgeSystemPushIsOpen())
        list.removeAt(1);
    return list;
}
} // namespace

bool QVPushSettingTool::judgeSystemPushIsOpen()
{
    return platform::SystemNotificationSettings::allowsNotifications();
}

QList<QStringList> QVPushSettingTool::titles()
{
    QList<QStringList> result;
    for (const auto &section : sections())
        result << section.first;
    return result;
}

QStringList QVPushSettingTool::descs()
{
    QStringList result;
    for (const auto &section : sections())
        result << section.second;
    return result;
}

bool QVPushSettingTool::settingState(const QString &title)
{
    if (title == text(kPushRow))
        return store().boolForKey(QVUserTool::pushSwitchKey());
    // Any style other than SimpleBanner counts as on.
    if (title == text(kDetailRow))
        return platform::ImClient::instance().pushOptions().displayStyle !=
               platform::ImPushOptions::SimpleBanner;
    if (title == text(kSoundRow))
        return store().boolForKey(QVUserTool::playNewMessageSoundKey());
    if (title == text(kVibrationRow))
        return store().boolForKey(QVUserTool::playVibrationKey());
    // Titles without a stored state, the system row among them, report on.
    return true;
}

void QVPushSettingTool::switchChanged(const QString &title, bool on)
{
    platform::ImClient &client = platform::ImClient::instance();
    // A local copy: a change takes effect only through updatePushOptions or setPushOptions below.
    platform::ImPushOptions options = client.pushOptions();
    if (title == text(kPushRow)) {
        store().setBool(on, QVUserTool::pushSwitchKey());
        // Turning push off empties the push tags, so turning it on has to set them again from the
        // stored user record.
        if (on) {
            options.noDisturbStatus = platform::ImPushOptions::NoDisturbOff;
            QVUserTool::settingUserTagsWithData(
                store().dictionaryForKey(QString::fromLatin1(QVDefaultsKeys::kUserAllDataKey)),
                QVUserTool::currentUserType());
        } else {
            options.noDisturbStatus = platform::ImPushOptions::NoDisturbAllDay;
            platform::PushService::instance().setTags({});
        }
        client.updatePushOptions(options);
    } else if (title == text(kDetailRow)) {
        // Kept on the client only: the app reads it when it words a local notification.
        options.displayStyle =
            on ? platform::ImPushOptions::MessageSummary : platform::ImPushOptions::SimpleBanner;
        client.setPushOptions(options);
    } else if (title == text(kSoundRow)) {
        store().setBool(on, QVUserTool::playNewMessageSoundKey());
    } else if (title == text(kVibrationRow)) {
        store().setBool(on, QVUserTool::playVibrationKey());
    }
    store().synchronize();
}
