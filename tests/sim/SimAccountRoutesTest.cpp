// Accounts on the simulated server: SMS codes and what they unlock (registration, a new password),
// the regions, schools and classes a parent picks from, and linking a pupil to a parent account.
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "routes/SimAccountRoutes.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

const QString kSimAccountRoutesAuth = QStringLiteral("brell_spring/rest/auth");
const QString kRegister = QStringLiteral("brell_spring/rest/parents/register");
const QString kPasswordResetPath = QStringLiteral("brell_spring/rest/auth/password");
const QString kSearch = QStringLiteral("brell_spring/rest/studentParents/search");
const QString kNewcomer = QStringLiteral("13900000001");

class SimAccountRoutesTest : public support::SimServerFixture
{
protected:
    SimClient::Answer askCode(SimClient &client, const QString &mobile)
    {
        return client.send("POST", QStringLiteral("brell_spring/rest/verify/") + mobile, {},
                           {{QStringLiteral("c"), QStringLiteral("text")}});
    }
    QString codeFor(const QString &mobile)
    {
        return sim::latestVerifyCode(simServer().data(), mobile).value_or(QString());
    }
    SimClient::Answer registerNewcomer(SimClient &client, const QString &code, const QString &name = "陈静")
    {
        return client.send(
            "POST", kRegister, {},
            {{"mobile", kNewcomer}, {"verifyCode", code}, {"password", "abc123"}, {"name", name}});
    }
    static bool accepted(const SimClient::Answer &answer)
    {
        return answer.status == 200 && answer.json().object().value("success").toBool();
    }
    // A refusal: 403 with {"success": false, "message": ...}.
    static QString refusal(const SimClient::Answer &answer)
    {
        const QJsonObject body = answer.json().object();
        if (answer.status != 403 || body.value("success").toBool(true))
            return QString();
        return body.value("message").toString();
    }
    SimClient::Answer signInStepOne(SimClient &client, const QString &account, const QString &password)
    {
        return client.send("GET", kSimAccountRoutesAuth, {{"username", account}, {"password", password}});
    }
};

// A newcomer registers with the code the server sent and can then sign in as an account without a
// school role. A wrong code, the code of another number, a used code and one 10 minutes old (on the
// server's clock) are refused with a message, and nothing is created.
TEST_F(SimAccountRoutesTest, RegistrationNeedsTheLatestFreshCodeOfTheNumber)
{
    SimClient client(baseUrl());
    ASSERT_TRUE(accepted(askCode(client, kNewcomer)));
    const QString code = codeFor(kNewcomer);
    ASSERT_EQ(code.size(), 6);
    const QString wrong = code == "000000" ? "000001" : "000000";
    EXPECT_EQ(refusal(registerNewcomer(client, wrong)), "验证码错误或已过期");
    ASSERT_TRUE(accepted(askCode(client, "13900000002")));
    EXPECT_EQ(refusal(registerNewcomer(client, codeFor("13900000002"))), "验证码错误或已过期");
    EXPECT_EQ(signInStepOne(client, kNewcomer, "abc123").status, 401);

    advance(sim::kVerifyCodeLifetimeMSecs);
    EXPECT_EQ(refusal(registerNewcomer(client, code)), "验证码错误或已过期");

    ASSERT_TRUE(accepted(askCode(client, kNewcomer)));
    const QString fresh = codeFor(kNewcomer);
    advance(sim::kVerifyCodeLifetimeMSecs - 1);
    ASSERT_TRUE(accepted(registerNewcomer(client, fresh, "  陈 静 ")));
    EXPECT_EQ(refusal(registerNewcomer(client, fresh)), "验证码错误或已过期");

    const SimClient::Answer identities = signInStepOne(client, kNewcomer, "abc123");
    ASSERT_EQ(identities.status, 200);
    EXPECT_TRUE(identities.json().array().isEmpty());
    const QJsonObject answer = client.signIn(kNewcomer, "abc123");
    EXPECT_EQ(answer.value("parents").toObject().value("name").toString(), "陈 静");
    EXPECT_FALSE(answer.contains("student"));
}

// A number registered already is refused, and asking for codes too often is refused without a new
// code; a malformed number gets no code at all.
TEST_F(SimAccountRoutesTest, CodesAreRefusedTooSoonAndForMalformedNumbers)
{
    SimClient client(baseUrl());
    ASSERT_TRUE(accepted(askCode(client, kParentAccount)));
    const QString first = codeFor(kParentAccount);
    advance(sim::kVerifyCodeIntervalMSecs - 1000);
    EXPECT_EQ(refusal(askCode(client, kParentAccount)), "验证码发送过于频繁，请稍后再试");
    EXPECT_EQ(codeFor(kParentAccount), first);
    EXPECT_EQ(refusal(client.send(
                  "POST", kRegister, {},
                  {{"mobile", kParentAccount}, {"verifyCode", first}, {"password", "x"}, {"name", "张伟"}})),
              "该手机号已注册，请直接登录");
    EXPECT_EQ(refusal(askCode(client, "1380000000")), "请输入正确的手机号码");
    EXPECT_FALSE(sim::latestVerifyCode(simServer().data(), "1380000000").has_value());
}

