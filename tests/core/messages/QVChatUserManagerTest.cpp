#include <optional>

#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/messages/QVChatUserManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImMessage.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

QVariantMap record(const QVariant &id, const QVariant &type, const QVariant &updateTime,
                   const QString &name = QStringLiteral("陈志强"))
{
    QVariantMap r{{QStringLiteral("name"), name}, {QStringLiteral("id"), id}, {QStringLiteral("type"), type}};
    if (updateTime.isValid())
        r.insert(QStringLiteral("updateTime"), updateTime);
    return r;
}

struct ReplacementCase
{
    const char *scenario;
    std::optional<QVariantMap> stored;
    QVariantMap offered;
    QString key;
    bool replaces;
};

class QVChatUserManagerReplacementTest : public support::AppHomeFixture,
                                         public ::testing::WithParamInterface<ReplacementCase>
{
};

// A record replaces the stored one only when strictly newer, numbers and numeric text compare
// alike, and a record is kept only under its own id with a teacher or parent type: a message whose
// extension claims another user's id must not rename that user.
TEST_P(QVChatUserManagerReplacementTest, KeepsTheNewestRecordOfTheUserItself)
{
    const ReplacementCase &c = GetParam();
    QVChatUserManager &cache = QVChatUserManager::sharedInstance();
    if (c.stored) {
        ASSERT_TRUE(cache.addChatUser(*c.stored, c.key));
    }

    EXPECT_EQ(cache.addChatUser(c.offered, c.key), c.replaces);
    const QVariantMap expected = c.replaces ? c.offered : c.stored.value_or(QVariantMap());
    EXPECT_EQ(cache.chatUserWithloginUser(c.key), expected);
    EXPECT_EQ(
        platform::UserDefaults::standardUserDefaults().dictionaryForKey(QStringLiteral("im_chat_") + c.key),
        expected);
}

const QString k2002 = QStringLiteral("2002");

INSTANTIATE_TEST_SUITE_P(
    Records, QVChatUserManagerReplacementTest,
    ::testing::Values(
        ReplacementCase{"nothing stored", std::nullopt, record(2002, 0, 5), k2002, true},
        ReplacementCase{"nothing stored, no time", std::nullopt, record(2002, 0, QVariant()), k2002, true},
        ReplacementCase{"newer", record(2002, 0, 5), record(2002, 0, 6, QStringLiteral("新")), k2002, true},
        ReplacementCase{"as old", record(2002, 0, 5), record(2002, 0, 5, QStringLiteral("新")), k2002, false},
        ReplacementCase{"older", record(2002, 0, 5), record(2002, 0, 4, QStringLiteral("新")), k2002, false},
        ReplacementCase{"without a time", record(2002, 0, 0), record(2002, 0, QVariant()), k2002, false},
        ReplacementCase{"time as text equal to a number", record(2002, 0, 1740873600000LL),
                        record(2002, 0, QStringLiteral("1740873600000"), QStringLiteral("新")), k2002, false},
        ReplacementCase{"time as longer text", record(2002, 0, 1740873600000LL),
                        record(2002, 0, QStringLiteral("1740873600001"), QStringLiteral("新")), k2002, true},
        ReplacementCase{"time text not numeric", record(2002, 0, 1), record(2002, 0, QStringLiteral("x9")),
                        k2002, false},
        ReplacementCase{"id as text", std::nullopt, record(QStringLiteral("2002"), 1, 5), k2002, true},
        ReplacementCase{"another user's id", std::nullopt, record(2003, 0, 5), k2002, false},
        ReplacementCase{"another user's id, newer", record(2002, 0, 5), record(2003, 0, 9), k2002, false},
        ReplacementCase{"no id", std::nullopt, record(QVariant(), 0, 5), k2002, false},
        ReplacementCase{"padded id", std::nullopt, record(QStringLiteral("02002"), 0, 5), k2002, false},
        ReplacementCase{"type 6", std::nullopt, record(2002, 6, 5), k2002, false},
        ReplacementCase{"no type", std::nullopt, record(2002, QVariant(), 5), k2002, false},
        ReplacementCase{"type as text", std::nullopt, record(2002, QStringLiteral("1"), 5), k2002, true},
        ReplacementCase{"empty key", std::nullopt, record(QString(), 0, 5), QString(), false}),
    [](const auto &info) { return std::to_string(info.index); });

