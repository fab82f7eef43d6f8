// What the simulated server refuses: wrong credentials, wrong app code, missing or ended sessions.
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

const QString kAuth = QStringLiteral("brell_spring/rest/auth");
const QString kUserMenu = QStringLiteral("brell_spring/rest/userMenu");
const sim::SimFields kSchoolMenu{{QStringLiteral("type"), QStringLiteral("school")}};

enum class Cookies { None, CodeOnly, CodeAndSession, WrongCodeAndSession, CodeAndUnknownSession };

struct RefusalCase
{
    const char *label;
    QByteArray method;
    QString path;
    sim::SimFields query;
    sim::SimFields form;
    Cookies cookies;
    int status;
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.label;
}

class SimRefusalTest : public support::SimServerFixture, public ::testing::WithParamInterface<RefusalCase>
{
};

// Each request is refused with the status the app reacts to: 401 (the app signs in again), 403,
// 400 or 404. The refusal is never a JSON object, since the app takes any object for data whatever
// the status. Would catch a check skipped on one route, a wrong password let through, or an error
// answer the app would store as a session.
TEST_P(SimRefusalTest, RefusesWithTheRightStatus)
{
    const RefusalCase &c = GetParam();
    SimClient client(baseUrl());
    const QString session =
        sim().signIn(kTeacherAccount, 0, kSchoolA).value(QStringLiteral("rsessionid")).toString();
    ASSERT_FALSE(session.isEmpty());
    switch (c.cookies) {
    case Cookies::None:
        client.setAppCode(QString());
        break;
    case Cookies::CodeOnly:
        break;
    case Cookies::CodeAndSession:
        client.setSession(session);
        break;
    case Cookies::WrongCodeAndSession:
        client.setAppCode(QStringLiteral("00000000000000000000000000000000"));
        client.setSession(session);
        break;
    case Cookies::CodeAndUnknownSession:
        client.setSession(QStringLiteral("0123456789abcdef0123456789abcdef"));
        break;
    }

    const SimClient::Answer answer = client.send(c.method, c.path, c.query, c.form);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_FALSE(answer.json().isObject()) << answer.body.toStdString();
    EXPECT_EQ(simServer().sessions().count(), 1) << "a refused request opened a session";
}

const sim::SimFields kGoodTeacherForm{{QStringLiteral("schoolId"), QStringLiteral("101")},
                                      {QStringLiteral("username"), kTeacherAccount},
                                      {QStringLiteral("password"), kPassword}};

INSTANTIATE_TEST_SUITE_P(
    Requests, SimRefusalTest,
    ::testing::Values(
        RefusalCase{"wrong_password",
                    "GET",
                    kAuth,
                    {{QStringLiteral("username"), kTeacherAccount},
                     {QStringLiteral("password"), QStringLiteral("654321")}},
                    {},
                    Cookies::CodeOnly,
                    401},
        RefusalCase{"unknown_phone",
                    "GET",
                    kAuth,
                    {{QStringLiteral("username"), QStringLiteral("13899999999")},
                     {QStringLiteral("password"), kPassword}},
                    {},
                    Cookies::CodeOnly,
                    401},
        RefusalCase{"no_credentials", "GET", kAuth, {}, {}, Cookies::CodeOnly, 401},
        RefusalCase{"teacher_step_wrong_password",
                    "POST",
                    kAuth + QStringLiteral("/teacher"),
                    {},
                    {{QStringLiteral("schoolId"), QStringLiteral("101")},
                     {QStringLiteral("username"), kTeacherAccount},
                     {QStringLiteral("password"), QStringLiteral("12345")}},
                    Cookies::CodeOnly,
                    401},
        RefusalCase{"teacher_step_at_a_school_without_that_role",
                    "POST",
                    kAuth + QStringLiteral("/teacher"),
                    {},
                    {{QStringLiteral("schoolId"), QStringLiteral("999")},
                     {QStringLiteral("username"), kTeacherAccount},
                     {QStringLiteral("password"), kPassword}},
                    Cookies::CodeOnly,
                    400},
        RefusalCase{"parent_step_for_a_teacher_only_account",
                    "POST",
                    kAuth + QStringLiteral("/parents"),
                    {},
                    kGoodTeacherForm,
                    Cookies::CodeOnly,
                    400},
        RefusalCase{"sign_in_without_code",
                    "POST",
                    kAuth + QStringLiteral("/teacher"),
                    {},
                    kGoodTeacherForm,
                    Cookies::None,
                    403},
        RefusalCase{"menu_without_session", "GET", kUserMenu, kSchoolMenu, {}, Cookies::CodeOnly, 401},
        RefusalCase{"menu_with_unknown_session",
                    "GET",
                    kUserMenu,
                    kSchoolMenu,
                    {},
                    Cookies::CodeAndUnknownSession,
                    401},
        RefusalCase{
            "menu_with_wrong_code", "GET", kUserMenu, kSchoolMenu, {}, Cookies::WrongCodeAndSession, 403},
        RefusalCase{"menu_without_any_cookie", "GET", kUserMenu, kSchoolMenu, {}, Cookies::None, 403},
        RefusalCase{"menu_of_unknown_type",
                    "GET",
                    kUserMenu,
                    {{QStringLiteral("type"), QStringLiteral("x")}},
                    {},
                    Cookies::CodeAndSession,
                    400},
        RefusalCase{"school_card_without_session",
                    "GET",
                    QStringLiteral("brell_spring/rest/school/101"),
                    {},
                    {},
                    Cookies::CodeOnly,
                    401},
        RefusalCase{"school_card_of_unknown_school",
                    "GET",
                    QStringLiteral("brell_spring/rest/school/999"),
                    {},
                    {},
                    Cookies::CodeAndSession,
                    404},
        RefusalCase{
            "address_book_without_session",
            "GET",
            QStringLiteral("brell_spring/rest/address"),
            {{QStringLiteral("page"), QStringLiteral("0")}, {QStringLiteral("rows"), QStringLiteral("1000")}},
            {},
            Cookies::CodeOnly,
            401},
        RefusalCase{"address_book_without_rows",
                    "GET",
                    QStringLiteral("brell_spring/rest/address"),
                    {{QStringLiteral("page"), QStringLiteral("0")}},
                    {},
                    Cookies::CodeAndSession,
                    400},
        RefusalCase{"unknown_resource",
                    "GET",
                    QStringLiteral("brell_spring/rest/nothing"),
                    {},
                    {},
                    Cookies::CodeAndSession,
                    404},
        RefusalCase{"unknown_root",
                    "GET",
                    QStringLiteral("elsewhere/rest/auth"),
                    {},
                    {},
                    Cookies::CodeAndSession,
                    404},
        RefusalCase{"method_not_served", "PUT", kAuth, {}, {}, Cookies::CodeAndSession, 405},
        RefusalCase{"file_with_wrong_code",
                    "GET",
                    QStringLiteral("brell_spring/file/101/logo.png"),
                    {},
                    {},
                    Cookies::WrongCodeAndSession,
                    403},
        RefusalCase{"file_unknown",
                    "GET",
                    QStringLiteral("brell_spring/file/101/teacher/9999.jpg"),
                    {},
                    {},
                    Cookies::None,
                    404}),
    [](const auto &info) { return std::string(info.param.label); });

