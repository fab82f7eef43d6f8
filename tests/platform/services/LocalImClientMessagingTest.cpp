#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include "platform/foundation/AppHome.h"
#include "platform/services/ImStore.h"
#include "platform/services/LocalImClient.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/ExpectedWarnings.h"
#include "support/Pump.h"

using platform::ImChatListener;
using platform::ImChatroom;
using platform::ImClient;
using platform::ImError;
using platform::ImErrorOpt;
using platform::ImMessage;
using platform::ImMessageBody;
using platform::ImReadReceipt;
using platform::LocalImClient;

namespace {

const QString kLocalImClientMessagingPassword = QStringLiteral("shared-secret");

// Writes down the message events it hears, in order.
class MessageListener : public ImChatListener
{
public:
    QStringList heard;
    QList<ImMessage> received;
    QList<ImMessage> sent;
    QList<ImMessage> attachments;
    QList<ImReadReceipt> receipts;

    void didReceiveMessage(const ImMessage &message) override
    {
        heard << "message:" + message.messageId;
        received << message;
    }
    void didFinishedReceiveOfflineMessages(const QList<ImMessage> &list) override
    {
        heard << QString("offline:%1").arg(list.size());
        received << list;
    }
    void didSendMessage(const ImMessage &message, const ImErrorOpt &error) override
    {
        heard << QString("sent:%1:%2").arg(message.deliveryState).arg(error ? error->code : 0);
        sent << message;
    }
    void didFailToSendMessage(const QString &, const QString &chatter, const ImErrorOpt &error) override
    {
        heard << QString("failed:%1:%2").arg(chatter).arg(error ? error->code : 0);
    }
    void didReceiveHasReadResponse(const ImReadReceipt &receipt) override
    {
        heard << "receipt:" + receipt.from;
        receipts << receipt;
    }
    void didMessageAttachmentsStatusChanged(const ImMessage &message, const ImErrorOpt &error) override
    {
        heard << QString("attachment:%1").arg(error ? "failed" : "ok");
        attachments << message;
    }
    void chatroomOccupantDidJoin(const ImChatroom &room, const QString &user) override
    {
        heard << "joined:" + room.chatroomId + ":" + user;
    }
    void chatroomOccupantDidLeave(const ImChatroom &room, const QString &user) override
    {
        heard << "left:" + room.chatroomId + ":" + user;
    }
    void didBeRemovedFromChatroom(const ImChatroom &room, int reason) override
    {
        heard << QString("removed:%1:%2").arg(room.chatroomId).arg(reason);
    }
};

// Two clients on one in-process service: "1001" (the app's) and "1002" (the peer a test drives).
class LocalImMessagingTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        support::AppHomeFixture::SetUp();
        me = std::make_unique<LocalImClient>();
        peer = std::make_unique<LocalImClient>(me->service());
        for (LocalImClient *client : {me.get(), peer.get()})
            ASSERT_FALSE(client->registerWithAppKey("qindra#school01", "qindra_dev", {}));
        me->addAccount("1001", kLocalImClientMessagingPassword);
        me->addAccount("1002", kLocalImClientMessagingPassword);
        login(*me, "1001");
        login(*peer, "1002");
        me->addChatListener(&mine);
        peer->addChatListener(&theirs);
    }
    void TearDown() override
    {
        peer.reset();
        me.reset();
        support::AppHomeFixture::TearDown();
    }

    static void login(LocalImClient &client, const QString &username)
    {
        bool done = false;
        client.asyncLogin(username, kLocalImClientMessagingPassword,
                          [&](const QVariantMap &, const ImErrorOpt &error) {
                              EXPECT_FALSE(error);
                              done = true;
                          });
        ASSERT_TRUE(support::pumpUntil([&] { return done; }));
    }

    // A file under the app home's tmp folder with `bytes`.
    static QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = platform::AppHome::tmpPath() + "/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    static QByteArray contents(const QString &path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    ImMessage storedOf(LocalImClient &client, const QString &chatter, const QString &id)
    {
        for (const ImMessage &message : client.loadMessagesBefore(chatter, ImMessage::Chat, INT64_MAX, 100)) {
            if (message.messageId == id)
                return message;
        }
        ADD_FAILURE() << "not stored: " << id.toStdString();
        return {};
    }

    std::unique_ptr<LocalImClient> me;
    std::unique_ptr<LocalImClient> peer;
    MessageListener mine;
    MessageListener theirs;
};

