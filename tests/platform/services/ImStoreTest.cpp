#include <unistd.h>

#include <functional>
#include <tuple>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/SqliteDatabase.h"
#include "platform/services/ImStore.h"
#include "support/AppHomeFixture.h"
#include "support/ArchiveProgressPrinter.h"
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
    const std::optional<ImMessage> back = store.firstMessageWithId("m1");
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

// Counts the instructions SQLite's engine runs on the store's connection while it is alive: what an
// operation reads, whatever statements it uses. A walk over a conversation's rows runs several for each
// row; a search of an index runs the same few however many rows the conversation has.
class EngineSteps
{
public:
    explicit EngineSteps(ImStore &store)
    {
        m_handle = static_cast<sqlite3 *>(store.database().sqliteHandle());
        if (m_handle)
            sqlite3_progress_handler(m_handle, 1, &EngineSteps::step, this);
    }
    ~EngineSteps()
    {
        if (m_handle)
            sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
    }
    EngineSteps(const EngineSteps &) = delete;
    EngineSteps &operator=(const EngineSteps &) = delete;

    bool isCounting() const { return m_handle != nullptr; }
    qint64 count() const { return m_count; }

private:
    static int step(void *self)
    {
        ++static_cast<EngineSteps *>(self)->m_count;
        return 0;
    }

    sqlite3 *m_handle = nullptr;
    qint64 m_count = 0;
};

// How many engine steps `run` takes on `store`.
qint64 engineSteps(ImStore &store, const std::function<void()> &run)
{
    EngineSteps steps(store);
    EXPECT_TRUE(steps.isCounting());
    run();
    return steps.count();
}

// `count` read messages of `chatter`, each older than `before`, one every second.
QList<ImMessage> readHistory(const QString &chatter, int count, qint64 before)
{
    QList<ImMessage> history;
    for (int i = 0; i < count; ++i)
        history << text(QStringLiteral("%1-read%2").arg(chatter).arg(i), chatter, before - (count - i) * 1000,
                        true);
    return history;
}

struct UnreadCase
{
    const char *name;
    // Runs what a chat's opening or the message centre asks of the store, and checks its answer
    // (conversation 1002 holds three unread messages, 1003 two).
    std::function<void(ImStore &)> run;
};

