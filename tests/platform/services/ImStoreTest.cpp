#include <QFile>

#include <gtest/gtest.h>

#include "platform/foundation/AppHome.h"
#include "platform/services/ImStore.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/ExpectedWarnings.h"

using platform::ImMessage;
using platform::ImMessageBody;
using platform::ImStore;

namespace {

ImMessage text(const QString &id, const QString &chatter, qint64 time, bool read = false)
{
    ImMessage message = ImMessage::textMessage(chatter, chatter, "text " + id);
    message.messageId = id;
    message.timestamp = time;
    message.isRead = read;
    return message;
}

class ImStoreTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        support::AppHomeFixture::SetUp();
        ASSERT_TRUE(store.open(ImStore::pathForUser("1001")));
    }

    QStringList ids(const QList<ImMessage> &messages) const
    {
        QStringList result;
        for (const ImMessage &message : messages)
            result << message.messageId;
        return result;
    }

    ImStore store;
};

// Every field of a message, its body and its extension comes back as it was stored, after the file
// is closed and opened again (a restart).
TEST_F(ImStoreTest, MessageFieldsSurviveAReopen)
{
    ImMessage picture;
    picture.messageId = "m1";
    picture.messageType = ImMessage::GroupChat;
    picture.conversationChatter = "g7";
    picture.from = "g7";
    picture.to = "1001";
    picture.groupSenderName = "1003";
    picture.timestamp = 1773540000123;
    picture.isRead = true;
    picture.isReadAcked = true;
    picture.isDeliveryAcked = true;
    picture.isEncrypted = true;
    picture.deliveryState = ImMessage::Failure;
    ImMessageBody body;
    body.type = ImMessageBody::Image;
    body.displayName = "image";
    body.localPath = "/pictures/a.jpg";
    body.remotePath = "local-im://files/1/a.jpg";
    body.thumbnailLocalPath = "/pictures/a-thumb.jpg";
    body.thumbnailRemotePath = "local-im://files/2/a-thumb.jpg";
    body.width = 640;
    body.height = 480;
    body.fileLength = 123456;
    body.duration = 7;
    body.attachmentDownloadStatus = ImMessageBody::DownloadFailed;
    body.thumbnailDownloadStatus = ImMessageBody::Downloaded;
    body.latitude = 31.25;
    body.longitude = 121.5;
    body.address = "东湖路 1 号";
    picture.bodies = {body};
    picture.ext = {{"name", "王丽"}, {"id", 2001}, {"type", 0}, {"updateTime", "2026-03-15"}};
    ASSERT_TRUE(store.saveMessage(picture));

    store.close();
    ASSERT_TRUE(store.open(ImStore::pathForUser("1001")));
    const std::optional<ImMessage> back = store.message("m1");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->messageType, ImMessage::GroupChat);
    EXPECT_EQ(back->conversationChatter, "g7");
    EXPECT_EQ(back->from, "g7");
    EXPECT_EQ(back->to, "1001");
    EXPECT_EQ(back->groupSenderName, "1003");
    EXPECT_EQ(back->timestamp, 1773540000123);
    EXPECT_TRUE(back->isRead && back->isReadAcked && back->isDeliveryAcked && back->isEncrypted);
    EXPECT_EQ(back->deliveryState, ImMessage::Failure);
    ASSERT_EQ(back->bodies.size(), 1);
    const ImMessageBody &b = back->bodies[0];
    EXPECT_EQ(b.type, ImMessageBody::Image);
    EXPECT_EQ(b.displayName, "image");
    EXPECT_EQ(b.localPath, body.localPath);
    EXPECT_EQ(b.remotePath, body.remotePath);
    EXPECT_EQ(b.thumbnailLocalPath, body.thumbnailLocalPath);
    EXPECT_EQ(b.thumbnailRemotePath, body.thumbnailRemotePath);
    EXPECT_EQ(b.width, 640);
    EXPECT_EQ(b.height, 480);
    EXPECT_EQ(b.fileLength, 123456);
    EXPECT_EQ(b.duration, 7);
    EXPECT_EQ(b.attachmentDownloadStatus, ImMessageBody::DownloadFailed);
    EXPECT_EQ(b.thumbnailDownloadStatus, ImMessageBody::Downloaded);
    EXPECT_DOUBLE_EQ(b.latitude, 31.25);
    EXPECT_DOUBLE_EQ(b.longitude, 121.5);
    EXPECT_EQ(b.address, "东湖路 1 号");
    EXPECT_EQ(back->ext.value("name").toString(), "王丽");
    EXPECT_EQ(back->ext.value("id").toInt(), 2001);
    EXPECT_EQ(back->ext.value("updateTime").toString(), "2026-03-15");
}

