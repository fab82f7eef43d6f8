// "rest/user/{id}": the chat-user record of a teacher or parent, only within a session.
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "support/CasePrinters.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;
using scenario_cases::PrintTo;

struct UserCase
{
    const char *scenario;
    QString path;
    int status;
    QJsonObject record; // when 200
};

class SimUserRoutesTest : public support::SimServerFixture, public ::testing::WithParamInterface<UserCase>
{
};

// A teacher's record says type 0 whatever its school role (2001 is an administrator, type 6 in the
// seed), a parent's type 1; only the four chat-user fields leave the server, and an unknown or
// malformed id is 404.
TEST_P(SimUserRoutesTest, AnswersTheChatUserRecord)
{
    const UserCase &c = GetParam();
    SimClient client(baseUrl());
    client.signIn(kParentAccount, kPassword);
    const SimClient::Answer answer = client.send("GET", c.path);
    EXPECT_EQ(answer.status, c.status);
    if (c.status == 200) {
        EXPECT_EQ(answer.json().object(), c.record);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Users, SimUserRoutesTest,
    ::testing::Values(
        UserCase{"subject teacher", "brell_spring/rest/user/2002", 200,
                 QJsonObject{{"name", "陈志强"}, {"id", 2002}, {"type", 0}, {"updateTime", 1735862400000.0}}},
        UserCase{"administrator", "brell_spring/rest/user/2001", 200,
                 QJsonObject{{"name", "王丽"}, {"id", 2001}, {"type", 0}, {"updateTime", 1738281600000.0}}},
        UserCase{"parent", "brell_spring/rest/user/3001", 200,
                 QJsonObject{{"name", "张伟"}, {"id", 3001}, {"type", 1}, {"updateTime", 1740873600000.0}}},
        UserCase{"a child is no chat user", "brell_spring/rest/user/4001", 404, {}},
        UserCase{"unknown id", "brell_spring/rest/user/999999", 404, {}},
        UserCase{"not a number", "brell_spring/rest/user/abc", 404, {}}),
    [](const auto &info) { return std::to_string(info.index); });

class SimUserRoutesAccessTest : public support::SimServerFixture
{
};

// Without a session the server answers 401 and names nobody.
TEST_F(SimUserRoutesAccessTest, NeedsASession)
{
    SimClient client(baseUrl());
    const SimClient::Answer answer = client.send("GET", QStringLiteral("brell_spring/rest/user/2002"));
    EXPECT_EQ(answer.status, 401);
    EXPECT_FALSE(answer.body.contains("陈志强"));
}

} // namespace
