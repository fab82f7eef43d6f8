#include <memory>

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocalPushService.h"
#include "platform/services/MemoryPasswordStore.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"
#include "support/ServiceDoubles.h"

namespace {

// Parameterised cases print as their scenario in test names and failures.
using scenario_cases::PrintTo;

using support::defaults;

QVariantMap classRecord(int id, const QString &name, const QString &group)
{
    return {{"id", id}, {"name", name}, {"idDisk", group}};
}

QVariantMap childRecord(int id, const QString &name, int classId, const QString &className)
{
    return {{"id", id},
            {"name", name},
            {"classesId", classId},
            {"classesName", className},
            {"idDisk", QStringLiteral("g%1").arg(classId)}};
}

QVariantMap teacherAnswer(int id, int teacherType, const QVariantList &classes, int schoolId = 5)
{
    return {{"rsessionid", "s-teacher"},
            {"global", QVariantMap{{"elective.grade", 3}}},
            {"school", QVariantMap{{"id", schoolId}, {"name", "实验小学"}, {"years", 6}}},
            {"teacher", QVariantMap{{"id", id},
                                    {"name", "王老师"},
                                    {"type", teacherType},
                                    {"updateTime", 1700000000000.0},
                                    {"createTime", 1600000000000.0}}},
            {"classes", classes}};
}

QVariantMap parentAnswer(int id, const QVariantList &children, int schoolId = 5)
{
    return {{"rsessionid", "s-parent"},
            {"global", QVariantMap{{"elective.grade", 3}}},
            {"school", QVariantMap{{"id", schoolId}, {"name", "实验小学"}, {"years", 6}}},
            {"parents", QVariantMap{{"id", id},
                                    {"name", "李家长"},
                                    {"reportEducation", true},
                                    {"updateTime", ""},
                                    {"createTime", "1600000000000"}}},
            {"student", children}};
}

QVariantMap noSchoolRoleAnswer(int id)
{
    return {{"rsessionid", "s-none"},
            {"global", QVariantMap{{"elective.grade", 1}}},
            {"parents", QVariantMap{{"id", id}, {"name", "新家长"}}}};
}

// What the sign-in does: the user type is stored first, then the answer.
void signIn(const QVariantMap &answer, int userType)
{
    defaults().setInteger(userType, QVDefaultsKeys::kCurrentUserTypeKey);
    QVSession::saveUserInfoAfterLoginWithData(answer, userType);
}

const QVariantList kTwoClasses{classRecord(11, "一年级1班", "g11"), classRecord(12, "一年级2班", "g12")};
const QVariantList kThreeChildren{childRecord(31, "小明", 21, "二年级1班"),
                                  childRecord(32, "小红", 22, "三年级2班"),
                                  childRecord(33, "小刚", 23, "四年级3班")};

// A push service that accepts only the tags without a role and records the set it was handed, to
// show the caller applies the service's filter before registering.
class RoleRejectingPushService : public platform::LocalPushService
{
public:
    QSet<QString> filterValidTags(const QSet<QString> &tags) const override
    {
        QSet<QString> accepted;
        for (const QString &tag : tags) {
            if (!tag.endsWith("_teacher") && !tag.endsWith("_parents"))
                accepted << tag;
        }
        return accepted;
    }
    void setTags(const QSet<QString> &tags, TagsCompletion completion = {}) override
    {
        handed = tags;
        LocalPushService::setTags(tags, std::move(completion));
    }

    QSet<QString> handed;
};

class QVUserToolTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        m_services = std::make_unique<support::ServiceDoubles>();
        m_push = &m_services->push();
        m_passwords = &m_services->passwords();
        defaults().setInteger(QVUserTool::kUserTypeSignedOut, QVDefaultsKeys::kCurrentUserTypeKey);
    }
    void TearDown() override
    {
        m_services.reset();
        AppHomeFixture::TearDown();
    }

    // The remembered password as QVUserTool answers it, once the answer arrived.
    static std::optional<QString> defaultPassword()
    {
        // Shared: a late answer after a timed-out wait must not write into a finished frame.
        auto answer = std::make_shared<std::optional<std::optional<QString>>>();
        QVUserTool::defaultPassword([answer](std::optional<QString> password) { *answer = password; });
        EXPECT_FALSE(answer->has_value()) << "answered before the call returned";
        EXPECT_TRUE(support::pumpUntil([&] { return answer->has_value(); })) << "no password answer";
        return answer->value_or(std::nullopt);
    }

    // What the password store holds for `account`, looked at directly.
    std::optional<QString> stored(const QString &account) const
    {
        const QHash<QString, QString> passwords = m_passwords->passwords();
        return passwords.contains(account) ? std::optional<QString>(passwords.value(account)) : std::nullopt;
    }

    std::unique_ptr<support::ServiceDoubles> m_services;
    platform::LocalPushService *m_push = nullptr;         // owned by PushService
    platform::MemoryPasswordStore *m_passwords = nullptr; // owned by RememberedPasswordStore
};

