// The in-process server fixture that app tests use.
#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "core/QVConfigrationTool.h"
#include "support/SimServerFixture.h"

namespace {

class SimFixtureTest : public support::SimServerFixture
{
};

// The app's two roots point at the in-process server, and a session opened through the fixture is
// one the server accepts. Would catch the app still aimed at the real bureau (a test reaching
// beyond loopback) or a root built with a doubled or missing slash.
TEST_F(SimFixtureTest, PointsTheAppAtTheServer)
{
    EXPECT_EQ(QVConfigrationTool::schoolRoot(), sim().schoolRoot());
    EXPECT_EQ(QVConfigrationTool::educationRoot(), sim().educationRoot());
    EXPECT_TRUE(sim().schoolRoot().startsWith(QStringLiteral("http://127.0.0.1:")));

    const QVariantMap answer = sim().signIn(sim::demo::kParentAccount, 1, sim::demo::kSchoolA);
    ASSERT_TRUE(answer.value(QStringLiteral("student")).canConvert<QVariantList>());
    EXPECT_EQ(answer.value(QStringLiteral("student")).toList().size(), 2);
    SimClient client(baseUrl());
    client.setSession(answer.value(QStringLiteral("rsessionid")).toString());
    EXPECT_EQ(client
                  .send("GET", QStringLiteral("brell_spring/rest/userMenu"),
                        {{QStringLiteral("type"), QStringLiteral("classes")}})
                  .status,
              200);
    EXPECT_TRUE(sim().signIn(sim::demo::kParentAccount, 0, sim::demo::kSchoolA).isEmpty());
}

} // namespace
