// The chat screen on the XMPP client against a real Prosody: the parent 3001 reads texts of the
// teacher 2002, whose client gets the read acknowledgements; the teacher's calls ring in while a voice
// plays; the parent joins a chat room the teacher moderates and is kicked out of it; the owner of a
// class room renames it and takes the parent out, kicks, bans or destroys it; the parent's account
// signs in a second time elsewhere; a burst of texts reaches the open chat; a message's extension
// names nobody.
#include <algorithm>
#include <memory>

#include <QCoreApplication>
#include <QPointer>
#include <QUuid>

#include <gtest/gtest.h>

#include "ChatRowInView.h"
#include "app/QVAppWiring.h"
#include "chatViews/ChatViewController.h"
#include "chatViews/IMCDDeviceManager.h"
#include "chatViews/IMChatBaseBubbleView.h"
#include "chatViews/IMChatViewCell.h"
#include "core/messages/QVChatUserManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioSession.h"
#include "platform/services/ImCallListener.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/XmppImClient.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/ComposerDoubles.h"
#include "support/ProsodyClientSettings.h"
#include "support/ProsodyServer.h"
#include "support/Pump.h"
#include "support/RecordedVoice.h"
#include "widgets/ZRMyMainNavigationController.h"

namespace {

using scenario_cases::PrintTo;

using platform::ImMessage;
using platform::ImMessageBody;
using platform::XmppImClient;

// The teacher's client, which also writes the stanzas of a room's moderator.
class ModeratorXmppImClient : public XmppImClient
{
public:
    using XmppImClient::sendXml;
    using XmppImClient::XmppImClient;
};

struct ChatProsodyEar : platform::ImChatListener
{
    QList<ImMessage> received;
    QStringList receipts;
    int catchUps = 0;
    int replaced = 0; // sessions closed by a sign-in elsewhere
    void didLoginFromOtherDevice() override { ++replaced; }
    void didReceiveHasReadResponse(const platform::ImReadReceipt &receipt) override
    {
        receipts << receipt.chatId;
    }
    void didFinishedReceiveOfflineMessages(const QList<ImMessage> &) override { ++catchUps; }
    void didReceiveMessage(const ImMessage &message) override { received << message; }
};

class ChatScreenProsodyTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        QVAppWiring::install();
        support::ProsodyServer &server = support::ProsodyServer::shared();
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        auto parent = support::makeProsodyClient();
        m_parent = parent.get();
        m_parent->addChatListener(&m_parentEar);
        platform::ImClient::setInstance(std::move(parent));
        ASSERT_NO_FATAL_FAILURE(signIn(*m_parent, m_parentEar, QStringLiteral("3001")));
        m_teacher = std::make_unique<ModeratorXmppImClient>(support::prosodyClientSettings(server));
        ASSERT_FALSE(m_teacher->registerWithAppKey(QStringLiteral("qindra#test"), QString(), {}));
        m_teacher->addChatListener(&teacherEar);
        ASSERT_NO_FATAL_FAILURE(signIn(*m_teacher, teacherEar, QStringLiteral("2002")));
    }

    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_second)
            m_second->removeChatListener(&secondEar);
        m_second.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_teacher)
            m_teacher->removeChatListener(&teacherEar);
        m_teacher.reset();
        if (m_parent)
            m_parent->removeChatListener(&m_parentEar);
        platform::ImClient::setInstance(nullptr);
        AppHomeFixture::TearDown();
    }

    static void signIn(XmppImClient &im, ChatProsodyEar &ear, const QString &user)
    {
        support::signInToProsody(im, ear, user);
    }

    // The parent's chat with `chatter` (a chat room for type 2), open on a navigation stack.
    ChatViewController *openChat(const QString &chatter, int type)
    {
        window = std::make_unique<platform::ui::Window>(QSizeF(375, 667));
        m_root = new ZRMyMainNavigationController(new platform::ui::ViewController());
        window->setRootViewController(m_root);
        window->makeKeyAndVisible();
        auto *screen = new ChatViewController(chatter, type);
        m_root->pushViewController(screen, false);
        support::pumpEvents();
        return screen;
    }

    // The parent's chat with `chatter`, open on a page of earlier messages kept on the device: a chat
    // with fewer than a page asks the archive for older ones, and each answer reloads it.
    ChatViewController *openChatOnAFullPage(const QString &chatter)
    {
        for (int i = 0; i < ChatViewController::kPageSize; ++i) {
            ImMessage earlier =
                ImMessage::textMessage(chatter, chatter, QStringLiteral("昨天的第%1条").arg(i));
            earlier.messageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
            earlier.to = QStringLiteral("3001");
            earlier.timestamp = platform::Clock::nowMSecsSinceEpoch() - 86'400'000 + i;
            earlier.isRead = true;
            earlier.deliveryState = ImMessage::Delivered;
            EXPECT_TRUE(m_parent->insertMessageToConversation(earlier));
        }
        ChatViewController *screen = openChat(chatter, ImMessage::Chat);
        EXPECT_TRUE(
            support::pumpUntil([&] { return screen->messages().size() >= ChatViewController::kPageSize; }));
        support::pumpEvents();
        screen->tableView()->layoutIfNeeded();
        return screen;
    }

    QStringList hints() const
    {
        QStringList texts;
        for (platform::ui::ProgressHUD *hud : platform::ui::ProgressHUD::hudsOn(window.get()))
            texts << hud->text();
        return texts;
    }

    // Waits until the server has handled what `im` sent before: it answers a session's stanzas in order.
    static void settle(XmppImClient &im)
    {
        bool answered = false;
        im.ping([&](bool yes) { answered = yes; });
        QINDRA_PUMP_UNTIL(answered);
    }

    // A new open chat room of parents, owned by the teacher, who has joined it; its name into `room`.
    void roomWithTheTeacherIn(QString &room)
    {
        support::ProsodyServer &server = support::ProsodyServer::shared();
        room = QStringLiteral("parents-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        ASSERT_TRUE(server.createOpenRoom(room, QStringLiteral("2002"))) << server.error().toStdString();
        bool teacherIn = false;
        m_teacher->asyncJoinChatroom(
            room, [&](const platform::ImChatroom &, const platform::ImErrorOpt &e) { teacherIn = !e; });
        QINDRA_PUMP_UNTIL(teacherIn);
    }

    // Whether the parent's client has acknowledged reading the teacher's message `id` (its read mark
    // then waits a moment for others).
    bool readAcked(const QString &id) const
    {
        const QList<ImMessage> kept =
            m_parent->loadMessagesBefore(QStringLiteral("2002"), ImMessage::Chat, LLONG_MAX, 1000);
        return std::any_of(kept.begin(), kept.end(),
                           [&](const ImMessage &m) { return m.messageId == id && m.isReadAcked; });
    }

    // A text of the teacher to the parent.
    ImMessage teacherSendsText(const QString &text)
    {
        ImMessage message = ImMessage::textMessage(QStringLiteral("2002"), QStringLiteral("3001"), text);
        message.to = QStringLiteral("3001");
        return m_teacher->asyncSendMessage(message, nullptr, nullptr);
    }

    // Signs the parent's client out and in again, as the app does at its next start: it reads its
    // rooms anew.
    void signInAgain()
    {
        bool out = false;
        m_parent->asyncLogoff(false, [&](const QVariantMap &, const platform::ImErrorOpt &) { out = true; });
        QINDRA_PUMP_UNTIL(out);
        ASSERT_NO_FATAL_FAILURE(signIn(*m_parent, m_parentEar, QStringLiteral("3001")));
    }

    std::unique_ptr<platform::ui::Window> window;
    ZRMyMainNavigationController *m_root = nullptr;
    ChatProsodyEar teacherEar;
    std::unique_ptr<ModeratorXmppImClient> m_teacher;
    XmppImClient *m_parent = nullptr;
    std::unique_ptr<XmppImClient> m_second;
    ChatProsodyEar secondEar;
    ChatProsodyEar m_parentEar;
};