void PrintTo(const UnreadCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImStoreUnreadTest : public ImStoreTest, public ::testing::WithParamInterface<UnreadCase>
{
protected:
    static constexpr qint64 kNewest = 1773540000000;

    // Conversation 1002 ends with three unread messages, 1003 with two; both have a read history.
    void keepUnread()
    {
        QList<ImMessage> unread;
        for (int i = 0; i < 3; ++i)
            unread << text(QStringLiteral("new%1").arg(i), "1002", kNewest + i * 1000);
        for (int i = 0; i < 2; ++i)
            unread << text(QStringLiteral("other%1").arg(i), "1003", kNewest + i * 1000);
        ASSERT_TRUE(store.saveMessages(unread));
    }
};

// Opening a chat counts its unread messages and marks them read, and the message centre's list
// counts every conversation's: each visits the unread rows alone. A conversation of 4,000 read
// messages costs what one of 10 costs; a count or a mark that tested every message's read flag took
// thousands of steps more here (and 116 ms instead of 30 at 100,000 messages).
TEST_P(ImStoreUnreadTest, CostsTheSameHoweverLongTheConversation)
{
    ASSERT_TRUE(store.saveMessages(readHistory("1002", 10, kNewest)));
    ASSERT_TRUE(store.saveMessages(readHistory("1003", 10, kNewest)));
    keepUnread();
    const qint64 shortSteps = engineSteps(store, [&] { GetParam().run(store); });

    ASSERT_TRUE(store.saveMessages(readHistory("1002", 4000, kNewest - 10 * 1000)));
    ASSERT_TRUE(store.saveMessages(readHistory("1003", 4000, kNewest - 10 * 1000)));
    keepUnread(); // marked unread again where the case read them
    const qint64 longSteps = engineSteps(store, [&] { GetParam().run(store); });

    EXPECT_GT(shortSteps, 0);
    EXPECT_LE(longSteps, shortSteps + 20) << "a short conversation took " << shortSteps;
}

INSTANTIATE_TEST_SUITE_P(
    Openings, ImStoreUnreadTest,
    ::testing::Values(UnreadCase{"UnreadCount",
                                 [](ImStore &store) {
                                     EXPECT_EQ(store.unreadCount("1002", ImMessage::Chat), 3);
                                 }},
                      UnreadCase{"MarkAllRead",
                                 [](ImStore &store) {
                                     EXPECT_EQ(store.markAllRead("1002", ImMessage::Chat), 3);
                                     EXPECT_EQ(store.unreadCount("1002", ImMessage::Chat), 0);
                                     EXPECT_EQ(store.unreadCount("1003", ImMessage::Chat), 2)
                                         << "another conversation";
                                 }},
                      UnreadCase{"Conversation",
                                 [](ImStore &store) {
                                     const platform::ImConversation conversation =
                                         store.conversation("1002", ImMessage::Chat);
                                     EXPECT_EQ(conversation.unreadMessagesCount, 3);
                                     ASSERT_TRUE(conversation.latestMessage);
                                     EXPECT_EQ(conversation.latestMessage->messageId, "new2");
                                 }},
                      UnreadCase{"ConversationList",
                                 [](ImStore &store) {
                                     const QList<platform::ImConversation> list = store.conversations();
                                     ASSERT_EQ(list.size(), 2);
                                     EXPECT_EQ(list[0].unreadMessagesCount, 3);
                                     EXPECT_EQ(list[1].unreadMessagesCount, 2);
                                 }}),
    [](const auto &info) { return std::string(info.param.name); });

// A store the version before kept (without the index of unread messages) is upgraded where it is
// opened: its messages, read or not, stay, and its unread count no longer tests every message.
TEST_F(ImStoreTest, AnEarlierStoreKeepsItsMessagesAndCountsOnlyItsUnread)
{
    const QString path = ImStore::pathForUser("1005");
    {
        // The schema as the version before left it.
        const QList<platform::SqliteDatabase::Upgrade> earlier = {
            {1,
             {"CREATE TABLE conversations (chatter TEXT NOT NULL, type INTEGER NOT NULL, PRIMARY KEY "
              "(chatter, "
              "type))",
              "CREATE TABLE messages (message_id TEXT PRIMARY KEY, chatter TEXT NOT NULL, type INTEGER NOT "
              "NULL, sender TEXT, receiver TEXT, group_sender TEXT, time_ms INTEGER NOT NULL, kind INTEGER "
              "NOT "
              "NULL, delivery_state INTEGER NOT NULL, is_read INTEGER NOT NULL, read_acked INTEGER NOT NULL, "
              "delivery_acked INTEGER NOT NULL, encrypted INTEGER NOT NULL, text TEXT, display_name TEXT, "
              "local_path TEXT, remote_path TEXT, thumbnail_local_path TEXT, thumbnail_remote_path TEXT, "
              "width "
              "INTEGER, height INTEGER, file_length INTEGER, duration INTEGER, attachment_status INTEGER, "
              "thumbnail_status INTEGER, latitude REAL, longitude REAL, address TEXT, ext TEXT)",
              "CREATE INDEX messages_by_time ON messages (chatter, type, time_ms)",
              "CREATE TABLE groups (group_id TEXT PRIMARY KEY, subject TEXT)",
              "CREATE TABLE chatrooms (chatroom_id TEXT PRIMARY KEY, subject TEXT)"}},
            {2,
             {"ALTER TABLE messages ADD COLUMN archive_id TEXT",
              "CREATE TABLE archive_positions (archive TEXT PRIMARY KEY, position TEXT NOT NULL)"}}};
        platform::SqliteDatabase old;
        ASSERT_TRUE(old.open(path, earlier));
        ASSERT_EQ(old.schemaVersion(), 2);
        ASSERT_TRUE(old.exec("INSERT INTO conversations (chatter, type) VALUES ('1002', 0)"));
        // 3,000 read messages and, the newest, two unread ones.
        ASSERT_TRUE(old.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3002) "
            "INSERT INTO messages (message_id, chatter, type, sender, receiver, time_ms, kind, "
            "delivery_state, "
            "is_read, read_acked, delivery_acked, encrypted, text, archive_id) "
            "SELECT 'old' || i, '1002', 0, '1002', '1005', 1000 * i, 1, 2, i <= 3000, 0, 0, 0, 'text ' || i, "
            "'a' || i FROM n"));
    }

    ImStore upgraded;
    ASSERT_TRUE(upgraded.open(path));
    EXPECT_EQ(upgraded.database().schemaVersion(), ImStore::kSchemaVersion);
    const qint64 steps =
        engineSteps(upgraded, [&] { EXPECT_EQ(upgraded.unreadCount("1002", ImMessage::Chat), 2); });
    EXPECT_LT(steps, 300) << "the count went through the read messages";
    const QList<ImMessage> page = upgraded.messagesBefore("1002", ImMessage::Chat, 1'000'000'000, 3);
    EXPECT_EQ(ids(page), (QStringList{"old3000", "old3001", "old3002"}));
    EXPECT_EQ(upgraded.oldestArchiveId("1002", ImMessage::Chat), "a1");
    EXPECT_EQ(upgraded.markAllRead("1002", ImMessage::Chat), 2);
    EXPECT_TRUE(upgraded.firstMessageWithId("old1")->isRead);
    EXPECT_EQ(upgraded.conversations().size(), 1);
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

    EXPECT_TRUE(store.markRead({"1002", ImMessage::Chat, "1002", "r1"}));
    EXPECT_FALSE(store.markRead({"1002", ImMessage::Chat, "1002", "unknown"}));
    EXPECT_EQ(store.unreadCount("1002", ImMessage::Chat), 1);

    EXPECT_TRUE(store.removeMessage({"1002", ImMessage::Chat, "1002", "r3"}));
    EXPECT_FALSE(store.removeMessage({"1002", ImMessage::Chat, "1002", "r3"}))
        << "a second removal finds nothing";
    EXPECT_FALSE(store.removeMessage({"1002", ImMessage::Chat, "1002", "never-stored"}));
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
    EXPECT_FALSE(store.removeMessage({"1002", ImMessage::Chat, "1002", "c1"}));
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
    EXPECT_TRUE(store.firstMessageWithId("k1"));
    EXPECT_FALSE(store.firstMessageWithId("d1"));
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

// Saving a message again (its state changed) keeps its place among messages of the same millisecond
// and the archive id it was kept with: a replace by delete and insert moved it behind the others and
// lost the id, so a chat's rows swapped when one turned Delivered.
TEST_F(ImStoreTest, SavingAgainKeepsTheRowAndItsArchiveId)
{
    ASSERT_TRUE(store.saveArchivePage({{text("s1", "1002", 1000), "arch-1"}}, "", ""));
    ASSERT_TRUE(store.saveMessage(text("s2", "1002", 1000)));
    ImMessage delivered = text("s1", "1002", 1000, true);
    delivered.deliveryState = ImMessage::Delivered;
    ASSERT_TRUE(store.saveMessage(delivered));

    EXPECT_EQ(ids(store.messagesBefore("1002", ImMessage::Chat, 2000, 20)), (QStringList{"s1", "s2"}));
    EXPECT_TRUE(store.firstMessageWithId("s1")->isRead);
    EXPECT_EQ(store.oldestArchiveId("1002", ImMessage::Chat), "arch-1");
}

// A page of an archive is kept in one transaction with the position it reaches. A message kept
// already stays as it is (a copy from the archive must not undo a read) and learns its archive id;
// one without an id is left out; the oldest archive id of a conversation is that of its oldest
// archived message.
TEST_F(ImStoreTest, AnArchivePageKeepsNewMessagesWithItsPosition)
{
    ASSERT_TRUE(store.saveMessage(text("live", "1002", 3000, true)));
    ImMessage unusable = text("", "1002", 2500);
    const std::optional<QList<ImMessage>> added =
        store.saveArchivePage({{text("p1", "1002", 1000), "a1"},
                               {unusable, "a2"},
                               {text("p2", "1003", 2000), "a3"},
                               {text("live", "1002", 3000, false), "a4"},
                               {text("p1", "1002", 1000), "a1"}},
                              "", "a4");
    ASSERT_TRUE(added);
    EXPECT_EQ(ids(*added), (QStringList{"p1", "p2"}));
    EXPECT_TRUE(store.firstMessageWithId("live")->isRead);
    EXPECT_EQ(store.archivePosition(""), "a4");
    EXPECT_EQ(store.archivePosition("room-1"), "");
    EXPECT_EQ(store.oldestArchiveId("1002", ImMessage::Chat), "a1");
    EXPECT_EQ(store.oldestArchiveId("1003", ImMessage::Chat), "a3");
    EXPECT_EQ(store.oldestArchiveId("1004", ImMessage::Chat), "");
    EXPECT_TRUE(store.hasConversation("1003", ImMessage::Chat));

    // A page without a position leaves the kept one as it is.
    ASSERT_TRUE(store.saveArchivePage({{text("p0", "1002", 500), "a0"}}, "", ""));
    EXPECT_EQ(store.archivePosition(""), "a4");
    EXPECT_EQ(store.oldestArchiveId("1002", ImMessage::Chat), "a0");
}

// The archive's times are whole seconds, so a page read further back often shares its last second
// with the oldest message kept. An older page goes before the kept messages of the same time, in its
// own order; added after them, the older messages showed below the newer ones in the chat.
TEST_F(ImStoreTest, AnOlderPageGoesBeforeKeptMessagesOfTheSameTime)
{
    ASSERT_TRUE(store.saveArchivePage({{text("n1", "1002", 2000), "a3"}, {text("n2", "1002", 2000), "a4"}},
                                      "", "a4"));
    const std::optional<QList<ImMessage>> added = store.saveArchivePage({{text("o1", "1002", 1000), "a0"},
                                                                         {text("o2", "1002", 2000), "a1"},
                                                                         {text("o3", "1002", 2000), "a2"}},
                                                                        "", "", true);
    ASSERT_TRUE(added);
    EXPECT_EQ(ids(*added), (QStringList{"o1", "o2", "o3"}));
    EXPECT_EQ(ids(store.messagesBefore("1002", ImMessage::Chat, 3000, 20)),
              (QStringList{"o1", "o2", "o3", "n1", "n2"}));
    EXPECT_EQ(store.oldestArchiveId("1002", ImMessage::Chat), "a0");
}

// A page whose write fails part-way keeps nothing of the page and leaves the position where it was,
// so the next catch-up reads the page again; a position noted before stays noted. A store that
// committed message by message, or moved the position first, would skip the lost messages for good.
TEST_F(ImStoreTest, AnArchivePageThatFailsPartWayKeepsNothingOfIt)
{
    ASSERT_TRUE(store.saveArchivePage({{text("old", "1002", 500), "a0"}}, "", "a0"));
    store.noteArchivePosition("room-1", "r7");
    ASSERT_TRUE(store.database().exec("CREATE TRIGGER refuse BEFORE INSERT ON messages WHEN "
                                      "NEW.message_id = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    {
        support::ExpectWarning warning("statement failed");
        EXPECT_FALSE(store.saveArchivePage({{text("p1", "1002", 1000), "a1"},
                                            {text("bad", "1002", 2000), "a2"},
                                            {text("p3", "1002", 3000), "a3"}},
                                           "", "a3"));
    }
    EXPECT_FALSE(store.firstMessageWithId("p1"));
    EXPECT_FALSE(store.firstMessageWithId("p3"));
    EXPECT_EQ(store.archivePosition(""), "a0");
    EXPECT_EQ(store.archivePosition("room-1"), "r7");

    ASSERT_TRUE(store.database().exec("DROP TRIGGER refuse"));
    store.close();
    ASSERT_TRUE(store.open(ImStore::pathForUser("1001")));
    EXPECT_EQ(store.archivePosition("room-1"), "r7") << "a noted position is written at close";
    EXPECT_EQ(store.archivePosition(""), "a0");
}

// How far an archive was read is kept with the page that got there, spans and all, and read back
// after a reopen; an entry noted live above a gap moves the newest span, never the position, which
// stays before what was not read; a page whose write fails leaves the progress as it was. Would catch
// spans lost at a reopen (their gap never read again), a live entry that moved the position over a
// gap, and progress written apart from its page.
TEST_F(ImStoreTest, AnArchivesProgressIsKeptWithItsPage)
{
    using platform::ImArchiveProgress;
    ImArchiveProgress progress{"p", {{"n2", "b2", 0}, {"n1", "b1", 3}}};
    ASSERT_TRUE(store.saveArchivePage({{text("m1", "1002", 1000), "b2"}}, "", progress, true));
    store.noteArchivePosition("", "live");
    progress.spans[0].newest = "live";
    EXPECT_EQ(store.archiveProgress(""), progress);
    EXPECT_EQ(store.archivePosition(""), "p");
    EXPECT_EQ(store.archiveProgress("room-1"), ImArchiveProgress{});
    store.close();
    ASSERT_TRUE(store.open(ImStore::pathForUser("1001")));
    EXPECT_EQ(store.archiveProgress(""), progress);

    ASSERT_TRUE(store.database().exec("CREATE TRIGGER refuse BEFORE INSERT ON messages WHEN "
                                      "NEW.message_id = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    {
        support::ExpectWarning warning("statement failed");
        EXPECT_FALSE(
            store.saveArchivePage({{text("bad", "1002", 500), "b0"}}, "", ImArchiveProgress{"live", {}}));
    }
    EXPECT_EQ(store.archiveProgress(""), progress);
    ASSERT_TRUE(store.database().exec("DROP TRIGGER refuse"));
    ASSERT_TRUE(
        store.saveArchivePage({{text("m0", "1002", 500), "b0"}}, "", ImArchiveProgress{"live", {}}, true));
    store.close();
    ASSERT_TRUE(store.open(ImStore::pathForUser("1001")));
    EXPECT_EQ(store.archiveProgress(""), (ImArchiveProgress{"live", {}}));
    EXPECT_EQ(ids(store.messagesBefore("1002", ImMessage::Chat, 5000, 20)), (QStringList{"m0", "m1"}));
}

// Positions survive a reopen; one noted is written with the next message saved, so what the app
// reports as kept and where the archive was read agree after a crash. The writer here ends without
// closing anything, as a killed app does.
TEST_F(ImStoreTest, WhatWasSavedSurvivesACrash)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    store.close();
    const QString path = ImStore::pathForUser("1001");
    EXPECT_EXIT(
        {
            ImStore writer;
            if (!writer.open(path))
                _exit(2);
            writer.noteArchivePosition("", "a9");
            writer.saveMessage(text("c1", "1002", 1000));
            writer.saveMessages({text("c2", "1002", 2000), text("c3", "1003", 3000)});
            writer.noteArchivePosition("room-1", "r1"); // nothing saved after it: not written
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(ids(store.messagesBefore("1002", ImMessage::Chat, 5000, 20)), (QStringList{"c1", "c2"}));
    EXPECT_TRUE(store.firstMessageWithId("c3"));
    EXPECT_EQ(store.archivePosition(""), "a9");
    EXPECT_EQ(store.archivePosition("room-1"), "");
}

struct TakeOverCase
{
    const char *name;
    QByteArray file; // the old file's content
    QString keptOwn; // the store's own position before, if any
    QString own;     // the positions after
    QString room;    // of room "g1"
};

void PrintTo(const TakeOverCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImStoreTakeOverTest : public ImStoreTest, public ::testing::WithParamInterface<TakeOverCase>
{
};

// A home of an earlier version kept the archive positions in archive-<user>.json: the store takes
// them over once, where it has none of its own, and the file goes, so a sign-in after the upgrade
// does not read the whole archive again and a later one does not go back to the old position.
TEST_P(ImStoreTakeOverTest, TakesOverTheOldPositionsOnce)
{
    const TakeOverCase &c = GetParam();
    const QString json = platform::AppHome::libraryPath() + "/XmppImClient/archive-1001.json";
    QDir().mkpath(QFileInfo(json).absolutePath());
    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.file);
    file.close();
    if (!c.keptOwn.isEmpty()) {
        ASSERT_TRUE(store.saveArchivePage({}, "", c.keptOwn));
    }

    store.takeOverArchivePositions(json);
    EXPECT_FALSE(QFile::exists(json));
    EXPECT_EQ(store.archivePosition(""), c.own);
    EXPECT_EQ(store.archivePosition("g1"), c.room);

    store.close();
    ASSERT_TRUE(store.open(ImStore::pathForUser("1001")));
    store.takeOverArchivePositions(json);
    EXPECT_EQ(store.archivePosition(""), c.own);
    EXPECT_EQ(store.archivePosition("g1"), c.room);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImStoreTakeOverTest,
    ::testing::Values(TakeOverCase{"OwnAndRoom", R"({"last":"L1","rooms":{"g1":"R1"}})", "", "L1", "R1"},
                      TakeOverCase{"StoreKeepsItsOwn", R"({"last":"L1","rooms":{"g1":"R1"}})", "S1", "S1",
                                   "R1"},
                      TakeOverCase{"OnlyARoom", R"({"rooms":{"g1":"R1"}})", "", "", "R1"},
                      TakeOverCase{"Unreadable", "{not json", "", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

struct ExtCase
{
    const char *name;
    QVariantMap ext;
};

void PrintTo(const ExtCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImStoreExtTest : public ImStoreTest, public ::testing::WithParamInterface<ExtCase>
{
};

// A message's extension is kept as JSON: whether read alone or in a page (in a batch written among
// others with other extensions), it comes back as the JSON classes give it back, whatever its texts
// hold (quotes, backslashes, control characters, Chinese) and whatever its values are. A writer that
// escaped a character wrongly, wrote a number as a text or a flag as a number, or a page that handed
// one message's extension to another, fails here.
TEST_P(ImStoreExtTest, ComesBackAsJsonGivesItBack)
{
    const QVariantMap expected = QJsonObject::fromVariantMap(GetParam().ext).toVariantMap();
    QList<ImMessage> batch;
    for (int i = 0; i < 4; ++i) {
        ImMessage other = text(QStringLiteral("o%1").arg(i), "1002", 1000 + i * 2);
        other.ext = {{"name", QStringLiteral("其他 %1").arg(i % 2)}, {"id", 3000 + i % 2}};
        batch << other;
    }
    ImMessage message = text("m", "1002", 1003);
    message.ext = GetParam().ext;
    batch.insert(2, message);
    ASSERT_TRUE(store.saveMessages(batch));

    EXPECT_EQ(store.firstMessageWithId("m")->ext, expected);
    const QList<ImMessage> page = store.messagesBefore("1002", ImMessage::Chat, 10000, 10);
    ASSERT_EQ(ids(page), QStringList({"o0", "o1", "m", "o2", "o3"}));
    for (const ImMessage &m : page) {
        const QVariantMap wanted =
            m.messageId == "m"
                ? expected
                : QJsonObject::fromVariantMap(batch[ids(batch).indexOf(m.messageId)].ext).toVariantMap();
        EXPECT_EQ(m.ext, wanted) << m.messageId.toStdString();
        EXPECT_EQ(QJsonDocument(QJsonObject::fromVariantMap(m.ext)).toJson(),
                  QJsonDocument(QJsonObject::fromVariantMap(wanted)).toJson())
            << m.messageId.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Extensions, ImStoreExtTest,
    ::testing::Values(ExtCase{"SendersCard",
                              {{"name", "王丽"}, {"id", 2001}, {"type", 0}, {"updateTime", "1740873600000"}}},
                      ExtCase{"TextsThatNeedEscaping",
                              {{"quote", "say \"hi\""},
                               {"slash", "a\\b/c"},
                               {"controls", QString("line\nnext\ttab\r") + QChar(1) + QChar(0x1f)},
                               {"emoji", "作业 😀"},
                               {"", "empty key"}}},
                      ExtCase{"NumbersAndFlags",
                              {{"big", qint64(9007199254740993)},
                               {"negative", -42},
                               {"unsigned", 7u},
                               {"half", 0.5},
                               {"whole", 3.0},
                               {"tiny", 1e-300},
                               {"infinite", qInf()},
                               {"yes", true},
                               {"no", false},
                               {"nothing", QVariant()}}},
                      ExtCase{"NestedValues",
                              {{"list", QVariantList{1, "two", true}},
                               {"map", QVariantMap{{"a", 1}, {"b", "c"}}}}},
                      // Halves of a surrogate pair that stand alone, as a peer's JSON can write them
                      // with escapes ("\ud41d\ude00" is a letter and a lone low half): the file's
                      // UTF-8 cannot hold them as they are.
                      ExtCase{"LoneSurrogates",
                              {{"low", QStringLiteral("tab ") + QChar(0xd41d) + QChar(0xde00)},
                               {"high", QString(QChar(0xd83d)) + QStringLiteral("x")},
                               {"reversed", QString(QChar(0xde00)) + QChar(0xd83d)},
                               {"highs", QString(QChar(0xd83d)) + QChar(0xd83d) + QChar(0xde00)},
                               {QString(QChar(0xdfff)), "key"}}},
                      // Noncharacters that SQLite reads back as a replacement character.
                      ExtCase{"Noncharacters",
                              {{"max", QString(QChar(0xffff)) + QStringLiteral("fd83d") + QChar(0xde00)},
                               {"reversedMark", QString(QChar(0xfffe))},
                               {"beforeThem", QString(QChar(0xfffd)) + QChar(0xfdd0)}}},
                      ExtCase{"LoneSurrogatesNested",
                              {{"map", QVariantMap{{"low", QString(QChar(0xde00))}}},
                               {"list", QVariantList{QString(QChar(0xd83d))}}}},
                      ExtCase{"NoncharactersNested",
                              {{"map", QVariantMap{{"max", QString(QChar(0xffff))}}},
                               {"list", QVariantList{QString(QChar(0xfffe)) + QChar(0xffff)}},
                               {QString(QChar(0xffff)), QVariantMap{{QString(QChar(0xfffe)), 1}}}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Each account has a file of its own.
TEST_F(ImStoreTest, AccountsKeepSeparateFiles)
{
    ASSERT_TRUE(store.saveMessage(text("mine", "1002", 1000)));
    ImStore other;
    ASSERT_TRUE(other.open(ImStore::pathForUser("1002")));
    EXPECT_FALSE(other.firstMessageWithId("mine"));
    EXPECT_NE(ImStore::pathForUser("1001"), ImStore::pathForUser("1002"));
    EXPECT_TRUE(ImStore::pathForUser("1001").startsWith(platform::AppHome::libraryPath()));
    EXPECT_FALSE(ImStore::pathForUser("../1001").contains("/../"));
}

} // namespace

namespace {

// A message of `author` in a conversation: a one-to-one message names its author as sender, a group
// or room message names the room and keeps the member apart.
ImMessage written(const QString &id, const QString &chatter, int type, const QString &author,
                  const QString &text)
{
    ImMessage message =
        ImMessage::textMessage(type == ImMessage::Chat ? author : chatter, chatter, text, type);
    message.messageId = id;
    message.timestamp = 1000;
    if (type != ImMessage::Chat)
        message.groupSenderName = author;
    return message;
}

struct IdentityCase
{
    const char *name;
    ImMessage first;
    ImMessage second;
    bool sameMessage; // the second is the first again, or another message with the same id
};

void PrintTo(const IdentityCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImStoreIdentityTest : public ImStoreTest,
                            public ::testing::WithParamInterface<std::tuple<IdentityCase, bool>>
{
protected:
    int keptRows()
    {
        return store.database().rows("SELECT COUNT(*) FROM messages").value(0).value(0).toInt();
    }
};

} // namespace

// A message is its conversation's, its author's and its id's together. A member who writes another
// member's id (a teacher's notice id in a private message, or in the same room) makes another message:
// both are kept, neither replaces the other, and the first is still found whatever came second, live
// or from an archive page. The same author's id in the same conversation is one message. Would catch
// one namespace of ids, where the second copy dropped or overwrote the first.
TEST_P(ImStoreIdentityTest, AnIdNamesAMessageOnlyWithItsConversationAndAuthor)
{
    const auto &[c, fromArchive] = GetParam();
    ASSERT_TRUE(store.saveMessage(c.first));
    if (fromArchive) {
        const std::optional<QList<ImMessage>> added =
            store.saveArchivePage({{c.second, "archive-2"}}, c.second.conversationChatter, "archive-2");
        ASSERT_TRUE(added);
        EXPECT_EQ(added->size(), c.sameMessage ? 0 : 1) << "what the page brought that was not kept";
    } else {
        ASSERT_TRUE(store.saveMessage(c.second));
    }
    EXPECT_EQ(keptRows(), c.sameMessage ? 1 : 2);

    const std::optional<ImMessage> first = store.message(platform::ImMessageKey::of(c.first));
    ASSERT_TRUE(first);
    // A page's copy of a kept message leaves it as it is; a save of the same message replaces it.
    const bool replaced = c.sameMessage && !fromArchive;
    EXPECT_EQ(first->bodies.first().text, (replaced ? c.second : c.first).bodies.first().text);
    const std::optional<ImMessage> second = store.message(platform::ImMessageKey::of(c.second));
    ASSERT_TRUE(second);
    if (!c.sameMessage) {
        EXPECT_EQ(second->bodies.first().text, c.second.bodies.first().text);
        EXPECT_EQ(store.latestMessage(c.first.conversationChatter, c.first.messageType)
                      .value_or(ImMessage{})
                      .bodies.value(0)
                      .text,
                  (c.first.conversationChatter == c.second.conversationChatter &&
                           c.first.messageType == c.second.messageType
                       ? c.second
                       : c.first)
                      .bodies.first()
                      .text)
            << "the first message's conversation lost it";
    }

    // Marks and removals reach the message of their key only.
    EXPECT_TRUE(store.markRead(platform::ImMessageKey::of(c.second)));
    EXPECT_EQ(store.message(platform::ImMessageKey::of(c.first)).value_or(ImMessage{}).isRead, c.sameMessage);
    EXPECT_TRUE(store.removeMessage(platform::ImMessageKey::of(c.second)));
    EXPECT_EQ(store.message(platform::ImMessageKey::of(c.first)).has_value(), !c.sameMessage);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImStoreIdentityTest,
    ::testing::Combine(
        ::testing::Values(
            IdentityCase{"GroupNoticeThenPrivateCopy",
                         written("n1", "g7", ImMessage::GroupChat, "2001", "notice"),
                         written("n1", "1003", ImMessage::Chat, "1003", "copy"), false},
            IdentityCase{"PrivateCopyThenGroupNotice", written("n1", "1003", ImMessage::Chat, "1003", "copy"),
                         written("n1", "g7", ImMessage::GroupChat, "2001", "notice"), false},
            IdentityCase{"AnotherMemberOfTheRoom",
                         written("n1", "g7", ImMessage::GroupChat, "2001", "notice"),
                         written("n1", "g7", ImMessage::GroupChat, "1003", "copy"), false},
            IdentityCase{"AnotherConversation", written("n1", "1002", ImMessage::Chat, "1002", "first"),
                         written("n1", "1003", ImMessage::Chat, "1003", "second"), false},
            IdentityCase{"ThePeerAndThisAccount", written("n1", "1002", ImMessage::Chat, "1001", "mine"),
                         written("n1", "1002", ImMessage::Chat, "1002", "theirs"), false},
            IdentityCase{"AGroupAndAChatRoomOfOneName",
                         written("n1", "r7", ImMessage::GroupChat, "2001", "group"),
                         written("n1", "r7", ImMessage::ChatRoom, "2001", "room"), false},
            IdentityCase{"TheSameAuthorAgain", written("n1", "g7", ImMessage::GroupChat, "2001", "notice"),
                         written("n1", "g7", ImMessage::GroupChat, "2001", "notice again"), true}),
        ::testing::Bool()),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "FromAnArchive" : "Live");
    });

// For its lifetime every SQLite connection the process opens reads the rows of a query without an ORDER
// BY backwards: SQLite's own switch for bringing out code that leans on an order it does not promise.
class BackwardUnorderedReads
{
public:
    BackwardUnorderedReads() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&turnOn)); }
    ~BackwardUnorderedReads() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&turnOn)); }
    BackwardUnorderedReads(const BackwardUnorderedReads &) = delete;
    BackwardUnorderedReads &operator=(const BackwardUnorderedReads &) = delete;

private:
    static int turnOn(sqlite3 *connection, char **, const sqlite3_api_routines *)
    {
        return sqlite3_exec(connection, "PRAGMA reverse_unordered_selects = 1", nullptr, nullptr, nullptr);
    }
};

// A store of the form before messages had their key (one id, one message) opens: every message stays,
// with its row order, read state, archive id and author, each is found by its key, and from then on a
// message of another author with a kept id is kept beside it. Would catch a migration that dropped rows
// (a NULL author, say) or left the old key in place. The old rows are read backwards while they move
// over, so a move that numbered them anew in the order it read them (not keeping their row numbers)
// turns messages of one time around.
TEST_F(ImStoreTest, AStoreOfTheOldFormKeepsEveryMessageAndTakesTheNewKey)
{
    const QString path = ImStore::pathForUser("1006");
    {
        const QList<platform::SqliteDatabase::Upgrade> earlier = {
            {4,
             {"CREATE TABLE conversations (chatter TEXT NOT NULL, type INTEGER NOT NULL, PRIMARY KEY "
              "(chatter, type))",
              "CREATE TABLE messages (message_id TEXT PRIMARY KEY, chatter TEXT NOT NULL, type INTEGER NOT "
              "NULL, sender TEXT, receiver TEXT, group_sender TEXT, time_ms INTEGER NOT NULL, kind INTEGER "
              "NOT NULL, delivery_state INTEGER NOT NULL, is_read INTEGER NOT NULL, read_acked INTEGER NOT "
              "NULL, delivery_acked INTEGER NOT NULL, encrypted INTEGER NOT NULL, text TEXT, display_name "
              "TEXT, local_path TEXT, remote_path TEXT, thumbnail_local_path TEXT, thumbnail_remote_path "
              "TEXT, width INTEGER, height INTEGER, file_length INTEGER, duration INTEGER, attachment_status "
              "INTEGER, thumbnail_status INTEGER, latitude REAL, longitude REAL, address TEXT, ext TEXT, "
              "archive_id TEXT)",
              "CREATE INDEX messages_by_time ON messages (chatter, type, time_ms)",
              "CREATE INDEX messages_unread ON messages (chatter, type, is_read) WHERE is_read = 0",
              "CREATE TABLE groups (group_id TEXT PRIMARY KEY, subject TEXT)",
              "CREATE TABLE chatrooms (chatroom_id TEXT PRIMARY KEY, subject TEXT)",
              "CREATE TABLE archive_positions (archive TEXT PRIMARY KEY, position TEXT NOT NULL)",
              "CREATE TABLE archive_spans (archive TEXT NOT NULL, place INTEGER NOT NULL, newest TEXT NOT "
              "NULL, oldest TEXT NOT NULL, found INTEGER NOT NULL, PRIMARY KEY (archive, place))"}}};
        platform::SqliteDatabase old;
        ASSERT_TRUE(old.open(path, earlier));
        ASSERT_EQ(old.schemaVersion(), 4);
        ASSERT_TRUE(old.exec("INSERT INTO conversations (chatter, type) VALUES ('1002', 0), ('g7', 1)"));
        // Rows of one time are read in their row order: the later rowid first here, on purpose.
        const QString insert = "INSERT INTO messages (rowid, message_id, chatter, type, sender, receiver, "
                               "group_sender, time_ms, kind, delivery_state, is_read, read_acked, "
                               "delivery_acked, encrypted, text, archive_id) VALUES (?, ?, ?, ?, ?, '1006', "
                               "?, 5000, 1, 2, ?, 0, 0, 0, ?, ?)";
        ASSERT_TRUE(old.exec(insert, {20, "p1", "1002", 0, "1002", QVariant(), 0, "from the peer", "a1"}));
        ASSERT_TRUE(old.exec(insert, {10, "p2", "1002", 0, "1006", QVariant(), 1, "mine", QVariant()}));
        ASSERT_TRUE(old.exec(insert, {30, "n1", "g7", 1, "g7", "2001", 0, "notice", "a2"}));
        ASSERT_TRUE(
            old.exec(insert, {40, "x1", "1002", 0, QVariant(), QVariant(), 1, "no sender", QVariant()}));
    }

    ImStore upgraded;
    {
        BackwardUnorderedReads backwards;
        ASSERT_TRUE(upgraded.open(path));
        ASSERT_TRUE(upgraded.database().exec("PRAGMA reverse_unordered_selects = 0"));
    }
    EXPECT_EQ(upgraded.database().schemaVersion(), ImStore::kSchemaVersion);
    EXPECT_EQ(upgraded.database().rows("SELECT COUNT(*) FROM messages").value(0).value(0).toInt(), 4);
    EXPECT_EQ(ids(upgraded.messagesBefore("1002", ImMessage::Chat, 1'000'000, 10)),
              (QStringList{"p2", "p1", "x1"}))
        << "the order of messages of one time changed";
    const std::optional<ImMessage> notice = upgraded.message({"g7", ImMessage::GroupChat, "2001", "n1"});
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->bodies.first().text, "notice");
    EXPECT_FALSE(notice->isRead);
    EXPECT_TRUE(upgraded.message({"1002", ImMessage::Chat, "1006", "p2"}));
    EXPECT_TRUE(upgraded.message({"1002", ImMessage::Chat, "", "x1"})) << "a row without a sender";
    EXPECT_EQ(upgraded.oldestArchiveId("1002", ImMessage::Chat), "a1");
    EXPECT_EQ(upgraded.unreadCount("g7", ImMessage::GroupChat), 1);

    // The new key: a member's private copy of the notice's id is another message.
    ASSERT_TRUE(upgraded.saveMessage(written("n1", "1003", ImMessage::Chat, "1003", "copy")));
    EXPECT_EQ(upgraded.message({"g7", ImMessage::GroupChat, "2001", "n1"})
                  .value_or(ImMessage{})
                  .bodies.value(0)
                  .text,
              "notice");
    EXPECT_EQ(upgraded.database().rows("SELECT COUNT(*) FROM messages").value(0).value(0).toInt(), 5);
}

// Each group keeps the name it was last given, also once the user's list no longer holds it (a group
// left behind); a group listed without a name keeps the one it had. Would catch a list that replaced
// every name (the left group's row goes blank) or a nameless listing that erased a name.
TEST_F(ImStoreTest, AGroupKeepsTheNameItWasLastGiven)
{
    store.saveGroups({{"g1", "一年级(1)班"}, {"g2", "二年级(3)班"}});
    store.saveGroups({{"g1", "一年级(1)班（新）"}});
    store.saveGroups({{"g1", ""}});
    EXPECT_EQ(store.groupSubject("g1"), "一年级(1)班（新）");
    EXPECT_EQ(store.groupSubject("g2"), "二年级(3)班") << "a group left behind lost its name";
    EXPECT_EQ(store.groupSubject("g3"), "");
    store.close();
    ASSERT_TRUE(store.open(ImStore::pathForUser("1001")));
    const QList<platform::ImGroup> groups = store.groups();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].groupId, "g1");
    EXPECT_EQ(groups[1].groupSubject, "二年级(3)班");
}
