#include "app/QVImAlerts.h"

#include <QLoggingCategory>

#include "chatViews/IMCDDeviceManager.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVLocalizedStrings.h"
#include "core/QVUserTool.h"
#include "core/messages/QVChatUserManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImClient.h"
#include "platform/services/LocalNotificationService.h"
#include "widgets/ZRTabViewController.h"

using platform::ImMessage;
using platform::UserDefaults;

namespace {

// Quiet unless asked for (QT_LOGGING_RULES="qindra.app.imalerts.info=true").
Q_LOGGING_CATEGORY(lcImAlerts, "qindra.app.imalerts", QtWarningMsg)

QString imAlertText(const char *key)
{
    return QVLocalizedStrings::text(QLatin1String(key));
}

// The name the chat-user cache holds for `username`; the user name itself while the cache has none.
QString imAlertCachedName(const QString &username)
{
    const QVariantMap user = QVChatUserManager::sharedInstance().chatUserWithloginUser(username);
    const QString name = user.value(QStringLiteral("name")).toString();
    return name.isEmpty() ? username : name;
}

QString imAlertSummary(const ImMessage &message)
{
    switch (message.firstBodyType()) {
    case platform::ImMessageBody::Text:
        return message.bodies.first().text;
    case platform::ImMessageBody::Image:
        return imAlertText("message.image");
    case platform::ImMessageBody::Video:
        return imAlertText("message.vidio");
    case platform::ImMessageBody::Location:
        return imAlertText("message.location");
    case platform::ImMessageBody::Voice:
        return imAlertText("message.voice");
    default:
        return QString();
    }
}

QString imAlertTitle(const ImMessage &message)
{
    platform::ImClient &client = platform::ImClient::instance();
    switch (message.messageType) {
    case ImMessage::GroupChat:
        for (const platform::ImGroup &group : client.groupList())
            if (group.groupId == message.conversationChatter)
                return QStringLiteral("%1(%2)").arg(imAlertCachedName(message.groupSenderName),
                                                    group.groupSubject);
        return message.from;
    case ImMessage::ChatRoom: {
        const QString key = QString::fromLatin1(QVDefaultsKeys::kOnceJoinedChatroomsKeyPattern)
                                .arg(client.loginInfo().value(QStringLiteral("username")).toString());
        const QString room = UserDefaults::standardUserDefaults()
                                 .dictionaryForKey(key)
                                 .value(message.conversationChatter)
                                 .toString();
        if (room.isEmpty())
            return message.from;
        return QStringLiteral("%1(%2)").arg(imAlertCachedName(message.groupSenderName), room);
    }
    default:
        return imAlertCachedName(message.from);
    }
}

} // namespace

QVImAlerts::QVImAlerts(std::function<ZRTabViewController *()> tabs, std::function<void(int)> setBadge)
    : m_tabs(std::move(tabs)), m_setBadge(std::move(setBadge))
{
}

QVImAlerts::~QVImAlerts() = default;

void QVImAlerts::setupUnreadMessageCount()
{
    int unread = 0;
    for (const platform::ImConversation &conversation : platform::ImClient::instance().conversations())
        unread += conversation.unreadMessagesCount;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(unread, QLatin1String(QVDefaultsKeys::kImNewMsgCountKey));
    defaults.synchronize();
    if (ZRTabViewController *tabs = m_tabs ? m_tabs() : nullptr)
        tabs->updateSubBadgeValue();
    if (m_setBadge)
        m_setBadge(unread);
}

bool QVImAlerts::needShowNotification(const QString &conversationId)
{
    return !platform::ImClient::instance().ignoredGroupIds().contains(conversationId);
}

void QVImAlerts::didReceiveMessage(const ImMessage &message)
{
    if (message.messageType != ImMessage::Chat && !needShowNotification(message.conversationChatter))
        return;
    if (m_state.isActive())
        playSoundAndVibration();
    else
        showNotificationWithMessage(message);
}

bool QVImAlerts::takeSignalSlot()
{
    const qint64 now = platform::Clock::steadyMSecs();
    if (m_hasPlayed && now - m_lastPlaySoundMSecs < kMinimumGapMSecs) {
        qCInfo(lcImAlerts).noquote()
            << QStringLiteral("skip ringing & vibration %1, %2").arg(m_lastPlaySoundMSecs).arg(now);
        return false;
    }
    m_hasPlayed = true;
    m_lastPlaySoundMSecs = now;
    return true;
}

void QVImAlerts::playSoundAndVibration()
{
    if (!takeSignalSlot())
        return;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    IMCDDeviceManager &devices = IMCDDeviceManager::sharedInstance();
    if (defaults.boolForKey(QVUserTool::playNewMessageSoundKey()))
        devices.playNewMessageSound();
    if (defaults.boolForKey(QVUserTool::playVibrationKey()))
        devices.playVibration();
}

QString QVImAlerts::notificationAlertBody(const ImMessage &message)
{
    if (platform::ImClient::instance().pushOptions().displayStyle != platform::ImPushOptions::MessageSummary)
        return imAlertText("receiveMessage");
    return QStringLiteral("%1:%2").arg(imAlertTitle(message), imAlertSummary(message));
}

void QVImAlerts::showNotificationWithMessage(const ImMessage &message)
{
    if (!UserDefaults::standardUserDefaults().boolForKey(QVUserTool::pushSwitchKey()))
        return;
    if (!takeSignalSlot())
        return;
    platform::LocalNotification notice;
    notice.alertBody = notificationAlertBody(message);
    notice.alertAction = imAlertText("open");
    if (UserDefaults::standardUserDefaults().boolForKey(QVUserTool::playNewMessageSoundKey()))
        notice.soundName = QString::fromLatin1(platform::LocalNotification::kDefaultSoundName);
    notice.userInfo = {{QStringLiteral("MessageType"), message.messageType},
                       {QStringLiteral("ConversationChatter"), message.conversationChatter}};
    platform::LocalNotificationService::instance().presentLocalNotificationNow(notice);
}
