// The chat screen's rows without a table: time rows around the 60-second mark, older pages put on top,
// the rows a deletion takes, the read rule, and the senders filled in from the bureau's records.
#include <vector>

#include <gtest/gtest.h>

#include "ChatImFixture.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "core/chat/ChatMessageRows.h"
#include "core/chat/ChatReadRule.h"
#include "core/chat/QVCallSummary.h"
#include "core/messages/QVChatUserManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "support/CasePrinters.h"

namespace {

using platform::ImMessage;
using platform::ImMessageBody;

// Messages from the teacher at the given offsets (ms) from a base time, ids "m0", "m1", ...
QList<ImMessage> chatRowsMessagesAt(qint64 base, const std::vector<qint64> &offsets, int first = 0)
{
    QList<ImMessage> messages;
    int i = first;
    for (qint64 offset : offsets) {
        ImMessage message = ImMessage::textMessage(QStringLiteral("2002"), QStringLiteral("2002"),
                                                   QStringLiteral("第%1条").arg(i));
        message.messageId = QStringLiteral("m%1").arg(i++);
        message.timestamp = base + offset;
        messages << message;
    }
    return messages;
}

// "T" for a time row, the message id for a message row, joined by spaces.
QString chatRowsShape(const QList<ChatRow> &rows)
{
    QStringList parts;
    for (const ChatRow &row : rows)
        parts << (row.isTime() ? QStringLiteral("T") : row.model->messageId());
    return parts.join(QLatin1Char(' '));
}

class ChatMessageRowsTest : public ChatImFixture
{
protected:
    // 09:00 today on the manual clock, so that every time text of these tests is of the same day.
    qint64 base() const { return platform::Clock::nowMSecsSinceEpoch() - 3600 * 1000; }
};

struct TimeRowCase
{
    const char *name;
    std::vector<qint64> offsets;
    const char *shape;
};

void PrintTo(const TimeRowCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChatTimeRowsTest : public ChatMessageRowsTest, public ::testing::WithParamInterface<TimeRowCase>
{
};

// A message gets a time row only when it lies more than 60 s from the last time row made, in either
// direction; exactly 60 s does not. Would catch ">=" for ">", a mark that moves with every message
// (61 s of 31-s steps would then never show a row) and a one-sided comparison.
TEST_P(ChatTimeRowsTest, TimeRowsWhereDue)
{
    ChatMessageRows rows(im());
    const QList<ChatRow> made = rows.formatMessages(chatRowsMessagesAt(base(), GetParam().offsets));
    EXPECT_EQ(chatRowsShape(made), QLatin1String(GetParam().shape));
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, ChatTimeRowsTest,
    ::testing::Values(TimeRowCase{"exactly60s", {0, 60000}, "T m0 m1"},
                      TimeRowCase{"justOver60s", {0, 60001}, "T m0 T m1"},
                      TimeRowCase{"gap61s", {0, 61000, 122000}, "T m0 T m1 T m2"},
                      TimeRowCase{"markStaysAtTheTimeRow", {0, 31000, 62000}, "T m0 m1 T m2"},
                      TimeRowCase{"olderByExactly60s", {0, -60000}, "T m0 m1"},
                      TimeRowCase{"olderBy61s", {0, -61000}, "T m0 T m1"}),
    [](const ::testing::TestParamInfo<TimeRowCase> &info) { return std::string(info.param.name); });

// After the mark is cleared the next message always gets a time row, however close it is to the
// message that made the old mark.
TEST_F(ChatMessageRowsTest, ClearedMarkGivesTheNextMessageATimeRow)
{
    ChatMessageRows rows(im());
    rows.formatMessages(chatRowsMessagesAt(base(), {0}));
    rows.clearTimeMark();
    EXPECT_EQ(chatRowsShape(rows.formatMessages(chatRowsMessagesAt(base(), {1000}, 1))), "T m1");
}

struct PrependCase
{
    const char *name;
    std::vector<qint64> held;  // offsets of the messages shown now (ids from 10)
    std::vector<qint64> older; // offsets of the older page (ids from 0)
    const char *shape;
    int heldBefore; // rows held before the page went on top, seam row removed
};

void PrintTo(const PrependCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChatPrependTest : public ChatMessageRowsTest, public ::testing::WithParamInterface<PrependCase>
{
};

// An older page goes on top with its own time rows (the pull-down clears the mark first); a time row
// of the page with the same text as the current first row replaces that row, so the text does not
// show twice at the seam; the returned count places the reading position on the newest inserted row.
// Would catch the page put below, a seam row kept twice or dropped when the texts differ, and an
// off-by-one reading position.
TEST_P(ChatPrependTest, OlderPageGoesOnTop)
{
    const PrependCase &c = GetParam();
    ChatMessageRows rows(im());
    rows.replaceWithPage(chatRowsMessagesAt(base(), c.held, 10));
    rows.clearTimeMark();
    const int held = rows.prependPage(chatRowsMessagesAt(base(), c.older));
    EXPECT_EQ(chatRowsShape(rows.rows()), QLatin1String(c.shape));
    EXPECT_EQ(held, c.heldBefore);
    EXPECT_EQ(rows.messages().size(), qsizetype(c.held.size() + c.older.size()));
    EXPECT_EQ(rows.messages().first().messageId, QLatin1String(c.older.empty() ? "m10" : "m0"));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ChatPrependTest,
    ::testing::Values(
        // The same minute on both sides of the seam: one time text.
        PrependCase{
            "sameMinuteAtTheSeam", {600000 + 40000}, {600000 + 5000, 600000 + 10000}, "T m0 m1 m10", 1},
        PrependCase{"otherMinuteAtTheSeam", {1200000}, {0, 30000}, "T m0 m1 T m10", 2},
        PrependCase{"emptyPage", {0, 1000}, {}, "T m10 m11", 3}),
    [](const ::testing::TestParamInfo<PrependCase> &info) { return std::string(info.param.name); });

// After an older page went on top the mark is the newest held message, not the last time row the
// page made: a message 30 s after the newest gets no time row, one 61 s after does.
TEST_F(ChatMessageRowsTest, AfterAPrependTheMarkIsTheNewestMessage)
{
    ChatMessageRows rows(im());
    rows.replaceWithPage(chatRowsMessagesAt(base(), {600000}, 10));
    rows.clearTimeMark();
    rows.prependPage(chatRowsMessagesAt(base(), {0}));
    EXPECT_EQ(rows.timeMark(), base() + 600000);
    EXPECT_EQ(chatRowsShape(rows.formatMessages(chatRowsMessagesAt(base(), {630000}, 20))), "m20");
    EXPECT_EQ(chatRowsShape(rows.formatMessages(chatRowsMessagesAt(base(), {691001}, 21))), "T m21");
}

struct AppendCase
{
    const char *name;
    std::vector<qint64> shown;    // offsets of the messages shown now (ids from 10)
    std::vector<qint64> appended; // offsets of the messages appended since (ids from 20)
    bool loadedAgain;             // a page from the store, holding the appended ones too, came meanwhile
    const char *shape;
    int rowsAppended;
};

void PrintTo(const AppendCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChatAppendTest : public ChatMessageRowsTest, public ::testing::WithParamInterface<AppendCase>
{
};

// Messages appended since the rows were made get theirs in one go, at the end, with time rows that go
// on from the mark; a message that a page from the store brought meanwhile (it was kept before the
// page was read, so the page holds it too) keeps the one row it has. Would catch rows counted rather
// than matched to their messages (the message then shows twice), and a mark lost between the steps.
TEST_P(ChatAppendTest, NewMessagesGetTheirRowsOnce)
{
    const AppendCase &c = GetParam();
    ChatMessageRows rows(im());
    if (!c.shown.empty())
        rows.replaceWithPage(chatRowsMessagesAt(base(), c.shown, 10));
    const QList<ImMessage> appended = chatRowsMessagesAt(base(), c.appended, 20);
    for (const ImMessage &message : appended)
        rows.appendMessage(message);
    if (c.loadedAgain)
        rows.prependPage(chatRowsMessagesAt(base(), {0}, 10) + appended);
    EXPECT_EQ(rows.appendRowsOfNewMessages(), c.rowsAppended);
    EXPECT_EQ(chatRowsShape(rows.rows()), QLatin1String(c.shape));
    EXPECT_EQ(rows.appendRowsOfNewMessages(), 0) << "the same rows were appended again";
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, ChatAppendTest,
    ::testing::Values(
        AppendCase{"burstAfterShownRows", {0}, {1000, 2000, 70000}, false, "T m10 m20 m21 T m22", 4},
        AppendCase{"nothingNew", {0}, {}, false, "T m10", 0},
        AppendCase{"loadedAgainWithAPage", {}, {1000}, true, "T m10 m20", 0}),
    [](const ::testing::TestParamInfo<AppendCase> &info) { return std::string(info.param.name); });

struct DeleteCase
{
    const char *name;
    std::vector<qint64> offsets;
    int row;
    QList<int> removed;
};

void PrintTo(const DeleteCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChatDeleteRowsTest : public ChatMessageRowsTest, public ::testing::WithParamInterface<DeleteCase>
{
};

// Deleting a message takes its time row along only when no message is left under that time row.
// Would catch an orphaned time row, or a time row taken from a message still under it.
TEST_P(ChatDeleteRowsTest, TimeRowGoesWithItsLastMessage)
{
    const DeleteCase &c = GetParam();
    ChatMessageRows rows(im());
    rows.replaceWithPage(chatRowsMessagesAt(base(), c.offsets));
    const QList<ChatRow> before = rows.rows();
    EXPECT_EQ(rows.removeMessageAt(c.row), c.removed);
    EXPECT_EQ(rows.rows().size(), before.size() - c.removed.size());
    const int messagesLeft = int(c.offsets.size()) - (c.removed.isEmpty() ? 0 : 1);
    EXPECT_EQ(rows.messages().size(), messagesLeft);
}

// {0, 10 s, 200 s} makes the rows T m0 m1 T m2; a fourth message at 400 s adds T m3.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChatDeleteRowsTest,
    ::testing::Values(DeleteCase{"oneOfTwoUnderATimeRow", {0, 10000, 200000}, 1, {1}},
                      DeleteCase{"lastUnderATimeRow", {0, 10000, 200000}, 2, {2}},
                      DeleteCase{"onlyUnderATimeRow", {0, 10000, 200000, 400000}, 4, {3, 4}},
                      DeleteCase{"lastOfTheList", {0, 200000}, 3, {2, 3}},
                      DeleteCase{"aTimeRow", {0, 200000}, 0, {}}, DeleteCase{"outOfRange", {0}, 5, {}}),
    [](const ::testing::TestParamInfo<DeleteCase> &info) { return std::string(info.param.name); });

struct ReadRuleCase
{
    const char *name;
    int kind;
    int messageType;
    const char *sender;
    bool acked;
    bool read;
    bool background;
    bool invisible;
    bool ack;
};

void PrintTo(const ReadRuleCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChatReadRuleTest : public ::testing::TestWithParam<ReadRuleCase>
{
};

// Who gets a read acknowledgement: only received one-to-one messages not yet acknowledged, while the
// app is in front and the screen shows; pictures, videos and voice clips only once opened. The
// mark-read rule is the visibility half alone.
TEST_P(ChatReadRuleTest, AcknowledgeOnlyWhatTheUserSaw)
{
    const ReadRuleCase &c = GetParam();
    ImMessage message;
    message.messageType = c.messageType;
    message.from = c.messageType == ImMessage::Chat ? QLatin1String(c.sender) : QStringLiteral("room1");
    message.groupSenderName = c.messageType == ImMessage::Chat ? QString() : QLatin1String(c.sender);
    message.isReadAcked = c.acked;
    ImMessageBody body;
    body.type = c.kind;
    message.bodies = {body};
    const ChatReadRule::Screen screen{QStringLiteral("3001"), c.background, c.invisible};
    EXPECT_EQ(ChatReadRule::shouldAckMessage(message, c.read, screen), c.ack);
    EXPECT_EQ(ChatReadRule::shouldMarkMessageAsRead(screen), !c.background && !c.invisible);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChatReadRuleTest,
    ::testing::Values(ReadRuleCase{"receivedText", ImMessageBody::Text, ImMessage::Chat, "2002", false, false,
                                   false, false, true},
                      ReadRuleCase{"location", ImMessageBody::Location, ImMessage::Chat, "2002", false, false,
                                   false, false, true},
                      ReadRuleCase{"ownText", ImMessageBody::Text, ImMessage::Chat, "3001", false, false,
                                   false, false, false},
                      ReadRuleCase{"alreadyAcked", ImMessageBody::Text, ImMessage::Chat, "2002", true, false,
                                   false, false, false},
                      ReadRuleCase{"groupText", ImMessageBody::Text, ImMessage::GroupChat, "2002", false,
                                   false, false, false, false},
                      ReadRuleCase{"roomText", ImMessageBody::Text, ImMessage::ChatRoom, "2002", false, true,
                                   false, false, false},
                      ReadRuleCase{"covered", ImMessageBody::Text, ImMessage::Chat, "2002", false, false,
                                   false, true, false},
                      ReadRuleCase{"background", ImMessageBody::Text, ImMessage::Chat, "2002", false, false,
                                   true, false, false},
                      ReadRuleCase{"pictureArrived", ImMessageBody::Image, ImMessage::Chat, "2002", false,
                                   false, false, false, false},
                      ReadRuleCase{"pictureOpened", ImMessageBody::Image, ImMessage::Chat, "2002", false,
                                   true, false, false, true},
                      ReadRuleCase{"videoArrived", ImMessageBody::Video, ImMessage::Chat, "2002", false,
                                   false, false, false, false},
                      ReadRuleCase{"voiceOpened", ImMessageBody::Voice, ImMessage::Chat, "2002", false, true,
                                   false, false, true},
                      ReadRuleCase{"voiceOpenedCovered", ImMessageBody::Voice, ImMessage::Chat, "2002", false,
                                   true, false, true, false}),
    [](const ::testing::TestParamInfo<ReadRuleCase> &info) { return std::string(info.param.name); });

// A row's sender comes from the bureau's records in the cache, never from the message's extension: a
// group member naming itself in its extension (another name, a newer time, another user's id) names
// nobody, and an unknown sender's row stays without name and photo. When the cache takes a newer
// record of a sender, that sender's rows (and only theirs) are filled again with it.
TEST_F(ChatMessageRowsTest, SendersComeFromTheBureausRecordsOnly)
{
    QVChatUserManager &cache = QVChatUserManager::sharedInstance();
    ASSERT_TRUE(cache.addChatUser({{"name", QStringLiteral("陈志强")},
                                   {"id", QStringLiteral("2002")},
                                   {"type", 0},
                                   {"updateTime", QStringLiteral("1")}},
                                  QStringLiteral("2002")));
    ChatMessageRows rows(im());
    ImMessage group = ImMessage::textMessage(QStringLiteral("room1"), QStringLiteral("room1"),
                                             QStringLiteral("大家好"), ImMessage::GroupChat);
    group.messageId = QStringLiteral("g1");
    group.groupSenderName = QStringLiteral("2002");
    group.timestamp = base();
    group.ext = {{"name", QStringLiteral("青川市教育局(官方)")},
                 {"id", QStringLiteral("2002")},
                 {"type", 0},
                 {"updateTime", QStringLiteral("5")}};
    ImMessage stranger = group;
    stranger.messageId = QStringLiteral("g2");
    stranger.groupSenderName = QStringLiteral("3005");
    stranger.ext = {{"name", QStringLiteral("青川市教育局(官方)")},
                    {"id", QStringLiteral("3005")},
                    {"type", 0},
                    {"updateTime", QStringLiteral("5")}};
    ImMessage plain = group;
    plain.messageId = QStringLiteral("g3");
    plain.ext.clear();

    rows.replaceWithPage({group, stranger, plain});
    const QList<ChatRow> &made = rows.rows();
    ASSERT_EQ(chatRowsShape(made), "T g1 g2 g3");
    EXPECT_EQ(made[1].model->nickName, QStringLiteral("陈志强"));
    EXPECT_TRUE(made[1].model->headImageURL.toString().endsWith(QStringLiteral("teacher/2002.jpg?time=1")));
    EXPECT_TRUE(made[2].model->nickName.isEmpty());
    EXPECT_TRUE(made[2].model->headImageURL.isEmpty());
    EXPECT_EQ(made[3].model->nickName, QStringLiteral("陈志强"));
    EXPECT_EQ(cache.chatUserWithloginUser(QStringLiteral("2002")).value("name"), QStringLiteral("陈志强"));
    EXPECT_TRUE(cache.chatUserWithloginUser(QStringLiteral("3005")).isEmpty());

    ASSERT_TRUE(cache.addChatUser({{"name", QStringLiteral("陈志刚")},
                                   {"id", QStringLiteral("2002")},
                                   {"type", 0},
                                   {"updateTime", QStringLiteral("2")}},
                                  QStringLiteral("2002")));
    EXPECT_EQ(rows.refillSender(QStringLiteral("2002")), (QList<int>{1, 3}));
    EXPECT_EQ(made[1].model->nickName, QStringLiteral("陈志刚"));
    EXPECT_TRUE(made[1].model->headImageURL.toString().endsWith(QStringLiteral("teacher/2002.jpg?time=2")));
    EXPECT_EQ(made[3].model->nickName, QStringLiteral("陈志刚"));
    EXPECT_TRUE(made[2].model->nickName.isEmpty());
}

// A call's summary carries no extension and can be the first own row of a chat: the user's own row
// still shows their name and photo, taken from the signed-in user; the peer's row without a cached
// record stays without one (it is not given the user's).
TEST_F(ChatMessageRowsTest, OwnRowsShowTheUserWithoutAMessageCarryingTheRecord)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(QVariantMap{{"id", kParent}, {"name", QStringLiteral("张伟")}, {"updateTime", "1"}},
                       QVDefaultsKeys::kCurrentParentsInfoKey);
    defaults.setInteger(QVUserTool::kUserTypeParent, QVDefaultsKeys::kCurrentUserTypeKey);
    ChatMessageRows rows(im());
    ImMessage own = QVCallSummary::summaryMessage(QStringLiteral("通话结束"), kParent, kTeacher);
    ImMessage theirs = QVCallSummary::summaryMessage(QStringLiteral("通话结束"), kTeacher, kTeacher);
    theirs.messageId = own.messageId + QStringLiteral("-peer");

    const QList<ChatRow> made = rows.formatMessages({own, theirs});
    ASSERT_EQ(made.size(), 3);
    ASSERT_TRUE(made[1].model->isSender);
    EXPECT_EQ(made[1].model->nickName, QStringLiteral("张伟"));
    EXPECT_FALSE(made[1].model->headImageURL.isEmpty());
    ASSERT_FALSE(made[2].model->isSender);
    EXPECT_TRUE(made[2].model->nickName.isEmpty());
    EXPECT_TRUE(made[2].model->headImageURL.isEmpty());
}

} // namespace

namespace {

// A message of a class room written by `author`, with the id `id`.
ImMessage roomMessage(const QString &id, const QString &author, const QString &text, qint64 time)
{
    ImMessage message =
        ImMessage::textMessage(QStringLiteral("g7"), QStringLiteral("g7"), text, ImMessage::GroupChat);
    message.messageId = id;
    message.groupSenderName = author;
    message.timestamp = time;
    return message;
}

// Rows as "author:id:state:read", one per message row.
QStringList chatRowsByAuthor(const QList<ChatRow> &rows)
{
    QStringList parts;
    for (const ChatRow &row : rows) {
        if (!row.isTime())
            parts << QStringLiteral("%1:%2:%3:%4")
                         .arg(row.model->message.groupSenderName, row.model->messageId())
                         .arg(row.model->message.deliveryState)
                         .arg(row.model->message.isReadAcked);
    }
    return parts;
}

} // namespace

// A member of the room writes a message under the id of this account's own (or the other way round):
// the screen shows both, each with a row of its own, and the send's answer or read mark of the own
// message changes only its row; deleting one row leaves the other. Would catch rows matched by id
// alone (the later message never shown, or the member's row taking the own message's state).
TEST_F(ChatMessageRowsTest, AMessageOfAnotherAuthorWithTheSameIdHasARowOfItsOwn)
{
    ChatMessageRows rows(im());
    rows.replaceWithPage(
        {roomMessage(QStringLiteral("n1"), QStringLiteral("3002"), QStringLiteral("抄的"), base())});
    ImMessage own =
        roomMessage(QStringLiteral("n1"), QStringLiteral("3001"), QStringLiteral("我的"), base() + 1000);
    own.deliveryState = ImMessage::Delivering;
    rows.appendMessage(own);
    EXPECT_EQ(rows.appendRowsOfNewMessages(), 1);
    EXPECT_EQ(chatRowsByAuthor(rows.rows()), (QStringList{"3002:n1:0:0", "3001:n1:1:0"}));

    const platform::ImMessageKey ownKey = platform::ImMessageKey::of(own);
    EXPECT_TRUE(rows.setDeliveryState(ownKey, ImMessage::Delivered));
    EXPECT_TRUE(rows.setReadAcked(ownKey));
    EXPECT_EQ(chatRowsByAuthor(rows.rows()), (QStringList{"3002:n1:0:0", "3001:n1:2:1"}));
    EXPECT_EQ(rows.heldMessage(ownKey).value_or(ImMessage()).bodies.value(0).text, QStringLiteral("我的"));

    rows.removeMessageAt(rows.rowOfMessage(ownKey));
    EXPECT_EQ(chatRowsByAuthor(rows.rows()), QStringList{"3002:n1:0:0"});
    EXPECT_EQ(rows.messages().size(), 1);
}
