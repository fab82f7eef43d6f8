// What a hostile account of the same server writes in the place of the server's word, against the test
// program's Prosody: who said a class room's message, and where another account's archive stands.
#include <memory>

#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

#include "platform/services/ImChatListener.h"
#include "platform/services/ImStore.h"
#include "platform/services/XmppImClient.h"
#include "support/AppHomeFixture.h"
#include "support/ProsodyClientSettings.h"
#include "support/ProsodyServer.h"
#include "support/Pump.h"

using platform::ImErrorOpt;
using platform::ImMessage;
using platform::XmppImClient;

namespace {

// The module of the server that strips what a client wrote in its place.
const QString kTrustModule = QStringLiteral("qindra_stanza_trust");
// Class 1011's room: 2002 (陈志强) teaches the class, 3004 and 3006 are parents in it.
const QString kClassRoom = QStringLiteral("142563001011");
const QString kTeacher = QStringLiteral("2002");
const QString kReader = QStringLiteral("3004");
const QString kHostile = QStringLiteral("3006");

// A client whose test writes stanzas of its own with it, as a plain XMPP client can, and reads its store.
class HostileXmppImClient : public XmppImClient
{
public:
    using XmppImClient::sendXml;
    using XmppImClient::XmppImClient;
    platform::ImStore &store() { return m_store; }
};

struct WordEar : platform::ImChatListener
{
    QStringList received;
    int catchUps = 0;
    void didReceiveMessage(const ImMessage &message) override { received << message.messageId; }
    void didFinishedReceiveOfflineMessages(const QList<ImMessage> &) override { ++catchUps; }
};

struct SignedIn
{
    std::unique_ptr<HostileXmppImClient> client;
    WordEar ear;
    ~SignedIn() { client->removeChatListener(&ear); }
};

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

class XmppServerWordTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        ASSERT_TRUE(server().isRunning()) << server().error().toStdString();
    }

    void TearDown() override
    {
        if (m_roomArchiveHeld) {
            EXPECT_TRUE(server().releaseRoomArchive()) << server().error().toStdString();
        }
        m_accounts.clear();
        if (m_moduleTakenOff) {
            EXPECT_TRUE(server().setModuleLoaded(kTrustModule, true)) << server().error().toStdString();
        }
        AppHomeFixture::TearDown();
    }

    static support::ProsodyServer &server() { return support::ProsodyServer::shared(); }
    static QString address(const QString &user) { return user + QLatin1Char('@') + server().domain(); }
    static QString roomAddress() { return kClassRoom + QLatin1Char('@') + server().roomsDomain(); }

    // The server runs as one without the module that strips what clients write in its place, until
    // the test ends.
    void takeTrustModuleOff()
    {
        ASSERT_TRUE(server().setModuleLoaded(kTrustModule, false)) << server().error().toStdString();
        m_moduleTakenOff = true;
    }

    // `user` signs in on this test's home; returns once the sign-in's catch-up is over.
    SignedIn &signIn(const QString &user)
    {
        SignedIn &in = startSignIn(user);
        EXPECT_TRUE(support::pumpUntil([&] { return in.ear.catchUps > 0; })) << "no catch-up";
        return in;
    }

    // `user` signs in on this test's home; returns once signed in, while its catch-up goes on.
    SignedIn &startSignIn(const QString &user)
    {
        auto account = std::make_unique<SignedIn>();
        account->client = std::make_unique<HostileXmppImClient>(support::prosodyClientSettings(server()));
        EXPECT_FALSE(account->client->registerWithAppKey(QStringLiteral("qindra#test"), QString(), {}));
        account->client->addChatListener(&account->ear);
        m_accounts.push_back(std::move(account));
        SignedIn &in = *m_accounts.back();
        std::optional<ImErrorOpt> signedIn;
        in.client->asyncLogin(user, server().credential(user),
                              [&](const QVariantMap &, const ImErrorOpt &e) { signedIn = e; });
        EXPECT_TRUE(support::pumpUntil([&] { return signedIn.has_value(); })) << "no answer to the sign-in";
        EXPECT_FALSE(signedIn && *signedIn) << (*signedIn)->description.toStdString();
        return in;
    }

    // `user` signs in as on a new device: the home holds no store of it, so the class room's newest
    // messages come from the room's archive.
    SignedIn &signInFresh(const QString &user)
    {
        EXPECT_TRUE(!QFile::exists(platform::ImStore::pathForUser(user)) ||
                    QFile::remove(platform::ImStore::pathForUser(user)));
        return signIn(user);
    }

    static void signOff(SignedIn &in)
    {
        bool done = false;
        in.client->asyncLogoff(false, [&](const QVariantMap &, const ImErrorOpt &) { done = true; });
        EXPECT_TRUE(support::pumpUntil([&] { return done; }));
    }

    // Waits until the server has handled what `in` wrote before, and `in` what came before the answer.
    static void settle(SignedIn &in)
    {
        bool answered = false;
        in.client->ping([&](bool yes) { answered = yes; });
        EXPECT_TRUE(support::pumpUntil([&] { return answered; })) << "no answer to a ping";
    }

    // `speaker`'s client writes a group message holding `inner` to the class room once both are in it
    // (the rooms are joined a moment after the sign-in); its id, if `listener` heard it, else none.
    static QString sayInClassRoom(SignedIn &speaker, SignedIn &listener, const QString &inner)
    {
        if (!support::pumpUntil([&] {
                return speaker.client->isInRoom(kClassRoom) && listener.client->isInRoom(kClassRoom);
            })) {
            ADD_FAILURE() << "the class room was never joined";
            return {};
        }
        const QString id = newId();
        speaker.client->sendXml(QStringLiteral("<message type='groupchat' to='%1' id='%2'>%3</message>")
                                    .arg(roomAddress(), id, inner));
        return support::pumpUntil([&] { return listener.ear.received.contains(id); }) ? id : QString();
    }

    std::vector<std::unique_ptr<SignedIn>> m_accounts;
    bool m_moduleTakenOff = false;
    bool m_roomArchiveHeld = false;
};