struct DeliveryCase
{
    const char *name;
    int plantedCode;         // 0: none, -1: no answer
    int expectedState;       // after the answer
    int expectedCode;        // 0: no error
    QStringList senderHears; // in order
    int peerReceives;
};

void PrintTo(const DeliveryCase &c, std::ostream *os)
{
    *os << c.name;
}

class LocalImDeliveryTest : public LocalImMessagingTest, public ::testing::WithParamInterface<DeliveryCase>
{
};

// A send comes back at once in the state Delivering and kept; its answer comes on a later turn: sent
// (and handed to the peer), refused for forbidden words (also reported by id), or no answer until the
// send time-out, after which it failed. The store holds the final state.
TEST_P(LocalImDeliveryTest, EndsInItsState)
{
    const DeliveryCase &c = GetParam();
    if (c.plantedCode > 0)
        me->failNextSend(ImError{c.plantedCode, "refused"});
    else if (c.plantedCode < 0)
        me->holdNextSendAnswer();

    int completions = 0;
    ImErrorOpt completionError;
    ImMessage draft = ImMessage::textMessage(QString(), "1002", "hello");
    const ImMessage returned = me->asyncSendMessage(draft, {}, [&](const ImMessage &m, const ImErrorOpt &e) {
        ++completions;
        completionError = e;
        EXPECT_EQ(m.deliveryState, c.expectedState);
    });
    EXPECT_EQ(completions, 0) << "the answer never comes inside the call";
    EXPECT_EQ(returned.deliveryState, ImMessage::Delivering);
    EXPECT_FALSE(returned.messageId.isEmpty());
    EXPECT_EQ(returned.from, "1001");
    EXPECT_EQ(storedOf(*me, "1002", returned.messageId).deliveryState, ImMessage::Delivering);

    support::pumpEvents();
    if (c.plantedCode < 0) {
        EXPECT_EQ(completions, 0);
        advance(LocalImClient::kSendTimeoutMSecs - 1);
        EXPECT_EQ(completions, 0) << "failed before its time";
        advance(1);
    }
    QINDRA_PUMP_UNTIL(completions == 1);
    support::pumpEvents();
    EXPECT_EQ(completionError ? completionError->code : 0, c.expectedCode);
    EXPECT_EQ(mine.heard, c.senderHears);
    EXPECT_EQ(storedOf(*me, "1002", returned.messageId).deliveryState, c.expectedState);
    EXPECT_EQ(theirs.received.size(), c.peerReceives);
    ASSERT_EQ(me->sentMessages().size(), 1);
    EXPECT_EQ(me->sentMessages()[0].deliveryState, c.expectedState);
}

