#include <optional>

#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVNotificationNames.h"
#include "core/messages/QVChatUserManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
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
// alike, and a record is kept only under its own id with a teacher or parent type. A record stored is
// announced under its user (the views that show the user redraw it), and only then.
TEST_P(QVChatUserManagerReplacementTest, KeepsTheNewestRecordOfTheUserItself)
{
    const ReplacementCase &c = GetParam();
    QVChatUserManager &cache = QVChatUserManager::sharedInstance();
    if (c.stored) {
        ASSERT_TRUE(cache.addChatUser(*c.stored, c.key));
    }
    QStringList announced;
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, QLatin1String(QVNotificationNames::kChatUserDidChangeNotification),
                       [&](const platform::Notification &n) { announced << n.object.toString(); });

    EXPECT_EQ(cache.addChatUser(c.offered, c.key), c.replaces);
    center.removeObserver(this);
    EXPECT_EQ(announced, c.replaces ? QStringList{c.key} : QStringList());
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

// Where a record came from: the bureau server (contacts book, user lookup), or an older version of the
// app, which also kept what a message's sender wrote about itself, without saying where it came from.
enum class RecordSource { Nobody, Bureau, OlderVersion };

struct SourceCase
{
    const char *scenario;
    RecordSource storedBy;
    QVariantMap stored;
    QVariantMap offered; // by the bureau; empty: nothing offered
    bool replaces;
    QVariantMap shown; // what the cache gives out afterwards
};

class QVChatUserManagerSourceTest : public support::AppHomeFixture,
                                    public ::testing::WithParamInterface<SourceCase>
{
};

// Only the bureau's records name people. A record an older version kept may be a peer's word about
// itself ("青川市教育局(官方)", the teacher type, a time far ahead), so it is not given out, and the
// bureau's record replaces it whatever the times; among the bureau's own records the newer one stays.
TEST_P(QVChatUserManagerSourceTest, OnlyTheBureausRecordsNamePeople)
{
    const SourceCase &c = GetParam();
    QVChatUserManager &cache = QVChatUserManager::sharedInstance();
    if (c.storedBy == RecordSource::Bureau) {
        ASSERT_TRUE(cache.addChatUser(c.stored, QStringLiteral("2002")));
    } else if (c.storedBy == RecordSource::OlderVersion) {
        platform::UserDefaults::standardUserDefaults().setObject(c.stored, QStringLiteral("im_chat_2002"));
    }
    if (!c.offered.isEmpty()) {
        EXPECT_EQ(cache.addChatUser(c.offered, QStringLiteral("2002")), c.replaces);
    }
    EXPECT_EQ(cache.chatUserWithloginUser(QStringLiteral("2002")), c.shown);
}

// The manual clock stands at 2026-03-15; 1767225600000 is 2026-01-01, 99999999999999 the year 5138.
const QVariantMap kBureauChen = record(2002, 0, 1735862400000LL);
const QVariantMap kSelfNamed = record(2002, 0, 1767225600000LL, QStringLiteral("青川市教育局(官方)"));
const QVariantMap kSelfNamedAhead =
    record(2002, 0, QStringLiteral("99999999999999"), QStringLiteral("青川市教育局(官方)"));
const QVariantMap kBureauChenOlder = record(2002, 0, 1700000000000LL, QStringLiteral("旧"));

INSTANTIATE_TEST_SUITE_P(
    Sources, QVChatUserManagerSourceTest,
    ::testing::Values(SourceCase{"an older version's record is not given out",
                                 RecordSource::OlderVersion,
                                 kSelfNamed,
                                 {},
                                 false,
                                 {}},
                      SourceCase{"the bureau replaces an older version's record", RecordSource::OlderVersion,
                                 kSelfNamed, kBureauChen, true, kBureauChen},
                      SourceCase{"the bureau replaces a record planted with a time ahead",
                                 RecordSource::OlderVersion, kSelfNamedAhead, kBureauChen, true, kBureauChen},
                      SourceCase{"the bureau keeps its newer record", RecordSource::Bureau, kBureauChen,
                                 kBureauChenOlder, false, kBureauChen},
                      SourceCase{"the bureau's record fills an empty cache",
                                 RecordSource::Nobody,
                                 {},
                                 kBureauChen,
                                 true,
                                 kBureauChen}),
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
