// What the XMPP client takes in from a peer, against the test program's Prosody: messages with nothing
// to show, bursts, a store that cannot write, and a sign-off under a burst.
#include <algorithm>
#include <climits>
#include <memory>

#include <sys/socket.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

#include "platform/services/ImChatListener.h"
#include "platform/services/ImStore.h"
#include "platform/services/XmppImClient.h"
#include "support/AppHomeFixture.h"
#include "support/ExpectedWarnings.h"
#include "support/LogCapture.h"
#include "support/ProsodyClientSettings.h"
#include "support/ProsodyServer.h"
#include "support/Pump.h"

using platform::ImConversation;
using platform::ImError;
using platform::ImErrorOpt;
using platform::ImMessage;
using platform::XmppImClient;

namespace {

// A client whose test may write stanzas of its own and reach its message store.
class ProbedXmppImClient : public XmppImClient
{
public:
    using XmppImClient::sendXml;
    using XmppImClient::XmppImClient;
    platform::ImStore &store() { return m_store; }
};

// What a client told its chat listener.
struct ReceiveEar : platform::ImChatListener
{
    QStringList received;
    QStringList caughtUp;
    int catchUps = 0;
    int couldNotKeep = 0;
    int autoSignInsStarted = 0;
    int autoSignInsFinished = 0;
    QStringList groupNames;
    void didReceiveMessage(const ImMessage &message) override { received << message.messageId; }
    void groupDidUpdateInfo(const platform::ImGroup &group, const ImErrorOpt &) override
    {
        groupNames << group.groupSubject;
    }
    void willAutoLoginWithInfo(const QVariantMap &, const ImErrorOpt &) override { ++autoSignInsStarted; }
    void didAutoLoginWithInfo(const QVariantMap &, const ImErrorOpt &) override { ++autoSignInsFinished; }
    void didFinishedReceiveOfflineMessages(const QList<ImMessage> &messages) override
    {
        ++catchUps;
        for (const ImMessage &message : messages)
            caughtUp << message.messageId;
    }
    void didFailToKeepReceivedMessages(const ImError &error) override
    {
        EXPECT_EQ(error.code, ImError::StorageFailed);
        ++couldNotKeep;
    }
};

// One signed-in account: its client and what it heard.
struct ReceiveSide
{
    QString user;
    std::unique_ptr<ProbedXmppImClient> client;
    ReceiveEar ear;
    ~ReceiveSide()
    {
        if (client)
            client->removeChatListener(&ear);
    }
};

class XmppImClientReceiveTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        ASSERT_TRUE(server().isRunning()) << server().error().toStdString();
    }

    void TearDown() override
    {
        m_sides.clear();
        AppHomeFixture::TearDown();
    }

    static support::ProsodyServer &server() { return support::ProsodyServer::shared(); }

    // A new client of `user` (in this test's home), signed in once its catch-up has ended.
    ReceiveSide &signIn(const QString &user)
    {
        auto side = std::make_unique<ReceiveSide>();
        side->user = user;
        side->client = std::make_unique<ProbedXmppImClient>(support::prosodyClientSettings(server()));
        EXPECT_FALSE(side->client->registerWithAppKey(QStringLiteral("qindra#test"), QString(), {}));
        side->client->addChatListener(&side->ear);
        m_sides.push_back(std::move(side));
        ReceiveSide &s = *m_sides.back();
        [&] { support::signInToProsody(*s.client, s.ear, user); }();
        return s;
    }

    void signOff(ReceiveSide &s)
    {
        bool done = false;
        s.client->asyncLogoff(false, [&](const QVariantMap &, const ImErrorOpt &) { done = true; });
        EXPECT_TRUE(support::pumpUntil([&] { return done; }));
    }

    // Waits until the server has handled what `s` wrote before, and `s` has handled what the server
    // sent it before its answer.
    static void settle(ReceiveSide &s)
    {
        bool answered = false;
        s.client->ping([&](bool yes) { answered = yes; });
        EXPECT_TRUE(support::pumpUntil([&] { return answered; })) << "no answer to a ping";
    }

    // A text from `from` to `to` as the app sends it; the sender's copy says whether its receipt came.
    static ImMessage send(ReceiveSide &from, const ReceiveSide &to, const QString &text)
    {
        ImMessage message = ImMessage::textMessage(from.user, to.user, text);
        message.to = to.user;
        return from.client->asyncSendMessage(message, {}, {});
    }

    static std::optional<ImMessage> kept(ReceiveSide &s, const QString &chatter, const QString &id)
    {
        std::optional<ImMessage> message = s.client->store().firstMessageWithId(id);
        if (message && message->conversationChatter != chatter)
            message.reset();
        return message;
    }

    static bool receiptCame(ReceiveSide &s, const QString &id)
    {
        const std::optional<ImMessage> own = s.client->store().firstMessageWithId(id);
        return own && own->isDeliveryAcked;
    }

    static bool hasConversationWith(ReceiveSide &s, const QString &chatter)
    {
        const QList<ImConversation> list = s.client->conversations();
        return std::any_of(list.begin(), list.end(),
                           [&](const ImConversation &c) { return c.chatter == chatter; });
    }

    // The receipts that wait at `s` go out, and those they answer reach their senders.
    void letReceiptsGo(ReceiveSide &s)
    {
        advance(XmppImClient::kReceiptDelayMSecs);
        settle(s);
    }

    std::vector<std::unique_ptr<ReceiveSide>> m_sides;
};