INSTANTIATE_TEST_SUITE_P(
    States, LocalImDeliveryTest,
    ::testing::Values(DeliveryCase{"Delivered", 0, ImMessage::Delivered, 0, {"sent:2:0"}, 1},
                      DeliveryCase{"ForbiddenWords",
                                   ImError::MessageContainsForbiddenWords,
                                   ImMessage::Failure,
                                   1014,
                                   {"sent:3:1014", "failed:1002:1014"},
                                   0},
                      DeliveryCase{
                          "NoAnswer", -1, ImMessage::Failure, ImError::SendTimedOut, {"sent:3:9"}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// A failed message sent again reaches the peer once; one that was delivered is not sent a second time.
TEST_F(LocalImMessagingTest, ResendOnlyWhatFailed)
{
    me->failNextSend(ImError{ImError::MessageContainsForbiddenWords, "refused"});
    const ImMessage first = me->asyncSendMessage(ImMessage::textMessage(QString(), "1002", "again"), {}, {});
    QINDRA_PUMP_UNTIL(mine.sent.size() == 1);
    ASSERT_EQ(mine.sent[0].deliveryState, ImMessage::Failure);

    const ImMessage resent = me->asyncResendMessage(mine.sent[0], {}, {});
    EXPECT_EQ(resent.messageId, first.messageId);
    EXPECT_EQ(resent.deliveryState, ImMessage::Delivering);
    QINDRA_PUMP_UNTIL(mine.sent.size() == 2);
    EXPECT_EQ(mine.sent[1].deliveryState, ImMessage::Delivered);
    QINDRA_PUMP_UNTIL(theirs.received.size() == 1);

    ImErrorOpt refused;
    bool answered = false;
    me->asyncResendMessage(mine.sent[1], {}, [&](const ImMessage &, const ImErrorOpt &e) {
        refused = e;
        answered = true;
    });
    QINDRA_PUMP_UNTIL(answered);
    EXPECT_TRUE(refused);
    support::pumpEvents();
    EXPECT_EQ(theirs.received.size(), 1) << "a delivered message went out twice";
    EXPECT_EQ(me->loadMessagesBefore("1002", ImMessage::Chat, INT64_MAX, 20).size(), 1);
}

// A text with its extension, a picture with its thumbnail and a voice clip reach the peer unread, in
// order, with their files on the service; the peer downloads them, reads them and acknowledges, and
// the sender sees the acknowledgement on its stored message.
TEST_F(LocalImMessagingTest, TextPictureAndVoiceReachThePeer)
{
    ImMessage textMessage = ImMessage::textMessage(QString(), "1002", "今天放学早");
    textMessage.ext = {{"name", "王丽"}, {"id", 1001}, {"type", 0}, {"updateTime", "1"}};
    ImMessage picture;
    picture.conversationChatter = "1002";
    ImMessageBody pictureBody;
    pictureBody.type = ImMessageBody::Image;
    pictureBody.localPath = file("send/photo.jpg", "full picture");
    pictureBody.thumbnailLocalPath = file("send/photo-thumb.jpg", "small picture");
    pictureBody.width = 640;
    pictureBody.height = 480;
    picture.bodies = {pictureBody};
    ImMessage voice;
    voice.conversationChatter = "1002";
    ImMessageBody voiceBody;
    voiceBody.type = ImMessageBody::Voice;
    voiceBody.localPath = file("send/clip.amr", "#!AMR\nclip");
    voiceBody.duration = 4;
    voice.bodies = {voiceBody};

    const QString textId = me->asyncSendMessage(textMessage, {}, {}).messageId;
    advance(1);
    const QString pictureId = me->asyncSendMessage(picture, {}, {}).messageId;
    advance(1);
    const QString voiceId = me->asyncSendMessage(voice, {}, {}).messageId;
    QINDRA_PUMP_UNTIL(theirs.received.size() == 3);

    const QList<ImMessage> page = peer->loadMessagesBefore("1001", ImMessage::Chat, INT64_MAX, 20);
    ASSERT_EQ(page.size(), 3);
    EXPECT_EQ(page[0].messageId, textId);
    EXPECT_EQ(page[1].messageId, pictureId);
    EXPECT_EQ(page[2].messageId, voiceId);
    EXPECT_EQ(page[0].from, "1001");
    EXPECT_EQ(page[0].conversationChatter, "1001") << "the peer's conversation is with the sender";
    EXPECT_EQ(page[0].ext.value("name").toString(), "王丽");
    EXPECT_EQ(page[1].bodies[0].thumbnailDownloadStatus, ImMessageBody::NotStarted);
    EXPECT_TRUE(page[1].bodies[0].localPath.isEmpty());
    EXPECT_EQ(page[1].bodies[0].width, 640);
    EXPECT_EQ(page[2].bodies[0].duration, 4);
    EXPECT_EQ(peer->conversationForChatter("1001", ImMessage::Chat).unreadMessagesCount, 3);
    EXPECT_TRUE(storedOf(*me, "1002", textId).isDeliveryAcked);

    // Downloads: the thumbnail and the picture and the clip arrive with their bytes.
    QList<ImMessage> fetched;
    const auto keep = [&](const ImMessage &m, const ImErrorOpt &e) {
        EXPECT_FALSE(e);
        fetched << m;
    };
    peer->asyncFetchMessageThumbnail(page[1], {}, keep);
    EXPECT_EQ(storedOf(*peer, "1001", pictureId).bodies[0].thumbnailDownloadStatus,
              ImMessageBody::Downloading);
    peer->asyncFetchMessageAttachment(page[1], {}, keep);
    peer->asyncFetchMessageAttachment(page[2], {}, keep);
    QINDRA_PUMP_UNTIL(fetched.size() == 3);
    EXPECT_EQ(contents(fetched[0].bodies[0].thumbnailLocalPath), "small picture");
    EXPECT_EQ(fetched[0].bodies[0].thumbnailDownloadStatus, ImMessageBody::Downloaded);
    EXPECT_EQ(contents(fetched[1].bodies[0].localPath), "full picture");
    EXPECT_EQ(contents(fetched[2].bodies[0].localPath), "#!AMR\nclip");
    EXPECT_EQ(storedOf(*peer, "1001", voiceId).bodies[0].attachmentDownloadStatus, ImMessageBody::Downloaded);
    EXPECT_EQ(theirs.attachments.size(), 3);

    // Reading and acknowledging.
    EXPECT_TRUE(peer->markAllMessagesAsRead("1001", ImMessage::Chat));
    EXPECT_EQ(peer->conversationForChatter("1001", ImMessage::Chat).unreadMessagesCount, 0);
    peer->sendReadAckForMessage(page[0]);
    QINDRA_PUMP_UNTIL(mine.receipts.size() == 1);
    EXPECT_EQ(mine.receipts[0].chatId, textId);
    EXPECT_EQ(mine.receipts[0].from, "1002");
    EXPECT_TRUE(storedOf(*me, "1002", textId).isReadAcked);
    EXPECT_FALSE(storedOf(*me, "1002", pictureId).isReadAcked);
}

// In the in-process service too, a message's id is its sender's choice. The files of a picture whose
// id steps out of the app home land in the receiver's folder of files under names made from a digest,
// and the file next to the home that a name made of the id and the sender's file name would have hit
// is neither replaced nor removed.
TEST_F(LocalImMessagingTest, ASendersIdNeverNamesAFile)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    platform::AppHome::setRoot(parent.path() + "/home");
    const QString tag = QUuid::createUuid().toString(QUuid::Id128);
    const QString victim = parent.path() + "/" + tag + "-photo.jpg";
    {
        QFile out(victim);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write("keep me") == 7);
    }
    ImMessage picture;
    picture.messageId = "../../../../../" + tag;
    picture.conversationChatter = "1001";
    ImMessageBody body;
    body.type = ImMessageBody::Image;
    body.localPath = file("send/photo.jpg", "full picture");
    body.thumbnailLocalPath = file("send/photo-thumb.jpg", "small picture");
    picture.bodies = {body};
    peer->asyncSendMessage(picture, {}, {});
    QINDRA_PUMP_UNTIL(mine.received.size() == 1);

    QList<ImMessage> fetched;
    const auto keep = [&](const ImMessage &m, const ImErrorOpt &e) {
        EXPECT_FALSE(e);
        fetched << m;
    };
    me->asyncFetchMessageAttachment(mine.received[0], {}, keep);
    me->asyncFetchMessageThumbnail(mine.received[0], {}, keep);
    QINDRA_PUMP_UNTIL(fetched.size() == 2);
    const QString files = QFileInfo(platform::ImStore::pathForUser("1001")).absolutePath() + "/files";
    static const QRegularExpression digestName("^[0-9a-f]{64}(-thumbnail)?\\.jpg$");
    for (const QString &path : {fetched[0].bodies[0].localPath, fetched[1].bodies[0].thumbnailLocalPath}) {
        EXPECT_EQ(QFileInfo(path).absolutePath(), files) << path.toStdString();
        EXPECT_TRUE(digestName.match(QFileInfo(path).fileName()).hasMatch()) << path.toStdString();
    }
    EXPECT_EQ(contents(fetched[0].bodies[0].localPath), "full picture");
    EXPECT_EQ(contents(fetched[1].bodies[0].thumbnailLocalPath), "small picture");
    EXPECT_EQ(contents(victim), "keep me");
    EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({tag + "-photo.jpg", "home"}));
    // The clients close their files while the home is there.
    peer.reset();
    me.reset();
    platform::AppHome::setRoot(homePath());
}

