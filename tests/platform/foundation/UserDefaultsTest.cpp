#include <QFile>

#include <gtest/gtest.h>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppHomeFixture.h"
#include "support/ExpectedWarnings.h"
#include "support/Pump.h"

using platform::UserDefaults;

class UserDefaultsTest : public support::AppHomeFixture
{
protected:
    UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }
};

// Every kind of value survives a synchronise and a fresh read of the file, as after a restart.
TEST_F(UserDefaultsTest, TypedValuesSurviveARestart)
{
    defaults().setBool(true, "flag");
    defaults().setInteger(-200, "sampleUserType");
    defaults().setDouble(2.5, "ratio");
    defaults().setString(QStringLiteral("张老师"), "name");
    defaults().setObject(QVariantList{1, "two"}, "list");
    defaults().setObject(QVariantMap{{"rsessionid", "abc"}, {"school", QVariantMap{{"id", 7}}}},
                         "sampleRecord");
    defaults().setObject(QByteArray("\x00\x01", 2), "bytes");
    ASSERT_TRUE(defaults().synchronize());

    defaults().reload();
    EXPECT_TRUE(defaults().boolForKey("flag"));
    EXPECT_EQ(defaults().integerForKey("sampleUserType"), -200);
    EXPECT_DOUBLE_EQ(defaults().doubleForKey("ratio"), 2.5);
    EXPECT_EQ(defaults().stringForKey("name"), QStringLiteral("张老师"));
    EXPECT_EQ(defaults().arrayForKey("list"), (QVariantList{1, "two"}));
    EXPECT_EQ(defaults().dictionaryForKey("sampleRecord").value("school").toMap().value("id").toInt(), 7);
    EXPECT_EQ(defaults().dataForKey("bytes"), QByteArray("\x00\x01", 2));
}

// Reading a key as the wrong kind gives the empty value of the asked kind, never a wrong value.
TEST_F(UserDefaultsTest, WrongKindReadsAsEmpty)
{
    defaults().setString(QStringLiteral("text"), "k");
    EXPECT_TRUE(defaults().arrayForKey("k").isEmpty());
    EXPECT_TRUE(defaults().dictionaryForKey("k").isEmpty());
    EXPECT_EQ(defaults().integerForKey("k"), 0);
    EXPECT_FALSE(defaults().boolForKey("absent"));
    defaults().setString(QStringLiteral("12"), "numberText");
    EXPECT_EQ(defaults().integerForKey("numberText"), 12);
}

// Changes are saved on the next turn of the event loop even without an explicit synchronise.
TEST_F(UserDefaultsTest, ChangesAreSavedWithoutSynchronize)
{
    defaults().setInteger(5, "sampleUserId");
    defaults().removeObjectForKey("never-there");
    support::pumpEvents();
    defaults().reload();
    EXPECT_EQ(defaults().integerForKey("sampleUserId"), 5);
    defaults().removeObjectForKey("sampleUserId");
    support::pumpEvents();
    defaults().reload();
    EXPECT_FALSE(defaults().hasKey("sampleUserId"));
}

// A damaged file is set aside and reported; the store starts empty and works again.
TEST_F(UserDefaultsTest, CorruptFileIsSetAside)
{
    defaults().setInteger(1, "sampleFirstUse");
    ASSERT_TRUE(defaults().synchronize());
    {
        QFile file(defaults().filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
        file.seek(0);
        file.write(bytes);
    }
    support::ExpectWarning warning(QStringLiteral("did not decode"));
    defaults().reload();
    EXPECT_EQ(warning.count(), 1);
    EXPECT_FALSE(defaults().hasKey("sampleFirstUse"));
    EXPECT_TRUE(QFile::exists(defaults().filePath() + ".corrupt"));
    defaults().setInteger(2, "sampleFirstUse");
    ASSERT_TRUE(defaults().synchronize());
    defaults().reload();
    EXPECT_EQ(defaults().integerForKey("sampleFirstUse"), 2);
}