// Whom a class member's own <x xmlns='…muc#user'><item jid=…/></x> names as a group message's sender.
struct ForgedSender
{
    const char *name;
    QString claimed; // the account named
    QString resource;
};

void PrintTo(const ForgedSender &c, std::ostream *os)
{
    *os << c.name;
}

class ForgedRoomSenderTest : public XmppServerWordTest, public ::testing::WithParamInterface<ForgedSender>
{
};

// A class member writes a sender of its choosing into its own group message. Members in the room see
// the true sender; a fresh device of one of them (a new phone, a catch-up, scrolling back) reads the
// message from the room's archive, and must see the same: the member's, unread, not the teacher's nor
// the reader's own as sent and read. Would catch a server that archives the member's element beside
// the room's: the message is then dropped as doubtful, or, by a client that takes the first element,
// shown as the claimed account's.
TEST_P(ForgedRoomSenderTest, AFreshDeviceShowsTheTrueSender)
{
    SignedIn *reader = &signIn(kReader);
    SignedIn &hostile = signIn(kHostile);
    const QString id = sayInClassRoom(
        hostile, *reader,
        QStringLiteral("<body>明天停课一天</body><x xmlns='http://jabber.org/protocol/muc#user'>"
                       "<item jid='%1%2' affiliation='owner' role='moderator'/></x>")
            .arg(address(GetParam().claimed), GetParam().resource));
    ASSERT_FALSE(id.isEmpty()) << "the reader never heard the member";
    const std::optional<ImMessage> live = reader->client->store().firstMessageWithId(id);
    ASSERT_TRUE(live);
    ASSERT_EQ(live->groupSenderName, kHostile);

    signOff(*reader);
    reader = &signInFresh(kReader);
    const std::optional<ImMessage> archived = reader->client->store().firstMessageWithId(id);
    ASSERT_TRUE(archived) << "the message did not come from the room's archive";
    EXPECT_EQ(archived->conversationChatter, kClassRoom);
    EXPECT_EQ(archived->groupSenderName, kHostile);
    EXPECT_FALSE(archived->isRead) << "shown as the reader's own";
}

INSTANTIATE_TEST_SUITE_P(
    Claims, ForgedRoomSenderTest,
    ::testing::Values(ForgedSender{"TheTeacher", kTeacher, {}}, ForgedSender{"TheReader", kReader, {}},
                      ForgedSender{"TheTeachersDevice", kTeacher, QStringLiteral("/qindra")}),
    [](const auto &info) { return std::string(info.param.name); });