// A download of a file the service does not have fails, and says so on the stored message.
TEST_F(LocalImMessagingTest, MissingFileFailsItsDownload)
{
    ImMessage picture = ImMessage::textMessage("1002", "1002", QString());
    picture.messageId = "p-missing";
    picture.bodies[0].type = ImMessageBody::Image;
    picture.bodies[0].remotePath = "local-im://files/99/nowhere.jpg";
    ASSERT_TRUE(me->simulateIncomingMessage(picture));
    ImErrorOpt failure;
    bool done = false;
    me->asyncFetchMessageAttachment(storedOf(*me, "1002", "p-missing"), {},
                                    [&](const ImMessage &, const ImErrorOpt &e) {
                                        failure = e;
                                        done = true;
                                    });
    QINDRA_PUMP_UNTIL(done);
    ASSERT_TRUE(failure);
    EXPECT_EQ(storedOf(*me, "1002", "p-missing").bodies[0].attachmentDownloadStatus,
              ImMessageBody::DownloadFailed);

    // A file the test names arrives later after all.
    ASSERT_TRUE(me->simulateAttachmentArrival("p-missing", file("late.jpg", "late bytes"), false));
    QINDRA_PUMP_UNTIL(mine.attachments.size() == 2);
    const ImMessage arrived = storedOf(*me, "1002", "p-missing");
    EXPECT_EQ(arrived.bodies[0].attachmentDownloadStatus, ImMessageBody::Downloaded);
    EXPECT_EQ(contents(arrived.bodies[0].localPath), "late bytes");
}

