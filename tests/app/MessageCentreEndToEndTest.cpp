// The message centre in the running app against the simulated server, signed in as the parent
// 13800000002 with the local IM client: teachers played by second local clients on the same IM
// service write to the parent; the conversation list, the chat, the lost sign-in and the contacts
// book are used as the parent would.
#include <QPointer>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "chatViews/ChatViewController.h"
#include "chatViews/QVMessageToolBar.h"
#include "class/QVMyClassViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/chat/NSDate_Category.h"
#include "messages/QVCNameLabel.h"
#include "messages/QVCUserHeadButton.h"
#include "messages/QVChatGroupCell.h"
#include "messages/QVChatGroupViewController.h"
#include "messages/QVContactCell.h"
#include "messages/QVContactsViewController.h"
#include "messages/QVMainContactCell.h"
#include "messages/QVMainContactsViewController.h"
#include "messages/QVMessageMainViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "support/Pump.h"
#include "widgets/QVMySearchDisplayController.h"
#include "widgets/QVUserToolView.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRTabViewController.h"

namespace {

using platform::ImErrorOpt;
using platform::ImMessage;
using platform::LocalImClient;
using platform::ui::IndexPath;
using platform::ui::TableView;
using support::defaults;

class MessageCentreEndToEndTest : public test::AppDelegateFixture
{
protected:
    void SetUp() override
    {
        AppDelegateFixture::SetUp();
        QVUserToolView::setDialer([this](const QUrl &url) { m_dialed << url; });
    }
    void TearDown() override
    {
        for (platform::ui::AlertView *alert :
             platform::ui::AlertView::visibleAlerts() + platform::ui::AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        m_teachers.clear();
        QVUserToolView::setDialer({});
        AppDelegateFixture::TearDown();
    }

    // Signed in silently at launch as `account`, on the class tab.
    QVMyClassViewController *launchAs(const QString &account, int userType)
    {
        rememberSignIn(account, userType, 101);
        if (HasFatalFailure())
            return nullptr;
        launch();
        EXPECT_TRUE(
            support::pumpUntil([&] { return !HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn(); }));
        m_delegate->setTabSelectAtIndex(2);
        return qobject_cast<QVMyClassViewController *>(
            m_delegate->tabViewController()->currentViewController());
    }
    platform::ui::NavigationController *rootNavigation() const
    {
        return qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
    }
    platform::ui::ViewController *top() const { return rootNavigation()->topViewController(); }
    void popTop()
    {
        rootNavigation()->popViewControllerAnimated(false);
        support::pumpEvents();
    }
    // A teacher on the parent's IM service.
    LocalImClient &teacher(const QString &id)
    {
        const QString password = QVConfigrationTool::value(QVConfigrationTool::kImPassword);
        m_teachers.push_back(std::make_unique<LocalImClient>(m_im->service()));
        LocalImClient &client = *m_teachers.back();
        EXPECT_FALSE(client.registerWithAppKey("qindra#school01", "qindra_dev", {}));
        client.addAccount(id, password);
        bool in = false;
        client.asyncLogin(id, password, [&](const QVariantMap &, const ImErrorOpt &e) { in = !e; });
        EXPECT_TRUE(support::pumpUntil([&] { return in; }));
        return client;
    }
    // A text to the parent with the chat screen's extension naming the sender.
    void write(LocalImClient &from, const QVariantMap &sender, const QString &text)
    {
        advance(60 * 1000);
        ImMessage message = ImMessage::textMessage(QString(), "3001", text);
        message.ext = sender;
        from.asyncSendMessage(message, {}, {});
    }
    static QStringList chatters(QVChatGroupViewController *list)
    {
        QStringList result;
        for (const platform::ImConversation &conversation : list->dataSource())
            result << conversation.chatter + ":" + QString::number(conversation.unreadMessagesCount);
        return result;
    }
    static QVChatGroupCell *row(QVChatGroupViewController *list, int index)
    {
        return qobject_cast<QVChatGroupCell *>(list->myTableView()->cellForRowAtIndexPath({0, index}));
    }
    ZRActionSheet *sheet() const
    {
        const auto sheets = m_delegate->window()->findChildren<ZRActionSheet *>();
        return sheets.isEmpty() ? nullptr : sheets.last();
    }

    QList<QUrl> m_dialed;
    std::vector<std::unique_ptr<LocalImClient>> m_teachers;
};

const QVariantMap kChen{{"name", "陈志强"}, {"id", "2002"}, {"type", 0}, {"updateTime", "1735862400000"}};
const QVariantMap kWang{{"name", "王丽"}, {"id", "2001"}, {"type", 0}, {"updateTime", "1738281600000"}};

// The class tab's message button opens the message centre. Texts from two teachers order the list by
// their latest message with the sender's name, photo, text (emoji turned), time and unread count; a
// tap opens the chat titled with the name and coming back the badge is gone; a swipe deletes a
// conversation with its messages. A sign-in elsewhere shows the lost-sign-in header, whose tap signs
// in again.
TEST_F(MessageCentreEndToEndTest, ParentFollowsConversationsInTheMessageCentre)
{
    QVMyClassViewController *classTab = launchAs("13800000002", QVUserTool::kUserTypeParent);
    ASSERT_NE(classTab, nullptr);
    LocalImClient &chen = teacher("2002");
    LocalImClient &wang = teacher("2001");
    classTab->privateMessageButtonPressed();
    support::pumpEvents();
    auto *centre = qobject_cast<QVMessageMainViewController *>(top());
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->naviBar()->title(), "消息");
    QVChatGroupViewController *list = centre->myMessageViewController();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->myTableView()->tableHeaderView(), nullptr);

