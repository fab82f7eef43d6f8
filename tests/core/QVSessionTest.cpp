#include <memory>
#include <optional>

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include "core/QVDefaultsKeys.h"
#include "core/QVImCredential.h"
#include "core/QVSession.h"
#include "core/QVSignOut.h"
#include "core/QVUserTool.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/ServiceDoubles.h"

namespace {

using support::defaults;

QSet<QString> setOf(const QStringList &list)
{
    return QSet<QString>(list.begin(), list.end());
}

// How often `text` is stored as a value anywhere in `value`, however deep.
int occurrences(const QVariant &value, const QString &text)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        int count = 0;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            count += occurrences(it.value(), text);
        return count;
    }
    case QMetaType::QVariantList: {
        int count = 0;
        for (const QVariant &entry : value.toList())
            count += occurrences(entry, text);
        return count;
    }
    default:
        return value.typeId() == QMetaType::QString && value.toString() == text ? 1 : 0;
    }
}

int occurrencesInStore(const QString &text)
{
    int count = 0;
    for (const QString &key : defaults().allKeys())
        count += occurrences(defaults().objectForKey(key), text);
    return count;
}

QVariantMap snapshot()
{
    QVariantMap values;
    for (const QString &key : defaults().allKeys())
        values.insert(key, defaults().objectForKey(key));
    return values;
}

// The keys whose value `after` adds or changes against `before`.
QSet<QString> changedKeys(const QVariantMap &before, const QVariantMap &after)
{
    QSet<QString> keys;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()) || before.value(it.key()) != it.value())
            keys.insert(it.key());
    return keys;
}

struct SessionCase
{
    const char *name;
    int userType;
    QVariantMap answer;
    QVariantList identities;
};

const QString kSessionId = QStringLiteral("S-4711");

const SessionCase kCases[] = {
    {"teacher",
     QVUserTool::kUserTypeTeacher,
     {{"rsessionid", kSessionId},
      {"global", QVariantMap{{"elective.grade", 3}}},
      {"school", QVariantMap{{"id", 101}, {"name", "实验小学"}}},
      {"education", QVariantMap{{"id", 1176}, {"available", true}}},
      {"teacher", QVariantMap{{"id", 7}, {"name", "王丽"}, {"type", 6}}},
      {"classes", QVariantList{QVariantMap{{"id", 1011}, {"name", "一年级1班"}}}}},
     {QVariantMap{{"type", 0}, {"schoolId", 101}}}},
    {"parent",
     QVUserTool::kUserTypeParent,
     {{"rsessionid", kSessionId},
      {"global", QVariantMap{}},
      {"school", QVariantMap{{"id", 101}}},
      {"parents", QVariantMap{{"id", 12}, {"name", "李华"}}},
      {"student", QVariantList{QVariantMap{{"id", 3}, {"name", "李小明"}}}}},
     {QVariantMap{{"type", 1}, {"schoolId", 101}}}},
    {"noSchoolRole",
     QVUserTool::kUserTypeNoSchoolRole,
     {{"rsessionid", kSessionId}, {"global", QVariantMap{}}, {"parents", QVariantMap{{"id", 30}}}},
     {}},
};

// A device with settings that are no session's: the remembered phone number, the chosen identity, the
// welcome version and another user's switch. Sign-in and sign-out must leave them as they are.
class QVSessionTest : public support::AppHomeFixture, public testing::WithParamInterface<SessionCase>
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        m_services = std::make_unique<support::ServiceDoubles>();
        defaults().setString(QStringLiteral("13800000001"), QVDefaultsKeys::kDefaultLoginNameKey);
        defaults().setInteger(1, QVDefaultsKeys::kCurrentSchoolIndexKey);
        defaults().setString(QStringLiteral("2.3.0"), QVDefaultsKeys::kWelcomeVersionKey);
        defaults().setBool(false, QStringLiteral("playVibration99"));
        defaults().synchronize();
    }
    void TearDown() override
    {
        m_services.reset();
        AppHomeFixture::TearDown();
    }

    void save()
    {
        const SessionCase &c = GetParam();
        QVSession::save({c.answer, c.userType, 101, c.identities});
    }

    std::unique_ptr<support::ServiceDoubles> m_services;
};