// Messages for a peer who is signed in nowhere wait on the service and arrive as offline messages
// at the next sign-in.
TEST_F(LocalImMessagingTest, MessagesWaitForAnAbsentPeer)
{
    bool loggedOff = false;
    peer->asyncLogoff(false, [&](const QVariantMap &, const ImErrorOpt &) { loggedOff = true; });
    QINDRA_PUMP_UNTIL(loggedOff);
    me->asyncSendMessage(ImMessage::textMessage(QString(), "1002", "one"), {}, {});
    me->asyncSendMessage(ImMessage::textMessage(QString(), "1002", "two"), {}, {});
    QINDRA_PUMP_UNTIL(mine.sent.size() == 2);
    EXPECT_TRUE(theirs.received.isEmpty());
    EXPECT_FALSE(mine.sent[0].isDeliveryAcked);

    login(*peer, "1002");
    QINDRA_PUMP_UNTIL(theirs.received.size() == 2);
    EXPECT_TRUE(theirs.heard.contains("offline:2"));
    EXPECT_EQ(peer->conversationForChatter("1001", ImMessage::Chat).unreadMessagesCount, 2);
}

struct RemovalCase
{
    const char *name;
    QString chatter;
    QString messageId;
    bool removed;
};

void PrintTo(const RemovalCase &c, std::ostream *os)
{
    *os << c.name;
}

class LocalImRemovalTest : public LocalImMessagingTest, public ::testing::WithParamInterface<RemovalCase>
{
};