    write(wang, kWang, "下周一交作业");
    QINDRA_PUMP_UNTIL(chatters(list) == QStringList{"2001:1"});
    write(chen, kChen, "明天开家长会");
    write(chen, kChen, "收到请回复[):]");
    QINDRA_PUMP_UNTIL(chatters(list) == (QStringList{"2002:2", "2001:1"}));
    QVChatGroupCell *top0 = row(list, 0);
    ASSERT_NE(top0, nullptr);
    QINDRA_PUMP_UNTIL(top0->nameLabel()->text() == "陈志强");
    EXPECT_TRUE(
        top0->headImageButton()->headImageUrl().endsWith("file/101/teacher/2002.jpg?time=1735862400000"));
    EXPECT_EQ(top0->lastMessageLabel()->text(), QStringLiteral("收到请回复\U0001F60A"));
    EXPECT_EQ(top0->timeLabel()->text(), NSDate_Category::formattedTimeFromTimeInterval(
                                             list->dataSource().first().latestMessage->timestamp));
    ASSERT_NE(top0->badgeLabel(), nullptr);
    EXPECT_EQ(top0->badgeLabel()->text(), "2");

    write(wang, kWang, "请带上家长签字");
    QINDRA_PUMP_UNTIL(chatters(list) == (QStringList{"2001:2", "2002:2"}));
    write(chen, kChen, "谢谢");
    QINDRA_PUMP_UNTIL(chatters(list) == (QStringList{"2002:3", "2001:2"}));
    ASSERT_NE(row(list, 0)->badgeLabel(), nullptr);
    EXPECT_EQ(row(list, 0)->badgeLabel()->text(), "3");

    list->tableViewDidSelectRowAtIndexPath(list->myTableView(), {0, 0});
    QINDRA_PUMP_UNTIL(qobject_cast<ChatViewController *>(top()) != nullptr);
    auto *chat = qobject_cast<ChatViewController *>(top());
    EXPECT_EQ(chat->chatter(), "2002");
    EXPECT_EQ(chat->naviBar()->title(), "陈志强");
    QINDRA_PUMP_UNTIL(chat->messages().size() == 3);
    popTop();
    ASSERT_EQ(top(), centre);
    QINDRA_PUMP_UNTIL(chatters(list) == (QStringList{"2002:0", "2001:2"}));
    EXPECT_EQ(row(list, 0)->badgeLabel(), nullptr);

