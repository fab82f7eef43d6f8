// New-message alerts in the running app: the parent 13800000002 signed in with the local IM client
// receives messages from the teacher 王丽 (a second local client) and from groups; the delegate keeps
// the unread total on the tabs and the badge, and signals new messages by sound and vibration while
// the app is in use.
#include <gtest/gtest.h>

#include "ImEventsFixture.h"
#include "app/QVImAlerts.h"
#include "chatViews/IMCDDeviceManager.h"
#include "class/QVMyClassViewController.h"
#include "core/messages/QVChatUserManager.h"
#include "platform/services/RecordingLocalNotificationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/LogCapture.h"
#include "widgets/ZRTabViewController.h"

namespace {

using platform::ImMessage;
using platform::ImMessageBody;

class ImAlertsEndToEndTest : public test::ImEventsFixture
{
protected:
    // A text from the teacher, with the chat's extension naming her.
    void teacherWrites(const QString &text)
    {
        ImMessage message = ImMessage::textMessage(QString(), kParent, text);
        message.ext = {{"name", "王丽"}, {"id", "2001"}, {"type", 0}, {"updateTime", "1738281600000"}};
        m_teacher->asyncSendMessage(message, {}, {});
    }
    static ImMessage groupMessage(const QString &groupId, const QString &sender, const QString &text)
    {
        ImMessage message = ImMessage::textMessage(groupId, groupId, text, ImMessage::GroupChat);
        message.groupSenderName = sender;
        message.to = groupId;
        return message;
    }
    static int sounds() { return IMCDDeviceManager::sharedInstance().newMessageSoundCount(); }
    static int vibrations() { return IMCDDeviceManager::sharedInstance().vibrationCount(); }
};

// Messages while the app is in use: two within 3.0 s give one sound and one vibration, the next after
// the gap gives another of each; a message of an ignored group gives none but still counts as unread.
// The unread total follows every message into "imNewMsgCount", the class tab's message mark and the
// badge. Would catch the gap not shared or never applied, an ignored group that rings, a total that
// misses a conversation, or a held-back sound reported on the console.
TEST_F(ImAlertsEndToEndTest, MessagesRingOnceWithinTheGapAndCountAsUnread)
{
    ASSERT_NO_FATAL_FAILURE(launchAsParent());
    m_delegate->setTabSelectAtIndex(2);
    auto *classTab =
        qobject_cast<QVMyClassViewController *>(m_delegate->tabViewController()->currentViewController());
    ASSERT_NE(classTab, nullptr);
    const QImage marked = platform::ui::Image::named("pri_message_yes");
    EXPECT_NE(classTab->naviBar()->rightBtn()->image(platform::ui::Control::StateNormal), marked);
    const int soundsBefore = sounds();
    const int vibrationsBefore = vibrations();

    teacherWrites("明天开家长会");
    QINDRA_PUMP_UNTIL(m_delegate->applicationIconBadgeNumber() == 1);
    EXPECT_EQ(sounds(), soundsBefore + 1);
    EXPECT_EQ(vibrations(), vibrationsBefore + 1);
    EXPECT_EQ(support::defaults().integerForKey(QVDefaultsKeys::kImNewMsgCountKey), 1);
    EXPECT_EQ(classTab->naviBar()->rightBtn()->image(platform::ui::Control::StateNormal), marked);

    {
        // The sound held back within the gap is no news for the console either.
        support::LogCapture console;
        advance(2900);
        teacherWrites("请准时到");
        QINDRA_PUMP_UNTIL(m_delegate->applicationIconBadgeNumber() == 2);
        EXPECT_EQ(sounds(), soundsBefore + 1) << "a second sound within 3.0 s";
        EXPECT_EQ(vibrations(), vibrationsBefore + 1);
        EXPECT_EQ(console.text(), QString()) << console.text().toStdString();
    }

    advance(3000);
    m_im->setIgnoredGroupIds({"g-ignored"});
    m_im->setGroups({{"g-ignored", "三年级二班家长群"}});
    m_im->simulateIncomingMessage(groupMessage("g-ignored", "3002", "收到"));
    QINDRA_PUMP_UNTIL(m_delegate->applicationIconBadgeNumber() == 3);
    EXPECT_EQ(sounds(), soundsBefore + 1) << "an ignored group rang";
    EXPECT_EQ(support::defaults().integerForKey(QVDefaultsKeys::kImNewMsgCountKey), 3);

    teacherWrites("谢谢");
    QINDRA_PUMP_UNTIL(m_delegate->applicationIconBadgeNumber() == 4);
    EXPECT_EQ(sounds(), soundsBefore + 2);
    EXPECT_EQ(vibrations(), vibrationsBefore + 2);

    // Read in the chat: the total goes down with it.
    ChatViewController *chat = openChat(kTeacher);
    QINDRA_PUMP_UNTIL(chat->messages().size() == 3);
    QINDRA_PUMP_UNTIL(m_delegate->applicationIconBadgeNumber() == 1);
    EXPECT_EQ(support::defaults().integerForKey(QVDefaultsKeys::kImNewMsgCountKey), 1);
}

// While the app is not in use a message becomes a local notice instead of a sound: in the summary
// style titled with the sender's cached name, with the default sound while the sound switch is on and
// the conversation in its user info; a second message within 3.0 s gives none, a later one in another
// style only "receiveMessage". With the user's notices off nothing is raised, and the unread total
// still follows. Would catch a notice raised while notices are off, the gap not applied to notices, or
// a notice that cannot lead back to its conversation.
TEST_F(ImAlertsEndToEndTest, InactiveMessagesBecomeNotices)
{
    ASSERT_NO_FATAL_FAILURE(launchAsParent());
    // The teacher as the message centre has cached her.
    QVChatUserManager::sharedInstance().addChatUser(
        {{"name", "王丽"}, {"id", "2001"}, {"type", 0}, {"updateTime", "1738281600000"}}, kTeacher);
    platform::RecordingLocalNotificationService &notices = m_services->localNotifications();
    support::defaults().setBool(true, QVUserTool::pushSwitchKey());
    platform::ImPushOptions options = m_im->pushOptions();
    options.displayStyle = platform::ImPushOptions::MessageSummary;
    m_im->setPushOptions(options);
    const int soundsBefore = sounds();
    m_delegate->applicationStateChanged(Qt::ApplicationInactive);

    teacherWrites("在吗");
    QINDRA_PUMP_UNTIL(notices.presentedNotifications().size() == 1);
    const platform::LocalNotification notice = notices.presentedNotifications().first();
    EXPECT_EQ(notice.alertBody, QStringLiteral("王丽:在吗"));
    EXPECT_EQ(notice.alertAction, text("open"));
    EXPECT_EQ(notice.soundName, QString::fromLatin1(platform::LocalNotification::kDefaultSoundName));
    EXPECT_EQ(notice.userInfo, (QVariantMap{{"MessageType", 0}, {"ConversationChatter", kTeacher}}));
    EXPECT_EQ(sounds(), soundsBefore);

    advance(1000);
    teacherWrites("明天见");
    QINDRA_PUMP_UNTIL(m_delegate->applicationIconBadgeNumber() == 2);
    EXPECT_EQ(notices.presentedNotifications().size(), 1) << "a second notice within 3.0 s";

    advance(3000);
    options.displayStyle = platform::ImPushOptions::SimpleBanner;
    m_im->setPushOptions(options);
    support::defaults().setBool(false, QVUserTool::playNewMessageSoundKey());
    m_delegate->applicationStateChanged(Qt::ApplicationHidden);
    teacherWrites("收到请回复");
    QINDRA_PUMP_UNTIL(notices.presentedNotifications().size() == 2);
    EXPECT_EQ(notices.presentedNotifications().last().alertBody, text("receiveMessage"));
    EXPECT_TRUE(notices.presentedNotifications().last().soundName.isEmpty());

    advance(3000);
    support::defaults().setBool(false, QVUserTool::pushSwitchKey());
    teacherWrites("好的");
    QINDRA_PUMP_UNTIL(support::defaults().integerForKey(QVDefaultsKeys::kImNewMsgCountKey) == 4);
    support::pumpEvents();
    EXPECT_EQ(notices.presentedNotifications().size(), 2) << "a notice while notices are off";
    EXPECT_EQ(sounds(), soundsBefore);
}

// The notice's text in the summary style: the summary by the first body's kind, after a title of the
// sender's cached name, "name(subject)" for a group the client lists and "name(room)" for a chat room
// the user joined; the sender's user name where neither is known; in any other style only the
// "receiveMessage" text. Would catch the group sender and the group id mixed up, a title made up for
// an unknown group, or the sender shown in the plain style.
TEST_F(ImAlertsEndToEndTest, NoticeTextFollowsSenderAndStyle)
{
    ASSERT_NO_FATAL_FAILURE(launchAsParent());
    QVChatUserManager &users = QVChatUserManager::sharedInstance();
    users.addChatUser({{"name", "王丽"}, {"id", "2001"}, {"type", 0}, {"updateTime", "1738281600000"}},
                      "2001");
    users.addChatUser({{"name", "刘芳"}, {"id", "3002"}, {"type", 1}, {"updateTime", "1738281600000"}},
                      "3002");
    m_im->setGroups({{"g1", "三年级二班"}});
    support::defaults().setObject(QVariantMap{{"room9", "家长会"}},
                                  QStringLiteral("OnceJoinedChatrooms_3001"));

    const auto body = [](int type, const QString &text = {}) {
        ImMessageBody b;
        b.type = type;
        b.text = text;
        return b;
    };
    const auto message = [](int kind, const QString &chatter, const QString &from, const QString &sender,
                            const ImMessageBody &first) {
        ImMessage m;
        m.messageType = kind;
        m.conversationChatter = chatter;
        m.from = from;
        m.groupSenderName = sender;
        m.bodies = {first};
        return m;
    };
    const struct
    {
        ImMessage message;
        const char *expected; // in the summary style
    } cases[] = {
        {message(ImMessage::Chat, "2001", "2001", {}, body(ImMessageBody::Text, "明天见")), "王丽:明天见"},
        {message(ImMessage::Chat, "2001", "2001", {}, body(ImMessageBody::Image)), "王丽:[图片]"},
        {message(ImMessage::Chat, "2001", "2001", {}, body(ImMessageBody::Video)), "王丽:[视频]"},
        {message(ImMessage::Chat, "2001", "2001", {}, body(ImMessageBody::Location)), "王丽:[位置]"},
        {message(ImMessage::Chat, "2001", "2001", {}, body(ImMessageBody::Voice)), "王丽:[语音]"},
        {message(ImMessage::Chat, "2001", "2001", {}, body(ImMessageBody::Command)), "王丽:"},
        {message(ImMessage::Chat, "2009", "2009", {}, body(ImMessageBody::Text, "你好")), "2009:你好"},
        {message(ImMessage::GroupChat, "g1", "g1", "3009", body(ImMessageBody::Text, "收到")),
         "3009(三年级二班):收到"},
        {message(ImMessage::GroupChat, "g1", "g1", "3002", body(ImMessageBody::Text, "收到")),
         "刘芳(三年级二班):收到"},
        {message(ImMessage::GroupChat, "g2", "g2", "3002", body(ImMessageBody::Text, "收到")), "g2:收到"},
        {message(ImMessage::ChatRoom, "room9", "room9", "3002", body(ImMessageBody::Text, "好")),
         "刘芳(家长会):好"},
        {message(ImMessage::ChatRoom, "room8", "room8", "3002", body(ImMessageBody::Text, "好")), "room8:好"},
    };
    platform::ImPushOptions options = m_im->pushOptions();
    options.displayStyle = platform::ImPushOptions::MessageSummary;
    m_im->setPushOptions(options);
    for (const auto &c : cases)
        EXPECT_EQ(QVImAlerts::notificationAlertBody(c.message), QString::fromUtf8(c.expected)) << c.expected;
    options.displayStyle = platform::ImPushOptions::SimpleBanner;
    m_im->setPushOptions(options);
    for (const auto &c : cases)
        EXPECT_EQ(QVImAlerts::notificationAlertBody(c.message), text("receiveMessage")) << c.expected;
}

} // namespace