QString newMessageId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A stanza of a peer's message as a misbehaving client could write it: the plain <body> (none when
// null) and our payload (none when null), asking for a receipt.
struct BlankCase
{
    const char *name;
    QString body;
    QString payload;
};

void PrintTo(const BlankCase &c, std::ostream *os)
{
    *os << c.name;
}

QString blankStanza(const BlankCase &c, const QString &to, const QString &id)
{
    QString inner;
    if (!c.body.isNull())
        inner += QStringLiteral("<body>%1</body>").arg(c.body.toHtmlEscaped());
    if (!c.payload.isNull())
        inner +=
            QStringLiteral("<payload xmlns='urn:qindra:im:0'>%1</payload>").arg(c.payload.toHtmlEscaped());
    return QStringLiteral("<message type='chat' to='%1@%2' id='%3'>%4<request xmlns='urn:xmpp:receipts'/>"
                          "</message>")
        .arg(to, support::ProsodyServer::shared().domain(), id, inner);
}

// The sender's own copy of a message it wrote by hand, so that its receipt has something to mark.
void keepOwnCopy(ReceiveSide &from, const QString &to, const QString &id)
{
    ImMessage own = ImMessage::textMessage(from.user, to, QStringLiteral("手写的消息"));
    own.messageId = id;
    own.to = to;
    own.deliveryState = ImMessage::Delivered;
    ASSERT_TRUE(from.client->insertMessageToConversation(own));
}

const QList<BlankCase> &blankCases()
{
    static const QList<BlankCase> cases{
        {"EmptyBody", QStringLiteral(""), QString()},
        {"WhitespaceBody", QStringLiteral(" \n\t\u3000 "), QString()},
        {"BlankLettersAndMarksBody", QStringLiteral(u"\u3164\u2800\u0301"), QString()},
        {"InvisibleText", QString(),
         QStringLiteral(u"{\"bodies\":[{\"type\":1,\"text\":\"\u200B\u2060\u200E\"}]}")},
        {"ExtWithoutText", QString(),
         QStringLiteral(u"{\"bodies\":[{\"type\":1}],\"ext\":{\"name\":\"王丽\",\"id\":2001}}")},
        {"ExtWithoutBodies", QStringLiteral("[attachment]"),
         QStringLiteral(u"{\"ext\":{\"name\":\"王丽\"}}")},
        {"ImageWithoutAddress", QStringLiteral("[attachment]"),
         QStringLiteral("{\"bodies\":[{\"type\":2,\"width\":640,\"height\":480,\"fileLength\":2048}]}")},
        {"VoiceWithoutLength", QStringLiteral("[attachment]"),
         QStringLiteral(
             "{\"bodies\":[{\"type\":5,\"remotePath\":\"http://127.0.0.1:1/a.amr\",\"fileLength\":900}]}")},
        {"VoiceWithoutAddress", QStringLiteral("[attachment]"),
         QStringLiteral("{\"bodies\":[{\"type\":5,\"duration\":7}]}")},
        {"LocationWithoutCoordinates", QStringLiteral("[attachment]"),
         QStringLiteral(u"{\"bodies\":[{\"type\":4,\"address\":\"青川市实验小学\"}]}")},
        {"UnknownKind", QStringLiteral("[attachment]"),
         QStringLiteral(u"{\"bodies\":[{\"type\":9,\"text\":\"你好\"}]}")},
        {"OverLongAddress", QStringLiteral("[attachment]"),
         QStringLiteral("{\"bodies\":[{\"type\":3,\"remotePath\":\"http://127.0.0.1/%1\",\"duration\":3}]}")
             .arg(QString(4000, QLatin1Char('a')))},
        {"OverLongPayload", QStringLiteral("[attachment]"),
         QStringLiteral("{\"bodies\":[{\"type\":1,\"text\":\"%1\"}]}")
             .arg(QString(70 * 1024, QLatin1Char('a')))},
        {"NestedJunk", QString(),
         QStringLiteral(
             "{\"bodies\":[[{\"type\":1,\"text\":\"x\"}],{\"type\":{\"type\":1},\"text\":[\"x\"]},\"x\","
             "null],\"ext\":[[[]]]}")},
    };
    return cases;
}

class XmppImClientBlankTest : public XmppImClientReceiveTest, public ::testing::WithParamInterface<BlankCase>
{
};