    list->tableViewCommitEditingStyle(list->myTableView(), platform::ui::TableViewCell::EditingStyle::Delete,
                                      {0, 1});
    support::pumpEvents();
    EXPECT_EQ(chatters(list), QStringList{"2002:0"});
    EXPECT_EQ(list->myTableView()->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(m_im->loadMessagesBefore("2001", ImMessage::Chat, INT64_MAX, 20).isEmpty());
    for (const platform::ImConversation &conversation : m_im->conversations())
        EXPECT_NE(conversation.chatter, "2001");

    // The same account signs in on another device: the header shows; its tap signs in again.
    m_im->simulateLoginFromOtherDevice();
    QINDRA_PUMP_UNTIL(list->myTableView()->tableHeaderView() == list->networkStateView());
    EXPECT_FALSE(m_im->isLoggedIn());
    auto *tap = list->networkStateView()->findChild<platform::ui::TapGestureRecognizer *>();
    ASSERT_NE(tap, nullptr);
    tap->sendTap(QPointF(100, 20));
    QINDRA_PUMP_UNTIL(m_im->isLoggedIn() && list->myTableView()->tableHeaderView() == nullptr);
}

// A peer names itself in its messages' extension. A teacher who calls himself "王丽(班主任)" with a
// change time far in the future is named by the bureau's record all the same, in the message centre's
// list, the chat's title and the chat's rows; and once the bureau's record is held, a later extension
// with a plausible time does not replace it. A cache that let the newest time win showed the forged
// name here, for good.
TEST_F(MessageCentreEndToEndTest, APeerDoesNotNameItself)
{
    QVMyClassViewController *classTab = launchAs("13800000002", QVUserTool::kUserTypeParent);
    ASSERT_NE(classTab, nullptr);
    LocalImClient &chen = teacher("2002");
    classTab->privateMessageButtonPressed();
    support::pumpEvents();
    auto *centre = qobject_cast<QVMessageMainViewController *>(top());
    ASSERT_NE(centre, nullptr);
    QVChatGroupViewController *list = centre->myMessageViewController();
    ASSERT_NE(list, nullptr);

    QVariantMap forged = kChen;
    forged.insert("name", QStringLiteral("王丽(班主任)"));
    forged.insert("updateTime", "99999999999999");
    write(chen, forged, "我是班主任");
    QINDRA_PUMP_UNTIL(chatters(list) == QStringList{"2002:1"});
    QINDRA_PUMP_UNTIL(row(list, 0) && row(list, 0)->nameLabel()->text() == "陈志强");

    forged.insert("updateTime", "1767225600000"); // 2026-01-01, newer than the bureau's record
    write(chen, forged, "家长会改到周五");
    QINDRA_PUMP_UNTIL(chatters(list) == QStringList{"2002:2"});
    support::pumpEvents();
    EXPECT_EQ(row(list, 0)->nameLabel()->text(), "陈志强");

    list->tableViewDidSelectRowAtIndexPath(list->myTableView(), {0, 0});
    QINDRA_PUMP_UNTIL(qobject_cast<ChatViewController *>(top()) != nullptr);
    auto *chat = qobject_cast<ChatViewController *>(top());
    EXPECT_EQ(chat->naviBar()->title(), "陈志强");
    QINDRA_PUMP_UNTIL(chat->messages().size() == 2);
    for (const ChatRow &shown : chat->dataSource()) {
        if (!shown.isTime()) {
            EXPECT_EQ(shown.model->nickName, "陈志强");
        }
    }
}

// In "通讯录" the class row opens the class's group chat; the pupils sit under their letters with
// "其他" last; "小" finds pupils only; a pupil with two parents offers them for a message and opens the
// chosen parent's chat, choosing oneself opens nothing.
TEST_F(MessageCentreEndToEndTest, ParentUsesTheContactsBook)
{
    QVMyClassViewController *classTab = launchAs("13800000002", QVUserTool::kUserTypeParent);
    ASSERT_NE(classTab, nullptr);
    classTab->privateMessageButtonPressed();
    support::pumpEvents();
    auto *centre = qobject_cast<QVMessageMainViewController *>(top());
    ASSERT_NE(centre, nullptr);
    centre->menuButtonPressed(centre->menuButton(1));
    support::pumpEvents();
    EXPECT_EQ(centre->naviBar()->title(), "通讯录");
    EXPECT_EQ(centre->myMessageViewController(), nullptr);
    QVMainContactsViewController *book = centre->mainContactsViewController();
    ASSERT_NE(book, nullptr);
    QINDRA_PUMP_UNTIL(book->contactsSearch().size() == 40 && book->allContacts().size() > 2 &&
                      book->allContacts().at(1).toMap().value("name") == "老师");

    const QStringList index = book->searchIndexes();
    EXPECT_EQ(index.first(), "      ");
    EXPECT_EQ(index.at(1), "老师");
    EXPECT_EQ(index.last(), "其他");
    EXPECT_EQ(book->myTableView()->sectionIndexTitles(), index);
    QStringList others;
    for (const QVariant &record : book->allContacts().last().toMap().value("data").toList())
        others << record.toMap().value("name").toString();
    EXPECT_EQ(others, (QStringList{"Lucy", "2号新同学"}));

    book->tableViewDidSelectRowAtIndexPath(book->myTableView(), {0, 0});
    QINDRA_PUMP_UNTIL(qobject_cast<ChatViewController *>(top()) != nullptr);
    auto *group = qobject_cast<ChatViewController *>(top());
    EXPECT_TRUE(group->isChatGroup());
    EXPECT_EQ(group->chatter(), "142563001011");
    EXPECT_EQ(group->naviBar()->title(), "一年级(1)班");
    // Back from a chat the user typed in, the book is as it was left: not in search mode, the search
    // bar without the keyboard, the rows where they were.
    const QPointF rowsAt = book->myTableView()->contentOffset();
    ASSERT_TRUE(group->chatToolBar()->inputTextView()->becomeFirstResponder());
    support::pumpEvents();
    popTop();
    EXPECT_FALSE(book->searchController()->isActive());
    EXPECT_FALSE(book->searchBar()->isFirstResponder());
    EXPECT_EQ(book->myTableView()->contentOffset(), rowsAt);

    book->searchController()->setActive(true, false);
    book->searchBar()->setText("小");
    Q_EMIT book->searchBar()->editingChanged();
    support::pumpEvents();
    TableView *results = book->searchResultsTableView();
    ASSERT_EQ(results->numberOfRowsInSection(0), 5);
    for (const QVariant &found : book->contactsDidSearch()) {
        EXPECT_TRUE(found.toMap().value("name").toString().contains("小"));
        EXPECT_FALSE(found.toMap().contains("courseName"));
    }
    book->searchController()->setActive(false, false);
    support::pumpEvents();

    QVariantMap pupil;
    for (const QVariant &record : book->contactsSearch())
        if (record.toMap().value("id").toLongLong() == 4001)
            pupil = record.toMap();
    pupil.insert("isTeacher", 0);
    book->contactCellClickedAtIndexWithInfo(nullptr, QVMainContactCell::kMessageButton, pupil);
    QINDRA_PUMP_UNTIL(sheet() != nullptr);
    QStringList titles;
    for (platform::ui::Button *button : sheet()->rowButtons())
        titles << button->currentTitle();
    EXPECT_EQ(titles, (QStringList{"张伟", "刘敏", "取消"}));
    sheet()->buttonPressed(sheet()->rowButtons().at(0));
    QINDRA_PUMP_UNTIL(sheet() == nullptr);
    EXPECT_EQ(top(), centre);

    book->contactCellClickedAtIndexWithInfo(nullptr, QVMainContactCell::kMessageButton, pupil);
    QINDRA_PUMP_UNTIL(sheet() != nullptr);
    sheet()->buttonPressed(sheet()->rowButtons().at(1));
    QINDRA_PUMP_UNTIL(qobject_cast<ChatViewController *>(top()) != nullptr);
    EXPECT_EQ(qobject_cast<ChatViewController *>(top())->chatter(), "3006");
    EXPECT_EQ(qobject_cast<ChatViewController *>(top())->naviBar()->title(), "刘敏");
}

// A teacher's book: the phone of a pupil with one parent dials that parent at once. The class address
// book in forward mode hands back the chosen teacher's id after "确定".
TEST_F(MessageCentreEndToEndTest, TeacherCallsAParentAndForwardsToATeacher)
{
    QVMyClassViewController *classTab = launchAs("13800000004", QVUserTool::kUserTypeTeacher);
    ASSERT_NE(classTab, nullptr);
    classTab->privateMessageButtonPressed();
    support::pumpEvents();
    auto *centre = qobject_cast<QVMessageMainViewController *>(top());
    ASSERT_NE(centre, nullptr);
    centre->menuButtonPressed(centre->menuButton(1));
    QVMainContactsViewController *book = centre->mainContactsViewController();
    ASSERT_NE(book, nullptr);
    QINDRA_PUMP_UNTIL(book->contactsSearch().size() == 40);
    EXPECT_EQ(book->allContacts().first().toMap().value("data").toList().first(), "全校通讯录");
    book->contactCellClickedAtIndexWithInfo(nullptr, QVMainContactCell::kPhoneButton,
                                            {{"id", 4004}, {"name", "孙浩然"}, {"isTeacher", 0}});
    QINDRA_PUMP_UNTIL(!m_dialed.isEmpty());
    EXPECT_EQ(m_dialed, (QList<QUrl>{QUrl("tel:13800000008")}));
    EXPECT_EQ(sheet(), nullptr);

    QVariantList handed;
    auto *forward = new QVContactsViewController();
    forward->setContactsType(QVContactCell::kForwardType);
    forward->setBackWithUserId([&](const QVariant &id) { handed << id; });
    centre->presentViewController(forward, false);
    QINDRA_PUMP_UNTIL(forward->teacherContacts().size() == 3);
    forward->tableViewDidSelectRowAtIndexPath(forward->myTableView(), {0, 0});
    QINDRA_PUMP_UNTIL(!platform::ui::AlertView::visibleAlerts().isEmpty());
    platform::ui::AlertView::visibleAlerts().first()->clickButtonAtIndex(1);
    QINDRA_PUMP_UNTIL(centre->presentedViewController() == nullptr);
    EXPECT_EQ(handed, QVariantList{2001});
}

} // namespace