// Sign-out removes exactly what the sign-in wrote of the session and nothing else: a session key the
// writer adds without the list would outlive the sign-out (the next user would see it), a key the
// list holds beyond the session would wipe a setting the device keeps.
TEST_P(QVSessionTest, SignOutRemovesExactlyTheSessionKeysTheSignInWrote)
{
    const QVariantMap before = snapshot();
    save();
    const QVariantMap signedIn = snapshot();

    // What the sign-in writes beside the session, and keeps across a sign-out.
    const QSet<QString> kept{QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey),
                             QString::fromLatin1(QVDefaultsKeys::kLastUserIdKey),
                             QString::fromLatin1(QVDefaultsKeys::kLastUserTypeKey),
                             QString::fromLatin1(QVDefaultsKeys::kCurrentClassIndexKey),
                             QVUserTool::playNewMessageSoundKey(),
                             QVUserTool::playVibrationKey(),
                             QVUserTool::pushSwitchKey()};
    const QSet<QString> written = changedKeys(before, signedIn) - kept;
    EXPECT_TRUE(written.contains(QString::fromLatin1(QVDefaultsKeys::kRsessionidKey)));
    EXPECT_TRUE(written.contains(QString::fromLatin1(QVDefaultsKeys::kLastLoginDateKey)));
    EXPECT_TRUE(written.contains(QString::fromLatin1(QVDefaultsKeys::kCurrentSchoolIdKey)));
    EXPECT_EQ(written - setOf(QVSession::sessionKeys()), QSet<QString>()) << "written outside the list";

    QVSignOut::clearSession();
    const QVariantMap signedOut = snapshot();

    QSet<QString> removed;
    for (auto it = signedIn.cbegin(); it != signedIn.cend(); ++it)
        if (!signedOut.contains(it.key()))
            removed.insert(it.key());
    EXPECT_EQ(removed, written);
    for (const QString &key : QVSession::sessionKeys())
        EXPECT_FALSE(signedOut.contains(key)) << key.toStdString();

    // Everything else is as the sign-in left it, the user type marked as signed out.
    QVariantMap expected = signedIn;
    for (const QString &key : removed)
        expected.remove(key);
    expected.insert(QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey), QVUserTool::kUserTypeSignedOut);
    expected.insert(QString::fromLatin1(QVDefaultsKeys::kImDidLoginKey), false);
    EXPECT_EQ(signedOut, expected);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(signedOut.value(it.key()), it.value()) << it.key().toStdString();
}

// The settings file holds the session id once, under the key the requests read: a second copy in the
// stored answer would be one more place for it to leak from and to outlive a change of session.
TEST_P(QVSessionTest, StoresTheSessionIdOnce)
{
    save();
    defaults().reload();

    EXPECT_EQ(defaults().stringForKey(QVDefaultsKeys::kRsessionidKey), kSessionId);
    EXPECT_EQ(occurrencesInStore(kSessionId), 1);
    // The rest of the answer is kept whole.
    QVariantMap rest = GetParam().answer;
    rest.remove(QStringLiteral("rsessionid"));
    EXPECT_EQ(defaults().dictionaryForKey(QVDefaultsKeys::kUserAllDataKey), rest);
}

// Settings of an older version hold the id twice (inside the stored answer too): the session still
// reads from its key, and a sign-out leaves neither copy.
TEST_P(QVSessionTest, OlderSettingsWithTheIdTwiceStillWorkAndSignOutRemovesBoth)
{
    save();
    defaults().setObject(GetParam().answer, QVDefaultsKeys::kUserAllDataKey);
    defaults().synchronize();
    defaults().reload();
    ASSERT_EQ(occurrencesInStore(kSessionId), 2);
    EXPECT_EQ(defaults().stringForKey(QVDefaultsKeys::kRsessionidKey), kSessionId);
    EXPECT_EQ(QVUserTool::currentUserType(), GetParam().userType);

    QVSignOut::clearSession();
    EXPECT_EQ(occurrencesInStore(kSessionId), 0);
}

// A record read afresh replaces the signed-in user's stored one (under the key of the user type), and
// a new number goes into every stored identity. A record of another user, or one that arrives after
// the sign-out, is not written: a late answer would bring a signed-out user's record back.
TEST_P(QVSessionTest, FreshRecordReplacesOnlyTheSignedInUsersOwn)
{
    save();
    QVariantMap own = QVUserTool::currentUserInfo();
    own.insert("mobile", "13900000022");
    EXPECT_TRUE(QVSession::replaceUserRecord(own));
    EXPECT_EQ(QVUserTool::currentUserInfo(), own);
    QVariantMap other = own;
    other.insert("id", 99);
    EXPECT_FALSE(QVSession::replaceUserRecord(other));
    EXPECT_EQ(QVUserTool::currentUserInfo(), own);

    QVSession::followNewLoginName("13900000022");
    for (const QVariant &identity : QVUserTool::currentUserAllPreInfo())
        EXPECT_EQ(identity.toMap().value("username").toString(), "13900000022");

    const QString key = GetParam().userType == QVUserTool::kUserTypeTeacher
                            ? QString::fromLatin1(QVDefaultsKeys::kCurrentTeacherInfoKey)
                            : QString::fromLatin1(QVDefaultsKeys::kCurrentParentsInfoKey);
    QVSignOut::clearSession();
    EXPECT_FALSE(QVSession::replaceUserRecord(own));
    EXPECT_FALSE(defaults().hasKey(key));
}