// An entry of the room's archive as a server that did not strip a member's own element kept it: the
// room's element for the member, and the member's, in the order given.
struct ArchivedForgery
{
    const char *name;
    QString elements; // %room is the room's item for the member, %member the member's own for the teacher
};

void PrintTo(const ArchivedForgery &c, std::ostream *os)
{
    *os << c.name;
}

class ArchivedForgeryTest : public XmppServerWordTest, public ::testing::WithParamInterface<ArchivedForgery>
{
};

// Such an entry, read by a fresh device, is not shown as anybody's: which of the two elements is the
// room's cannot be told for sure. An entry with the room's element alone, archived after it, is read
// and shown as the member's, so the archive was read. Would catch a client that takes the first
// element (the member's, on such a server), the last, or any of two items.
TEST_P(ArchivedForgeryTest, IsNotShownAsAnybodys)
{
    const QString muc = QStringLiteral("http://jabber.org/protocol/muc#user");
    const QString rooms =
        QStringLiteral("<item jid='%1' affiliation='member' role='participant'/>").arg(address(kHostile));
    const QString members =
        QStringLiteral("<item jid='%1' affiliation='owner' role='moderator'/>").arg(address(kTeacher));
    const auto entry = [&](const QString &id, const QString &elements) {
        return QStringLiteral("<message type='groupchat' from='%1/%2' id='%3'><body>明天停课一天</body>%4"
                              "</message>")
            .arg(roomAddress(), kHostile, id, elements);
    };
    const QString forged = newId();
    const QString honest = newId();
    ASSERT_TRUE(
        server().archiveInRoom(kClassRoom, entry(forged, QString(GetParam().elements)
                                                             .replace(QLatin1String("%muc"), muc)
                                                             .replace(QLatin1String("%room"), rooms)
                                                             .replace(QLatin1String("%member"), members))))
        << server().error().toStdString();
    ASSERT_TRUE(server().archiveInRoom(kClassRoom,
                                       entry(honest, QStringLiteral("<x xmlns='%1'>%2</x>").arg(muc, rooms))))
        << server().error().toStdString();

    SignedIn &reader = signInFresh(kReader);
    const std::optional<ImMessage> kept = reader.client->store().firstMessageWithId(honest);
    ASSERT_TRUE(kept) << "the room's archive was not read";
    EXPECT_EQ(kept->groupSenderName, kHostile);
    const std::optional<ImMessage> shown = reader.client->store().firstMessageWithId(forged);
    EXPECT_FALSE(shown) << "shown as " << shown->groupSenderName.toStdString() << "'s";
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ArchivedForgeryTest,
    ::testing::Values(ArchivedForgery{"MembersFirst", "<x xmlns='%muc'>%member</x><x xmlns='%muc'>%room</x>"},
                      ArchivedForgery{"MembersLast", "<x xmlns='%muc'>%room</x><x xmlns='%muc'>%member</x>"},
                      ArchivedForgery{"MembersItemFirstInTheRooms", "<x xmlns='%muc'>%member%room</x>"},
                      ArchivedForgery{"MembersEmptyElementFirst",
                                      "<x xmlns='%muc'/><x xmlns='%muc'>%room</x>"}),
    [](const auto &info) { return std::string(info.param.name); });

// Whether the server strips what a peer claims in its place.
struct ServerKind
{
    const char *name;
    bool strips;
};

void PrintTo(const ServerKind &c, std::ostream *os)
{
    *os << c.name;
}

class ForgedArchivePositionTest : public XmppServerWordTest, public ::testing::WithParamInterface<ServerKind>
{
};

