// The profile edit card's rules and the account change: the checks of each mode, the request paths of
// each user type, and what an accepted or refused change does to the remembered sign-in.
#include <memory>
#include <optional>

#include <QObject>

#include <gtest/gtest.h>

#include "SimDemoSeed.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/account/QVAccountChange.h"
#include "core/account/QVLoginTool.h"
#include "core/account/QVUserInfoEdit.h"
#include "platform/foundation/UserDefaults.h"
#include "routes/SimAccountRoutes.h"
#include "support/Pump.h"
#include "support/RecordingAppInterface.h"
#include "support/ServiceDoubles.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

platform::UserDefaults &editDefaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

// ----- The card's checks

struct InputCase
{
    const char *scenario;
    int mode;
    QString first;
    QString second;
    QString third;
    std::optional<QString> problem;
};

void PrintTo(const InputCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class QVUserInfoEditInputTest : public ::testing::TestWithParam<InputCase>
{
};

// Each mode's checks in their order: the first failing one names the problem, and only then does the
// card keep its texts. Would catch a number that is not one, a password change whose repetition
// differs or is empty, or a check that looks at a field the mode does not use.
TEST_P(QVUserInfoEditInputTest, FirstFailingCheckNamesTheProblem)
{
    const InputCase &c = GetParam();
    EXPECT_EQ(QVUserInfoEdit::inputProblem(c.mode, c.first, c.second, c.third), c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, QVUserInfoEditInputTest,
    ::testing::Values(
        InputCase{"mobileFiveDigits", 0, "13800", "123456", "1234", QString("请输入正确的手机号码")},
        InputCase{"mobileEmpty", 0, "", "123456", "1234", QString("请输入正确的手机号码")},
        InputCase{"mobileWithoutCode", 0, "13900000022", "123456", "", QString("请输入验证码")},
        // The password goes as typed, also empty: the server checks it.
        InputCase{"mobileEmptyPassword", 0, "13900000022", "", "1234", std::nullopt},
        InputCase{"passwordNoOld", 1, "", "abc", "abc", QString("请输入原密码")},
        InputCase{"passwordNoNew", 1, "old", "", "", QString("请输入新密码")},
        InputCase{"passwordEmptyRepeat", 1, "old", "abc", "", QString("两次输入密码不一致！")},
        InputCase{"passwordRepeatDiffers", 1, "old", "abc", "abd", QString("两次输入密码不一致！")},
        InputCase{"passwordRight", 1, "old", "abc", "abc", std::nullopt},
        InputCase{"nameEmpty", 2, "", "", "", QString("请输入新姓名")},
        InputCase{"nameRight", 2, "张大伟", "", "", std::nullopt}),
    [](const ::testing::TestParamInfo<InputCase> &info) { return std::string(info.param.scenario); });

// The SMS code goes only to a number the phone check passes, so nothing typed can reshape the path.
TEST(QVUserInfoEditCodeTest, CodeOnlyForAPhoneNumber)
{
    EXPECT_EQ(QVUserInfoEdit::verifyCodeProblem("13900000022"), std::nullopt);
    for (const QString &typed : {QString(), QString("139"), QString("13900000022/../../auth"),
                                 QString("1390000002?x=1"), QString("abcdefghijk")})
        EXPECT_EQ(QVUserInfoEdit::verifyCodeProblem(typed), QString("请输入正确的手机号码"))
            << typed.toStdString();
}

// ----- Paths by user type

struct RoleCase
{
    const char *scenario;
    int userType;
    QString record;
};

void PrintTo(const RoleCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class QVUserInfoEditRoleTest : public support::AppHomeFixture, public ::testing::WithParamInterface<RoleCase>
{
};

// A teacher's record and changes go under "teacher", every other user type's (an account without a
// school role included) under "parents", each with the stored user's id. Would catch a parent's change
// sent to the teacher path or an account without a school role sent nowhere.
TEST_P(QVUserInfoEditRoleTest, PathsFollowTheUserType)
{
    const RoleCase &c = GetParam();
    editDefaults().setInteger(c.userType, QVDefaultsKeys::kCurrentUserTypeKey);
    editDefaults().setObject(QVariantMap{{"id", 2002}, {"name", "陈志强"}},
                             QVDefaultsKeys::kCurrentTeacherInfoKey);
    editDefaults().setObject(QVariantMap{{"id", 3001}, {"name", "张伟"}},
                             QVDefaultsKeys::kCurrentParentsInfoKey);

    EXPECT_EQ(QVUserInfoEdit::userRecordPath(), c.record);
    EXPECT_EQ(QVUserInfoEdit::avatarPath(), c.record + "/image");
    const auto username = QVUserInfoEdit::change(0, "13900000022", "pw", "1234");
    ASSERT_TRUE(username);
    EXPECT_EQ(username->path, c.record + "/username");
    EXPECT_EQ(username->parameters,
              (QVariantMap{{"username", "13900000022"}, {"verifyCode", "1234"}, {"password", "pw"}}));
    const auto password = QVUserInfoEdit::change(1, "old", "new", "new");
    ASSERT_TRUE(password);
    EXPECT_EQ(password->path, c.record + "/password");
    EXPECT_EQ(password->parameters, (QVariantMap{{"password_old", "old"}, {"password_new", "new"}}));
    const auto name = QVUserInfoEdit::change(2, "张大伟", QString(), QString());
    ASSERT_TRUE(name);
    EXPECT_EQ(name->path, c.record + "/info");
    EXPECT_EQ(name->parameters, (QVariantMap{{"name", "张大伟"}}));
    EXPECT_FALSE(QVUserInfoEdit::change(3, "x", "y", "z"));
}

INSTANTIATE_TEST_SUITE_P(UserTypes, QVUserInfoEditRoleTest,
                         ::testing::Values(RoleCase{"teacher", 0, "rest/teacher/2002"},
                                           RoleCase{"parent", 1, "rest/parents/3001"},
                                           RoleCase{"noSchoolRole", -100, "rest/parents/3001"}),
                         [](const ::testing::TestParamInfo<RoleCase> &info) {
                             return std::string(info.param.scenario);
                         });

// ----- The account change against the simulated server

class QVAccountChangeTest : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        m_services = std::make_unique<support::ServiceDoubles>();
        m_appInterface.setKeyWindow(&m_keyWindow);
        editDefaults().setInteger(QVUserTool::kUserTypeSignedOut, QVDefaultsKeys::kCurrentUserTypeKey);
    }
    void TearDown() override
    {
        m_services.reset();
        SimServerFixture::TearDown();
    }

    // Signs in with the sign-in engine, as the sign-in screen does, remembering the credentials.
    bool signIn(const QString &account, const QString &password)
    {
        return runLogin([&](QVLoginTool &tool, QVLoginTool::ResponseBlock block) {
            tool.preLoginWithUserName(account, password, std::move(block),
                                      QVLoginTool::RememberLogin::OnSuccess);
        });
    }
    bool runLogin(const std::function<void(QVLoginTool &, QVLoginTool::ResponseBlock)> &start)
    {
        std::optional<bool> result;
        std::shared_ptr<QVLoginTool> tool = QVLoginTool::initShowHUD(false, true);
        start(*tool, [&result](bool success, const QString &) { result = success; });
        EXPECT_TRUE(support::pumpUntil([&] { return result.has_value(); }));
        return result.value_or(false);
    }
    bool silentSignIn()
    {
        return runLogin([](QVLoginTool &tool, QVLoginTool::ResponseBlock block) {
            tool.loginUseCurrentInfoWithResponseBlock(std::move(block));
        });
    }
    struct Outcome
    {
        int done = 0;
        QStringList failures;
    };
    Outcome change(int mode, const QString &first, const QString &second, const QString &third)
    {
        Outcome outcome;
        HSHttpClient client;
        QVAccountChange::send(
            &client, mode, first, second, third, [&outcome] { ++outcome.done; },
            [&outcome](const QString &message) { outcome.failures << message; });
        EXPECT_TRUE(support::pumpUntil([&] { return outcome.done + outcome.failures.size() > 0; }));
        support::pumpEvents();
        return outcome;
    }
    std::optional<QString> rememberedPassword()
    {
        auto answer = std::make_shared<std::optional<std::optional<QString>>>();
        QVUserTool::defaultPassword([answer](std::optional<QString> password) { *answer = password; });
        EXPECT_TRUE(support::pumpUntil([&] { return answer->has_value(); }));
        return answer->value_or(std::nullopt);
    }
    QString codeFor(const QString &mobile)
    {
        HSHttpClient client;
        bool answered = false;
        client.httpResqustSessionWithUrlString(
            "rest/verify/" + mobile, "POST", {{"c", "text"}}, [&](const QVariant &) { answered = true; },
            [&](const platform::HttpError &) { answered = true; });
        EXPECT_TRUE(support::pumpUntil([&] { return answered; }));
        return sim::latestVerifyCode(simServer().data(), mobile).value_or(QString());
    }

    QObject m_keyWindow;
    support::RecordingAppInterface m_appInterface;
    std::unique_ptr<support::ServiceDoubles> m_services;
};

// A refused change (a wrong old password, a wrong code) reports the server's message, is not done and
// leaves the remembered sign-in alone, so the next silent sign-in still works. Would catch any answer
// taken as success, or credentials remembered before the server accepted them.
TEST_F(QVAccountChangeTest, RefusalShowsItsMessageAndRemembersNothing)
{
    ASSERT_TRUE(signIn(kParentAccount, kPassword));
    const Outcome wrongOld = change(1, "000000", "abcdef", "abcdef");
    EXPECT_EQ(wrongOld.done, 0);
    EXPECT_EQ(wrongOld.failures, QStringList{"原密码错误"});
    const Outcome wrongCode = change(0, "13900000022", kPassword, "000000");
    EXPECT_EQ(wrongCode.done, 0);
    EXPECT_EQ(wrongCode.failures, QStringList{"验证码错误或已过期"});
    EXPECT_EQ(QVUserTool::defaultLoginName(), kParentAccount);
    EXPECT_EQ(rememberedPassword(), kPassword);
    EXPECT_TRUE(silentSignIn());

    // A refusal that comes with a success status reads the same.
    sim::SimFault refusal = support::answerWith("PUT", "brell_spring/rest/parents/3001/info", 200,
                                                R"({"success": false, "message": "姓名含有敏感词"})");
    refusal.times = 1;
    sim().addFault(refusal);
    EXPECT_EQ(change(2, "张大伟", QString(), QString()).failures, QStringList{"姓名含有敏感词"});
    // A failure without a refusal of its own gets the operation's text.
    sim::SimFault broken =
        support::answerWith("PUT", "brell_spring/rest/parents/3001/info", 500, "oops", "text/plain");
    broken.times = 1;
    sim().addFault(broken);
    EXPECT_EQ(change(2, "张大伟", QString(), QString()).failures, QStringList{"修改失败"});
}

// After an accepted new number and then a new password, the remembered sign-in names the new number
// with the new password: a silent sign-in and a switch to a listed identity (an account at two schools)
// both sign in. Would catch the remembered number or password left behind, or identities still naming
// the old number.
TEST_F(QVAccountChangeTest, AcceptedNumberAndPasswordCarryTheSignInAlong)
{
    const QString number = QStringLiteral("13900000022");
    ASSERT_TRUE(signIn(kTeacherAccount, kPassword));
    ASSERT_EQ(QVUserTool::currentUserAllPreInfo().size(), 2);

    const Outcome moved = change(0, number, kPassword, codeFor(number));
    EXPECT_EQ(moved.failures, QStringList());
    EXPECT_EQ(moved.done, 1);
    EXPECT_EQ(QVUserTool::defaultLoginName(), number);
    EXPECT_EQ(rememberedPassword(), kPassword);
    for (const QVariant &identity : QVUserTool::currentUserAllPreInfo())
        EXPECT_EQ(identity.toMap().value("username").toString(), number);

    const Outcome renewed = change(1, kPassword, "abcdef", "abcdef");
    EXPECT_EQ(renewed.done, 1);
    EXPECT_EQ(QVUserTool::defaultLoginName(), number);
    EXPECT_EQ(rememberedPassword(), "abcdef");

    EXPECT_TRUE(silentSignIn());
    const QVariantMap otherSchool = QVUserTool::currentUserAllPreInfo().value(1).toMap();
    ASSERT_EQ(otherSchool.value("schoolId").toLongLong(), kSchoolB);
    EXPECT_TRUE(runLogin([&](QVLoginTool &tool, QVLoginTool::ResponseBlock block) {
        tool.startLoginWithUserInfo(otherSchool, std::move(block));
    }));
    EXPECT_EQ(QVUserTool::currentUserId(), kTeacherAtSchoolB);
}

} // namespace
