#include <memory>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "core/QVCacheNames.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVSignOut.h"
#include "core/QVUserTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocalImClient.h"
#include "platform/services/LocalPushService.h"
#include "platform/services/MemoryPasswordStore.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"
#include "support/ServiceDoubles.h"

namespace {

using support::defaults;

// A signed-in teacher as the sign-in leaves the device: session, identity list, IM sign-in, push
// tags, remembered credentials and a cached list of this user.
class QVSignOutTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        m_services = std::make_unique<support::ServiceDoubles>();
        m_push = &m_services->push();
        m_im = &m_services->im();
        m_passwords = &m_services->passwords();

        const QVariantMap answer{
            {"rsessionid", "s-1"},
            {"global", QVariantMap{{"elective.grade", 3}}},
            {"school", QVariantMap{{"id", 101}, {"name", "实验小学"}}},
            {"education", QVariantMap{{"id", 1176}, {"available", true}}},
            {"teacher", QVariantMap{{"id", 7}, {"name", "王丽"}, {"type", 6}}},
            {"classes", QVariantList{QVariantMap{{"id", 1011}, {"name", "一年级1班"}, {"idDisk", "g1"}}}}};
        defaults().setInteger(QVUserTool::kUserTypeTeacher, QVDefaultsKeys::kCurrentUserTypeKey);
        defaults().setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
        defaults().setObject(QVariantList{QVariantMap{{"type", 0}, {"schoolId", 101}}},
                             QVDefaultsKeys::kCurrentUserPreInfoKey);
        defaults().setInteger(1, QVDefaultsKeys::kCurrentSchoolIndexKey);
        defaults().setObject(QDateTime(QDate(2026, 3, 15), QTime(9, 0)), QVDefaultsKeys::kLastLoginDateKey);
        defaults().setBool(true, QVDefaultsKeys::kImDidLoginKey);
        QVSession::saveUserInfoAfterLoginWithData(answer, QVUserTool::kUserTypeTeacher);
        QVUserTool::settingUserTagsWithData(answer, QVUserTool::kUserTypeTeacher);
        QVUserTool::saveDefaultLogin("13800000001", "123456");

        m_im->registerWithAppKey("org#app", "cert", {});
        m_im->addAccount("7", "im-secret");
        bool imDone = false;
        m_im->asyncLogin("7", "im-secret",
                         [&](const QVariantMap &, const platform::ImErrorOpt &) { imDone = true; });
        ASSERT_TRUE(support::pumpUntil([&] { return imDone && !m_push->tags().isEmpty(); }));
        ASSERT_TRUE(support::pumpUntil([&] { return m_passwords->passwords().contains("13800000001"); }));

        const QString cacheFolder = platform::AppHome::documentsPath() + "/" + QVCacheNames::kCacheFolderName;
        ASSERT_TRUE(QDir().mkpath(cacheFolder));
        m_cacheFile = cacheFolder + "/7_get_class_homework_1011";
        QFile file(m_cacheFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("cached");
    }
    void TearDown() override
    {
        m_services.reset();
        AppHomeFixture::TearDown();
    }

    std::unique_ptr<support::ServiceDoubles> m_services;
    platform::LocalPushService *m_push = nullptr;
    platform::LocalImClient *m_im = nullptr;
    platform::MemoryPasswordStore *m_passwords = nullptr;
    QString m_cacheFile;
};

// Signing out must leave nothing a later user or a stolen settings file could use: a session id or
// sign-in answer left behind would let the next start act for the old user, tags left would keep
// their notifications coming, an IM sign-in left would keep their chats open.
TEST_F(QVSignOutTest, RemovesEverySessionKeyAndSignsOffTheServices)
{
    QVSignOut::clearSession();

    for (const char *key : {QVDefaultsKeys::kRsessionidKey, QVDefaultsKeys::kUserAllDataKey,
                            QVDefaultsKeys::kCurrentGlobalInfoKey, QVDefaultsKeys::kCurrentSchoolInfoKey,
                            QVDefaultsKeys::kCurrentEdcInfoKey, QVDefaultsKeys::kCurrentTeacherInfoKey,
                            QVDefaultsKeys::kCurrentClassInfoKey, QVDefaultsKeys::kCurrentSchoolIdKey,
                            QVDefaultsKeys::kCurrentUserPreInfoKey, QVDefaultsKeys::kLastLoginDateKey,
                            QVDefaultsKeys::kDefaultPsdKey, QVDefaultsKeys::kCurrentParentsInfoKey,
                            QVDefaultsKeys::kCurrentStudentInfoKey})
        EXPECT_FALSE(defaults().hasKey(key)) << key;
    EXPECT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeSignedOut);
    EXPECT_FALSE(defaults().boolForKey(QVDefaultsKeys::kImDidLoginKey));

    QINDRA_PUMP_UNTIL(m_push->tags().isEmpty() && !m_im->isLoggedIn() && m_passwords->passwords().isEmpty());
    EXPECT_FALSE(m_im->isDeviceTokenBound());

    // What the store holds on disk, not only in memory.
    defaults().reload();
    EXPECT_FALSE(defaults().hasKey(QVDefaultsKeys::kRsessionidKey));
    EXPECT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeSignedOut);
}

// The remembered phone number fills the sign-in screen again, the chosen identity and class stay
// with the device, and the user's cached lists stay on disk for their next sign-in.
TEST_F(QVSignOutTest, KeepsThePhoneNumberTheChoicesAndTheCachedLists)
{
    QVSignOut::clearSession();

    EXPECT_EQ(QVUserTool::defaultLoginName(), "13800000001");
    EXPECT_EQ(defaults().integerForKey(QVDefaultsKeys::kCurrentSchoolIndexKey), 1);
    EXPECT_EQ(defaults().integerForKey(QVDefaultsKeys::kLastUserIdKey), 7);
    EXPECT_TRUE(QFile::exists(m_cacheFile));
}

} // namespace