// ----- Who counts as the same user when the class index is kept

struct SecondSignInCase
{
    const char *scenario;
    int firstType;
    int firstId;
    int secondType;
    int secondId;
    qint64 expectedIndex;
};

class QVUserToolSecondSignInTest : public QVUserToolTest,
                                   public ::testing::WithParamInterface<SecondSignInCase>
{
};

QVariantMap answerFor(int userType, int id)
{
    return userType == QVUserTool::kUserTypeTeacher ? teacherAnswer(id, 0, kTwoClasses)
                                                    : parentAnswer(id, kThreeChildren);
}

// The user picks position 2, signs out and someone signs in. Keeping the index for another user
// (or for a teacher whose id happens to equal the parent's) would open a stranger's class or child.
TEST_P(QVUserToolSecondSignInTest, KeepsTheClassIndexOnlyForTheSameRoleAndId)
{
    const SecondSignInCase &c = GetParam();
    signIn(answerFor(c.firstType, c.firstId), c.firstType);
    defaults().setInteger(2, QVDefaultsKeys::kCurrentClassIndexKey);

    signIn(answerFor(c.secondType, c.secondId), c.secondType);

    EXPECT_EQ(defaults().integerForKey(QVDefaultsKeys::kCurrentClassIndexKey), c.expectedIndex) << c.scenario;
}

INSTANTIATE_TEST_SUITE_P(Cases, QVUserToolSecondSignInTest,
                         ::testing::Values(SecondSignInCase{"same parent again", 1, 7, 1, 7, 2},
                                           SecondSignInCase{"another parent", 1, 7, 1, 8, 0},
                                           SecondSignInCase{"same teacher again", 0, 7, 0, 7, 2},
                                           SecondSignInCase{"teacher with the parent's id", 1, 7, 0, 7, 0},
                                           SecondSignInCase{"parent with the teacher's id", 0, 7, 1, 7, 0}));

// A first sign-in on a fresh install starts at the first class even when an index was left over.
TEST_F(QVUserToolTest, FirstSignInStartsAtTheFirstClass)
{
    defaults().setInteger(1, QVDefaultsKeys::kCurrentClassIndexKey);
    signIn(teacherAnswer(0, 0, kTwoClasses), QVUserTool::kUserTypeTeacher);
    EXPECT_EQ(QVUserTool::currentClassId(), QVariant(11));
}

// ----- The save rule

// The session must survive a restart: the save flushes, so a reload from disk sees every key.
TEST_F(QVUserToolTest, SaveStoresTheTeacherSessionAndFlushesIt)
{
    signIn(teacherAnswer(7, 0, kTwoClasses), QVUserTool::kUserTypeTeacher);
    defaults().reload();

    EXPECT_EQ(defaults().stringForKey(QVDefaultsKeys::kRsessionidKey), "s-teacher");
    EXPECT_FALSE(defaults().dictionaryForKey(QVDefaultsKeys::kUserAllDataKey).contains("rsessionid"));
    EXPECT_EQ(
        defaults().dictionaryForKey(QVDefaultsKeys::kUserAllDataKey).value("teacher").toMap().value("id"), 7);
    EXPECT_EQ(defaults().arrayForKey(QVDefaultsKeys::kCurrentClassInfoKey).size(), 2);
    EXPECT_EQ(defaults().integerForKey(QVDefaultsKeys::kLastUserIdKey), 7);
    EXPECT_EQ(QVUserTool::currentUserId(), 7);
    EXPECT_EQ(QVUserTool::currentTeacherId(), 7);
    EXPECT_EQ(QVUserTool::currentUserName(), "王老师");
    EXPECT_EQ(QVUserTool::currentUserUpdateTime(), "1700000000000");
}

// The bureau chosen on the region tab stays when the answer has none or has it in the wrong shape;
// a field missing from the answer empties its key instead of leaving the previous user's value.
TEST_F(QVUserToolTest, SaveKeepsTheChosenBureauAndEmptiesMissingFields)
{
    const QVariantMap chosen{{"id", 2001}, {"name", "东区教育局"}, {"region", 370211}, {"available", true}};
    defaults().setObject(chosen, QVDefaultsKeys::kCurrentEdcInfoKey);

    QVariantMap answer = parentAnswer(7, kThreeChildren);
    signIn(answer, QVUserTool::kUserTypeParent);
    EXPECT_EQ(QVUserTool::currentEducationId(), "2001");

    answer.insert("education", QVariantList{chosen});
    answer.remove("school");
    signIn(answer, QVUserTool::kUserTypeParent);
    EXPECT_EQ(QVUserTool::currentEducationId(), "2001");
    EXPECT_FALSE(defaults().hasKey(QVDefaultsKeys::kCurrentSchoolInfoKey));

    answer.insert("education", QVariantMap{{"id", 3001}, {"name", "西区"}, {"available", true}});
    signIn(answer, QVUserTool::kUserTypeParent);
    EXPECT_EQ(QVUserTool::currentEducationId(), "3001");
}

