// The conversation list's offline header: shown in the table while the IM service is away, and gone
// with the screen whether it was shown or not.
#include <QCoreApplication>
#include <QPointer>

#include "MessagesScreenFixture.h"
#include "messages/QVCNameLabel.h"
#include "messages/QVChatGroupCell.h"
#include "messages/QVChatGroupViewController.h"
#include "platform/services/LocalImClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "support/Pump.h"
#include "support/SeenInWindow.h"
#include "widgets/UIViewController_ZRPOP.h"

namespace {

using namespace messages_test;

class ChatGroupHeaderTest : public MessagesScreenFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ChatGroupHeaderTest, OfflineHeaderGoesWithTheScreen)
{
    const bool imSignedIn = GetParam();
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("13800000002"), 1));
    platform::UserDefaults::standardUserDefaults().setBool(
        imSignedIn, QString::fromLatin1(QVDefaultsKeys::kImDidLoginKey));
    auto *screen = new QVChatGroupViewController();
    show(screen);
    QPointer<platform::ui::View> header = screen->networkStateView();
    ASSERT_FALSE(header.isNull());
    EXPECT_EQ(screen->myTableView()->tableHeaderView() == header.data(), !imSignedIn);

    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(header.isNull()) << "the offline header outlived its screen";
}

INSTANTIATE_TEST_SUITE_P(ImState, ChatGroupHeaderTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "SignedIn" : "Away");
                         });

class ChatGroupEmptyTest : public MessagesScreenFixture
{
};

// A first visit has no conversation: the page says where chats start (通讯录) instead of standing blank;
// the first message that arrives takes the line away, and deleting the last conversation brings it back.
TEST_F(ChatGroupEmptyTest, NoConversationSaysWhereChatsStart)
{
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("13800000002"), 1));
    platform::LocalImClient &im = services->im();
    im.registerWithAppKey(QStringLiteral("qindra#school01"), QStringLiteral("qindra_dev"), {});
    im.addAccount(QStringLiteral("3001"), QStringLiteral("pw"));
    bool in = false;
    im.asyncLogin(QStringLiteral("3001"), QStringLiteral("pw"),
                  [&in](const QVariantMap &, const platform::ImErrorOpt &e) { in = !e; });
    QINDRA_PUMP_UNTIL(in);
    auto *screen = new QVChatGroupViewController();
    show(screen);
    const auto tip = [screen] {
        return qobject_cast<platform::ui::Label *>(
            screen->view()->viewWithTag(UIViewController_ZRPOP::kNoneDataTipTag));
    };
    ASSERT_NE(tip(), nullptr);
    EXPECT_TRUE(tip()->text().contains(QStringLiteral("通讯录")));
    EXPECT_TRUE(support::seenInWindow(tip()));

    platform::ImMessage message = platform::ImMessage::textMessage("2001", "2001", QStringLiteral("您好"));
    message.to = QStringLiteral("3001");
    ASSERT_TRUE(im.simulateIncomingMessage(message));
    QINDRA_PUMP_UNTIL(screen->dataSource().size() == 1);
    EXPECT_EQ(tip(), nullptr);

    screen->tableViewCommitEditingStyle(screen->myTableView(),
                                        platform::ui::TableViewCell::EditingStyle::Delete, {0, 0});
    support::pumpEvents();
    EXPECT_TRUE(screen->dataSource().isEmpty());
    EXPECT_NE(tip(), nullptr);
}

// The local IM client, counting how often the conversations are read from its store.
class ConversationLoadCountingClient : public platform::LocalImClient
{
public:
    QList<platform::ImConversation> conversations() const override
    {
        ++loads;
        return LocalImClient::conversations();
    }
    mutable int loads = 0;
};

class ChatGroupStoreLoadsTest : public MessagesScreenFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MessagesScreenFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("13800000002"), 1));
        auto owned = std::make_unique<ConversationLoadCountingClient>();
        client = owned.get();
        platform::ImClient::setInstance(std::move(owned));
        client->registerWithAppKey(QStringLiteral("qindra#school01"), QStringLiteral("qindra_dev"), {});
        client->addAccount(QStringLiteral("3001"), QStringLiteral("pw"));
        bool in = false;
        client->asyncLogin(QStringLiteral("3001"), QStringLiteral("pw"),
                           [&in](const QVariantMap &, const platform::ImErrorOpt &e) { in = !e; });
        QINDRA_PUMP_UNTIL(in);
    }
    ConversationLoadCountingClient *client = nullptr; // owned by ImClient
};