// Where a record came from: the bureau server (contacts book, user lookup), a message's extension, or
// an older version of the app, which kept records without saying where they came from.
enum class RecordSource { Nobody, Bureau, Message, OlderVersion };

struct SourceCase
{
    const char *scenario;
    RecordSource storedBy;
    QVariantMap stored;
    RecordSource offeredBy;
    QVariantMap offered;
    bool replaces;
};

class QVChatUserManagerSourceTest : public support::AppHomeFixture,
                                    public ::testing::WithParamInterface<SourceCase>
{
protected:
    static bool offer(RecordSource source, const QVariantMap &record)
    {
        QVChatUserManager &cache = QVChatUserManager::sharedInstance();
        switch (source) {
        case RecordSource::Bureau:
            return cache.addChatUser(record, QStringLiteral("2002"));
        case RecordSource::Message: {
            platform::ImMessage message = platform::ImMessage::textMessage("2002", "2002", "你好");
            message.ext = record;
            return cache.addChatUserOfMessage(message);
        }
        case RecordSource::OlderVersion:
            platform::UserDefaults::standardUserDefaults().setObject(record, QStringLiteral("im_chat_2002"));
            return true;
        case RecordSource::Nobody:
            break;
        }
        return false;
    }
};

// The bureau's records name people; a message's extension is the sender's own word about itself. It
// fills a name the cache has none of, never replaces one (not even another extension's), and never
// with a change time in the future, which would have won every later comparison. The bureau's record
// replaces an extension's, and a record an older version kept, whatever their times: such a record
// may be a peer's, planted with a time far ahead.
TEST_P(QVChatUserManagerSourceTest, TheBureausRecordsNamePeople)
{
    const SourceCase &c = GetParam();
    if (c.storedBy != RecordSource::Nobody) {
        ASSERT_TRUE(offer(c.storedBy, c.stored));
    }
    EXPECT_EQ(offer(c.offeredBy, c.offered), c.replaces);
    EXPECT_EQ(QVChatUserManager::sharedInstance().chatUserWithloginUser(QStringLiteral("2002")),
              c.replaces ? c.offered : c.stored);
}

// The manual clock stands at 2026-03-15; 1767225600000 is 2026-01-01, 99999999999999 the year 5138.
const QVariantMap kBureauChen = record(2002, 0, 1735862400000LL);
const QVariantMap kSelfNamed = record(2002, 0, 1767225600000LL, QStringLiteral("王丽(班主任)"));
const QVariantMap kSelfNamedAhead =
    record(2002, 0, QStringLiteral("99999999999999"), QStringLiteral("王丽(班主任)"));

INSTANTIATE_TEST_SUITE_P(
    Sources, QVChatUserManagerSourceTest,
    ::testing::Values(
        SourceCase{"an extension fills an empty cache",
                   RecordSource::Nobody,
                   {},
                   RecordSource::Message,
                   kSelfNamed,
                   true},
        SourceCase{"an extension without a time fills an empty cache",
                   RecordSource::Nobody,
                   {},
                   RecordSource::Message,
                   record(2002, 1, QVariant()),
                   true},
        SourceCase{"an extension with a time in the future fills nothing",
                   RecordSource::Nobody,
                   {},
                   RecordSource::Message,
                   kSelfNamedAhead,
                   false},
        SourceCase{"an extension does not replace the bureau's record", RecordSource::Bureau, kBureauChen,
                   RecordSource::Message, kSelfNamed, false},
        SourceCase{"an extension does not replace an extension's record", RecordSource::Message,
                   record(2002, 0, 1735862400000LL), RecordSource::Message, kSelfNamed, false},
        SourceCase{"an extension does not replace an older version's record", RecordSource::OlderVersion,
                   kBureauChen, RecordSource::Message, kSelfNamed, false},
        SourceCase{"the bureau replaces an extension's record, an older one too", RecordSource::Message,
                   kSelfNamed, RecordSource::Bureau, kBureauChen, true},
        SourceCase{"the bureau replaces a record planted with a time ahead", RecordSource::OlderVersion,
                   kSelfNamedAhead, RecordSource::Bureau, kBureauChen, true},
        SourceCase{"the bureau keeps its newer record", RecordSource::Bureau, kBureauChen,
                   RecordSource::Bureau, record(2002, 0, 1700000000000LL, QStringLiteral("旧")), false}),
    [](const auto &info) { return std::to_string(info.index); });