// A teacher signs out and an account without a school role signs in: the teacher's school, classes
// and record must not stay current for the new account, and it has no child or class.
TEST_F(QVUserToolTest, NoSchoolRoleSignInClearsThePreviousAccountsSchoolAndClasses)
{
    const QVariantMap chosen{{"id", 2001}, {"name", "东区教育局"}, {"region", 370211}, {"available", true}};
    signIn(teacherAnswer(7, 0, kTwoClasses), QVUserTool::kUserTypeTeacher);
    defaults().setObject(chosen, QVDefaultsKeys::kCurrentEdcInfoKey);
    defaults().setInteger(1, QVDefaultsKeys::kCurrentClassIndexKey);

    signIn(noSchoolRoleAnswer(40), QVUserTool::kUserTypeNoSchoolRole);

    for (const char *cleared : {QVDefaultsKeys::kCurrentSchoolInfoKey, QVDefaultsKeys::kCurrentTeacherInfoKey,
                                QVDefaultsKeys::kCurrentClassInfoKey})
        EXPECT_FALSE(defaults().hasKey(cleared)) << cleared;
    EXPECT_EQ(defaults().integerForKey(QVDefaultsKeys::kCurrentClassIndexKey), 0);
    EXPECT_EQ(defaults().arrayForKey(QVDefaultsKeys::kCurrentStudentInfoKey), QVariantList());
    EXPECT_EQ(QVUserTool::currentUserId(), 40);
    EXPECT_EQ(QVUserTool::currentClassId(), QVariant(QString()));
    EXPECT_EQ(QVUserTool::currentStudentId(), 0);
    EXPECT_EQ(QVUserTool::currentUserDesInfo(), "");
    EXPECT_EQ(QVUserTool::currentEducationId(), "2001");
    EXPECT_EQ(defaults().stringForKey(QVDefaultsKeys::kRsessionidKey), "s-none");
}

// The getters follow the user type, never whichever record happens to be stored: a teacher signing
// in after a parent leaves the parent record in place but must not read it.
TEST_F(QVUserToolTest, GettersChooseTheRecordByUserType)
{
    signIn(parentAnswer(8, kThreeChildren), QVUserTool::kUserTypeParent);
    signIn(teacherAnswer(7, 0, kTwoClasses), QVUserTool::kUserTypeTeacher);
    EXPECT_TRUE(defaults().hasKey(QVDefaultsKeys::kCurrentParentsInfoKey));
    EXPECT_EQ(QVUserTool::currentUserId(), 7);
    EXPECT_EQ(QVUserTool::currentStudentName(), QVariant(QString()));
    EXPECT_EQ(QVUserTool::currentAllClasses().size(), 2);

    defaults().setInteger(QVUserTool::kUserTypeParent, QVDefaultsKeys::kCurrentUserTypeKey);
    EXPECT_EQ(QVUserTool::currentUserId(), 8);
    EXPECT_EQ(QVUserTool::currentTeacherId(), 0);
    EXPECT_EQ(QVUserTool::currentTeacherType(), -1);
    EXPECT_EQ(QVUserTool::currentAllClasses(), QVariantList());
    EXPECT_EQ(QVUserTool::teacherClassesInfo().size(), 3);
}

// ----- Class and child at the stored index

struct IndexCase
{
    const char *scenario;
    int userType;
    qint64 index;
    QVariant classId;
    QVariant className;
    QVariant groupId;
    qint64 studentId;
};

class QVUserToolIndexTest : public QVUserToolTest, public ::testing::WithParamInterface<IndexCase>
{
};