// A new password set with the code replaces the old one at once; the code then is spent.
TEST_F(SimAccountRoutesTest, PasswordResetReplacesThePassword)
{
    SimClient client(baseUrl());
    ASSERT_TRUE(accepted(askCode(client, kParentAccount)));
    const QString code = codeFor(kParentAccount);
    const sim::SimFields reset{{"mobile", kParentAccount}, {"verifyCode", code}, {"password", "n3w-pass"}};
    ASSERT_TRUE(accepted(client.send("PUT", kPasswordResetPath, {}, reset)));
    EXPECT_EQ(signInStepOne(client, kParentAccount, sim::demo::kPassword).status, 401);
    EXPECT_EQ(signInStepOne(client, kParentAccount, "n3w-pass").status, 200);
    EXPECT_EQ(refusal(client.send("PUT", kPasswordResetPath, {}, reset)), "验证码错误或已过期");
}

struct RegionCase
{
    const char *label;
    int level;
    qint64 code;
    int count;
    qint64 firstCode;
    const char *firstName;
};

void PrintTo(const RegionCase &c, std::ostream *os)
{
    *os << c.label;
}

class SimRegionTest : public support::SimServerFixture, public ::testing::WithParamInterface<RegionCase>
{
};

// The regions of a level under a code: every province, a province's cities, a city's districts,
// whatever digits of the code lie below its level. A route that compared whole codes, or the wrong
// number of digits, would list nothing or the wrong province's regions.
TEST_P(SimRegionTest, ListsTheLevelUnderTheCode)
{
    const RegionCase &c = GetParam();
    SimClient client(baseUrl());
    client.signIn(kParentAccount, sim::demo::kPassword);
    const SimClient::Answer answer = client.send("GET", "brell_spring_education/rest/region",
                                                 {{"level", QString::number(c.level)},
                                                  {"code", QString::number(c.code)},
                                                  {"page", "0"},
                                                  {"rows", "100"}});
    ASSERT_EQ(answer.status, 200);
    const QJsonArray regions = answer.json().array();
    ASSERT_EQ(regions.size(), c.count);
    if (c.count == 0)
        return;
    EXPECT_EQ(regions.first()["code"].toInteger(), c.firstCode);
    EXPECT_EQ(regions.first()["name"].toString(), QString::fromUtf8(c.firstName));
    for (const QJsonValue &region : regions) {
        EXPECT_EQ(region["code"].toInteger() / 100 * 100 == region["code"].toInteger(), c.level < 3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SimRegionTest,
    ::testing::Values(RegionCase{"provinces", 1, 330000, 31, 110000, "北京市"},
                      RegionCase{"provinces from a district", 1, 330102, 31, 110000, "北京市"},
                      RegionCase{"zhejiang from qingchuan", 2, 330100, 11, 330100, "青川市"},
                      RegionCase{"jiangsu", 2, 320000, 13, 320100, "南京市"},
                      RegionCase{"shandong from qingdao", 2, 370200, 16, 370100, "济南市"},
                      RegionCase{"qingchuan from a district", 3, 330102, 13, 330102, "上城区"},
                      RegionCase{"ningbo", 3, 330200, 10, 330203, "海曙区"},
                      RegionCase{"qingdao", 3, 370200, 10, 370202, "市南区"},
                      RegionCase{"beijing holds no cities here", 2, 110000, 0, 0, ""}));

struct SchoolCase
{
    const char *label;
    qint64 region;
    QList<qint64> schools;
};

void PrintTo(const SchoolCase &c, std::ostream *os)
{
    *os << c.label;
}

class SimSchoolListTest : public support::SimServerFixture, public ::testing::WithParamInterface<SchoolCase>
{
};

// The schools under a region: those of a district, all of a city or province, none for region 0.
TEST_P(SimSchoolListTest, ListsTheSchoolsUnderTheRegion)
{
    SimClient client(baseUrl());
    client.signIn(kParentAccount, sim::demo::kPassword);
    const SimClient::Answer answer =
        client.send("GET", "brell_spring/rest/school",
                    {{"region", QString::number(GetParam().region)}, {"page", "0"}, {"rows", "500"}});
    ASSERT_EQ(answer.status, 200);
    QList<qint64> ids;
    for (const QJsonValue &school : answer.json().array())
        ids << school["id"].toInteger();
    EXPECT_EQ(ids, GetParam().schools);
}

INSTANTIATE_TEST_SUITE_P(Regions, SimSchoolListTest,
                         ::testing::Values(SchoolCase{"district", kSchoolADistrict, {kSchoolA}},
                                           SchoolCase{"other district", 330105, {kSchoolB}},
                                           SchoolCase{"city", 330100, {kSchoolA, kSchoolB}},
                                           SchoolCase{"province", 330000, {kSchoolA, kSchoolB}},
                                           SchoolCase{"nanjing", 320102, {}}, SchoolCase{"none", 0, {}}));

struct SearchCase
{
    const char *label;
    QString name;
    qint64 classId;
    QList<qint64> pupils;
};

void PrintTo(const SearchCase &c, std::ostream *os)
{
    *os << c.label;
}

class SimPupilSearchTest : public support::SimServerFixture, public ::testing::WithParamInterface<SearchCase>
{
};

// The pupils of one class by name, with the birthdays that tell namesakes apart; a name of another
// class finds nobody.
TEST_P(SimPupilSearchTest, FindsThePupilsOfTheClassByName)
{
    SimClient client(baseUrl());
    client.signIn(kNoSchoolRoleAccount, sim::demo::kPassword);
    const SimClient::Answer answer = client.send("GET", kSearch,
                                                 {{"studentName", GetParam().name},
                                                  {"schoolId", QString::number(kSchoolA)},
                                                  {"classesId", QString::number(GetParam().classId)}});
    ASSERT_EQ(answer.status, 200);
    QList<qint64> ids;
    QStringList birthdays;
    for (const QJsonValue &pupil : answer.json().array()) {
        ids << pupil["id"].toInteger();
        birthdays << pupil["birthday"].toString();
    }
    EXPECT_EQ(ids, GetParam().pupils);
    if (ids.size() == 2) {
        EXPECT_EQ(birthdays, (QStringList{"2016-04-18", "2016-09-02"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, SimPupilSearchTest,
    ::testing::Values(SearchCase{"nobody", "王小明", kClassA1, {}},
                      SearchCase{"one", kUnlinkedStudentName, kClassA1, {kUnlinkedStudent}},
                      SearchCase{"one, blanks around", " 周欣怡 ", kClassA1, {kUnlinkedStudent}},
                      SearchCase{
                          "namesakes", kNamesake, kClassA2, {kNamesakeBornInApril, kNamesakeBornInSeptember}},
                      SearchCase{"other class", kNamesake, kClassA1, {}}));

// A parent links a pupil to their own account only: another parent's id and a teacher are refused.
// The link waits for the teacher ("audit" false) but the account lists a parent identity at the
// pupil's school from then on; linking the same pupil again is refused.
TEST_F(SimAccountRoutesTest, LinkingAPupilGivesTheOwnAccountAParentIdentity)
{
    const sim::SimFields link{{"studentName", kUnlinkedStudentName},
                              {"schoolId", QString::number(kSchoolA)},
                              {"classesId", QString::number(kClassA1)},
                              {"studentId", QString::number(kUnlinkedStudent)}};
    const QString ownPath = QStringLiteral("brell_spring/rest/studentParents/%1").arg(kNoSchoolRoleParent);
    SimClient teacher(baseUrl());
    teacher.signIn(kTeacherAccount, sim::demo::kPassword);
    EXPECT_EQ(refusal(teacher.send("POST", ownPath, {}, link)), "只能为自己的账号添加子女");
    SimClient other(baseUrl());
    other.signIn(kParentAccount, sim::demo::kPassword);
    EXPECT_EQ(refusal(other.send("POST", ownPath, {}, link)), "只能为自己的账号添加子女");
    EXPECT_TRUE(simServer().data().records("studentParents").isEmpty());

    SimClient parent(baseUrl());
    parent.signIn(kNoSchoolRoleAccount, sim::demo::kPassword);
    ASSERT_TRUE(accepted(parent.send("POST", ownPath, {}, link)));
    const QList<QJsonObject> links = simServer().data().records("studentParents");
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.first().value("parentsId").toInteger(), kNoSchoolRoleParent);
    EXPECT_EQ(links.first().value("studentId").toInteger(), kUnlinkedStudent);
    EXPECT_FALSE(links.first().value("audit").toBool(true));
    EXPECT_EQ(refusal(parent.send("POST", ownPath, {}, link)), "您已添加过该学生");

    const QJsonArray identities =
        signInStepOne(parent, kNoSchoolRoleAccount, sim::demo::kPassword).json().array();
    ASSERT_EQ(identities.size(), 1);
    EXPECT_EQ(identities.first()["type"].toInt(), 1);
    EXPECT_EQ(identities.first()["schoolId"].toInteger(), kSchoolA);
    const QJsonObject answer = parent.signIn(kNoSchoolRoleAccount, sim::demo::kPassword);
    ASSERT_EQ(answer.value("student").toArray().size(), 1);
    EXPECT_EQ(answer.value("student").toArray().first()["id"].toInteger(), kUnlinkedStudent);
}

} // namespace