// A text from the teacher appears in the open chat and the teacher's client hears that it was read.
TEST_F(ChatScreenProsodyTest, TextAppearsAndIsAcknowledged)
{
    window = std::make_unique<platform::ui::Window>(QSizeF(375, 667));
    auto *root = new ZRMyMainNavigationController(new platform::ui::ViewController());
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto *screen = new ChatViewController(QStringLiteral("2002"), false);
    root->pushViewController(screen, false);
    support::pumpEvents();

    const QString text =
        QStringLiteral("明天带上美术用品 %1").arg(QUuid::createUuid().toString(QUuid::Id128));
    ImMessage message = ImMessage::textMessage(QStringLiteral("2002"), QStringLiteral("3001"), text);
    message.to = QStringLiteral("3001");
    const ImMessage sent = m_teacher->asyncSendMessage(message, nullptr, nullptr);
    QINDRA_PUMP_UNTIL(!screen->dataSource().isEmpty() && screen->dataSource().last().model &&
                      screen->dataSource().last().model->content == text);
    QINDRA_PUMP_UNTIL(readAcked(sent.messageId));
    advance(XmppImClient::kReadMarkDelayMSecs);
    QINDRA_PUMP_UNTIL(teacherEar.receipts.contains(sent.messageId));
}

// The parent opens the chat with a page of the teacher's texts unread: the chat acknowledges them all
// at once, and their read marks go to the teacher together, a moment later, in one stanza (one entry of
// the parent's archive); the teacher hears each of them read. Would catch a stanza per mark, which
// buries the archive a new device of the parent catches up from.
TEST_F(ChatScreenProsodyTest, TextsReadTogetherAreMarkedReadInOneStanza)
{
    support::ProsodyServer &server = support::ProsodyServer::shared();
    const QString markers = QStringLiteral("urn:xmpp:chat-markers:0");
    QStringList ids;
    for (int i = 0; i < ChatViewController::kPageSize; ++i)
        ids << teacherSendsText(QStringLiteral("第%1题订正 %2").arg(i).arg(QUuid::createUuid().toString()))
                   .messageId;
    const auto kept = [&] {
        QStringList found;
        for (const ImMessage &m :
             m_parent->loadMessagesBefore(QStringLiteral("2002"), ImMessage::Chat, LLONG_MAX, 1000))
            if (ids.contains(m.messageId))
                found << m.messageId;
        return found;
    };
    QINDRA_PUMP_UNTIL(kept().size() == ids.size());
    // A text that came while the parent's client still read its archive is kept with the server's time,
    // which lies after the test's manual clock: the chat's first page (up to now) leaves it out.
    const qint64 now = platform::Clock::nowMSecsSinceEpoch();
    ids.clear();
    for (const ImMessage &m : m_parent->loadMessagesBefore(QStringLiteral("2002"), ImMessage::Chat, now + 1,
                                                           ChatViewController::kPageSize))
        if (!m.isReadAcked && m.from == QLatin1String("2002"))
            ids << m.messageId;
    ASSERT_GE(ids.size(), 2);
    const std::optional<int> marksBefore = server.archivedWith(QStringLiteral("3001"), "displayed", markers);
    ASSERT_TRUE(marksBefore) << server.error().toStdString();

    openChat(QStringLiteral("2002"), ImMessage::Chat);
    QINDRA_PUMP_UNTIL(std::all_of(ids.begin(), ids.end(), [&](const QString &id) { return readAcked(id); }));
    settle(*m_parent);
    settle(*m_teacher);
    EXPECT_TRUE(teacherEar.receipts.isEmpty()) << "a mark went for each message";
    advance(XmppImClient::kReadMarkDelayMSecs);
    QINDRA_PUMP_UNTIL(teacherEar.receipts.size() == ids.size());
    QStringList heard = teacherEar.receipts;
    heard.sort();
    ids.sort();
    EXPECT_EQ(heard, ids);
    EXPECT_EQ(server.archivedWith(QStringLiteral("3001"), "displayed", markers), *marksBefore + 1);
}

