#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rules of the new-message and push settings: the sections (section 1, the push switch, only
// while the system allows the app's notifications), the state each switch shows and what a change
// of it does to the per-user keys, the instant-messaging push options and the push tags.
class QVPushSettingTool
{
public:
    static constexpr const char *kSystemRow = "新消息设置";
    static constexpr const char *kPushRow = "推送通知";
    static constexpr const char *kDetailRow = "聊天通知显示详情";
    static constexpr const char *kSoundRow = "声音";
    static constexpr const char *kVibrationRow = "振动";
    static constexpr const char *kOnText = "已开启";
    static constexpr const char *kOffText = "已关闭";

    QVPushSettingTool() = delete;

    // Whether the system lets the app show notifications.
    static bool judgeSystemPushIsOpen();
    // Row titles by section, and one footer text per section, parallel to them.
    static QList<QStringList> titles();
    static QStringList descs();

    // The state a switch of that row shows: the stored per-user key, or the client's display style.
    static bool settingState(const QString &title);
    // A switch of that row was turned to `on`.
    static void switchChanged(const QString &title, bool on);
};