// An index past the list or below zero must give the empty defaults, never another entry or a crash.
TEST_P(QVUserToolIndexTest, ReadsTheEntryAtTheIndexOrTheDefaults)
{
    const IndexCase &c = GetParam();
    defaults().setObject(kTwoClasses, QVDefaultsKeys::kCurrentClassInfoKey);
    defaults().setObject(kThreeChildren, QVDefaultsKeys::kCurrentStudentInfoKey);
    defaults().setInteger(c.userType, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults().setInteger(c.index, QVDefaultsKeys::kCurrentClassIndexKey);

    EXPECT_EQ(QVUserTool::currentClassId(), c.classId) << c.scenario;
    EXPECT_EQ(QVUserTool::currentClassName(), c.className) << c.scenario;
    EXPECT_EQ(QVUserTool::currentClassGroupId(), c.groupId) << c.scenario;
    EXPECT_EQ(QVUserTool::currentStudentId(), c.studentId) << c.scenario;
    EXPECT_EQ(QVUserTool::currentStudentInfo().isEmpty(), c.studentId == 0) << c.scenario;
}

const QVariant kEmpty = QString();

INSTANTIATE_TEST_SUITE_P(
    Cases, QVUserToolIndexTest,
    ::testing::Values(IndexCase{"teacher, second class", 0, 1, 12, "一年级2班", "g12", 32},
                      IndexCase{"teacher, index past the classes", 0, 2, kEmpty, kEmpty, kEmpty, 33},
                      IndexCase{"teacher, index 5", 0, 5, kEmpty, kEmpty, kEmpty, 0},
                      IndexCase{"parent, third child", 1, 2, 23, "四年级3班", "g23", 33},
                      IndexCase{"parent, negative index", 1, -1, kEmpty, kEmpty, kEmpty, 0},
                      IndexCase{"parent, index past the children", 1, 3, kEmpty, kEmpty, kEmpty, 0}));

// ----- School, bureau and descriptions

// Without an available bureau the built-in one applies, even when a record with id and name is
// stored; an available record's values are used as they are.
TEST_F(QVUserToolTest, BureauGettersUseOnlyAnAvailableBureau)
{
    EXPECT_EQ(QVUserTool::currentEducationId(), "1176");
    EXPECT_EQ(QVUserTool::currentEducationName(), "Qindra");
    EXPECT_EQ(QVUserTool::currentEducationRegionId(), QVUserTool::kDefaultEducationRegionId);

    QVariantMap bureau{{"id", 2001}, {"name", "东区教育局"}, {"region", "370211"}, {"available", false}};
    defaults().setObject(bureau, QVDefaultsKeys::kCurrentEdcInfoKey);
    EXPECT_EQ(QVUserTool::currentEducationId(), "1176");
    EXPECT_EQ(QVUserTool::currentEducationName(), "Qindra");
    EXPECT_EQ(QVUserTool::currentEducationRegionId(), QVUserTool::kDefaultEducationRegionId);

    bureau.insert("available", true);
    defaults().setObject(bureau, QVDefaultsKeys::kCurrentEdcInfoKey);
    EXPECT_EQ(QVUserTool::currentEducationId(), "2001");
    EXPECT_EQ(QVUserTool::currentEducationName(), "东区教育局");
    EXPECT_EQ(QVUserTool::currentEducationRegionId(), 370211);
}

// The grade text needs both records; with one missing the default stands.
TEST_F(QVUserToolTest, SchoolGradeInfoNeedsGlobalAndSchool)
{
    defaults().setObject(QVariantMap{{"elective.grade", 3}}, QVDefaultsKeys::kCurrentGlobalInfoKey);
    EXPECT_EQ(QVUserTool::currentSchoolGradeInfo(), "6-1");
    defaults().setObject(QVariantMap{{"years", 5}}, QVDefaultsKeys::kCurrentSchoolInfoKey);
    EXPECT_EQ(QVUserTool::currentSchoolGradeInfo(), "5-3");
}

struct DescriptionCase
{
    const char *scenario;
    int userType;
    QVariantMap answer;
    QString description;
    bool reportAuthority;
};

class QVUserToolDescriptionTest : public QVUserToolTest, public ::testing::WithParamInterface<DescriptionCase>
{
};

// The "me" tab's line and the report permission for each kind of user.
TEST_P(QVUserToolDescriptionTest, DescribesTheUserAndTheirReportAuthority)
{
    const DescriptionCase &c = GetParam();
    signIn(c.answer, c.userType);
    EXPECT_EQ(QVUserTool::currentUserDesInfo(), c.description) << c.scenario;
    EXPECT_EQ(QVUserTool::currentUserReportAuthority(), c.reportAuthority) << c.scenario;
}

QVariantMap parentWithoutReport()
{
    QVariantMap answer =
        parentAnswer(8, {childRecord(31, "小明", 21, "一班"), childRecord(32, "小红", 22, "二班")});
    QVariantMap parent = answer.value("parents").toMap();
    parent.insert("reportEducation", false);
    answer.insert("parents", parent);
    return answer;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QVUserToolDescriptionTest,
    ::testing::Values(
        DescriptionCase{"administrator without classes", 0, teacherAnswer(7, 6, {}), "实验小学，管理员",
                        true},
        DescriptionCase{"teacher without classes", 0, teacherAnswer(7, 0, {}), "实验小学，任课老师", false},
        DescriptionCase{"teacher with classes", 0, teacherAnswer(7, 0, kTwoClasses), "实验小学，任课老师",
                        true},
        DescriptionCase{"teacher of another type", 0, teacherAnswer(7, 3, {}), "", false},
        DescriptionCase{"parent of three", 1, parentAnswer(8, kThreeChildren), "小明、小红、小刚的家长",
                        true},
        DescriptionCase{"parent without report right", 1, parentWithoutReport(), "小明、小红的家长", false}));

// A signed-out user is invited to sign in; a parent without a name is "我"; a teacher without one
// has no nickname at all.
TEST_F(QVUserToolTest, SignedOutDescriptionAndNickNames)
{
    EXPECT_EQ(QVUserTool::currentUserDesInfo(), "点击登录");
    EXPECT_EQ(QVUserTool::currentUserId(), 0);

    QVariantMap answer = parentAnswer(8, kThreeChildren);
    answer.insert("parents", QVariantMap{{"id", 8}});
    signIn(answer, QVUserTool::kUserTypeParent);
    EXPECT_EQ(QVUserTool::currentUserNickName(), QVariant("我"));

    answer = teacherAnswer(7, 0, kTwoClasses);
    answer.insert("teacher", QVariantMap{{"id", 7}, {"type", 0}});
    signIn(answer, QVUserTool::kUserTypeTeacher);
    EXPECT_FALSE(QVUserTool::currentUserNickName().isValid());
}

// ----- Avatars

// The avatar address carries the update time, else the creation time (a null update time arrives
// as empty text), else a random number so the picture is fetched again.
TEST_F(QVUserToolTest, AvatarAddressPicksItsTime)
{
    const QString root = QVConfigrationTool::schoolRoot();
    defaults().setInteger(5, QVDefaultsKeys::kCurrentSchoolIdKey);
    signIn(teacherAnswer(7, 0, kTwoClasses), QVUserTool::kUserTypeTeacher);
    EXPECT_EQ(QVUserTool::currentUserPhotoPath(), root + "file/5/teacher/7.jpg?time=1700000000000");

    signIn(parentAnswer(8, kThreeChildren), QVUserTool::kUserTypeParent);
    EXPECT_EQ(QVUserTool::currentUserPhotoPath(), root + "file/5/parents/8.jpg?time=1600000000000");
    EXPECT_EQ(QVUserTool::userPhotoUrlWithSchoolId(9, 3, "12", true), root + "file/9/teacher/3.jpg?time=12");

    defaults().setObject(QVariantMap{{"id", 8}, {"updateTime", ""}, {"createTime", ""}},
                         QVDefaultsKeys::kCurrentParentsInfoKey);
    const QRegularExpression randomTime(QRegularExpression::escape(root + "file/5/parents/8.jpg?time=") +
                                        "(\\d{1,3})$");
    for (int i = 0; i < 5; ++i) {
        const QRegularExpressionMatch match = randomTime.match(QVUserTool::currentUserPhotoPath());
        ASSERT_TRUE(match.hasMatch());
        EXPECT_LT(match.captured(1).toInt(), 1000);
    }
}

// ----- Push tags

// A teacher of two classes gets the common, teacher and class tags; the filter of the push client
// decides what is registered.
TEST_F(QVUserToolTest, TeacherTagsCoverRegionSchoolUserAndEachClass)
{
    signIn(teacherAnswer(7, 0, kTwoClasses), QVUserTool::kUserTypeTeacher);
    QVUserTool::settingUserTagsWithData(teacherAnswer(7, 0, kTwoClasses), QVUserTool::kUserTypeTeacher);

    const QString r = QString::number(QVUserTool::kDefaultEducationRegionId);
    const QSet<QString> expected{"brell",
                                 "brell_education_" + r,
                                 "brell_school_5",
                                 "brell_school_5_teacher",
                                 "brell_education_" + r + "_teacher",
                                 "brell_7",
                                 "brell_classes_11",
                                 "brell_classes_11_teacher",
                                 "brell_classes_12",
                                 "brell_classes_12_teacher"};
    EXPECT_EQ(m_push->tags(), expected);

    auto owned = std::make_unique<RoleRejectingPushService>();
    RoleRejectingPushService &filtering = *owned;
    platform::PushService::setInstance(std::move(owned));
    m_push = nullptr;
    QVUserTool::settingUserTagsWithData(teacherAnswer(7, 0, kTwoClasses), QVUserTool::kUserTypeTeacher);
    const QSet<QString> accepted{"brell",   "brell_education_" + r, "brell_school_5",
                                 "brell_7", "brell_classes_11",     "brell_classes_12"};
    EXPECT_EQ(filtering.tags(), accepted);
    EXPECT_EQ(filtering.handed, accepted);
}

struct TagCase
{
    const char *scenario;
    int userType;
    QVariantMap answer;
    qint64 classIndex;
    QSet<QString> expectedClassTags;
};

class QVUserToolTagTest : public QVUserToolTest, public ::testing::WithParamInterface<TagCase>
{
};

// Class tags follow the role and the current child: a wrong child's class would bring its pushes.
TEST_P(QVUserToolTagTest, ClassTagsFollowRoleAndCurrentChild)
{
    const TagCase &c = GetParam();
    signIn(c.answer, c.userType);
    defaults().setInteger(c.classIndex, QVDefaultsKeys::kCurrentClassIndexKey);
    QVUserTool::settingUserTagsWithData(c.answer, c.userType);

    QSet<QString> classTags;
    for (const QString &tag : m_push->tags()) {
        if (tag.startsWith("brell_classes_"))
            classTags << tag;
    }
    EXPECT_EQ(classTags, c.expectedClassTags) << c.scenario;
    EXPECT_TRUE(m_push->tags().contains("brell")) << c.scenario;
}

const QVariantList kTwinChildren{childRecord(31, "小明", 21, "一班"), childRecord(31, "小明", 21, "一班")};
const QVariantList kChildrenIn21And22{childRecord(31, "小明", 21, "一班"),
                                      childRecord(32, "小红", 22, "二班")};

INSTANTIATE_TEST_SUITE_P(
    Cases, QVUserToolTagTest,
    ::testing::Values(TagCase{"administrator", 0, teacherAnswer(7, 6, kTwoClasses), 0, {}},
                      TagCase{"parent, second child",
                              1,
                              parentAnswer(8, kChildrenIn21And22),
                              1,
                              {"brell_classes_22", "brell_classes_22_parents"}},
                      TagCase{"parent, equal records, second",
                              1,
                              parentAnswer(8, kTwinChildren),
                              1,
                              {"brell_classes_21", "brell_classes_21_parents"}},
                      TagCase{
                          "parent, index past the children", 1, parentAnswer(8, kChildrenIn21And22), 2, {}}));

// A parent is addressed as a parent of the region and the school, by id, and through the current
// child's class; no teacher tag may slip in (a teacher's notices would reach the parent's phone).
TEST_F(QVUserToolTest, ParentTagsCoverRegionSchoolUserAndCurrentChild)
{
    signIn(parentAnswer(8, kChildrenIn21And22), QVUserTool::kUserTypeParent);
    defaults().setInteger(1, QVDefaultsKeys::kCurrentClassIndexKey);
    QVUserTool::settingUserTagsWithData(parentAnswer(8, kChildrenIn21And22), QVUserTool::kUserTypeParent);

    const QString r = QString::number(QVUserTool::kDefaultEducationRegionId);
    const QSet<QString> expected{
        "brell",   "brell_education_" + r,   "brell_school_5",   "brell_education_" + r + "_parents",
        "brell_8", "brell_school_5_parents", "brell_classes_22", "brell_classes_22_parents"};
    EXPECT_EQ(m_push->tags(), expected);
}

// An account without a school role is addressed only as everyone, its school and its region.
TEST_F(QVUserToolTest, NoSchoolRoleGetsOnlyTheCommonTags)
{
    defaults().setObject(QVariantMap{{"region", 370211}, {"available", true}},
                         QVDefaultsKeys::kCurrentEdcInfoKey);
    signIn(noSchoolRoleAnswer(40), QVUserTool::kUserTypeNoSchoolRole);
    QVUserTool::settingUserTagsWithData(noSchoolRoleAnswer(40), QVUserTool::kUserTypeNoSchoolRole);
    EXPECT_EQ(m_push->tags(), (QSet<QString>{"brell", "brell_education_370211", "brell_school_"}));
}

// ----- Last-read times

// Lists ask the server for news since the read time: never saved means 90 days back; a saved time
// comes back in whole milliseconds, and each user and kind keeps its own.
TEST_F(QVUserToolTest, ReadTimesPerKindAndUser)
{
    const qint64 now = platform::Clock::nowMSecsSinceEpoch();
    EXPECT_EQ(QVUserTool::getReadTimeWithContentDataType(2), QString::number(now - 7776000000LL));

    QVUserTool::saveReadTimeWithContentDataType(2);
    advance(60000);
    EXPECT_EQ(QVUserTool::getReadTimeWithContentDataType(2), QString::number(now));
    EXPECT_EQ(QVUserTool::getReadTimeWithContentDataType(1), QString::number(now + 60000 - 7776000000LL));

    signIn(parentAnswer(8, kThreeChildren), QVUserTool::kUserTypeParent);
    EXPECT_EQ(QVUserTool::keyNoReadContentType(6), "No_read_key_chat_time_8");
    EXPECT_EQ(QVUserTool::getReadTimeWithContentDataType(2), QString::number(now + 60000 - 7776000000LL));

    EXPECT_EQ(QVUserTool::keyNoReadContentType(7), "");
    EXPECT_EQ(QVUserTool::keyNoReadContentType(0), "");
}

// The stored key of each kind's read time and of the push switch: a key spelt otherwise loses every
// read time and switch that earlier versions stored.
TEST_F(QVUserToolTest, ReadTimeAndSwitchKeysAreSpeltAsStored)
{
    signIn(parentAnswer(8, kThreeChildren), QVUserTool::kUserTypeParent);
    const QStringList expected{"No_read_key_notice_time_8",  "No_read_key_homework_time_8",
                               "No_read_key_message_time_8", "No_read_key_weibo_time_8",
                               "No_read_key_grow_time_8",    "No_read_key_chat_time_8"};
    for (int kind = 1; kind <= 6; ++kind)
        EXPECT_EQ(QVUserTool::keyNoReadContentType(kind), expected.at(kind - 1)) << "kind " << kind;
    EXPECT_EQ(QVUserTool::pushSwitchKey(), "push_8");
}

// ----- Reminder switches

// Whoever signs in gets sound, vibration and pushes on unless they chose otherwise: the push switch
// left unset would read off on the settings screen while the sign-in registers the tags and notices
// arrive.
TEST_F(QVUserToolTest, SignInTurnsRemindersOnWhereUnset)
{
    defaults().setBool(false, "playVibration8");
    defaults().setBool(false, "push_8");
    signIn(parentAnswer(8, kThreeChildren), QVUserTool::kUserTypeParent);

    EXPECT_EQ(QVUserTool::playNewMessageSoundKey(), "playNewMessageSound8");
    EXPECT_TRUE(defaults().boolForKey("playNewMessageSound8"));
    EXPECT_TRUE(defaults().hasKey("playVibration8"));
    EXPECT_FALSE(defaults().boolForKey("playVibration8"));
    EXPECT_TRUE(defaults().hasKey("push_8"));
    EXPECT_FALSE(defaults().boolForKey("push_8"));

    signIn(teacherAnswer(9, 0, kTwoClasses), QVUserTool::kUserTypeTeacher);
    EXPECT_TRUE(defaults().boolForKey("playNewMessageSound9"));
    EXPECT_TRUE(defaults().boolForKey("playVibration9"));
    EXPECT_TRUE(defaults().boolForKey("push_9"));
}

// The push switch decides what the device is registered for: with it off, a new sign-in (or a class
// chosen) registers no tag, so no push arrives behind a switch that reads off; on again, the tags come
// back.
TEST_F(QVUserToolTest, NoTagsWhileThePushSwitchIsOff)
{
    signIn(parentAnswer(8, kThreeChildren), QVUserTool::kUserTypeParent);
    QVUserTool::settingUserTagsWithData(parentAnswer(8, kThreeChildren), QVUserTool::kUserTypeParent);
    ASSERT_TRUE(m_push->tags().contains("brell_8"));

    defaults().setBool(false, QVUserTool::pushSwitchKey());
    signIn(parentAnswer(8, kThreeChildren), QVUserTool::kUserTypeParent);
    QVUserTool::settingUserTagsWithData(parentAnswer(8, kThreeChildren), QVUserTool::kUserTypeParent);
    EXPECT_TRUE(m_push->tags().isEmpty());

    defaults().setBool(true, QVUserTool::pushSwitchKey());
    QVUserTool::settingUserTagsWithData(parentAnswer(8, kThreeChildren), QVUserTool::kUserTypeParent);
    EXPECT_TRUE(m_push->tags().contains("brell_8"));
}

// ----- Remembered password

bool fileHolds(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QByteArray utf16BigEndian;
    for (QChar ch : text)
        utf16BigEndian.append(char(ch.unicode() >> 8)).append(char(ch.unicode() & 0xff));
    return bytes.contains(text.toUtf8()) || bytes.contains(utf16) || bytes.contains(utf16BigEndian);
}

// The password must never land in the settings file: it goes to the password store, and sign-out
// forgets it while the phone number stays.
TEST_F(QVUserToolTest, PasswordIsKeptOutOfTheSettingsFile)
{
    std::optional<bool> persisted;
    QVUserTool::saveDefaultLogin("13800000000", "Secret#2026", [&persisted](bool p) { persisted = p; });
    ASSERT_TRUE(defaults().synchronize());
    QINDRA_PUMP_UNTIL(persisted.has_value());

    EXPECT_FALSE(defaults().hasKey(QVDefaultsKeys::kDefaultPsdKey));
    EXPECT_FALSE(fileHolds(defaults().filePath(), "Secret#2026"));
    EXPECT_TRUE(fileHolds(defaults().filePath(), "13800000000"));
    EXPECT_EQ(defaultPassword(), std::optional<QString>("Secret#2026"));

    bool removed = false;
    QVUserTool::removeDefaultPassword([&removed] { removed = true; });
    QINDRA_PUMP_UNTIL(removed);
    EXPECT_EQ(defaultPassword(), std::nullopt);
    EXPECT_EQ(QVUserTool::defaultLoginName(), "13800000000");
}

// Signing in with another number must not leave the first number's password behind.
TEST_F(QVUserToolTest, AnotherNumberForgetsThePreviousPassword)
{
    QVUserTool::saveDefaultLogin("13800000000", "first");
    QVUserTool::saveDefaultLogin("13900000000", "second");
    EXPECT_EQ(stored("13800000000"), std::nullopt);
    EXPECT_EQ(defaultPassword(), std::optional<QString>("second"));
}

// A password written in the clear by code that bypasses the session store is moved out of the
// settings file at the next read and still signs in.
TEST_F(QVUserToolTest, ClearPasswordIsMovedToThePasswordStore)
{
    defaults().setString("13800000000", QVDefaultsKeys::kDefaultLoginNameKey);
    defaults().setString("legacy", QVDefaultsKeys::kDefaultPsdKey);

    EXPECT_EQ(defaultPassword(), std::optional<QString>("legacy"));
    EXPECT_FALSE(defaults().hasKey(QVDefaultsKeys::kDefaultPsdKey));
    EXPECT_FALSE(fileHolds(defaults().filePath(), "legacy"));
    EXPECT_EQ(stored("13800000000"), std::optional<QString>("legacy"));
}

// A sign-in with another number saved while the store is still answering the read must win: the
// old number's password left in the clear must not be moved into the store behind its back.
TEST_F(QVUserToolTest, SignInDuringTheReadIsNotUndoneByTheClearPassword)
{
    defaults().setString("13800000000", QVDefaultsKeys::kDefaultLoginNameKey);
    defaults().setString("legacy", QVDefaultsKeys::kDefaultPsdKey);

    bool answered = false;
    QVUserTool::defaultPassword([&answered](std::optional<QString>) { answered = true; });
    QVUserTool::saveDefaultLogin("13900000000", "second");
    QINDRA_PUMP_UNTIL(answered);

    EXPECT_EQ(stored("13800000000"), std::nullopt);
    EXPECT_EQ(stored("13900000000"), std::optional<QString>("second"));
    EXPECT_FALSE(defaults().hasKey(QVDefaultsKeys::kDefaultPsdKey));
}

// ----- Banner merge

struct BannerCase
{
    const char *scenario;
    QVariant answer;
    std::optional<QList<QPair<QString, int>>> expected; // title and dataType, in order
};

class QVUserToolBannerTest : public QVUserToolTest, public ::testing::WithParamInterface<BannerCase>
{
};

// The carousel shows marquee items first, then activities, each tagged with its origin; lists of
// the wrong kind are skipped rather than crashing the tab.
TEST_P(QVUserToolBannerTest, MergesMarqueeThenActivity)
{
    const BannerCase &c = GetParam();
    const std::optional<QVariantList> items = QVUserTool::dealTopScrollNewsWithData(c.answer);
    ASSERT_EQ(items.has_value(), c.expected.has_value()) << c.scenario;
    if (!items)
        return;
    QList<QPair<QString, int>> got;
    for (const QVariant &item : *items)
        got << qMakePair(item.toMap().value("title").toString(), item.toMap().value("dataType").toInt());
    EXPECT_EQ(got, *c.expected) << c.scenario;
}

QVariantMap banner(const QString &title)
{
    return {{"title", title}, {"pic", title + ".jpg"}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QVUserToolBannerTest,
    ::testing::Values(
        BannerCase{"not a map", QVariantList{banner("a")}, std::nullopt},
        BannerCase{"only activity", QVariantMap{{"activity", QVariantList{banner("a1"), banner("a2")}}},
                   QList<QPair<QString, int>>{{"a1", 1}, {"a2", 1}}},
        BannerCase{"marquee as a map",
                   QVariantMap{{"marquee", banner("m")}, {"activity", QVariantList{banner("a")}}},
                   QList<QPair<QString, int>>{{"a", 1}}},
        BannerCase{"both, activity listed first",
                   QVariantMap{{"activity", QVariantList{banner("a")}},
                               {"marquee", QVariantList{banner("m1"), "junk", banner("m2")}}},
                   QList<QPair<QString, int>>{{"m1", 0}, {"m2", 0}, {"a", 1}}},
        BannerCase{"neither", QVariantMap{}, QList<QPair<QString, int>>{}}));

} // namespace