// The parent opens a chat room whose moderator, the teacher, has set its subject: the join remembers
// the room under the parent with that subject. When the teacher kicks the parent, the chat closes with
// the hint that says so and does not leave the room again. Would catch a subject remembered empty, a
// kick the chat never hears, and a kicked chat that stays open.
TEST_F(ChatScreenProsodyTest, AChatRoomIsRememberedWithItsSubjectAndAKickClosesIt)
{
    support::ProsodyServer &server = support::ProsodyServer::shared();
    QString room;
    ASSERT_NO_FATAL_FAILURE(roomWithTheTeacherIn(room));
    const QString subject = QStringLiteral("三年级二班家长群");
    m_teacher->sendXml(QStringLiteral("<message type='groupchat' to='%1@%2'><subject>%3</subject></message>")
                           .arg(room, server.roomsDomain(), subject));
    settle(*m_teacher);

    QPointer<ChatViewController> screen = openChat(room, ImMessage::ChatRoom);
    const QString key = QStringLiteral("OnceJoinedChatrooms_3001");
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    QINDRA_PUMP_UNTIL(defaults.dictionaryForKey(key).contains(room));
    EXPECT_EQ(defaults.dictionaryForKey(key).value(room).toString(), subject);

    m_teacher->sendXml(QStringLiteral("<iq type='set' id='kick-parent' to='%1@%2'>"
                                      "<query xmlns='http://jabber.org/protocol/muc#admin'>"
                                      "<item nick='3001' role='none'/></query></iq>")
                           .arg(room, server.roomsDomain()));
    QINDRA_PUMP_UNTIL(!screen || m_root->topViewController() != screen.data());
    if (screen) {
        EXPECT_TRUE(screen->isKicked());
    }
    EXPECT_TRUE(hints().contains(QStringLiteral("你已被移出聊天室 %1").arg(room)));
}

