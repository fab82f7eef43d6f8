#include <gtest/gtest.h>

#include "core/QVDefaultsKeys.h"
#include "core/QVPushRouteGuard.h"
#include "core/QVUserTool.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"

namespace {

struct GuardCase
{
    const char *scenario;
    int userType;
    QString session;
    bool mayOpen;
};

using scenario_cases::PrintTo;

class QVPushRouteGuardTest : public support::AppHomeFixture, public ::testing::WithParamInterface<GuardCase>
{
};

// A tapped notification must never open a screen for a signed-out user (whose screens would ask
// the server without a session and show the last user's cached lists); every signed-in kind of user
// may open one.
TEST_P(QVPushRouteGuardTest, OpensOnlyForASignedInUser)
{
    const GuardCase &c = GetParam();
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(c.userType, QVDefaultsKeys::kCurrentUserTypeKey);
    if (!c.session.isEmpty())
        defaults.setString(c.session, QVDefaultsKeys::kRsessionidKey);
    EXPECT_EQ(QVPushRouteGuard::mayOpenScreenForNotification(), c.mayOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Users, QVPushRouteGuardTest,
    ::testing::Values(GuardCase{"teacher", QVUserTool::kUserTypeTeacher, "s-1", true},
                      GuardCase{"parent", QVUserTool::kUserTypeParent, "s-2", true},
                      GuardCase{"no school role", QVUserTool::kUserTypeNoSchoolRole, "s-3", true},
                      GuardCase{"signed out", QVUserTool::kUserTypeSignedOut, "", false},
                      GuardCase{"signed out with a stale session", QVUserTool::kUserTypeSignedOut, "s-4",
                                false},
                      GuardCase{"user type without a session", QVUserTool::kUserTypeParent, "", false}));

} // namespace
