#include <functional>

#include <QFile>

#include <gtest/gtest.h>

#include "platform/services/ImMessageLedger.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/ExpectedWarnings.h"

using platform::ImChatListener;
using platform::ImClient;
using platform::ImConversation;
using platform::ImError;
using platform::ImErrorOpt;
using platform::ImMessage;
using platform::ImMessageBody;
using platform::ImMessageKey;
using platform::ImMessageLedger;
using platform::ImReadReceipt;
using platform::ImStore;
using platform::ListenerList;

namespace {

// Writes down what the ledger tells its listeners, in order.
class LedgerListener : public ImChatListener
{
public:
    QStringList heard;
    QList<ImReadReceipt> receipts;

    void didReceiveMessage(const ImMessage &message) override { heard << "message:" + message.messageId; }
    void didReceiveCmdMessage(const ImMessage &message) override { heard << "command:" + message.messageId; }
    void didUpdateConversationList(const QList<ImConversation> &list) override
    {
        heard << QString("conversations:%1").arg(list.size());
    }
    void didUnreadMessagesCountChanged() override { heard << "unread"; }
    void didSendMessage(const ImMessage &message, const ImErrorOpt &error) override
    {
        heard << QString("sent:%1:%2").arg(message.deliveryState).arg(error ? error->code : 0);
    }
    void didFailToSendMessage(const QString &id, const QString &chatter, const ImErrorOpt &error) override
    {
        heard << QString("failed:%1:%2:%3").arg(id, chatter).arg(error ? error->code : 0);
    }
    void didReceiveHasReadResponse(const ImReadReceipt &receipt) override
    {
        heard << "read:" + receipt.chatId;
        receipts << receipt;
    }
    void didFetchingMessageAttachments(const ImMessage &message, float) override
    {
        heard << "fetched:" + message.messageId;
    }
    void didMessageAttachmentsStatusChanged(const ImMessage &message, const ImErrorOpt &error) override
    {
        heard << QString("attachment:%1:%2").arg(message.messageId, error ? "failed" : "ok");
    }
};

ImMessage ledgerText(const QString &id, const QString &from, const QString &chatter, int state)
{
    ImMessage message = ImMessage::textMessage(from, chatter, "text " + id);
    message.messageId = id;
    message.to = from == "1001" ? chatter : "1001";
    message.timestamp = 1000;
    message.deliveryState = state;
    return message;
}

// The ledger of account "1001" over a store and listener list of the test's own, as a client holds
// them. What it reports "later" waits in `queued` until runLater(), so a test sees what came inside a
// call and what after it.
class ImMessageLedgerTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        support::AppHomeFixture::SetUp();
        listeners.add(&listener);
        ASSERT_TRUE(ledger.open("1001"));
    }

    void runLater()
    {
        const QList<std::function<void()>> due = std::move(queued);
        queued.clear();
        for (const std::function<void()> &call : due)
            call();
    }

    int stateOf(const QString &id)
    {
        return store.firstMessageWithId(id).value_or(ImMessage{}).deliveryState;
    }

    ImStore store;
    ListenerList<ImChatListener> listeners;
    LedgerListener listener;
    QList<std::function<void()>> queued;
    ImMessageLedger ledger{store, listeners,
                           [this](std::function<void()> call) { queued << std::move(call); }};
};

// A message still Delivering when the store was last closed was on its way when the process ended and
// nothing is left to finish it: opening the store fails it, so the resend shows. Messages in any
// other state keep theirs.
TEST_F(ImMessageLedgerTest, OpeningFailsOnlyWhatWasOnItsWay)
{
    for (const ImMessage &message : {ledgerText("delivering", "1001", "1002", ImMessage::Delivering),
                                     ledgerText("delivered", "1001", "1002", ImMessage::Delivered),
                                     ledgerText("pending", "1001", "1002", ImMessage::Pending),
                                     ledgerText("received", "1002", "1002", ImMessage::Delivered)})
        ASSERT_TRUE(store.saveMessage(message));
    ledger.close();
    EXPECT_FALSE(ledger.isOpen());
    EXPECT_TRUE(ledger.messagesBefore("1002", ImMessage::Chat, INT64_MAX, 10).isEmpty());

    ASSERT_TRUE(ledger.open("1001"));
    EXPECT_EQ(ledger.username(), "1001");
    EXPECT_EQ(stateOf("delivering"), ImMessage::Failure);
    EXPECT_EQ(stateOf("delivered"), ImMessage::Delivered);
    EXPECT_EQ(stateOf("pending"), ImMessage::Pending);
    EXPECT_EQ(stateOf("received"), ImMessage::Delivered);
    ImMessage current;
    EXPECT_FALSE(ledger.refuseResend(*store.firstMessageWithId("delivering"), false, {}, &current))
        << "the failed message must be offered for a resend";
}