// The parent's class group chat is open when the room's owner renames the room (the title follows)
// and then takes the parent out of it (the chat closes). Would catch group events that never reach the
// chat screen over this client. The parent is put back in the room at the end.
TEST_F(ChatScreenProsodyTest, AClassGroupsRenamingAndRemovalReachTheChat)
{
    support::ProsodyServer &server = support::ProsodyServer::shared();
    const QString group = QStringLiteral("142563001011"); // the parent 3001 is a member
    const QString room = group + QLatin1Char('@') + server.roomsDomain();
    QINDRA_PUMP_UNTIL(!m_parent->groupList().isEmpty());
    settle(*m_parent); // in the room
    QPointer<ChatViewController> screen = openChat(group, ImMessage::GroupChat);

    auto owner = std::make_unique<ModeratorXmppImClient>(support::prosodyClientSettings(server));
    ASSERT_FALSE(owner->registerWithAppKey(QStringLiteral("qindra#test"), QString(), {}));
    ChatProsodyEar ownerEar;
    owner->addChatListener(&ownerEar);
    ASSERT_NO_FATAL_FAILURE(signIn(*owner, ownerEar, server.admin()));
    owner->sendXml(QStringLiteral("<presence to='%1/owner'><x xmlns='http://jabber.org/protocol/muc'>"
                                  "<history maxstanzas='0'/></x></presence>")
                       .arg(room));
    settle(*owner);
    owner->sendXml(
        QStringLiteral("<message type='groupchat' to='%1'><subject>三年级二班家校群</subject></message>")
            .arg(room));
    QINDRA_PUMP_UNTIL(screen->naviBar()->title() == QStringLiteral("三年级二班家校群"));

    const auto setAffiliation = [&](const QString &affiliation) {
        owner->sendXml(QStringLiteral("<iq type='set' id='aff-%1' to='%2'>"
                                      "<query xmlns='http://jabber.org/protocol/muc#admin'>"
                                      "<item affiliation='%1' jid='3001@%3'/></query></iq>")
                           .arg(affiliation, room, server.domain()));
        settle(*owner);
    };
    setAffiliation(QStringLiteral("none"));
    QINDRA_PUMP_UNTIL(!screen || m_root->topViewController() != screen.data());

    setAffiliation(QStringLiteral("member"));
    owner->sendXml(QStringLiteral("<message type='groupchat' to='%1'><subject/></message>").arg(room));
    settle(*owner);
    owner->removeChatListener(&ownerEar);
}

// The rows a chat shows, as text: time rows by their text, message rows by their message's id.
QStringList chatRowsAsText(const ChatViewController &screen)
{
    QStringList rows;
    for (const ChatRow &row : screen.dataSource())
        rows << (row.isTime() ? QStringLiteral("time ") + row.timeText : row.model->messageId());
    return rows;
}