// The IM credential of a sign-in answer stays in memory, for the account of the answer's own record: a
// copy in the settings file would outlive the session for anyone who reads the file. Sign-out drops it,
// and an answer without one leaves the IM sign-in to the shared password. Would catch a credential
// stored with the rest of the answer, handed to another account, or kept past the sign-out.
TEST_P(QVSessionTest, KeepsTheImCredentialInMemoryForItsAccountOnly)
{
    const SessionCase &c = GetParam();
    const QString credential = QStringLiteral("9f2c41d0a7b3e8c5f6d1a0b9c8e7f6a5");
    QVariantMap answer = c.answer;
    answer.insert(QStringLiteral("imToken"), credential);
    QVSession::save({answer, c.userType, 101, c.identities});
    defaults().reload();

    EXPECT_EQ(occurrencesInStore(credential), 0);
    EXPECT_EQ(defaults().dictionaryForKey(QVDefaultsKeys::kUserAllDataKey).value(QStringLiteral("imToken")),
              QVariant());
    QDirIterator files(homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        EXPECT_FALSE(file.readAll().contains(credential.toUtf8())) << file.fileName().toStdString();
    }
    const QString account = QString::number(QVUserTool::currentUserId());
    EXPECT_EQ(QVImCredential::passwordFor(account), credential);
    EXPECT_EQ(QVImCredential::passwordFor(QStringLiteral("424242")), QString()) << "another account's";

    QVSignOut::clearSession();
    EXPECT_EQ(QVImCredential::passwordFor(account), std::nullopt);
    save();
    EXPECT_EQ(QVImCredential::passwordFor(account), std::nullopt) << "an answer without one";
}

INSTANTIATE_TEST_SUITE_P(UserTypes, QVSessionTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SessionCase> &info) { return info.param.name; });

struct CredentialCase
{
    const char *name;
    QVariant value;                  // the answer's "imToken"
    std::optional<QString> password; // what the IM sign-in of the account uses
};

void PrintTo(const CredentialCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVSessionImCredentialTest : public support::AppHomeFixture,
                                  public testing::WithParamInterface<CredentialCase>
{
};

// The credential is outside input: only a short run of URL-safe characters is one. Anything else is kept
// as unusable (the IM sign-in then fails) rather than dropped, which would send the shared password in
// its place to a server that issues credentials, nor sent as it came. Would catch a number taken as a
// credential, text that could break the SASL exchange, and a credential that replaced the one before.
TEST_P(QVSessionImCredentialTest, OnlyAShortUrlSafeTextIsACredential)
{
    const CredentialCase &c = GetParam();
    support::ServiceDoubles services;
    QVariantMap answer = kCases[1].answer;
    answer.insert(QStringLiteral("imToken"), QStringLiteral("an-earlier-credential"));
    QVSession::save({answer, QVUserTool::kUserTypeParent, 101, {}});
    answer.insert(QStringLiteral("imToken"), c.value);
    QVSession::save({answer, QVUserTool::kUserTypeParent, 101, {}});
    EXPECT_EQ(QVImCredential::passwordFor(QStringLiteral("12")), c.password);
    QVSignOut::clearSession();
}

INSTANTIATE_TEST_SUITE_P(
    Values, QVSessionImCredentialTest,
    testing::Values(CredentialCase{"Hex", QStringLiteral("0a1b2c3d4e5f"), QStringLiteral("0a1b2c3d4e5f")},
                    CredentialCase{"UrlSafe", QStringLiteral("Ab9-_.~z"), QStringLiteral("Ab9-_.~z")},
                    CredentialCase{"Null", QVariant::fromValue(nullptr), std::nullopt},
                    CredentialCase{"Empty", QString(""), QString()},
                    CredentialCase{"Number", 1234567890, QString()},
                    CredentialCase{"NulInside", QStringLiteral("abc") + QChar(0) + QStringLiteral("def"),
                                   QString()},
                    CredentialCase{"Space", QStringLiteral("abc def"), QString()},
                    CredentialCase{"Ampersand", QStringLiteral("abc&def=1"), QString()},
                    CredentialCase{"TooLong", QString(QVImCredential::kMaxLength + 1, u'a'), QString()},
                    CredentialCase{"LongestAllowed", QString(QVImCredential::kMaxLength, u'a'),
                                   QString(QVImCredential::kMaxLength, u'a')}),
    [](const testing::TestParamInfo<CredentialCase> &info) { return info.param.name; });

} // namespace