struct SettleCase
{
    const char *name;
    int failureCode; // 0: delivered
    int state;
    QStringList heard;
    float progress; // what the progress heard last; -1: nothing
};

void PrintTo(const SettleCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImMessageLedgerSettleTest : public ImMessageLedgerTest, public ::testing::WithParamInterface<SettleCase>
{
};

// The answer to a send moves the kept message out of Delivering once: the store, the completion and
// the listeners agree on its state, the transport's part runs only for a delivered one, and a refusal
// for forbidden words is also reported by id and chatter.
TEST_P(ImMessageLedgerSettleTest, StoreCompletionAndListenersAgree)
{
    const SettleCase &c = GetParam();
    ImMessage sending = ImMessageLedger::outgoing(ImMessage::textMessage(QString(), "1002", "hi"), "1001");
    EXPECT_EQ(sending.deliveryState, ImMessage::Delivering);
    EXPECT_EQ(sending.to, "1002");
    EXPECT_FALSE(sending.messageId.isEmpty());
    ledger.keepOutgoing(sending, homePath() + "/files");
    EXPECT_EQ(listener.heard, QStringList{"conversations:1"});
    listener.heard.clear();

    const ImErrorOpt failure = c.failureCode ? ImErrorOpt(ImError{c.failureCode, "no"}) : std::nullopt;
    int transported = 0;
    const std::optional<ImMessage> settled =
        ledger.settleSend(ImMessageKey::of(sending), failure, [&](ImMessage &m) {
            ++transported;
            m.isDeliveryAcked = true;
        });
    ASSERT_TRUE(settled);
    float progress = -1;
    QList<int> completions;
    ledger.reportSent(
        *settled, failure, [&](float p) { progress = p; },
        [&](const ImMessage &m, const ImErrorOpt &) { completions << m.deliveryState; });
    EXPECT_EQ(stateOf(sending.messageId), c.state);
    EXPECT_EQ(store.firstMessageWithId(sending.messageId)->isDeliveryAcked, c.failureCode == 0)
        << "what the transport did on delivery must be kept";
    EXPECT_EQ(transported, c.failureCode == 0 ? 1 : 0);
    EXPECT_EQ(completions, QList<int>{c.state});
    EXPECT_EQ(progress, c.progress);
    QStringList heard = c.heard;
    heard.replaceInStrings("ID", sending.messageId);
    EXPECT_EQ(listener.heard, heard);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ImMessageLedgerSettleTest,
    ::testing::Values(SettleCase{"Delivered", 0, ImMessage::Delivered, {"sent:2:0"}, 1.0f},
                      SettleCase{"TimedOut", ImError::SendTimedOut, ImMessage::Failure, {"sent:3:9"}, -1},
                      SettleCase{"ForbiddenWords",
                                 ImError::MessageContainsForbiddenWords,
                                 ImMessage::Failure,
                                 {"sent:3:1014", "failed:ID:1002:1014"},
                                 -1}),
    [](const auto &info) { return std::string(info.param.name); });

// A send deleted while it was on its way has nothing to settle: nobody hears of it.
TEST_F(ImMessageLedgerTest, DeletedSendSettlesNothing)
{
    ImMessage sending = ImMessageLedger::outgoing(ImMessage::textMessage(QString(), "1002", "hi"), "1001");
    ledger.keepOutgoing(sending, homePath() + "/files");
    ASSERT_TRUE(ledger.remove(ImMessageKey::of(sending)));
    EXPECT_FALSE(ledger.settleSend(ImMessageKey::of(sending), std::nullopt));
}

// Refusals are answered on a later turn, never inside the call: a send that nothing kept comes back
// failed; a resend of a message that is delivered, or still on its way, is refused and sends nothing.
TEST_F(ImMessageLedgerTest, RefusalsComeLaterAndResendTakesOnlyWhatWaits)
{
    QList<int> answers;
    const auto answer = [&](const ImMessage &m, const ImErrorOpt &e) {
        answers << (e ? m.deliveryState : -1);
    };
    ledger.refuseSend(ImMessageLedger::outgoing(ImMessage::textMessage(QString(), "", "x"), "1001"),
                      ImError{ImError::General, "no receiver"}, answer);
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_TRUE(listener.heard.isEmpty());
    runLater();
    EXPECT_EQ(answers, QList<int>{ImMessage::Failure});
    EXPECT_EQ(listener.heard, QStringList{"sent:3:1"});

    ASSERT_TRUE(store.saveMessage(ledgerText("delivered", "1001", "1002", ImMessage::Delivered)));
    ASSERT_TRUE(store.saveMessage(ledgerText("failed", "1001", "1002", ImMessage::Failure)));
    answers.clear();
    ImMessage current;
    ImMessage stale = ledgerText("delivered", "1001", "1002", ImMessage::Failure);
    EXPECT_TRUE(ledger.refuseResend(stale, false, answer, &current)) << "the kept state decides";
    EXPECT_EQ(current.deliveryState, ImMessage::Delivered);
    EXPECT_TRUE(ledger.refuseResend(*store.firstMessageWithId("failed"), true, answer, &current))
        << "on its way";
    EXPECT_FALSE(ledger.refuseResend(*store.firstMessageWithId("failed"), false, answer, &current));
    EXPECT_EQ(current.messageId, "failed");
    EXPECT_TRUE(answers.isEmpty());
    runLater();
    EXPECT_EQ(answers.size(), 2);
}

// A message is taken in once: the first arrival is kept and heard (a new conversation, the message,
// the unread count); the same id again (a resend, an archived copy) is dropped unheard. A command is
// heard but never kept.
TEST_F(ImMessageLedgerTest, ReceivesEachMessageOnceAndKeepsNoCommand)
{
    const ImMessage hello = ledgerText("m1", "1002", "1002", ImMessage::Delivered);
    EXPECT_TRUE(ledger.receive(hello));
    EXPECT_EQ(listener.heard, (QStringList{"conversations:1", "message:m1", "unread"}));
    EXPECT_EQ(ledger.conversationForChatter("1002", ImMessage::Chat).unreadMessagesCount, 1);

    listener.heard.clear();
    ImMessage again = hello;
    again.bodies = {ImMessageBody::textBody("changed")};
    EXPECT_FALSE(ledger.receive(again));
    EXPECT_TRUE(listener.heard.isEmpty());
    EXPECT_EQ(store.firstMessageWithId("m1")->bodies.first().text, "text m1");

    ImMessage command = ledgerText("c1", "1002", "1002", ImMessage::Delivered);
    command.bodies.first().type = ImMessageBody::Command;
    EXPECT_TRUE(ledger.receive(command));
    EXPECT_EQ(listener.heard, QStringList{"command:c1"});
    EXPECT_FALSE(store.firstMessageWithId("c1"));
    EXPECT_EQ(ledger.messagesBefore("1002", ImMessage::Chat, INT64_MAX, 10).size(), 1);
}

// Messages that arrive together are kept in one transaction and heard together: the new conversation
// list once, each new message in its order (a command in its place, not kept), the unread count once.
// An id kept before, or twice in the batch, is dropped unheard. A ledger that kept them one by one
// commits once per message; one that told the unread count per message tells it four times.
TEST_F(ImMessageLedgerTest, MessagesThatArriveTogetherAreKeptAndHeardTogether)
{
    ASSERT_TRUE(ledger.receive(ledgerText("old", "1002", "1002", ImMessage::Delivered)));
    listener.heard.clear();
    ImMessage command = ledgerText("c1", "1003", "1003", ImMessage::Delivered);
    command.bodies.first().type = ImMessageBody::Command;
    const QList<ImMessage> burst{ledgerText("m1", "1002", "1002", ImMessage::Delivered),
                                 ledgerText("old", "1002", "1002", ImMessage::Delivered),
                                 ledgerText("m2", "1003", "1003", ImMessage::Delivered),
                                 command,
                                 ledgerText("m1", "1002", "1002", ImMessage::Delivered),
                                 ledgerText("m3", "1002", "1002", ImMessage::Delivered),
                                 ledgerText("m4", "1003", "1003", ImMessage::Delivered)};
    const qint64 committed = store.transactionsCommitted();

    EXPECT_TRUE(ledger.receiveTogether(burst));

    EXPECT_EQ(store.transactionsCommitted() - committed, 1);
    EXPECT_EQ(listener.heard, (QStringList{"conversations:2", "message:m1", "message:m2", "command:c1",
                                           "message:m3", "message:m4", "unread"}));
    EXPECT_EQ(ledger.conversationForChatter("1002", ImMessage::Chat).unreadMessagesCount, 3);
    EXPECT_EQ(ledger.conversationForChatter("1003", ImMessage::Chat).unreadMessagesCount, 2);
    EXPECT_FALSE(store.firstMessageWithId("c1"));
}

// A batch the store cannot keep (its disk full) is kept not at all, not in part: the caller hears false
// and acknowledges none of it, and the listeners hear nothing of its messages (a command, which is
// never kept, still steers the app). Would catch messages saved one by one (the first ones kept and
// heard), or a failure reported as success.
TEST_F(ImMessageLedgerTest, ABatchTheStoreCannotKeepIsKeptNotAtAll)
{
    support::ExpectWarning failed(QStringLiteral("statement failed"));
    ASSERT_TRUE(store.database().exec(
        QStringLiteral("CREATE TEMP TRIGGER refuse_m3 BEFORE INSERT ON messages WHEN NEW.message_id = 'm3' "
                       "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")));
    ImMessage command = ledgerText("c1", "1002", "1002", ImMessage::Delivered);
    command.bodies.first().type = ImMessageBody::Command;
    const QList<ImMessage> burst{ledgerText("m1", "1002", "1002", ImMessage::Delivered),
                                 ledgerText("m2", "1002", "1002", ImMessage::Delivered), command,
                                 ledgerText("m3", "1002", "1002", ImMessage::Delivered),
                                 ledgerText("m4", "1002", "1002", ImMessage::Delivered)};

    EXPECT_FALSE(ledger.receiveTogether(burst));

    EXPECT_GE(failed.count(), 1);
    for (const char *id : {"m1", "m2", "m3", "m4"})
        EXPECT_FALSE(store.firstMessageWithId(id)) << id;
    EXPECT_TRUE(ledger.conversations().isEmpty()) << "an empty conversation was left";
    EXPECT_EQ(listener.heard, QStringList{"command:c1"});
    runLater();
    EXPECT_EQ(listener.heard, QStringList{"command:c1"});
}

// Messages of a burst marked read one by one tell the unread count once, on a later turn: a screen
// that marks each message of a burst read must not make every listener count all conversations again
// per message.
TEST_F(ImMessageLedgerTest, ReadMarksOfABurstTellTheUnreadCountOnce)
{
    QList<ImMessage> burst;
    for (int i = 0; i < 5; ++i)
        burst << ledgerText(QString("m%1").arg(i), "1002", "1002", ImMessage::Delivered);
    ASSERT_TRUE(ledger.receiveTogether(burst));
    listener.heard.clear();
    for (const ImMessage &message : burst)
        EXPECT_TRUE(ledger.markRead(ImMessageKey::of(message)));
    EXPECT_TRUE(listener.heard.isEmpty());
    runLater();
    EXPECT_EQ(listener.heard, QStringList{"unread"});
    EXPECT_EQ(ledger.conversationForChatter("1002", ImMessage::Chat).unreadMessagesCount, 0);
    // A later change is told again.
    listener.heard.clear();
    ASSERT_TRUE(ledger.receiveTogether({ledgerText("m9", "1002", "1002", ImMessage::Delivered)}));
    EXPECT_TRUE(ledger.markAllRead("1002", ImMessage::Chat));
    runLater();
    EXPECT_EQ(listener.heard, (QStringList{"message:m9", "unread", "unread"}));
}

// The user reads a message while the store cannot write: its read mark is not kept, so none goes to
// its sender (the peer would count as read what this device does not), and once the store writes again
// the mark is kept and goes. Would catch a mark sent whatever the store said.
TEST_F(ImMessageLedgerTest, AReadMarkGoesOnlyOnceItIsKept)
{
    ASSERT_TRUE(store.saveMessage(ledgerText("m1", "1002", "1002", ImMessage::Delivered)));
    support::ExpectWarning failed(QStringLiteral("statement failed"));
    ASSERT_TRUE(
        store.database().exec(QStringLiteral("CREATE TEMP TRIGGER refuse_all BEFORE INSERT ON messages BEGIN "
                                             "SELECT RAISE(ABORT, 'disk full'); END")));
    EXPECT_FALSE(ledger.acknowledgeRead({"1002", ImMessage::Chat, "1002", "m1"}));
    EXPECT_FALSE(store.firstMessageWithId("m1")->isReadAcked);
    ASSERT_TRUE(store.database().exec(QStringLiteral("DROP TRIGGER refuse_all")));
    const std::optional<ImMessage> acknowledged =
        ledger.acknowledgeRead({"1002", ImMessage::Chat, "1002", "m1"});
    ASSERT_TRUE(acknowledged);
    EXPECT_TRUE(acknowledged->isReadAcked);
    EXPECT_TRUE(store.firstMessageWithId("m1")->isReadAcked);
}

struct MarkCase
{
    const char *name;
    const char *from;    // of the marked message
    const char *chatter; // of the marked message
    int type;
    const char *peer; // who sent the mark
    bool counts;
};

void PrintTo(const MarkCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImMessageLedgerMarkTest : public ImMessageLedgerTest, public ::testing::WithParamInterface<MarkCase>
{
};

// Delivery and read marks count only from the peer a one-to-one message of this account went to: a
// third account, the sender of a received message, or a group member cannot mark it. A read mark
// also says the message was delivered.
TEST_P(ImMessageLedgerMarkTest, OnlyThePeerSentToMarks)
{
    const MarkCase &c = GetParam();
    ImMessage marked = ledgerText("m1", c.from, c.chatter, ImMessage::Delivered);
    marked.messageType = c.type;
    ASSERT_TRUE(store.saveMessage(marked));

    EXPECT_EQ(ledger.markDeliveredByPeer("m1", c.peer), c.counts);
    EXPECT_EQ(store.firstMessageWithId("m1")->isDeliveryAcked, c.counts);
    EXPECT_FALSE(store.firstMessageWithId("m1")->isReadAcked);
    EXPECT_EQ(ledger.markReadByPeer("m1", c.peer), c.counts);
    EXPECT_EQ(store.firstMessageWithId("m1")->isReadAcked, c.counts);
    EXPECT_EQ(listener.heard, c.counts ? QStringList{"read:m1"} : QStringList());
    if (c.counts) {
        ASSERT_EQ(listener.receipts.size(), 1);
        EXPECT_EQ(listener.receipts[0].from, c.peer);
        EXPECT_EQ(listener.receipts[0].to, "1001");
    }
    EXPECT_FALSE(ledger.markReadByPeer("unknown", c.peer));
}

INSTANTIATE_TEST_SUITE_P(
    Marks, ImMessageLedgerMarkTest,
    ::testing::Values(MarkCase{"ThePeer", "1001", "1002", ImMessage::Chat, "1002", true},
                      MarkCase{"AThirdAccount", "1001", "1002", ImMessage::Chat, "1003", false},
                      MarkCase{"OnAReceivedMessage", "1002", "1002", ImMessage::Chat, "1002", false},
                      MarkCase{"InAGroup", "1001", "g7", ImMessage::GroupChat, "g7", false}),
    [](const auto &info) { return std::string(info.param.name); });

struct ReadAckCase
{
    const char *name;
    const char *from;    // of the read message
    const char *chatter; // of the read message
    int type;
    bool acknowledged;
};

void PrintTo(const ReadAckCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImMessageLedgerReadAckTest : public ImMessageLedgerTest,
                                   public ::testing::WithParamInterface<ReadAckCase>
{
};

// The user reads a message: only a one-to-one message a peer sent is marked acknowledged and handed back
// for its sender to be told. One that marked this account's own messages, or group and room messages,
// would show a read mark the peer never sent and tell a member of a one-to-one read nobody asked for.
TEST_P(ImMessageLedgerReadAckTest, OnlyAReceivedOneToOneMessageIsAcknowledged)
{
    const ReadAckCase &c = GetParam();
    ImMessage read = ledgerText("r1", c.from, c.chatter, ImMessage::Delivered);
    read.messageType = c.type;
    ASSERT_TRUE(store.saveMessage(read));

    const std::optional<ImMessage> acknowledged = ledger.acknowledgeRead(ImMessageKey::of(read));
    ASSERT_EQ(acknowledged.has_value(), c.acknowledged);
    EXPECT_EQ(store.firstMessageWithId("r1")->isReadAcked, c.acknowledged);
    if (acknowledged) {
        EXPECT_EQ(acknowledged->from, c.from);
        EXPECT_TRUE(acknowledged->isReadAcked);
    }
    EXPECT_FALSE(ledger.acknowledgeRead({c.chatter, c.type, c.from, "unknown"}));
    EXPECT_FALSE(ledger.acknowledgeRead({c.chatter, c.type, c.from, QString()}));
}

INSTANTIATE_TEST_SUITE_P(
    ReadAcks, ImMessageLedgerReadAckTest,
    ::testing::Values(ReadAckCase{"ReceivedFromThePeer", "1002", "1002", ImMessage::Chat, true},
                      ReadAckCase{"SentByThisAccount", "1001", "1002", ImMessage::Chat, false},
                      ReadAckCase{"OfAGroup", "1002", "g7", ImMessage::GroupChat, false},
                      ReadAckCase{"OfAChatRoom", "1002", "r7", ImMessage::ChatRoom, false}),
    [](const auto &info) { return std::string(info.param.name); });

// Conversation lists and unread counts reach the listeners on a later turn, and only when something
// changed: a conversation made on first use, a message read for the first time.
TEST_F(ImMessageLedgerTest, ConversationAndUnreadNewsComeLaterAndOnlyOnChange)
{
    EXPECT_EQ(ledger.conversationForChatter("1002", ImMessage::Chat).chatter, "1002");
    EXPECT_TRUE(listener.heard.isEmpty());
    runLater();
    EXPECT_EQ(listener.heard, QStringList{"conversations:1"});
    ledger.conversationForChatter("1002", ImMessage::Chat);
    runLater();
    EXPECT_EQ(listener.heard.size(), 1) << "an existing conversation is not news";

    ASSERT_TRUE(store.saveMessage(ledgerText("m1", "1002", "1002", ImMessage::Delivered)));
    listener.heard.clear();
    EXPECT_FALSE(ledger.markRead({"1003", ImMessage::Chat, "1002", "m1"}))
        << "another conversation's message";
    EXPECT_TRUE(ledger.markRead({"1002", ImMessage::Chat, "1002", "m1"}));
    EXPECT_TRUE(listener.heard.isEmpty());
    runLater();
    EXPECT_EQ(listener.heard, QStringList{"unread"});
    EXPECT_TRUE(ledger.markRead({"1002", ImMessage::Chat, "1002", "m1"}));
    EXPECT_TRUE(ledger.markAllRead("1002", ImMessage::Chat));
    runLater();
    EXPECT_EQ(listener.heard, QStringList{"unread"}) << "nothing changed the second time";
}

// A download ends with the kept message saying where the file is, or that it failed; progress and
// the fetched news come only for a file that arrived. Only a body with a file can be fetched.
TEST_F(ImMessageLedgerTest, DownloadsEndInTheStore)
{
    ImMessage picture = ledgerText("p1", "1002", "1002", ImMessage::Delivered);
    picture.bodies.first().type = ImMessageBody::Image;
    ASSERT_TRUE(store.saveMessage(picture));
    ASSERT_TRUE(store.saveMessage(ledgerText("t1", "1002", "1002", ImMessage::Delivered)));
    EXPECT_FALSE(ledger.fetchable(*store.firstMessageWithId("t1"), false));

    std::optional<ImMessage> kept = ledger.fetchable(picture, true);
    ASSERT_TRUE(kept);
    ledger.markFetching(*kept, true);
    EXPECT_EQ(store.firstMessageWithId("p1")->bodies[0].thumbnailDownloadStatus, ImMessageBody::Downloading);
    float progress = -1;
    ledger.finishFetch(*store.firstMessageWithId("p1"), true, "/files/p1-thumb.jpg", std::nullopt,
                       [&](float p) { progress = p; }, {});
    EXPECT_EQ(store.firstMessageWithId("p1")->bodies[0].thumbnailLocalPath, "/files/p1-thumb.jpg");
    EXPECT_EQ(store.firstMessageWithId("p1")->bodies[0].thumbnailDownloadStatus, ImMessageBody::Downloaded);
    EXPECT_EQ(progress, 1.0f);

    progress = -1;
    ledger.finishFetch(*store.firstMessageWithId("p1"), false, "/files/p1.jpg",
                       ImError{ImError::NotFound, "gone"}, [&](float p) { progress = p; }, {});
    EXPECT_TRUE(store.firstMessageWithId("p1")->bodies[0].localPath.isEmpty());
    EXPECT_EQ(store.firstMessageWithId("p1")->bodies[0].attachmentDownloadStatus,
              ImMessageBody::DownloadFailed);
    EXPECT_EQ(progress, -1);
    EXPECT_EQ(listener.heard, (QStringList{"fetched:p1", "attachment:p1:ok", "attachment:p1:failed"}));
}

// With no store open the ledger keeps nothing and answers nothing, so a client signed out meanwhile
// cannot write into the next account's store.
TEST_F(ImMessageLedgerTest, ClosedLedgerKeepsNothing)
{
    ledger.close();
    const ImMessage hello = ledgerText("m1", "1002", "1002", ImMessage::Delivered);
    EXPECT_FALSE(ledger.receive(hello));
    EXPECT_FALSE(ledger.insert(hello));
    EXPECT_FALSE(ledger.isKnown(ImMessageKey::of(hello)));
    EXPECT_FALSE(ledger.settleSend(ImMessageKey::of(hello), std::nullopt));
    EXPECT_FALSE(ledger.markAllRead("1002", ImMessage::Chat));
    EXPECT_TRUE(ledger.conversations().isEmpty());
    EXPECT_TRUE(listener.heard.isEmpty());
    ASSERT_TRUE(ledger.open("1001"));
    EXPECT_FALSE(store.firstMessageWithId("m1"));
}

} // namespace

namespace {

// What arrives under the id of a message this account sent to 1002, and from whom.
struct SameIdCase
{
    const char *name;
    QString from;   // the peer who writes under that id
    bool together;  // in one read of the connection, or one by one
    bool mineFirst; // the own message was kept before the peer's came
};

void PrintTo(const SameIdCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImMessageLedgerSameIdTest : public ImMessageLedgerTest, public ::testing::WithParamInterface<SameIdCase>
{
};

} // namespace

// A peer writes under the id of a message this account sent: the peer's message is another message,
// kept and told; the own message keeps its text and state. Read marks and the user's reading reach only
// the message of their key: 1002's mark marks the own message sent to 1002, the user reading the peer's
// message acknowledges that one. Would catch messages known by id alone: the peer's dropped as "seen
// before", or a mark landing on the wrong message.
TEST_P(ImMessageLedgerSameIdTest, IsAnotherMessageAndMarksFindTheirOwn)
{
    const SameIdCase &c = GetParam();
    ImMessage mine = ledgerText("n1", "1001", "1002", ImMessage::Delivered);
    mine.isRead = true;
    if (c.mineFirst) {
        ASSERT_TRUE(store.saveMessage(mine));
    }
    const ImMessage theirs = ledgerText("n1", c.from, c.from, ImMessage::Delivered);
    EXPECT_TRUE(c.together ? ledger.receiveTogether({theirs}) : ledger.receive(theirs));
    if (!c.mineFirst) {
        ASSERT_TRUE(store.saveMessage(mine));
    }
    EXPECT_TRUE(listener.heard.contains("message:n1")) << "the peer's message was dropped";
    EXPECT_TRUE(ledger.isKnown(ImMessageKey::of(theirs)));
    EXPECT_EQ(store.message(ImMessageKey::of(mine))->bodies.value(0).text, "text n1");

    EXPECT_EQ(ledger.markReadByPeer("n1", "1002"), true);
    EXPECT_TRUE(store.message(ImMessageKey::of(mine))->isReadAcked);
    EXPECT_FALSE(store.message(ImMessageKey::of(theirs))->isReadAcked);
    const std::optional<ImMessage> acknowledged = ledger.acknowledgeRead(ImMessageKey::of(theirs));
    ASSERT_TRUE(acknowledged);
    EXPECT_EQ(acknowledged->from, c.from);
    EXPECT_TRUE(ledger.markRead(ImMessageKey::of(theirs)));
    EXPECT_EQ(ledger.conversationForChatter(c.from, ImMessage::Chat).unreadMessagesCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Peers, ImMessageLedgerSameIdTest,
                         ::testing::Values(SameIdCase{"ThePeerItWentTo", "1002", false, true},
                                           SameIdCase{"ThePeerItWentToTogether", "1002", true, true},
                                           SameIdCase{"ThePeerItWentToBeforeTheOwn", "1002", false, false},
                                           SameIdCase{"AnotherPeer", "1003", false, true},
                                           SameIdCase{"AnotherPeerTogether", "1003", true, true},
                                           SameIdCase{"AnotherPeerBeforeTheOwn", "1003", true, false}),
                         [](const auto &info) { return std::string(info.param.name); });