// Loading the list drops the empty conversations from the store; each appearance reads the conversations
// afresh, and the list listens to the IM client only while it is in sight: a message that comes before the
// list first shows or while it is away changes nothing on it until it appears, one that comes while it
// shows shows at once. A list that listened from its load on took messages before it was ever in sight
// and read nothing at its first appearance.
TEST_F(ChatGroupStoreLoadsTest, ListensOnlyWhileInSightAndReadsAtEachAppearance)
{
    const auto arrive = [this](const char *from, const QString &text) {
        advance(60'000); // each a minute after the one before: the list shows the newest first
        platform::ImMessage message = platform::ImMessage::textMessage(from, from, text);
        message.to = QStringLiteral("3001");
        return client->simulateIncomingMessage(message);
    };
    ASSERT_TRUE(arrive("2001", QStringLiteral("您好")));
    client->conversationForChatter(QStringLiteral("2002"), 0); // started, never written in
    support::pumpEvents();

    auto *screen = new QVChatGroupViewController();
    screen->view();
    EXPECT_EQ(client->conversations().size(), 1) << "the empty conversation stayed in the store";
    ASSERT_TRUE(arrive("2003", QStringLiteral("在吗")));
    support::pumpEvents();
    EXPECT_TRUE(screen->dataSource().isEmpty()) << "the list listened before it was in sight";

    const int beforeShown = client->loads;
    show(screen);
    support::pumpEvents();
    EXPECT_EQ(client->loads - beforeShown, 1);
    ASSERT_EQ(screen->dataSource().size(), 2);
    EXPECT_EQ(screen->dataSource().first().chatter, QStringLiteral("2003"));

    ASSERT_TRUE(arrive("2004", QStringLiteral("收到")));
    QINDRA_PUMP_UNTIL(screen->dataSource().size() == 3);

    screen->viewWillDisappear(false);
    ASSERT_TRUE(arrive("2005", QStringLiteral("明天见")));
    support::pumpEvents();
    EXPECT_EQ(screen->dataSource().size(), 3) << "the list listened while away";

    const int reads = client->loads;
    screen->viewWillAppear(false);
    EXPECT_EQ(client->loads - reads, 1);
    ASSERT_EQ(screen->dataSource().size(), 4);
    EXPECT_EQ(screen->dataSource().first().chatter, QStringLiteral("2005"));
}

// What happens to a class group on the list while it is shown: a rename, removal from the group, or
// both, before the list is shown again (another tab, and back).
struct GroupRowCase
{
    const char *name;
    QString renamedTo; // none when not renamed
    bool removed;
    QString shownAtOnce;
    QString shownAgain;
};

void PrintTo(const GroupRowCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChatGroupRowTest : public MessagesScreenFixture, public ::testing::WithParamInterface<GroupRowCase>
{
};

// A group's row shows the name the room last gave it: a rename at once, without the list being shown
// again; and a group the user was removed from keeps its row's name when the list is shown again.
// Would catch a list deaf to renames (the new name only after switching tabs) and a group whose name
// nothing kept once it left the user's groups (a blank row).
TEST_P(ChatGroupRowTest, ShowsTheNameTheRoomLastGaveIt)
{
    const GroupRowCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("13800000002"), 1));
    platform::LocalImClient &im = services->im();
    im.registerWithAppKey(QStringLiteral("qindra#school01"), QStringLiteral("qindra_dev"), {});
    im.addAccount(QStringLiteral("3001"), QStringLiteral("pw"));
    const platform::ImGroup group{QStringLiteral("142563001011"), QStringLiteral("一年级(1)班")};
    im.setGroups({group});
    bool in = false;
    im.asyncLogin(QStringLiteral("3001"), QStringLiteral("pw"),
                  [&in](const QVariantMap &, const platform::ImErrorOpt &e) { in = !e; });
    QINDRA_PUMP_UNTIL(in);
    bool listed = false;
    im.asyncFetchMyGroupsList(
        [&](const QList<platform::ImGroup> &, const platform::ImErrorOpt &) { listed = true; });
    QINDRA_PUMP_UNTIL(listed);
    platform::ImMessage notice = platform::ImMessage::textMessage(
        group.groupId, group.groupId, QStringLiteral("明天春游"), platform::ImMessage::GroupChat);
    notice.groupSenderName = QStringLiteral("2001");
    notice.to = QStringLiteral("3001");
    ASSERT_TRUE(im.simulateIncomingMessage(notice));

    auto *screen = new QVChatGroupViewController();
    show(screen);
    const auto rowName = [screen] {
        auto *cell = qobject_cast<QVChatGroupCell *>(screen->myTableView()->cellForRowAtIndexPath({0, 0}));
        return cell ? cell->nameLabel()->text() : QStringLiteral("(no row)");
    };
    QINDRA_PUMP_UNTIL(rowName() == group.groupSubject);

    if (!c.renamedTo.isEmpty())
        im.simulateGroupUpdated({group.groupId, c.renamedTo});
    if (c.removed)
        im.simulateGroupLeft(group, platform::ImGroup::RemovedByOwner);
    support::pumpEvents();
    EXPECT_EQ(rowName(), c.shownAtOnce);

    screen->viewWillDisappear(false);
    screen->viewWillAppear(false);
    support::pumpEvents();
    EXPECT_EQ(rowName(), c.shownAgain);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChatGroupRowTest,
    ::testing::Values(GroupRowCase{"Renamed", QStringLiteral("一年级(1)班（新）"), false,
                                   QStringLiteral("一年级(1)班（新）"), QStringLiteral("一年级(1)班（新）")},
                      GroupRowCase{"Removed", QString(), true, QStringLiteral("一年级(1)班"),
                                   QStringLiteral("一年级(1)班")},
                      GroupRowCase{"RenamedThenRemoved", QStringLiteral("一年级(1)班（新）"), true,
                                   QStringLiteral("一年级(1)班（新）"), QStringLiteral("一年级(1)班（新）")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