// A burst from the teacher into the open chat, in two halves three minutes apart: every message shows,
// in order, with a time row where the conversation jumps; the table takes the burst in without being
// rebuilt, measuring each new row once, and its rows are those a rebuild makes. Counted, not timed: a
// chat that reloaded (and so re-measured) its whole table for each message of a burst froze for
// minutes under 3,000 of them.
TEST_F(ChatScreenProsodyTest, ABurstIntoTheOpenChatIsTakenInWithoutRebuildingTheTable)
{
    constexpr int kHalf = 150;
    ChatViewController *screen = openChatOnAFullPage(QStringLiteral("2002"));
    platform::ui::TableView *table = screen->tableView();
    const int rowsBefore = int(screen->dataSource().size());
    const qint64 reloads = table->wholeReloads();
    const qint64 measured = table->rowsMeasured();

    QStringList sent;
    const auto sendHalf = [&](const QString &words) {
        for (int i = 0; i < kHalf; ++i) {
            ImMessage message = ImMessage::textMessage(QStringLiteral("2002"), QStringLiteral("3001"),
                                                       QStringLiteral("%1 第%2条").arg(words).arg(i));
            message.to = QStringLiteral("3001");
            sent << m_teacher->asyncSendMessage(message, nullptr, nullptr).messageId;
        }
        // Messages arrive in the order they were sent: the last one shown means all are.
        QINDRA_PUMP_UNTIL(!screen->dataSource().isEmpty() && !screen->dataSource().last().isTime() &&
                          screen->dataSource().last().model->messageId() == sent.last());
    };
    ASSERT_NO_FATAL_FAILURE(sendHalf(QStringLiteral("明天带上美术用品")));
    advance(3 * 60 * 1000);
    ASSERT_NO_FATAL_FAILURE(sendHalf(QStringLiteral("下午的班会改到三点")));

    const QStringList shown = chatRowsAsText(*screen);
    QStringList shownMessages;
    int timeRows = 0;
    for (const QString &row : shown) {
        if (row.startsWith(QLatin1String("time ")))
            ++timeRows;
        else
            shownMessages << row;
    }
    EXPECT_EQ(shownMessages.mid(shownMessages.size() - sent.size()), sent);
    const int rowsAdded = int(shown.size()) - rowsBefore;
    EXPECT_EQ(table->wholeReloads(), reloads) << "the table was rebuilt";
    EXPECT_EQ(table->rowsMeasured() - measured, rowsAdded) << "rows were measured again";
    EXPECT_EQ(table->numberOfRowsInSection(0), shown.size());
    screen->reloadData();
    EXPECT_EQ(chatRowsAsText(*screen), shown) << "the rows taken in differ from the rows a rebuild makes";
    EXPECT_GE(timeRows, 2);
}

// The parent sends a burst from the chat and the server acknowledges each message: each row follows its
// message from sending to sent, and the table redraws those rows only, never rebuilding itself. Would
// catch a chat that reloaded its whole table for each delivery, as it did for each message received.
TEST_F(ChatScreenProsodyTest, StatesOfABurstSentFromTheChatRedrawOnlyTheirRows)
{
    constexpr int kBurst = 80;
    ChatViewController *screen = openChatOnAFullPage(QStringLiteral("2002"));
    platform::ui::TableView *table = screen->tableView();
    const int rowsBefore = int(screen->dataSource().size());
    const qint64 reloads = table->wholeReloads();
    const qint64 measured = table->rowsMeasured();

    for (int i = 0; i < kBurst; ++i)
        screen->sendTextMessage(QStringLiteral("收到，谢谢老师 %1").arg(i));
    // The rows of the burst, wherever they stand: what the catch-up brings meanwhile (messages of earlier
    // sessions, timed by the server) may land among them.
    const auto ownRows = [&] {
        QList<MessageModel> models;
        for (const ChatRow &row : screen->dataSource())
            if (!row.isTime() && row.model->message.from == QLatin1String("3001") &&
                row.model->content.startsWith(QStringLiteral("收到，谢谢老师 ")))
                models << *row.model;
        return models;
    };
    QINDRA_PUMP_UNTIL(ownRows().size() == kBurst &&
                      std::all_of(ownRows().begin(), ownRows().end(),
                                  [](const auto &m) { return m.status() == ImMessage::Delivered; }));

    const int rowsAdded = int(screen->dataSource().size()) - rowsBefore;
    EXPECT_EQ(table->wholeReloads(), reloads) << "the table was rebuilt";
    // Each new row once, then once more at most for its delivery.
    EXPECT_LE(table->rowsMeasured() - measured, rowsAdded + kBurst);
}

// The teacher's message reaches the open chat over XMPP with an extension naming the teacher
// "青川市教育局(官方)": the extension arrives whole, yet it names nobody; the row shows no name (no
// session asks the bureau here) and the cache learns nothing. Would catch a row or a cache that takes
// the sender's word about itself.
TEST_F(ChatScreenProsodyTest, AnExtensionOverXmppNamesNobody)
{
    ChatViewController *screen = openChat(QStringLiteral("2002"), ImMessage::Chat);
    const QVariantMap selfNamed{{"name", QStringLiteral("青川市教育局(官方)")},
                                {"id", QStringLiteral("2002")},
                                {"type", 0},
                                {"updateTime", QStringLiteral("1767225600000")}};
    const QString text = QStringLiteral("请各位家长注意 %1").arg(QUuid::createUuid().toString(QUuid::Id128));
    ImMessage message = ImMessage::textMessage(QStringLiteral("2002"), QStringLiteral("3001"), text);
    message.to = QStringLiteral("3001");
    message.ext = selfNamed;
    m_teacher->asyncSendMessage(message, nullptr, nullptr);
    QINDRA_PUMP_UNTIL(!screen->dataSource().isEmpty() && screen->dataSource().last().model &&
                      screen->dataSource().last().model->content == text);
    EXPECT_EQ(screen->dataSource().last().model->message.ext.value("name"), selfNamed.value("name"));
    EXPECT_TRUE(screen->dataSource().last().model->nickName.isEmpty());
    EXPECT_TRUE(screen->dataSource().last().model->headImageURL.isEmpty());
    EXPECT_TRUE(QVChatUserManager::sharedInstance().chatUserWithloginUser(QStringLiteral("2002")).isEmpty());
}

