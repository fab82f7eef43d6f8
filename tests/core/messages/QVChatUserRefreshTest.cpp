// The refresh of the chat-user cache against the in-process server, signed in as the parent 3001: how
// often a user is asked of the bureau, and what a newer answer does to the cache.
#include <gtest/gtest.h>

#include "SimDemoSeed.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVNotificationNames.h"
#include "core/QVUserTool.h"
#include "core/messages/QVChatUserManager.h"
#include "core/messages/QVChatUserRefresh.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"
#include "support/SimServerFixture.h"

namespace {

using scenario_cases::PrintTo;

enum class FirstAnswer { Record, Refusal, NoAnswer };

struct RefreshCase
{
    const char *scenario;
    QString user;
    FirstAnswer first;
    bool newSession; // signed in again between the two asks
    bool asksAgain;
};

class QVChatUserRefreshTest : public support::SimServerFixture,
                              public ::testing::WithParamInterface<RefreshCase>
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(
            actAs(sim::demo::kParentAccount, QVUserTool::kUserTypeParent, sim::demo::kSchoolA));
    }

    int lookups(const QString &user)
    {
        return int(
            sim().requests(QStringLiteral("GET"), QStringLiteral("brell_spring/rest/user/") + user).size());
    }
};

// A user is asked once a bureau session: an answer, even a refusal, is not asked for again, while a
// request that got no answer is, and so is every user in a new session.
TEST_P(QVChatUserRefreshTest, AsksEachUserOnceASession)
{
    const RefreshCase &c = GetParam();
    QVChatUserRefresh &refresh = QVChatUserRefresh::sharedInstance();
    int dropping = -1;
    if (c.first == FirstAnswer::NoAnswer) {
        sim::SimFault drop;
        drop.method = QStringLiteral("GET");
        drop.path = QStringLiteral("brell_spring/rest/user/") + c.user;
        drop.dropConnection = true;
        dropping = sim().addFault(drop);
    }
    refresh.refreshUser(c.user);
    refresh.refreshUser(c.user);
    EXPECT_TRUE(refresh.isLookingUp(c.user));
    QINDRA_PUMP_UNTIL(!refresh.isLookingUp(c.user));
    support::pumpEvents();
    if (dropping >= 0)
        sim().server().removeFault(dropping);
    const int asked = lookups(c.user);
    EXPECT_EQ(QVChatUserManager::sharedInstance().chatUserWithloginUser(c.user).isEmpty(),
              c.first != FirstAnswer::Record);
    if (c.newSession) {
        ASSERT_NO_FATAL_FAILURE(
            actAs(sim::demo::kParentAccount, QVUserTool::kUserTypeParent, sim::demo::kSchoolA));
    }

    refresh.refreshUser(c.user);
    EXPECT_EQ(refresh.isLookingUp(c.user), c.asksAgain);
    QINDRA_PUMP_UNTIL(!refresh.isLookingUp(c.user));
    EXPECT_EQ(lookups(c.user), asked + (c.asksAgain ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QVChatUserRefreshTest,
    ::testing::Values(RefreshCase{"answered", QStringLiteral("2002"), FirstAnswer::Record, false, false},
                      RefreshCase{"refused", QStringLiteral("2999"), FirstAnswer::Refusal, false, false},
                      RefreshCase{"noAnswer", QStringLiteral("2002"), FirstAnswer::NoAnswer, false, true},
                      RefreshCase{"newSession", QStringLiteral("2002"), FirstAnswer::Record, true, true}),
    [](const auto &info) { return std::string(info.param.scenario); });

class QVChatUserRefreshSessionTest : public support::SimServerFixture
{
};

// Without a session nothing is asked: the server would refuse, and the refusal would stand for the
// whole session that follows.
TEST_F(QVChatUserRefreshSessionTest, NothingIsAskedWithoutASession)
{
    ASSERT_TRUE(platform::UserDefaults::standardUserDefaults()
                    .stringForKey(QLatin1String(QVDefaultsKeys::kRsessionidKey))
                    .isEmpty());
    QVChatUserRefresh::sharedInstance().refreshUser(QStringLiteral("2002"));
    support::pumpEvents();
    EXPECT_TRUE(
        sim().requests(QStringLiteral("GET"), QStringLiteral("brell_spring/rest/user/2002")).isEmpty());

    ASSERT_NO_FATAL_FAILURE(
        actAs(sim::demo::kParentAccount, QVUserTool::kUserTypeParent, sim::demo::kSchoolA));
    QVChatUserRefresh::sharedInstance().refreshUser(QStringLiteral("2002"));
    QINDRA_PUMP_UNTIL(
        !QVChatUserManager::sharedInstance().chatUserWithloginUser(QStringLiteral("2002")).isEmpty());
}

} // namespace