// A message with nothing to show, as a misbehaving client writes it, is refused on purpose: it is
// acknowledged (its receipt reaches the sender), but it is neither kept nor shown, and no conversation
// is made for it. Would catch an empty bubble stored and shown (a plain body or payload taken as an
// empty text, an attachment without its file), an empty conversation made for it, and a refusal taken
// for a failure that leaves the message unacknowledged for the server to send again and again.
TEST_P(XmppImClientBlankTest, IsAcknowledgedButNeitherKeptNorShown)
{
    ReceiveSide &peer = signIn(QStringLiteral("3003"));
    ReceiveSide &receiver = signIn(QStringLiteral("3006"));
    ASSERT_FALSE(hasConversationWith(receiver, peer.user));
    const QString id = newMessageId();
    ASSERT_NO_FATAL_FAILURE(keepOwnCopy(peer, receiver.user, id));

    peer.client->sendXml(blankStanza(GetParam(), receiver.user, id));
    settle(peer);
    settle(receiver);
    letReceiptsGo(receiver);
    QINDRA_PUMP_UNTIL(receiptCame(peer, id));

    EXPECT_FALSE(receiver.client->store().firstMessageWithId(id)) << "kept";
    EXPECT_FALSE(receiver.ear.received.contains(id)) << "shown";
    EXPECT_FALSE(hasConversationWith(receiver, peer.user)) << "an empty conversation was made";
    EXPECT_TRUE(receiver.client->loadMessagesBefore(peer.user, ImMessage::Chat, LLONG_MAX, 10).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Payloads, XmppImClientBlankTest, ::testing::ValuesIn(blankCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// The same messages written while the receiver was away reach it with the catch-up at its next
// sign-in: each is acknowledged once the page it came in is read, none is kept or reported, and no
// conversation is made. A well-formed message among them is kept as usual. Would catch the archive's
// path taking in what the live path refuses.
TEST_F(XmppImClientReceiveTest, MessagesWithNothingToShowFromTheArchiveAreAcknowledgedButNotKept)
{
    ReceiveSide &peer = signIn(QStringLiteral("3003"));
    QStringList ids;
    {
        ReceiveSide &away = signIn(QStringLiteral("3002"));
        signOff(away);
    }
    for (const BlankCase &c : blankCases()) {
        ids << newMessageId();
        ASSERT_NO_FATAL_FAILURE(keepOwnCopy(peer, QStringLiteral("3002"), ids.last()));
        peer.client->sendXml(blankStanza(c, QStringLiteral("3002"), ids.last()));
    }
    const QString wellFormed = newMessageId();
    ASSERT_NO_FATAL_FAILURE(keepOwnCopy(peer, QStringLiteral("3002"), wellFormed));
    peer.client->sendXml(
        blankStanza({"Text", QStringLiteral("明天见"), QString()}, QStringLiteral("3002"), wellFormed));
    settle(peer);

    ReceiveSide &receiver = signIn(QStringLiteral("3002"));
    letReceiptsGo(receiver);
    QINDRA_PUMP_UNTIL(
        std::all_of(ids.begin(), ids.end(), [&](const QString &id) { return receiptCame(peer, id); }) &&
        receiptCame(peer, wellFormed));
    for (int i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(blankCases()[i].name);
        EXPECT_FALSE(receiver.client->store().firstMessageWithId(ids[i]));
        EXPECT_FALSE(receiver.ear.caughtUp.contains(ids[i]));
    }
    EXPECT_TRUE(kept(receiver, peer.user, wellFormed));
    const QList<ImMessage> conversation =
        receiver.client->loadMessagesBefore(peer.user, ImMessage::Chat, LLONG_MAX, 100);
    EXPECT_EQ(conversation.size(), 1);
}

// The same messages said in a class room: the other members neither keep nor hear them, live or from
// the room's archive when a fresh device catches up, while a well-formed message said after them
// arrives both ways. Would catch the rooms' path taking in what the one-to-one path refuses.
TEST_F(XmppImClientReceiveTest, MessagesWithNothingToShowInAClassRoomAreNeitherKeptNorShown)
{
    const QString group = QStringLiteral("142563001011"); // 2001 teaches the class, 3001 is a parent
    const QString room = group + QLatin1Char('@') + server().roomsDomain();
    ReceiveSide &teacher = signIn(QStringLiteral("2001"));
    ReceiveSide *parent = &signIn(QStringLiteral("3001"));
    const auto say = [&](const QString &inner, const QString &id) {
        teacher.client->sendXml(
            QStringLiteral("<message type='groupchat' to='%1' id='%2'>%3</message>").arg(room, id, inner));
    };
    // The rooms are joined a moment after sign-in: once both are in, the parent hears the teacher's
    // first word.
    QINDRA_PUMP_UNTIL(teacher.client->isInRoom(group) && parent->client->isInRoom(group));
    const QString hello = newMessageId();
    say(QStringLiteral("<body>大家好</body>"), hello);
    QINDRA_PUMP_UNTIL(parent->ear.received.contains(hello));

    QStringList blanks;
    for (const BlankCase &c : blankCases()) {
        blanks << newMessageId();
        QString inner;
        if (!c.body.isNull())
            inner += QStringLiteral("<body>%1</body>").arg(c.body.toHtmlEscaped());
        if (!c.payload.isNull())
            inner += QStringLiteral("<payload xmlns='urn:qindra:im:0'>%1</payload>")
                         .arg(c.payload.toHtmlEscaped());
        say(inner, blanks.last());
    }
    const QString after = newMessageId();
    say(QStringLiteral("<body>下课了</body>"), after);
    QINDRA_PUMP_UNTIL(parent->ear.received.contains(after));
    const auto expectNone = [&](ReceiveSide &side) {
        for (int i = 0; i < blanks.size(); ++i) {
            SCOPED_TRACE(blankCases()[i].name);
            EXPECT_FALSE(side.client->store().firstMessageWithId(blanks[i]));
            EXPECT_FALSE(side.ear.received.contains(blanks[i]) || side.ear.caughtUp.contains(blanks[i]));
        }
    };
    expectNone(*parent);

    // A fresh device of the parent reads the room's newest page at its sign-in.
    signOff(*parent);
    ASSERT_TRUE(QFile::remove(platform::ImStore::pathForUser(QStringLiteral("3001"))));
    parent = &signIn(QStringLiteral("3001"));
    EXPECT_TRUE(kept(*parent, group, after)) << "the room's archive was not read";
    expectNone(*parent);
}

// A member writes to the teacher through the class room, one occupant to another, as a plain XMPP
// client can: a subject, then a text, with each stanza type a room relays. Neither is the room's: the
// group keeps its name (the subject must not rename it for the teacher alone), nothing is kept or shown as
// the group's or anyone's message, and each is acknowledged to its sender, who asked. A group message
// said after them still arrives, so they were read before it. Would catch a room stanza taken for the
// room's whatever its type, and a refusal left unacknowledged.
TEST_F(XmppImClientReceiveTest, MessagesFromOneMemberToAnotherThroughAClassRoomAreRefused)
{
    const QString group = QStringLiteral("142563001011"); // 2001 teaches the class, 3001 is a parent
    const QString room = group + QLatin1Char('@') + server().roomsDomain();
    ReceiveSide &teacher = signIn(QStringLiteral("2001"));
    ReceiveSide &member = signIn(QStringLiteral("3001"));
    const auto sayToRoom = [&](const QString &id) {
        member.client->sendXml(
            QStringLiteral("<message type='groupchat' to='%1' id='%2'><body>老师好</body></message>")
                .arg(room, id));
        return id;
    };
    // The rooms are joined a moment after sign-in: once both are in, the teacher hears the member's
    // first word.
    QINDRA_PUMP_UNTIL(teacher.client->isInRoom(group) && member.client->isInRoom(group));
    const QString hello = sayToRoom(newMessageId());
    QINDRA_PUMP_UNTIL(teacher.ear.received.contains(hello));
    const auto groupName = [&] {
        const QList<platform::ImGroup> groups = teacher.client->groupList();
        const auto it = std::find_if(groups.begin(), groups.end(),
                                     [&](const platform::ImGroup &g) { return g.groupId == group; });
        return it == groups.end() ? QString() : it->groupSubject;
    };
    const QString name = groupName();
    ASSERT_FALSE(name.isEmpty());

    struct TypeCase
    {
        const char *name;
        QString attribute;
    };
    const QList<TypeCase> types{{"Chat", QStringLiteral(" type='chat'")},
                                {"Normal", QStringLiteral(" type='normal'")},
                                {"NoType", QString()},
                                {"Headline", QStringLiteral(" type='headline'")}};
    QStringList ids;
    for (const TypeCase &t : types) {
        const QString subjectId = newMessageId();
        const QString textId = newMessageId();
        ASSERT_NO_FATAL_FAILURE(keepOwnCopy(member, teacher.user, subjectId));
        ASSERT_NO_FATAL_FAILURE(keepOwnCopy(member, teacher.user, textId));
        member.client->sendXml(QStringLiteral("<message%1 to='%2/%3' id='%4'><subject>%5</subject>"
                                              "<request xmlns='urn:xmpp:receipts'/></message>")
                                   .arg(t.attribute, room, teacher.user, subjectId,
                                        QStringLiteral(u"改名的班级%1").arg(QLatin1String(t.name))));
        member.client->sendXml(QStringLiteral("<message%1 to='%2/%3' id='%4'><body>%5</body>"
                                              "<request xmlns='urn:xmpp:receipts'/></message>")
                                   .arg(t.attribute, room, teacher.user, textId, QStringLiteral(u"悄悄话")));
        ids << subjectId << textId;
    }
    const QString after = sayToRoom(newMessageId());
    QINDRA_PUMP_UNTIL(teacher.ear.received.contains(after));

    EXPECT_EQ(groupName(), name) << "the group was renamed";
    EXPECT_TRUE(teacher.ear.groupNames.isEmpty()) << teacher.ear.groupNames.join(u',').toStdString();
    for (int i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(types[i / 2].name);
        EXPECT_FALSE(teacher.client->store().firstMessageWithId(ids[i])) << "kept";
        EXPECT_FALSE(teacher.ear.received.contains(ids[i])) << "shown";
    }
    EXPECT_FALSE(hasConversationWith(teacher, member.user));

    letReceiptsGo(teacher);
    EXPECT_TRUE(support::pumpUntil([&] {
        return std::all_of(ids.begin(), ids.end(),
                           [&](const QString &id) { return receiptCame(member, id); });
    })) << "a refused message asking for its receipt was not acknowledged";
}

// A burst from a peer is kept together (a transaction for what came in one pass over the connection,
// not one per message), in the order it was sent, each message once; and every message gets its
// receipt once it is kept. Would catch a client that wrote each message in a transaction of its own.
TEST_F(XmppImClientReceiveTest, ABurstIsKeptTogetherAndAcknowledgedOnceKept)
{
    constexpr int kBurst = 300;
    ReceiveSide &peer = signIn(QStringLiteral("2004"));
    ReceiveSide &receiver = signIn(QStringLiteral("3005"));
    const qint64 committed = receiver.client->store().transactionsCommitted();
    QStringList ids;
    for (int i = 0; i < kBurst; ++i)
        ids << send(peer, receiver, QStringLiteral("第%1条：明天上午九点开家长会").arg(i)).messageId;
    QINDRA_PUMP_UNTIL(receiver.ear.received.size() >= kBurst);
    const qint64 transactions = receiver.client->store().transactionsCommitted() - committed;

    EXPECT_EQ(receiver.ear.received, ids) << "out of order, lost or twice";
    QStringList stored;
    for (const ImMessage &m :
         receiver.client->loadMessagesBefore(peer.user, ImMessage::Chat, LLONG_MAX, 1000))
        stored << m.messageId;
    EXPECT_EQ(stored.mid(stored.size() - kBurst), ids);
    EXPECT_LT(transactions, kBurst / 4) << "one transaction a message, or near it";
    letReceiptsGo(receiver);
    QINDRA_PUMP_UNTIL(
        std::all_of(ids.begin(), ids.end(), [&](const QString &id) { return receiptCame(peer, id); }));
}

// The receiver's disk is full: the messages that come are not kept, so nothing acknowledges them
// (no receipt reaches the sender, and the count the receiver gives the server stops short of them),
// and the user is told once, not per message. Space comes back and a later message is kept, which must
// not move the archive position past the lost ones: at the next sign-in the catch-up brings them back,
// they are kept, and their receipts go. Would catch receipts queued before the save, a position moved
// past a message that was never kept, and an alert per message.
TEST_F(XmppImClientReceiveTest, MessagesTheStoreCannotKeepAreNotAcknowledgedAndComeBackLater)
{
    ReceiveSide &peer = signIn(QStringLiteral("2102"));
    ReceiveSide *receiver = &signIn(QStringLiteral("3001"));
    const QString before = send(peer, *receiver, QStringLiteral("之前")).messageId;
    QINDRA_PUMP_UNTIL(receiver->ear.received.contains(before));
    // The server asks for a count after each stanza it sends: answered, it covers all of them.
    QINDRA_PUMP_UNTIL(receiver->client->stanzasAcknowledged() == receiver->client->stanzasReceived());
    const quint32 handledBefore = receiver->client->stanzasReceived();

    support::ExpectWarning failures(QStringLiteral("statement failed"));
    platform::SqliteDatabase &database = receiver->client->store().database();
    // A full disk leaves no room at all: the free pages a schema upgrade left behind go first.
    ASSERT_TRUE(database.exec(QStringLiteral("VACUUM")));
    const int pages = database.rows(QStringLiteral("PRAGMA page_count")).value(0).value(0).toInt();
    ASSERT_GT(pages, 0);
    ASSERT_TRUE(database.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
    // Two rounds, each taken in on its own: the user hears of it once all the same.
    QStringList lost;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i)
            lost << send(peer, *receiver, QStringLiteral("%1 %2").arg(i).arg(QString(4000, QChar(0x4e2d))))
                        .messageId;
        settle(peer);
        settle(*receiver);
    }
    settle(peer);
    settle(*receiver);
    letReceiptsGo(*receiver);
    settle(peer);
    EXPECT_GT(failures.count(), 0);
    EXPECT_EQ(receiver->ear.couldNotKeep, 1);
    for (const QString &id : lost) {
        EXPECT_FALSE(receiptCame(peer, id)) << "acknowledged, never kept";
        EXPECT_FALSE(receiver->client->store().firstMessageWithId(id));
        EXPECT_FALSE(receiver->ear.received.contains(id));
    }
    EXPECT_GT(receiver->client->stanzasReceived(), handledBefore);
    EXPECT_LE(receiver->client->stanzasAcknowledged(), handledBefore)
        << "the server was told the lost messages were handled";

    ASSERT_TRUE(database.exec(QStringLiteral("PRAGMA max_page_count = 1073741823")));
    const QString after = send(peer, *receiver, QStringLiteral("之后")).messageId;
    QINDRA_PUMP_UNTIL(receiver->ear.received.contains(after));
    letReceiptsGo(*receiver);
    QINDRA_PUMP_UNTIL(receiptCame(peer, after));
    EXPECT_EQ(receiver->ear.couldNotKeep, 1);
    EXPECT_LE(receiver->client->stanzasAcknowledged(), handledBefore);
    signOff(*receiver);

    receiver = &signIn(QStringLiteral("3001"));
    for (const QString &id : lost) {
        EXPECT_TRUE(kept(*receiver, peer.user, id)) << "skipped by the catch-up";
        EXPECT_TRUE(receiver->ear.caughtUp.contains(id));
    }
    letReceiptsGo(*receiver);
    QINDRA_PUMP_UNTIL(
        std::all_of(lost.begin(), lost.end(), [&](const QString &id) { return receiptCame(peer, id); }));
    EXPECT_EQ(receiver->ear.couldNotKeep, 0);
}

// The receiver's message store cannot be opened at sign-in (something the store cannot be opened
// from stands in its place, as a disk I/O error or a lock would keep it shut). It was set aside as
// corrupt and an empty one made, and the user's messages were gone; now it is left as it is, the user
// is told once that messages cannot be kept, and what comes meanwhile is not acknowledged. The store is
// tried again after pauses that grow, not at each message that comes (each try opened the file again
// and warned); once it opens, a catch-up brings what came while it was shut.
TEST_F(XmppImClientReceiveTest, StoreThatCannotOpenIsLeftAndOpensWhenItCan)
{
    ReceiveSide &peer = signIn(QStringLiteral("2102"));
    ReceiveSide *receiver = &signIn(QStringLiteral("3004"));
    const QString before = send(peer, *receiver, QStringLiteral("之前")).messageId;
    QINDRA_PUMP_UNTIL(kept(*receiver, peer.user, before));
    signOff(*receiver);

    const QString path = platform::ImStore::pathForUser(receiver->user);
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".away")));
    ASSERT_TRUE(QDir().mkdir(path));
    support::ExpectWarning cannotOpen(QStringLiteral("cannot be opened now"));
    // Every try to open the store, the ones not warned of too.
    support::LogCapture log({"qindra.foundation.sqlite"});
    const auto tries = [&] { return int(log.text().count(QStringLiteral("cannot be opened now"))); };
    receiver = &m_sides.emplace_back(std::make_unique<ReceiveSide>()).operator*();
    receiver->user = QStringLiteral("3004");
    receiver->client = std::make_unique<ProbedXmppImClient>(support::prosodyClientSettings(server()));
    EXPECT_FALSE(receiver->client->registerWithAppKey(QStringLiteral("qindra#test"), QString(), {}));
    receiver->client->addChatListener(&receiver->ear);
    bool signedIn = false;
    receiver->client->asyncLogin(receiver->user, server().credential(receiver->user),
                                 [&](const QVariantMap &, const ImErrorOpt &error) { signedIn = !error; });
    QINDRA_PUMP_UNTIL(signedIn);
    EXPECT_EQ(cannotOpen.count(), 1);
    EXPECT_EQ(receiver->ear.couldNotKeep, 1);
    EXPECT_FALSE(receiver->client->store().isOpen());
    const int triesAtSignIn = tries();

    QStringList held;
    for (int i = 0; i < 3; ++i)
        held << send(peer, *receiver, QStringLiteral("存不下 %1").arg(i)).messageId;
    settle(peer);
    settle(*receiver);
    letReceiptsGo(*receiver);
    settle(peer);
    for (const QString &id : std::as_const(held))
        EXPECT_FALSE(receiptCame(peer, id)) << "acknowledged, never kept";
    EXPECT_EQ(receiver->ear.couldNotKeep, 1) << "told again for each message";
    EXPECT_EQ(tries(), triesAtSignIn) << "the store was tried again as messages came";
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".corrupt")));

    // Still shut at the first try again (the receipts' pause has passed since the sign-in); the next
    // waits twice as long. Neither warns again.
    advance(XmppImClient::kFirstStoreRetryMSecs - XmppImClient::kReceiptDelayMSecs - 1);
    EXPECT_EQ(tries(), triesAtSignIn);
    advance(1);
    EXPECT_EQ(tries(), triesAtSignIn + 1);
    advance(2 * XmppImClient::kFirstStoreRetryMSecs - 1);
    EXPECT_EQ(tries(), triesAtSignIn + 1);
    EXPECT_EQ(cannotOpen.count(), 1);
    EXPECT_FALSE(receiver->client->store().isOpen());

    // The cause is gone: the next try opens the store, with no message to wake it, and what was held
    // comes back with it.
    ASSERT_TRUE(QDir().rmdir(path));
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".away"), path));
    advance(1);
    QINDRA_PUMP_UNTIL(receiver->client->store().isOpen() &&
                      std::all_of(held.begin(), held.end(),
                                  [&](const QString &id) { return kept(*receiver, peer.user, id); }));
    EXPECT_TRUE(kept(*receiver, peer.user, before));
    const QString after = send(peer, *receiver, QStringLiteral("之后")).messageId;
    QINDRA_PUMP_UNTIL(kept(*receiver, peer.user, after));
    letReceiptsGo(*receiver);
    QINDRA_PUMP_UNTIL(
        receiptCame(peer, after) &&
        std::all_of(held.begin(), held.end(), [&](const QString &id) { return receiptCame(peer, id); }));
    EXPECT_EQ(cannotOpen.count(), 1);
}

