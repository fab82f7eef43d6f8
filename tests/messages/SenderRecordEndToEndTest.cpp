// Who a sender is, end to end against the in-process server: the parent 3001 signed in with the local
// IM client, peers on the same IM service writing to it; the conversation list and the chat opened from
// it name and picture the peer from the bureau's records, whatever the peer's messages say of it.
#include <memory>

#include <QCoreApplication>
#include <QJsonObject>

#include "MessagesScreenFixture.h"
#include "SimDemoSeed.h"
#include "chatViews/ChatViewController.h"
#include "core/messages/QVChatUserManager.h"
#include "messages/QVCNameLabel.h"
#include "messages/QVCUserHeadButton.h"
#include "messages/QVChatGroupCell.h"
#include "messages/QVChatGroupViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/services/LocalImClient.h"
#include "platform/ui/TableView.h"

namespace {

using namespace messages_test;
using platform::ImMessage;
using platform::LocalImClient;
using scenario_cases::PrintTo;

const QString kSelfNamedOfficial = QStringLiteral("青川市教育局(官方)");

class SenderRecordEndToEndTest : public MessagesScreenFixture
{
protected:
    void SetUp() override
    {
        MessagesScreenFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(signIn(sim::demo::kParentAccount, 1));
        ASSERT_NO_FATAL_FAILURE(imSignIn(services->im(), QString::number(sim::demo::kParent)));
    }
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_peers.clear();
        MessagesScreenFixture::TearDown();
    }

    static void imSignIn(LocalImClient &client, const QString &name)
    {
        ASSERT_FALSE(
            client.registerWithAppKey(QStringLiteral("qindra#school01"), QStringLiteral("qindra_dev"), {}));
        client.addAccount(name, QStringLiteral("pw"));
        bool in = false;
        client.asyncLogin(name, QStringLiteral("pw"),
                          [&in](const QVariantMap &, const platform::ImErrorOpt &e) { in = !e; });
        QINDRA_PUMP_UNTIL(in);
    }

    // `peer` writes to the parent, its message carrying `ext`; the parent's client has it afterwards.
    void peerWrites(const QString &peer, const QString &text, const QVariantMap &ext)
    {
        m_peers.push_back(std::make_unique<LocalImClient>(services->im().service()));
        ASSERT_NO_FATAL_FAILURE(imSignIn(*m_peers.back(), peer));
        ImMessage message = ImMessage::textMessage(QString(), QString::number(sim::demo::kParent), text);
        message.ext = ext;
        m_peers.back()->asyncSendMessage(message, {}, {});
        QINDRA_PUMP_UNTIL(
            !services->im()
                 .loadMessagesBefore(peer, ImMessage::Chat, platform::Clock::nowMSecsSinceEpoch() + 1, 1)
                 .isEmpty());
    }

    QVChatGroupViewController *showConversations()
    {
        auto *list = new QVChatGroupViewController();
        show(list);
        EXPECT_TRUE(support::pumpUntil([list] { return list->dataSource().size() == 1; }));
        return list;
    }
    static QVChatGroupCell *row(QVChatGroupViewController *list)
    {
        list->myTableView()->layoutIfNeeded();
        return qobject_cast<QVChatGroupCell *>(
            list->myTableView()->cellForRowAtIndexPath(platform::ui::IndexPath(0, 0)));
    }
    ChatViewController *openFromList(QVChatGroupViewController *list)
    {
        list->tableViewDidSelectRowAtIndexPath(list->myTableView(), platform::ui::IndexPath(0, 0));
        support::pumpEvents();
        return qobject_cast<ChatViewController *>(topScreen());
    }
    // The row of the chat's (only) message.
    static const MessageModel *messageRow(ChatViewController *chat)
    {
        for (const ChatRow &row : chat->dataSource())
            if (!row.isTime())
                return &*row.model;
        return nullptr;
    }

    int userLookups(const QString &user)
    {
        return int(
            sim().requests(QStringLiteral("GET"), QStringLiteral("brell_spring/rest/user/") + user).size());
    }
    // Lets the answers the server gave so far arrive: a lookup started after them has finished.
    void settle()
    {
        auto *probe = new QVCNameLabel(QRectF(0, 0, 100, 20));
        topScreen()->view()->addSubview(probe);
        probe->requestUserInfoWithUserId(QStringLiteral("3004"));
        QINDRA_PUMP_UNTIL(probe->text() == QStringLiteral("孙立军"));
        support::pumpEvents();
        delete probe;
    }

private:
    std::vector<std::unique_ptr<LocalImClient>> m_peers;
};