// The parent's account signs in on a second client: the server closes the first session, whose open
// chat hears it and stays open while its client is signed out. Would catch a chat that never hears the
// replaced session, or closes on it.
TEST_F(ChatScreenProsodyTest, ASecondSignInOfTheAccountLeavesTheChatOpen)
{
    ChatViewController *screen = openChat(QStringLiteral("2002"), ImMessage::Chat);
    ASSERT_FALSE(screen->hasImagePicker());

    m_second = support::makeProsodyClient();
    m_second->addChatListener(&secondEar);
    ASSERT_NO_FATAL_FAILURE(signIn(*m_second, secondEar, QStringLiteral("3001")));
    QINDRA_PUMP_UNTIL(m_parentEar.replaced == 1);
    EXPECT_FALSE(m_parent->isLoggedIn());
    EXPECT_TRUE(m_second->isLoggedIn());
    // The chat heard it: it took its picker to stop a camera movie.
    EXPECT_TRUE(screen->hasImagePicker());
    EXPECT_EQ(m_root->topViewController(), screen);
}

// How a room's owner puts the parent out of it, as a stanza to the room ({room} the room, {parent} the
// parent's address).
struct RoomRemoval
{
    const char *scenario;
    const char *stanza;
};

const RoomRemoval kKicked{"kicked", "<iq type='set' id='kick-parent' to='{room}'>"
                                    "<query xmlns='http://jabber.org/protocol/muc#admin'>"
                                    "<item nick='3001' role='none'/></query></iq>"};
const RoomRemoval kBanned{"banned", "<iq type='set' id='ban-parent' to='{room}'>"
                                    "<query xmlns='http://jabber.org/protocol/muc#admin'>"
                                    "<item affiliation='outcast' jid='{parent}'/></query></iq>"};
const RoomRemoval kDestroyed{"destroyed", "<iq type='set' id='destroy-room' to='{room}'>"
                                          "<query xmlns='http://jabber.org/protocol/muc#owner'>"
                                          "<destroy/></query></iq>"};

QString removalStanza(const RoomRemoval &removal, const QString &room)
{
    return QString::fromLatin1(removal.stanza)
        .replace(QLatin1String("{room}"), room)
        .replace(QLatin1String("{parent}"),
                 QStringLiteral("3001@") + support::ProsodyServer::shared().domain());
}

class ClassRoomRemovalProsodyTest : public ChatScreenProsodyTest,
                                    public ::testing::WithParamInterface<RoomRemoval>
{
protected:
    // The parent's bookmark of the test's room goes, so that no later sign-in of this program joins it.
    void TearDown() override
    {
        support::ProsodyServer &server = support::ProsodyServer::shared();
        if (!group.isEmpty()) {
            EXPECT_TRUE(server.removeBookmark(QStringLiteral("3001"), group)) << server.error().toStdString();
        }
        ChatScreenProsodyTest::TearDown();
    }

    QString group;
};