// The connection drops, and what the peer sends meanwhile comes with the catch-up of the automatic
// sign-in, into a store that cannot write: the page is not kept, so none of its messages is
// acknowledged (their receipts wait until they are kept) and the archive position stays; with space
// back, the next sign-in keeps them and acknowledges them. Would catch receipts of the archive's
// messages sent as the page is read, before it is kept.
TEST_F(XmppImClientReceiveTest, MessagesOfACatchUpTheStoreCannotKeepAreNotAcknowledged)
{
    ReceiveSide *receiver = &signIn(QStringLiteral("3002"));
    const int socket = server().clientSocket(); // the receiver's: the only connection yet
    ASSERT_GE(socket, 0);
    ReceiveSide &peer = signIn(QStringLiteral("2003"));

    support::ExpectWarning failures(QStringLiteral("statement failed"));
    platform::SqliteDatabase &database = receiver->client->store().database();
    // A full disk leaves no room at all: the free pages a schema upgrade left behind go first.
    ASSERT_TRUE(database.exec(QStringLiteral("VACUUM")));
    const int pages = database.rows(QStringLiteral("PRAGMA page_count")).value(0).value(0).toInt();
    ASSERT_GT(pages, 0);
    ASSERT_TRUE(database.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
    ASSERT_EQ(::shutdown(socket, SHUT_RDWR), 0);
    QINDRA_PUMP_UNTIL(!receiver->client->isLoggedIn());
    QStringList away;
    for (int i = 0; i < 3; ++i)
        away << send(peer, *receiver, QStringLiteral("%1 %2").arg(i).arg(QString(4000, QChar(0x6587))))
                    .messageId;
    QINDRA_PUMP_UNTIL(std::all_of(away.begin(), away.end(), [&](const QString &id) {
        return peer.client->store().firstMessageWithId(id)->deliveryState == ImMessage::Delivered;
    }));
    const int catchUps = receiver->ear.catchUps;
    for (int step = 0; step < 100 && receiver->ear.catchUps == catchUps; ++step) {
        if (receiver->ear.autoSignInsStarted == receiver->ear.autoSignInsFinished)
            advance(1000);
        support::pumpUntil([&] { return receiver->ear.catchUps > catchUps; }, 150);
    }
    ASSERT_GT(receiver->ear.catchUps, catchUps) << "no catch-up after the drop";
    letReceiptsGo(*receiver);
    settle(peer);
    EXPECT_GT(failures.count(), 0);
    EXPECT_EQ(receiver->ear.couldNotKeep, 1);
    for (const QString &id : away) {
        EXPECT_FALSE(receiptCame(peer, id)) << "acknowledged, never kept";
        EXPECT_FALSE(receiver->client->store().firstMessageWithId(id));
    }

    ASSERT_TRUE(database.exec(QStringLiteral("PRAGMA max_page_count = 1073741823")));
    signOff(*receiver);
    receiver = &signIn(QStringLiteral("3002"));
    for (const QString &id : away)
        EXPECT_TRUE(kept(*receiver, peer.user, id)) << "skipped by the catch-up";
    letReceiptsGo(*receiver);
    QINDRA_PUMP_UNTIL(
        std::all_of(away.begin(), away.end(), [&](const QString &id) { return receiptCame(peer, id); }));
}

// The app ends under a burst: from the sign-off on, the client takes nothing more in (the end does not
// wait behind the burst, and nothing the store did not keep is acknowledged), and nothing is lost: at
// the next sign-in the catch-up brings the rest, each message once, and all get their receipts. Would
// catch a sign-off that went on taking in what kept arriving.
TEST_F(XmppImClientReceiveTest, TheEndTakesNothingMoreInAndLosesNothing)
{
    constexpr int kBurst = 600;
    ReceiveSide &peer = signIn(QStringLiteral("2001"));
    ReceiveSide *receiver = &signIn(QStringLiteral("3004"));
    QStringList ids;
    for (int i = 0; i < kBurst; ++i)
        ids << send(peer, *receiver, QStringLiteral("连发第%1条").arg(i)).messageId;
    QINDRA_PUMP_UNTIL(!receiver->ear.received.isEmpty());

    const QStringList heard = receiver->ear.received;
    receiver->client->applicationEvent(platform::ImApplicationEvent::WillTerminate);
    EXPECT_EQ(receiver->ear.received, heard) << "taken in while the app was ending";
    EXPECT_LT(heard.size(), kBurst) << "the burst was over before the end: nothing was tested";

    // The whole burst is with the server (each message acknowledged to its sender) before the receiver
    // is back: it finds there what its end left.
    QINDRA_PUMP_UNTIL(std::all_of(ids.begin(), ids.end(), [&](const QString &id) {
        return peer.client->store().firstMessageWithId(id)->deliveryState == ImMessage::Delivered;
    }));
    receiver = &signIn(QStringLiteral("3004"));
    QStringList stored;
    for (const ImMessage &m :
         receiver->client->loadMessagesBefore(peer.user, ImMessage::Chat, LLONG_MAX, 2 * kBurst))
        stored << m.messageId;
    for (const QString &id : ids)
        EXPECT_EQ(stored.count(id), 1) << id.toStdString();
    letReceiptsGo(*receiver);
    QINDRA_PUMP_UNTIL(
        std::all_of(ids.begin(), ids.end(), [&](const QString &id) { return receiptCame(peer, id); }));
}

} // namespace

