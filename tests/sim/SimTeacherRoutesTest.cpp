// The people of a class as the contact books read them: its teachers ("rest/teacher") and a pupil's
// parents ("rest/parents"), for members of the class only.
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "support/CasePrinters.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;
using scenario_cases::PrintTo;

const QString kTeacherRoutesRoot = QStringLiteral("brell_spring/");

class SimTeacherRoutesTest : public support::SimServerFixture
{
protected:
    SimClient::Answer teachersOf(const QString &account, const QString &classId)
    {
        SimClient client(baseUrl());
        EXPECT_FALSE(client.signIn(account, kPassword).isEmpty());
        return client.send("GET", kTeacherRoutesRoot + "rest/teacher",
                           {{"classesId", classId}, {"page", "0"}, {"rows", "1000"}});
    }
    SimClient::Answer parentsOf(const QString &account, qint64 studentId)
    {
        SimClient client(baseUrl());
        EXPECT_FALSE(client.signIn(account, kPassword).isEmpty());
        return client.send("GET", kTeacherRoutesRoot + "rest/parents",
                           {{"studentId", QString::number(studentId)}, {"page", "0"}, {"rows", "10"}});
    }
};

// A parent of the class sees every teacher of it in id order with the courses each gives in this
// class; a teacher who left no number answers an empty "mobile" (not the sign-in name), and one
// without courses in the class keeps the course of the record.
TEST_F(SimTeacherRoutesTest, ListsTheClassTeachersWithTheirCourses)
{
    const SimClient::Answer answer = teachersOf(kParentAccount, QString::number(kClassA1));
    ASSERT_EQ(answer.status, 200);
    const QJsonArray teachers = answer.json().array();
    ASSERT_EQ(teachers.size(), 3);
    const QJsonObject first = teachers.at(0).toObject();
    EXPECT_EQ(first.value("id").toInteger(), kTeacherAtSchoolA);
    EXPECT_EQ(first.value("courseName").toString(), "数学、音乐");
    const QJsonObject second = teachers.at(1).toObject();
    EXPECT_EQ(second, (QJsonObject{{"id", 2002},
                                   {"name", "陈志强"},
                                   {"courseName", "语文、英语、物理"},
                                   {"mobile", kSubjectTeacherAccount},
                                   {"updateTime", 1735862400000.0},
                                   {"createTime", 1735862400000.0}}));
    const QJsonObject third = teachers.at(2).toObject();
    EXPECT_EQ(third.value("id").toInteger(), kTeacherWithoutMobile);
    EXPECT_EQ(third.value("mobile").toString(), "");
    EXPECT_EQ(third.value("courseName").toString(), "美术");

    const QJsonArray paged = [&] {
        SimClient client(baseUrl());
        client.signIn(kParentAccount, kPassword);
        return client
            .send("GET", kTeacherRoutesRoot + "rest/teacher",
                  {{"classesId", QString::number(kClassA1)}, {"page", "1"}, {"rows", "2"}})
            .json()
            .array();
    }();
    ASSERT_EQ(paged.size(), 1);
    EXPECT_EQ(paged.at(0).toObject().value("id").toInteger(), kTeacherWithoutMobile);
}

struct ClassMemberCase
{
    const char *scenario;
    QString account;
    QString classId;
    int status;
};

class SimTeacherRoutesAccessTest : public SimTeacherRoutesTest,
                                   public ::testing::WithParamInterface<ClassMemberCase>
{
};

// Only the class's own people see its teachers: its teachers and the parents of its pupils. A
// teacher of another class of the same school, a parent at another school and a malformed class id
// get the refusal.
TEST_P(SimTeacherRoutesAccessTest, OnlyMembersOfTheClassSeeItsTeachers)
{
    const ClassMemberCase &c = GetParam();
    const SimClient::Answer answer = teachersOf(c.account, c.classId);
    EXPECT_EQ(answer.status, c.status);
    if (c.status == 403)
        EXPECT_EQ(answer.json().object().value("message").toString(), "不是您的班级");
    else
        EXPECT_TRUE(answer.json().isArray());
}

INSTANTIATE_TEST_SUITE_P(
    Members, SimTeacherRoutesAccessTest,
    ::testing::Values(ClassMemberCase{"parentOfThePupil", kParentAccount, "1011", 200},
                      ClassMemberCase{"teacherOfTheClass", kSubjectTeacherAccount, "1011", 200},
                      ClassMemberCase{"teacherOfAnotherClass", kOtherClassTeacherAccount, "1011", 403},
                      ClassMemberCase{"parentAtAnotherSchool", kSchoolBParentAccount, "1011", 403},
                      ClassMemberCase{"notAClassId", kParentAccount, "abc", 403}),
    [](const auto &info) { return std::string(info.param.scenario); });

struct ParentsCase
{
    const char *scenario;
    QString account;
    qint64 studentId;
    int status;
    QStringList displayNames; // when 200, in answer order
};

class SimTeacherRoutesParentsTest : public SimTeacherRoutesTest,
                                    public ::testing::WithParamInterface<ParentsCase>
{
};

// A classmate's parents are readable by the class's people, each with the name the class calls
// them by (the pupil's name and the relation); a pupil of a class the session does not belong to
// is refused, since the answer carries the parents' numbers.
TEST_P(SimTeacherRoutesParentsTest, ClassmatesParentsCarryTheirDisplayName)
{
    const ParentsCase &c = GetParam();
    const SimClient::Answer answer = parentsOf(c.account, c.studentId);
    ASSERT_EQ(answer.status, c.status);
    if (c.status != 200)
        return;
    QStringList names;
    for (const QJsonValue &parent : answer.json().array()) {
        names << parent.toObject().value("displayName").toString();
        EXPECT_FALSE(parent.toObject().value("mobile").toString().isEmpty());
    }
    EXPECT_EQ(names, c.displayNames);
}

INSTANTIATE_TEST_SUITE_P(
    Parents, SimTeacherRoutesParentsTest,
    ::testing::Values(
        ParentsCase{"twoParents", kParentAccount, kStudentA1, 200, {"张子涵爸爸", "张子涵妈妈"}},
        ParentsCase{"classmateWithOneParent", kParentAccount, kStudentWithOneParent, 200, {"孙浩然爸爸"}},
        ParentsCase{"classmateWithoutParents", kParentAccount, kLatinNamedStudent, 200, {}},
        ParentsCase{
            "teacherOfTheClass", kSubjectTeacherAccount, kStudentA1, 200, {"张子涵爸爸", "张子涵妈妈"}},
        ParentsCase{"pupilOfAnotherSchool", kParentAccount, 4003, 403, {}},
        ParentsCase{"teacherOfAnotherClass", kOtherClassTeacherAccount, kStudentA1, 403, {}}),
    [](const auto &info) { return std::string(info.param.scenario); });

} // namespace