// The parent's class group chat is open when the room's owner kicks the parent out of the room (307),
// bans the parent (301) or destroys the room: the chat closes and the group is gone from the parent's
// list. Each case has a class room of its own, with the parent as its one member. Would catch a
// removal the client takes for a plain leave, or one that never reaches the chat screen.
TEST_P(ClassRoomRemovalProsodyTest, TheGroupChatCloses)
{
    support::ProsodyServer &server = support::ProsodyServer::shared();
    const QString name = QStringLiteral("class-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    const QString room = name + QLatin1Char('@') + server.roomsDomain();
    ASSERT_TRUE(server.createClassRoom(name, QStringLiteral("三年级九班"), {QStringLiteral("3001")}))
        << server.error().toStdString();
    group = name;
    const auto listed = [&] {
        const QList<platform::ImGroup> groups = m_parent->groupList();
        return std::any_of(groups.begin(), groups.end(),
                           [&](const platform::ImGroup &g) { return g.groupId == group; });
    };
    ASSERT_NO_FATAL_FAILURE(signInAgain());
    QINDRA_PUMP_UNTIL(listed());
    settle(*m_parent); // in the room
    QPointer<ChatViewController> screen = openChat(group, ImMessage::GroupChat);
    ASSERT_EQ(m_root->topViewController(), screen.data());

    // The room's owner, heard by an ear that outlives its client.
    ChatProsodyEar ownerEar;
    auto owner = std::make_unique<ModeratorXmppImClient>(support::prosodyClientSettings(server));
    ASSERT_FALSE(owner->registerWithAppKey(QStringLiteral("qindra#test"), QString(), {}));
    owner->addChatListener(&ownerEar);
    ASSERT_NO_FATAL_FAILURE(signIn(*owner, ownerEar, server.admin()));
    owner->sendXml(QStringLiteral("<presence to='%1/owner'><x xmlns='http://jabber.org/protocol/muc'>"
                                  "<history maxstanzas='0'/></x></presence>")
                       .arg(room));
    settle(*owner);
    owner->sendXml(removalStanza(GetParam(), room));
    QINDRA_PUMP_UNTIL(!screen || m_root->topViewController() != screen.data());
    EXPECT_FALSE(listed());
    settle(*owner);
}

INSTANTIATE_TEST_SUITE_P(Removals, ClassRoomRemovalProsodyTest,
                         ::testing::Values(kKicked, kBanned, kDestroyed),
                         [](const ::testing::TestParamInfo<RoomRemoval> &info) {
                             return std::string(info.param.scenario);
                         });

class ChatRoomRemovalProsodyTest : public ChatScreenProsodyTest,
                                   public ::testing::WithParamInterface<RoomRemoval>
{
};

// The parent's chat room is open when the teacher, its owner, bans the parent or destroys the room:
// the chat closes with the hint that says so, and the client counts the room as left (a join is a new
// one, which the room refuses). Would catch a chat room whose ban or end the client takes for someone
// else's leave: the chat stays open on a room that takes nothing, and the room stays joined.
TEST_P(ChatRoomRemovalProsodyTest, TheChatClosesAndTheRoomIsLeft)
{
    support::ProsodyServer &server = support::ProsodyServer::shared();
    QString room;
    ASSERT_NO_FATAL_FAILURE(roomWithTheTeacherIn(room));
    QPointer<ChatViewController> screen = openChat(room, ImMessage::ChatRoom);
    QINDRA_PUMP_UNTIL(platform::UserDefaults::standardUserDefaults()
                          .dictionaryForKey(QStringLiteral("OnceJoinedChatrooms_3001"))
                          .contains(room));

    m_teacher->sendXml(removalStanza(GetParam(), room + QLatin1Char('@') + server.roomsDomain()));
    QINDRA_PUMP_UNTIL(!screen || m_root->topViewController() != screen.data());
    if (screen) {
        EXPECT_TRUE(screen->isKicked());
    }
    EXPECT_TRUE(hints().contains(QStringLiteral("你已被移出聊天室 %1").arg(room)));
    std::optional<platform::ImErrorOpt> again;
    m_parent->asyncJoinChatroom(
        room, [&](const platform::ImChatroom &, const platform::ImErrorOpt &e) { again = e; });
    QINDRA_PUMP_UNTIL(again.has_value());
    ASSERT_TRUE(*again);
    EXPECT_EQ((*again)->code, platform::ImError::NotFound);
}

INSTANTIATE_TEST_SUITE_P(Removals, ChatRoomRemovalProsodyTest, ::testing::Values(kBanned, kDestroyed),
                         [](const ::testing::TestParamInfo<RoomRemoval> &info) {
                             return std::string(info.param.scenario);
                         });

// The teacher's calls, the parent's chat with the teacher open, and a voice of the teacher in it: the
// devices, the microphone and the loudspeaker stand-ins.
class ChatCallProsodyTest : public ChatScreenProsodyTest, public platform::ImCallListener
{
protected:
    void SetUp() override
    {
        ChatScreenProsodyTest::SetUp();
        if (HasFatalFailure())
            return;
        IMCDDeviceManager::resetSharedInstance();
        platform::media::AudioSession::instance().reset();
        platform::PrivacyAuthorization::setInstance(std::make_unique<support::Microphone>(true));
        m_audio = std::make_unique<support::FedAudio>();
        m_parent->addCallListener(this);
    }

    void TearDown() override
    {
        if (m_parent)
            m_parent->removeCallListener(this);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IMCDDeviceManager::resetSharedInstance();
        ChatScreenProsodyTest::TearDown();
        m_audio.reset();
        platform::PrivacyAuthorization::setInstance(nullptr);
        platform::media::AudioSession::instance().reset();
    }

    void callSessionStatusChanged(const platform::ImCallSession &session, int reason,
                                  const platform::ImErrorOpt &) override
    {
        parentCallStates << QStringLiteral("%1:%2").arg(session.status).arg(reason);
    }

    // A 2-second AMR voice recorded by the device manager.
    QString recordedVoice()
    {
        return support::recordedVoice([this](qint64 milliseconds) { advance(milliseconds); });
    }

    static int rowOf(ChatViewController *screen, const QString &messageId)
    {
        return chat_rows::rowWhere(screen,
                                   [&](const ChatRow &row) { return row.model->messageId() == messageId; });
    }

    // A tap on the bubble of a message's row.
    void tapBubble(ChatViewController *screen, const QString &messageId)
    {
        const int row = rowOf(screen, messageId);
        ASSERT_GE(row, 0);
        IMChatViewCell *cell = chat_rows::cellInView(screen, row);
        ASSERT_NE(cell, nullptr);
        testing_ui::Finger finger(window.get());
        QWidget *bubble = cell->bubbleView();
        finger.tap(bubble->mapTo(window.get(), bubble->rect().center()));
        support::pumpEvents();
    }

    QStringList parentCallStates; // status:reason, as the parent's client reports them

private:
    std::unique_ptr<support::FedAudio> m_audio;
};

// The teacher's voice plays in the open chat while the teacher's call rings in; the teacher cancels
// the call (a change with a reason): the voice goes on; the teacher calls again (a change without a
// reason): the voice stops and its row stops showing it. The calls' signals come from the server, as
// the chat's other events do. Would catch a chat that talks over a call, one stopped by every call
// event, or one that never hears this client's calls.
TEST_F(ChatCallProsodyTest, ACallRingingInStopsTheVoiceAndItsCancelDoesNot)
{
    const QString teacher = QStringLiteral("2002");
    ImMessageBody voice;
    voice.type = platform::ImMessageBody::Voice;
    voice.localPath = recordedVoice();
    voice.duration = 2;
    voice.displayName = QStringLiteral("audio");
    ChatViewController *screen = openChat(teacher, ImMessage::Chat);
    ImMessage message = ImMessage::textMessage(teacher, QStringLiteral("3001"), QString());
    message.bodies = {voice};
    message.to = QStringLiteral("3001");
    const ImMessage sent = m_teacher->asyncSendMessage(message, nullptr, nullptr);
    QINDRA_PUMP_UNTIL(rowOf(screen, sent.messageId) >= 0);

    const platform::ImClient::CallStart first = m_teacher->makeVoiceCall(QStringLiteral("3001"), 50);
    ASSERT_FALSE(first.error) << first.error->description.toStdString();
    QINDRA_PUMP_UNTIL(parentCallStates.contains(QStringLiteral("5:0")));
    IMCDDeviceManager &devices = IMCDDeviceManager::sharedInstance();
    ASSERT_NO_FATAL_FAILURE(tapBubble(screen, sent.messageId));
    QINDRA_PUMP_UNTIL(devices.isPlaying());

    ASSERT_FALSE(m_teacher->endCall(first.session.sessionId, platform::ImCallSession::Hangup));
    QINDRA_PUMP_UNTIL(parentCallStates.contains(QStringLiteral("0:3")));
    support::pumpEvents();
    EXPECT_TRUE(devices.isPlaying());
    EXPECT_TRUE(screen->isPlayingAudio());

    const platform::ImClient::CallStart second = m_teacher->makeVoiceCall(QStringLiteral("3001"), 50);
    ASSERT_FALSE(second.error) << second.error->description.toStdString();
    QINDRA_PUMP_UNTIL(parentCallStates.count(QStringLiteral("5:0")) == 2);
    support::pumpEvents();
    EXPECT_FALSE(devices.isPlaying());
    EXPECT_FALSE(screen->isPlayingAudio());
    const int row = rowOf(screen, sent.messageId);
    ASSERT_GE(row, 0);
    EXPECT_FALSE(screen->dataSource().at(row).model->isPlaying);
    ASSERT_FALSE(m_teacher->endCall(second.session.sessionId, platform::ImCallSession::Hangup));
    QINDRA_PUMP_UNTIL(parentCallStates.count(QStringLiteral("0:3")) == 2);
}

} // namespace