// A member of a class room takes the teacher's notice id (as id and origin id) for messages of its own:
// a private message to a parent who is away, and a message in the same room. The parent's new device
// reads its own archive before the room's, so it meets the private copy first. The notice still stands
// in the group, the teacher's, with its text; each copy is kept as the member's own message, apart.
// Would catch one id namespace for every conversation and sender, where the notice was dropped as "a
// copy seen before" (or a copy took its place).
TEST_F(XmppImClientReceiveTest, AnotherMembersCopyOfANoticeIdLeavesTheNoticeInPlace)
{
    const QString group = QStringLiteral("class-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    const QString room = group + QLatin1Char('@') + server().roomsDomain();
    const QStringList members{QStringLiteral("2001"), QStringLiteral("3002"), QStringLiteral("3001")};
    ASSERT_TRUE(server().createClassRoom(group, QStringLiteral("三年级七班"), members))
        << server().error().toStdString();
    // The members' bookmarks go with the test: other tests' clients would join the room.
    struct Bookmarks
    {
        QString group;
        QStringList members;
        ~Bookmarks()
        {
            for (const QString &member : members)
                support::ProsodyServer::shared().removeBookmark(member, group);
        }
    } bookmarks{group, members};

    ReceiveSide &teacher = signIn(QStringLiteral("2001"));
    ReceiveSide &member = signIn(QStringLiteral("3002"));
    // The rooms are joined a moment after sign-in: once both are in, the member hears the teacher's
    // first word.
    QINDRA_PUMP_UNTIL(teacher.client->isInRoom(group) && member.client->isInRoom(group));
    const QString hello = newMessageId();
    teacher.client->sendXml(
        QStringLiteral("<message type='groupchat' to='%1' id='%2'><body>早上好</body></message>")
            .arg(room, hello));
    QINDRA_PUMP_UNTIL(member.ear.received.contains(hello));

    ImMessage notice =
        ImMessage::textMessage(teacher.user, group, QStringLiteral("明天春游"), ImMessage::GroupChat);
    notice = teacher.client->asyncSendMessage(notice, {}, {});
    const QString id = notice.messageId;
    QINDRA_PUMP_UNTIL(member.ear.received.contains(id));

    const QString stanza = QStringLiteral("<message type='%1' to='%2' id='%3'><body>%4</body>"
                                          "<origin-id xmlns='urn:xmpp:sid:0' id='%3'/></message>");
    member.client->sendXml(stanza.arg(QStringLiteral("chat"), QStringLiteral("3001@") + server().domain(), id,
                                      QStringLiteral("春游取消")));
    member.client->sendXml(stanza.arg(QStringLiteral("groupchat"), room, id, QStringLiteral("春游改期")));
    settle(member);
    settle(teacher);

    ReceiveSide &parent = signIn(QStringLiteral("3001"));
    const auto textsOf = [&](const QString &chatter, int type) {
        QStringList texts;
        for (const ImMessage &m : parent.client->loadMessagesBefore(chatter, type, LLONG_MAX, 100)) {
            if (m.messageId == id)
                texts << (type == ImMessage::Chat ? m.from : m.groupSenderName) + ':' + m.bodies.first().text;
        }
        return texts;
    };
    EXPECT_EQ(textsOf(group, ImMessage::GroupChat),
              (QStringList{QStringLiteral("2001:明天春游"), QStringLiteral("3002:春游改期")}))
        << "the notice is gone from the group, or a copy stands in its place";
    EXPECT_EQ(textsOf(member.user, ImMessage::Chat), QStringList{QStringLiteral("3002:春游取消")});
}