// Another account sends the reader a stanza that shows nothing (a receipt), with an archive id of its
// making claimed for the reader's archive, as one that came before the server's own. The reader's
// archive position is the server's id of that stanza all the same, never the made-up one (from which
// the next sign-in would read the whole archive again); and the server keeps and delivers nothing of
// the claim. Would catch a client that takes the first id for the reader's archive it finds, and a
// server that lets the peer's through (against a server that does not strip it, the client alone
// must hold).
TEST_P(ForgedArchivePositionTest, APeersClaimedArchiveIdIsNeverThePosition)
{
    ASSERT_TRUE(server().clearArchive(kReader)) << server().error().toStdString();
    if (!GetParam().strips) {
        ASSERT_NO_FATAL_FAILURE(takeTrustModuleOff());
    }
    SignedIn &reader = signIn(kReader);
    SignedIn &hostile = signIn(kHostile);
    const QString madeUp = QStringLiteral("made-up-") + newId();
    hostile.client->sendXml(QStringLiteral("<message type='chat' to='%1' id='%2'>"
                                           "<received xmlns='urn:xmpp:receipts' id='%3'/>"
                                           "<stanza-id xmlns='urn:xmpp:sid:0' by='%1' id='%4'/></message>")
                                .arg(address(kReader), newId(), newId(), madeUp));
    settle(hostile);
    settle(reader);

    const std::optional<QString> newest = server().newestArchiveId(kReader);
    ASSERT_TRUE(newest) << server().error().toStdString();
    ASSERT_FALSE(newest->isEmpty()) << "the receipt was not archived";
    EXPECT_TRUE(support::pumpUntil(
        [&] { return reader.client->store().archivePosition(QString()) == *newest; }, 3000))
        << "the position is " << reader.client->store().archivePosition(QString()).toStdString();
    if (GetParam().strips) {
        EXPECT_EQ(
            server().archivedWith(kReader, QStringLiteral("stanza-id"), QStringLiteral("urn:xmpp:sid:0")), 0)
            << "the archive kept the peer's claim";
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, ForgedArchivePositionTest,
                         ::testing::Values(ServerKind{"ThatStripsTheClaim", true},
                                           ServerKind{"ThatLetsItThrough", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Another account answers the reader's query of the class room's archive in the room's place, as any
// account can write a stanza to the reader's device: an answer with the query's id, saying the room's
// archive ends at an entry of its making. It is no answer: the room's own, which comes after it, is the
// one read, and the room's archive position is an entry of the room's. Would catch a client that takes
// the first answer with the query's id, whoever wrote it (the next sign-in would read the room's
// archive back to an entry that does not exist), and one that gives up the query once a stranger
// answered it (the catch-up would never end).
TEST_F(XmppServerWordTest, AStrangersAnswerToARoomArchiveQueryIsNoAnswer)
{
    const QString said = newId();
    ASSERT_TRUE(server().archiveInRoom(
        kClassRoom,
        QStringLiteral("<message type='groupchat' from='%1/%2' id='%3'><body>明天见</body>"
                       "<x xmlns='http://jabber.org/protocol/muc#user'><item jid='%4'/></x></message>")
            .arg(roomAddress(), kTeacher, said, address(kTeacher))))
        << server().error().toStdString();
    SignedIn &hostile = signIn(kHostile);
    ASSERT_TRUE(server().holdRoomArchive(kClassRoom)) << server().error().toStdString();
    m_roomArchiveHeld = true;
    SignedIn &reader = startSignIn(kReader);
    std::optional<QStringList> held;
    ASSERT_TRUE(support::pumpUntil([&] {
        held = server().heldRoomArchiveQueries();
        return held && !held->isEmpty();
    })) << "the reader never asked the room's archive";

    const QString madeUp = QStringLiteral("made-up-") + newId();
    hostile.client->sendXml(
        QStringLiteral("<iq type='result' id='%1' to='%2/%3'><fin xmlns='urn:xmpp:mam:2' complete='true'>"
                       "<set xmlns='http://jabber.org/protocol/rsm'><first>%4</first><last>%4</last></set>"
                       "</fin></iq>")
            .arg(held->first(), address(kReader), QLatin1String(XmppImClient::kResource), madeUp));
    settle(hostile);
    settle(reader);
    ASSERT_TRUE(server().releaseRoomArchive()) << server().error().toStdString();
    m_roomArchiveHeld = false;

    ASSERT_TRUE(support::pumpUntil([&] { return reader.ear.catchUps > 0; })) << "the catch-up never ended";
    const QString position = reader.client->store().archivePosition(kClassRoom);
    EXPECT_NE(position, madeUp);
    EXPECT_FALSE(position.isEmpty()) << "the room's own answer was not read";
    EXPECT_TRUE(reader.client->store().firstMessageWithId(said)) << "the room's own answer was not read";
}

} // namespace
