// The app in a window against the in-process simulated server and a real Prosody, with the XMPP
// client installed as the executable installs it.

#include <QPointer>

#include <gtest/gtest.h>

#include "AppProsodyFixture.h"
#include "account/QVLoginViewController.h"
#include "account/QVPersonalInfoViewController.h"
#include "account/QVUserCenterViewController.h"
#include "account/QVWelcomeViewController.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/messages/QVImBackend.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/XmppImClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "support/ProsodyServer.h"
#include "support/Pump.h"
#include "widgets/ZRTabViewController.h"

namespace {

using platform::ui::Control;

class AppImSignInTest : public test::AppProsodyFixture
{
protected:
    platform::XmppImClient &xmpp()
    {
        return dynamic_cast<platform::XmppImClient &>(platform::ImClient::instance());
    }
};

// The parent 13800000002 signs in on the sign-in screen; the app then signs in to Prosody as its
// parent record (3001), records "uImDidLgoin", and signing out of the app signs off there too. A
// glue that skipped the XMPP client, used the wrong user name or password, or left the session open
// at sign-out fails here.
TEST_F(AppImSignInTest, SigningInToTheAppSignsInToProsodyAndSignOutSignsOff)
{
    launch();
    ASSERT_NE(m_delegate->guidenIterface(), nullptr);
    m_delegate->guidenIterface()->loginButton()->sendActions(Control::TouchUpInside);
    QVLoginViewController *login = shownSignInScreen();
    ASSERT_NE(login, nullptr);
    login->userNameField()->setText(QStringLiteral("13800000002"));
    login->passwordField()->setText(QStringLiteral("123456"));
    login->loginButton()->sendActions(Control::TouchUpInside);

    QINDRA_PUMP_UNTIL(xmpp().isLoggedIn());
    EXPECT_EQ(xmpp().loginInfo().value("username").toString(), "3001");
    QINDRA_PUMP_UNTIL(
        platform::UserDefaults::standardUserDefaults().boolForKey(QVDefaultsKeys::kImDidLoginKey));

    m_delegate->setTabSelectAtIndex(3);
    auto *me =
        qobject_cast<QVUserCenterViewController *>(m_delegate->tabViewController()->currentViewController());
    ASSERT_NE(me, nullptr);
    // The personal information (opened from the header) carries the sign-out.
    me->headButtonClick();
    auto *info = qobject_cast<QVPersonalInfoViewController *>(
        m_delegate->tabViewController()->navigationController()->topViewController());
    ASSERT_NE(info, nullptr);
    info->loadViewIfNeeded();
    info->exitButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(!platform::ui::AlertView::visibleAlerts().isEmpty());
    platform::ui::AlertView::visibleAlerts().first()->clickButtonAtIndex(0);
    QINDRA_PUMP_UNTIL(!xmpp().isLoggedIn() &&
                      xmpp().connectionState() == platform::ImConnectionState::Disconnected);
    EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().boolForKey(QVDefaultsKeys::kImDidLoginKey));
}

} // namespace