// Removing a message says whether the store removed it: a screen that drops the row on a false answer
// would show it again after a reload.
TEST_P(LocalImRemovalTest, SaysWhetherTheMessageWentAway)
{
    const RemovalCase &c = GetParam();
    ImMessage kept = ImMessage::textMessage("1002", "1002", "kept");
    kept.messageId = "m-1";
    ASSERT_TRUE(me->simulateIncomingMessage(kept));
    ImMessage named = kept;
    named.conversationChatter = c.chatter;
    named.messageId = c.messageId;
    EXPECT_EQ(me->removeMessage(named), c.removed);
    const QList<ImMessage> page = me->loadMessagesBefore("1002", ImMessage::Chat, INT64_MAX, 20);
    EXPECT_EQ(page.isEmpty(), c.removed) << "the answer must match the store";
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalImRemovalTest,
                         ::testing::Values(RemovalCase{"Kept", "1002", "m-1", true},
                                           RemovalCase{"UnknownId", "1002", "m-2", false},
                                           RemovalCase{"OtherConversation", "1003", "m-1", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A local message (the call summary) joins the end of its conversation unsent, read and delivered as
// it was given, and its extension can be changed later; neither reaches the peer.
TEST_F(LocalImMessagingTest, LocalMessagesAndExtensionsStayOnTheDevice)
{
    ImMessage summary = ImMessage::textMessage("1001", "1002", "通话时长 1:5");
    summary.to = "1002";
    summary.isRead = true;
    summary.deliveryState = ImMessage::Delivered;
    ASSERT_TRUE(me->insertMessageToConversation(summary));
    QList<ImMessage> page = me->loadMessagesBefore("1002", ImMessage::Chat, INT64_MAX, 20);
    ASSERT_EQ(page.size(), 1);
    EXPECT_EQ(page[0].deliveryState, ImMessage::Delivered);
    EXPECT_EQ(me->conversationForChatter("1002", ImMessage::Chat).unreadMessagesCount, 0);

    page[0].ext = {{"isPlayed", true}};
    EXPECT_TRUE(me->updateMessageExtToDB(page[0]));
    EXPECT_TRUE(storedOf(*me, "1002", page[0].messageId).ext.value("isPlayed").toBool());
    ImMessage unknown = page[0];
    unknown.messageId = "not-kept";
    EXPECT_FALSE(me->updateMessageExtToDB(unknown));
    support::pumpEvents();
    EXPECT_TRUE(theirs.received.isEmpty());
    EXPECT_TRUE(me->sentMessages().isEmpty());
}

// Conversations are made on first use and removed with or without their messages.
TEST_F(LocalImMessagingTest, ConversationsMadeOnFirstUseAndRemoved)
{
    EXPECT_EQ(me->conversationForChatter("1009", ImMessage::Chat).chatter, "1009");
    ASSERT_EQ(me->conversations().size(), 1);
    ASSERT_TRUE(me->simulateIncomingMessage(ImMessage::textMessage("1002", "1002", "hi")));
    ASSERT_EQ(me->conversations().size(), 2);
    me->removeConversationsByChatters({"1009", "1002"}, false);
    EXPECT_TRUE(me->conversations().isEmpty());
    EXPECT_EQ(me->loadMessagesBefore("1002", ImMessage::Chat, INT64_MAX, 20).size(), 1)
        << "removed without its messages";
    EXPECT_FALSE(me->removeConversationByChatter("1002", true)) << "already removed";
    me->conversationForChatter("1002", ImMessage::Chat);
    EXPECT_TRUE(me->removeConversationByChatter("1002", true));
    EXPECT_TRUE(me->loadMessagesBefore("1002", ImMessage::Chat, INT64_MAX, 20).isEmpty());
}

// A message that opens a conversation costs the store as much as one into a kept conversation while
// nobody listens, with one or forty conversations kept: the whole list was read for every new
// conversation, so filling the store grew with the square of its conversations.
TEST_F(LocalImMessagingTest, NewConversationReadsNoListWhileNobodyListens)
{
    me->removeChatListener(&mine);
    // Received on the calling thread: the store's statements are counted around the call alone.
    const auto receive = [&](const QString &from) {
        const qint64 before = me->storeStatementsRun();
        EXPECT_TRUE(me->simulateIncomingMessage(ImMessage::textMessage(from, from, "hi")));
        return me->storeStatementsRun() - before;
    };
    const qint64 first = receive("2000");
    const qint64 again = receive("2000");
    for (int i = 1; i < 40; ++i)
        receive(QString::number(2000 + i));
    EXPECT_EQ(receive("3000"), again) << "a new conversation with forty kept";
    EXPECT_EQ(first, again) << "a new conversation with none kept";
    EXPECT_EQ(me->conversations().size(), 41);

    me->addChatListener(&mine);
    const qint64 listened = receive("3001");
    EXPECT_LE(listened, again + 1) << "the list heard is read in one statement";
}

// Chat rooms: a second join answers "already in the room" with the room; others in the room hear
// who joins and leaves; a user removed from a room hears it with the reason.
TEST_F(LocalImMessagingTest, ChatRoomsJoinLeaveAndRemoval)
{
    me->service()->setChatroomSubject("room-1", "三年级家长");
    QList<QPair<ImChatroom, ImErrorOpt>> answers;
    const auto keep = [&](const ImChatroom &room, const ImErrorOpt &e) { answers.append({room, e}); };
    me->asyncJoinChatroom("room-1", keep);
    EXPECT_TRUE(answers.isEmpty());
    QINDRA_PUMP_UNTIL(answers.size() == 1);
    EXPECT_FALSE(answers[0].second);
    EXPECT_EQ(answers[0].first.chatroomSubject, "三年级家长");
    me->asyncJoinChatroom("room-1", keep);
    QINDRA_PUMP_UNTIL(answers.size() == 2);
    ASSERT_TRUE(answers[1].second);
    EXPECT_EQ(answers[1].second->code, ImError::ChatroomAlreadyJoined);
    EXPECT_EQ(answers[1].first.chatroomId, "room-1");

    peer->asyncJoinChatroom("room-1", keep);
    QINDRA_PUMP_UNTIL(mine.heard.contains("joined:room-1:1002"));
    peer->asyncLeaveChatroom("room-1", keep);
    QINDRA_PUMP_UNTIL(mine.heard.contains("left:room-1:1002"));

    me->simulateRemovedFromChatroom("room-1", 0);
    QINDRA_PUMP_UNTIL(mine.heard.contains("removed:room-1:0"));
    me->asyncJoinChatroom("room-1", keep);
    QINDRA_PUMP_UNTIL(answers.size() == 5);
    EXPECT_FALSE(answers[4].second) << "after removal the room can be joined again";
}

// A store file that is broken when its account signs in is set aside with ".corrupt" and reported;
// the sign-in goes on with an empty store that takes new messages.
TEST_F(LocalImMessagingTest, BrokenStoreIsSetAsideAtSignIn)
{
    const QString path = platform::ImStore::pathForUser("1003");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray("no pages here\n").repeated(100));
    broken.close();

    me->addAccount("1003", kLocalImClientMessagingPassword);
    LocalImClient third(me->service());
    ASSERT_FALSE(third.registerWithAppKey("qindra#school01", "qindra_dev", {}));
    support::ExpectWarning warning("set aside");
    login(third, "1003");
    EXPECT_EQ(warning.count(), 1);
    EXPECT_TRUE(QFile::exists(path + ".corrupt"));
    EXPECT_TRUE(third.conversations().isEmpty());

    me->asyncSendMessage(ImMessage::textMessage(QString(), "1003", "still works"), {}, {});
    QINDRA_PUMP_UNTIL(third.loadMessagesBefore("1001", ImMessage::Chat, INT64_MAX, 20).size() == 1);
}

// A message still on its way when the process ended stays Delivering in the store, with nothing left
// to finish it. The next sign-in fails it, so its conversation offers the resend, and the resend
// reaches the peer under the same id.
TEST_F(LocalImMessagingTest, MessageLeftOnItsWayFailsAtTheNextSignIn)
{
    me->addAccount("1003", kLocalImClientMessagingPassword);
    ImMessage unfinished = ImMessage::textMessage("1003", "1002", "sent as the app closed");
    unfinished.messageId = "on-its-way";
    unfinished.to = "1002";
    unfinished.timestamp = 1000;
    unfinished.isRead = true;
    unfinished.deliveryState = ImMessage::Delivering;
    {
        platform::ImStore left;
        ASSERT_TRUE(left.open(platform::ImStore::pathForUser("1003")));
        ASSERT_TRUE(left.saveMessage(unfinished));
    }

    LocalImClient third(me->service());
    ASSERT_FALSE(third.registerWithAppKey("qindra#school01", "qindra_dev", {}));
    login(third, "1003");
    const QList<ImMessage> page = third.loadMessagesBefore("1002", ImMessage::Chat, INT64_MAX, 20);
    ASSERT_EQ(page.size(), 1);
    EXPECT_EQ(page[0].deliveryState, ImMessage::Failure) << "no resend would be offered";

    const ImMessage resent = third.asyncResendMessage(page[0], {}, {});
    EXPECT_EQ(resent.messageId, "on-its-way");
    QINDRA_PUMP_UNTIL(theirs.received.size() == 1);
    EXPECT_EQ(theirs.received[0].messageId, "on-its-way");
}

} // namespace