struct PageCase
{
    const char *name;
    qint64 before;
    int count;
    QStringList expected; // oldest first
};

void PrintTo(const PageCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImStorePageTest : public ImStoreTest, public ::testing::WithParamInterface<PageCase>
{
};

// Messages a1..a5 at 1000, 2000, 3000, 3000, 4000 ms in one conversation, and one at 2500 in another
// conversation and one of another type with the same chatter. A page holds the newest messages
// strictly before its time, oldest first; a message at exactly the page's time belongs to the next
// page; two messages of the same millisecond stay in the order they were stored.
TEST_P(ImStorePageTest, HoldsTheNewestMessagesBeforeItsTime)
{
    const PageCase &c = GetParam();
    const QList<qint64> times = {1000, 2000, 3000, 3000, 4000};
    for (int i = 0; i < times.size(); ++i)
        ASSERT_TRUE(store.saveMessage(text(QString("a%1").arg(i + 1), "1002", times[i])));
    ASSERT_TRUE(store.saveMessage(text("other", "1003", 2500)));
    ImMessage group = text("group", "1002", 2600);
    group.messageType = ImMessage::GroupChat;
    ASSERT_TRUE(store.saveMessage(group));

    EXPECT_EQ(ids(store.messagesBefore("1002", ImMessage::Chat, c.before, c.count)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, ImStorePageTest,
    ::testing::Values(PageCase{"NewestPage", 4001, 2, {"a4", "a5"}},
                      PageCase{"MessageAtThePageTimeIsLeftOut", 4000, 2, {"a3", "a4"}},
                      PageCase{"SameMillisecondKeepsStoredOrder", 3001, 3, {"a2", "a3", "a4"}},
                      PageCase{"BothAtThePageTimeAreLeftOut", 3000, 5, {"a1", "a2"}},
                      PageCase{"ShortLastPage", 2000, 20, {"a1"}}, PageCase{"NothingBefore", 1000, 20, {}},
                      PageCase{"EmptyCount", 5000, 0, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// A page of the conversation uses the index on (conversation, time), not a scan of every message.
TEST_F(ImStoreTest, PageQueryUsesTheTimeIndex)
{
    const QList<QVariantList> plan =
        store.database().rows("EXPLAIN QUERY PLAN SELECT message_id FROM messages WHERE chatter = ? AND "
                              "type = ? AND time_ms < ? ORDER BY time_ms DESC LIMIT 20",
                              {"1002", 0, 5000});
    ASSERT_FALSE(plan.isEmpty());
    EXPECT_TRUE(plan.last().last().toString().contains("messages_by_time"))
        << plan.last().last().toString().toStdString();
}

// Unread counts and the latest message follow reads and removals; removing a message says whether
// one was removed, so a screen never drops a row that comes back on reload.
TEST_F(ImStoreTest, ReadsRemovalsAndTheirResults)
{
    ASSERT_TRUE(store.saveMessage(text("r1", "1002", 1000)));
    ASSERT_TRUE(store.saveMessage(text("r2", "1002", 2000)));
    ASSERT_TRUE(store.saveMessage(text("r3", "1002", 3000, true)));
    EXPECT_EQ(store.unreadCount("1002", ImMessage::Chat), 2);
    EXPECT_EQ(store.latestMessage("1002", ImMessage::Chat)->messageId, "r3");

    EXPECT_TRUE(store.markRead("r1"));
    EXPECT_FALSE(store.markRead("unknown"));
    EXPECT_EQ(store.unreadCount("1002", ImMessage::Chat), 1);

    EXPECT_TRUE(store.removeMessage("r3"));
    EXPECT_FALSE(store.removeMessage("r3")) << "a second removal finds nothing";
    EXPECT_FALSE(store.removeMessage("never-stored"));
    EXPECT_EQ(store.latestMessage("1002", ImMessage::Chat)->messageId, "r2");

    EXPECT_EQ(store.markAllRead("1002", ImMessage::Chat), 1);
    EXPECT_EQ(store.unreadCount("1002", ImMessage::Chat), 0);
}

// A closed store removes nothing and says so, and warns instead of crashing.
TEST_F(ImStoreTest, RemovalFromAClosedStoreFails)
{
    ASSERT_TRUE(store.saveMessage(text("c1", "1002", 1000)));
    store.close();
    support::ExpectWarning warning("statement failed");
    EXPECT_FALSE(store.removeMessage("c1"));
    EXPECT_GE(warning.count(), 1);
}

// Removing a conversation keeps its messages unless asked to delete them; a conversation made on
// first use is listed without messages.
TEST_F(ImStoreTest, ConversationsWithAndWithoutTheirMessages)
{
    ASSERT_TRUE(store.saveMessage(text("k1", "1002", 1000)));
    ASSERT_TRUE(store.saveMessage(text("d1", "1003", 1000)));
    store.ensureConversation("1004", ImMessage::Chat);
    const QList<platform::ImConversation> list = store.conversations();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[2].chatter, "1004");
    EXPECT_FALSE(list[2].latestMessage);

    EXPECT_TRUE(store.removeConversation("1002", false));
    EXPECT_TRUE(store.removeConversation("1003", true));
    EXPECT_FALSE(store.removeConversation("1003", true));
    EXPECT_TRUE(store.message("k1"));
    EXPECT_FALSE(store.message("d1"));
    EXPECT_EQ(store.conversations().size(), 1);
}

// The list reads every conversation with its unread count and latest message (the newest by time, the
// later one of equal times) in one statement, however many conversations there are: a statement per
// conversation made the message centre's list grow with the square of its conversations.
class ImStoreListTest : public ImStoreTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(ImStoreListTest, OneStatementForTheWholeList)
{
    const int count = GetParam();
    for (int i = 0; i < count; ++i) {
        const QString chatter = QString::number(2000 + i);
        ASSERT_TRUE(store.saveMessage(text(QString("old%1").arg(i), chatter, 1000, true)));
        ASSERT_TRUE(store.saveMessage(text(QString("new%1").arg(i), chatter, 5000 + i % 3)));
        ASSERT_TRUE(store.saveMessage(text(QString("tie%1").arg(i), chatter, 5000 + i % 3, i % 2 == 0)));
        ASSERT_TRUE(store.saveMessage(text(QString("mid%1").arg(i), chatter, 3000)));
    }
    store.ensureConversation("empty", ImMessage::Chat);

    const qint64 before = store.statementsRun();
    const QList<platform::ImConversation> list = store.conversations();
    EXPECT_EQ(store.statementsRun() - before, 1);

    ASSERT_EQ(list.size(), count + 1);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].chatter, QString::number(2000 + i));
        EXPECT_EQ(list[i].conversationType, ImMessage::Chat);
        EXPECT_EQ(list[i].unreadMessagesCount, i % 2 == 0 ? 2 : 3);
        ASSERT_TRUE(list[i].latestMessage);
        EXPECT_EQ(list[i].latestMessage->messageId, QString("tie%1").arg(i));
        EXPECT_EQ(list[i].latestMessage->bodies.value(0).text, QString("text tie%1").arg(i));
    }
    EXPECT_EQ(list[count].chatter, "empty");
    EXPECT_EQ(list[count].unreadMessagesCount, 0);
    EXPECT_FALSE(list[count].latestMessage);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ImStoreListTest, ::testing::Values(1, 40));

// Each account has a file of its own.
TEST_F(ImStoreTest, AccountsKeepSeparateFiles)
{
    ASSERT_TRUE(store.saveMessage(text("mine", "1002", 1000)));
    ImStore other;
    ASSERT_TRUE(other.open(ImStore::pathForUser("1002")));
    EXPECT_FALSE(other.message("mine"));
    EXPECT_NE(ImStore::pathForUser("1001"), ImStore::pathForUser("1002"));
    EXPECT_TRUE(ImStore::pathForUser("1001").startsWith(platform::AppHome::libraryPath()));
    EXPECT_FALSE(ImStore::pathForUser("../1001").contains("/../"));
}

} // namespace