class QVChatUserManagerTest : public support::AppHomeFixture
{
};

// The head photo lies in the signed-in user's school (not the record's), under parents for type 1
// and teacher for any other type, with the record's time as the cache breaker.
TEST_F(QVChatUserManagerTest, HeadPhotoUrlFollowsTheTypeAndTheCurrentSchool)
{
    platform::UserDefaults::standardUserDefaults().setInteger(
        12, QString::fromLatin1(QVDefaultsKeys::kCurrentSchoolIdKey));
    const QString root = QVConfigrationTool::schoolRoot();
    EXPECT_EQ(QVChatUserManager::headImageUrlWithUserInfo(record(57, 1, 99)),
              root + "file/12/parents/57.jpg?time=99");
    EXPECT_EQ(QVChatUserManager::headImageUrlWithUserInfo(record(57, 0, 99)),
              root + "file/12/teacher/57.jpg?time=99");
    EXPECT_EQ(QVChatUserManager::headImageUrlWithUserInfo(
                  record(QStringLiteral("57"), QStringLiteral("1"), QStringLiteral("1740873600000"))),
              root + "file/12/parents/57.jpg?time=1740873600000");
}

// A message's extension is stored under the message's authenticated sender: the group sender of a
// group message, never the group id, and a sender claiming someone else's id stores nothing.
TEST_F(QVChatUserManagerTest, StoresAMessagesExtensionUnderItsAuthenticatedSender)
{
    QVChatUserManager &cache = QVChatUserManager::sharedInstance();
    const QVariantMap teacher = record(QStringLiteral("2002"), 0, QStringLiteral("1735862400000"));

    platform::ImMessage forged = platform::ImMessage::textMessage("3002", "3001", "hi");
    forged.ext = teacher;
    EXPECT_FALSE(cache.addChatUserOfMessage(forged));
    platform::ImMessage forgedInGroup = platform::ImMessage::textMessage("2002", "2002", "hi", 1);
    forgedInGroup.groupSenderName = "3002";
    forgedInGroup.ext = teacher;
    EXPECT_FALSE(cache.addChatUserOfMessage(forgedInGroup));
    EXPECT_TRUE(cache.chatUserWithloginUser("2002").isEmpty());
    EXPECT_TRUE(cache.chatUserWithloginUser("3002").isEmpty());

    platform::ImMessage inGroup = platform::ImMessage::textMessage("g1", "g1", "hi", 1);
    inGroup.groupSenderName = "2002";
    inGroup.ext = teacher;
    EXPECT_TRUE(cache.addChatUserOfMessage(inGroup));
    EXPECT_EQ(cache.chatUserWithloginUser("2002"), teacher);
    EXPECT_FALSE(
        cache.addChatUserOfMessage(platform::ImMessage::textMessage("2002", "3001", "no extension")));
}

// Removing forgets the user; entries of other users stay.
TEST_F(QVChatUserManagerTest, RemovingForgetsOneUser)
{
    QVChatUserManager &cache = QVChatUserManager::sharedInstance();
    ASSERT_TRUE(cache.addChatUser(record(2002, 0, 1), "2002"));
    ASSERT_TRUE(cache.addChatUser(record(3001, 1, 1), "3001"));
    cache.removeChatUser("2002");
    EXPECT_TRUE(cache.chatUserWithloginUser("2002").isEmpty());
    EXPECT_EQ(cache.chatUserWithloginUser("3001").value("id").toInt(), 3001);
}

} // namespace