class SimSessionTest : public support::SimServerFixture
{
};

// Two devices sign in to one account; signing out on one ends only its own session, and a second
// sign-out with the ended session is refused. Would catch DELETE ending the wrong or every
// session, or a session that outlives its sign-out.
TEST_F(SimSessionTest, SignOutEndsOnlyItsOwnSession)
{
    SimClient phone(baseUrl());
    SimClient tablet(baseUrl());
    const QString first =
        phone.signIn(kParentAccount, kPassword).value(QStringLiteral("rsessionid")).toString();
    const QString second =
        tablet.signIn(kParentAccount, kPassword).value(QStringLiteral("rsessionid")).toString();
    ASSERT_NE(first, second);

    EXPECT_EQ(phone.send("DELETE", kAuth).status, 200);
    EXPECT_EQ(phone.send("GET", kUserMenu, kSchoolMenu).status, 401);
    EXPECT_EQ(tablet.send("GET", kUserMenu, kSchoolMenu).status, 200);
    EXPECT_EQ(phone.send("DELETE", kAuth).status, 401);
    EXPECT_EQ(simServer().sessions().count(), 1);
}

// A server restart (sessions cleared) makes every request with an old session fail with 401, the
// status on which the app signs in again; a new sign-in works at once.
TEST_F(SimSessionTest, ClearedSessionsAnswerUnauthorizedUntilTheNextSignIn)
{
    SimClient client(baseUrl());
    client.signIn(kTeacherAccount, kPassword);
    simServer().sessions().clear();
    EXPECT_EQ(client.send("GET", kUserMenu, kSchoolMenu).status, 401);
    client.signIn(kTeacherAccount, kPassword);
    EXPECT_EQ(client.send("GET", kUserMenu, kSchoolMenu).status, 200);
}

// The session remembers the identity it was opened for: the administrator at the first school
// and the same person at the second get their own school's record, and a session opened for one
// school identity does not follow a later sign-in as the other. Would catch sessions keyed by
// account instead of identity.
TEST_F(SimSessionTest, SessionKeepsTheIdentityItWasOpenedFor)
{
    SimClient atA(baseUrl());
    SimClient atB(baseUrl());
    atA.signIn(kTeacherAccount, kPassword, 0);
    atB.signIn(kTeacherAccount, kPassword, 1);

    for (SimClient *client : {&atA, &atB})
        EXPECT_EQ(client->send("GET", kUserMenu, kSchoolMenu).status, 200);
    const QList<sim::SimLogEntry> menus = simServer().requests(QStringLiteral("GET"), kUserMenu);
    ASSERT_EQ(menus.size(), 2);
    ASSERT_TRUE(menus.at(0).session && menus.at(1).session);
    EXPECT_EQ(menus.at(0).session->schoolId, kSchoolA);
    EXPECT_EQ(menus.at(0).session->userId, kTeacherAtSchoolA);
    EXPECT_EQ(menus.at(1).session->schoolId, kSchoolB);
    EXPECT_EQ(menus.at(1).session->userId, kTeacherAtSchoolB);
}

} // namespace