// The parent 3002, of whom the app has no record, writes for the first time and names itself
// "青川市教育局(官方)" with the teacher type in its message's extension. Until the bureau answers, the
// conversation row shows no name and no photo (as for any user not known yet) and the chat opened
// from it is titled with the account id; then the row and the title show the bureau's name, and the
// row and the message show the photo of a parent (the bureau's type, not the claimed one). The
// peer's own name shows at no time, and the cache keeps the bureau's record.
TEST_F(SenderRecordEndToEndTest, AFirstContactIsNamedByTheBureauNeverByItself)
{
    const QString peer = QStringLiteral("3002");
    sim::SimFault hold;
    hold.method = QStringLiteral("GET");
    hold.path = QStringLiteral("brell_spring/rest/user/3002");
    hold.hold = true;
    const int held = sim().addFault(hold);
    ASSERT_NO_FATAL_FAILURE(peerWrites(peer, QStringLiteral("各位家长请注意"),
                                       {{"name", kSelfNamedOfficial},
                                        {"id", peer},
                                        {"type", 0},
                                        {"updateTime", QStringLiteral("1767225600000")}}));

    QVChatGroupViewController *list = showConversations();
    QVChatGroupCell *cell = row(list);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nameLabel()->text(), QString());
    EXPECT_EQ(cell->headImageButton()->headImageUrl(), QString());
    QINDRA_PUMP_UNTIL(userLookups(peer) >= 1);

    ChatViewController *chat = openFromList(list);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->naviBar()->title(), peer);
    QINDRA_PUMP_UNTIL(messageRow(chat) != nullptr);
    EXPECT_TRUE(messageRow(chat)->nickName.isEmpty());
    EXPECT_TRUE(messageRow(chat)->headImageURL.isEmpty());
    EXPECT_TRUE(QVChatUserManager::sharedInstance().chatUserWithloginUser(peer).isEmpty());

    sim().server().removeFault(held);
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(chat->naviBar()->title() == QStringLiteral("李娜"));
    const QString parentPhoto = QStringLiteral("file/101/parents/3002.jpg?time=1736640000000");
    QINDRA_PUMP_UNTIL(messageRow(chat)->headImageURL.toString().endsWith(parentPhoto));
    EXPECT_EQ(messageRow(chat)->nickName, QStringLiteral("李娜"));

    navigation->popViewControllerAnimated(false);
    support::pumpEvents();
    cell = row(list);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nameLabel()->text(), QStringLiteral("李娜"));
    EXPECT_TRUE(cell->headImageButton()->headImageUrl().endsWith(parentPhoto));
    const QVariantMap kept = QVChatUserManager::sharedInstance().chatUserWithloginUser(peer);
    EXPECT_EQ(kept.value("name").toString(), QStringLiteral("李娜"));
    EXPECT_EQ(kept.value("type").toInt(), 1);
}

struct RenameCase
{
    const char *scenario;
    qint64 bureauUpdateTime; // the bureau's record after the rename
    bool chatFirst;          // the chat is open before the list shows
    QString shownName;
    qint64 shownTime; // the photo's cache breaker shown
};

class SenderRenameEndToEndTest : public SenderRecordEndToEndTest,
                                 public ::testing::WithParamInterface<RenameCase>
{
};

// The teacher 2002 is known from the contacts book (陈志强, changed 1735862400000); the bureau then
// renames the teacher to 陈志刚. A record the bureau changed later replaces the cached one: the open
// chat's title and message row, and the conversation row, show the new name and the new photo (its
// time), whichever shows first. One that is not newer leaves the cached record as it is.
TEST_P(SenderRenameEndToEndTest, ACachedContactFollowsTheBureau)
{
    const RenameCase &c = GetParam();
    const QString teacher = QStringLiteral("2002");
    ASSERT_TRUE(
        QVChatUserManager::sharedInstance().addChatUser({{"name", QStringLiteral("陈志强")},
                                                         {"id", teacher},
                                                         {"type", 0},
                                                         {"updateTime", QStringLiteral("1735862400000")}},
                                                        teacher));
    ASSERT_NO_FATAL_FAILURE(peerWrites(teacher, QStringLiteral("明天交作业"),
                                       {{"name", QStringLiteral("陈志强")},
                                        {"id", teacher},
                                        {"type", 0},
                                        {"updateTime", QStringLiteral("1735862400000")}}));
    std::optional<QJsonObject> record =
        simServer().data().record(QStringLiteral("teachers"), teacher.toLongLong());
    ASSERT_TRUE(record);
    record->insert(QStringLiteral("name"), QStringLiteral("陈志刚"));
    record->insert(QStringLiteral("updateTime"), double(c.bureauUpdateTime));
    ASSERT_TRUE(simServer().data().update(QStringLiteral("teachers"), *record));
    const QString photo = QStringLiteral("file/101/teacher/2002.jpg?time=%1").arg(c.shownTime);

    ChatViewController *chat = nullptr;
    if (c.chatFirst) {
        chat = new ChatViewController(teacher, false);
        chat->setTitle(QStringLiteral("陈志强"));
        show(chat);
        QINDRA_PUMP_UNTIL(messageRow(chat) != nullptr);
        QINDRA_PUMP_UNTIL(userLookups(teacher) >= 1);
        settle();
        EXPECT_EQ(chat->naviBar()->title(), c.shownName);
        EXPECT_TRUE(messageRow(chat)->headImageURL.toString().endsWith(photo))
            << messageRow(chat)->headImageURL.toString().toStdString();
        window.reset();
        support::pumpEvents();
    }

    QVChatGroupViewController *list = showConversations();
    QINDRA_PUMP_UNTIL(userLookups(teacher) >= 1);
    settle();
    QVChatGroupCell *cell = row(list);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nameLabel()->text(), c.shownName);
    EXPECT_TRUE(cell->headImageButton()->headImageUrl().endsWith(photo))
        << cell->headImageButton()->headImageUrl().toStdString();

    chat = openFromList(list);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->naviBar()->title(), c.shownName);
    QINDRA_PUMP_UNTIL(messageRow(chat) != nullptr);
    EXPECT_TRUE(messageRow(chat)->headImageURL.toString().endsWith(photo));
    EXPECT_EQ(userLookups(teacher), 1) << "the teacher is asked once a session";
}

INSTANTIATE_TEST_SUITE_P(Renames, SenderRenameEndToEndTest,
                         ::testing::Values(RenameCase{"newerListFirst", 1767225600000, false,
                                                      QStringLiteral("陈志刚"), 1767225600000},
                                           RenameCase{"newerChatFirst", 1767225600000, true,
                                                      QStringLiteral("陈志刚"), 1767225600000},
                                           RenameCase{"notNewer", 1735862400000, false,
                                                      QStringLiteral("陈志强"), 1735862400000}),
                         [](const auto &info) { return std::string(info.param.scenario); });

} // namespace
