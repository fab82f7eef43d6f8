#include <memory>

#include <QPointer>

#include <gtest/gtest.h>

#include "account/QVLoginViewController.h"
#include "account/QVRegisterViewController.h"
#include "account/QVRetrievePasswordViewController.h"
#include "app/QVAppWiring.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVNotificationNames.h"
#include "core/QVUserTool.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/MemoryPasswordStore.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/ServiceDoubles.h"
#include "support/SimServerFixture.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/ZRMyMainNavigationController.h"

namespace {

using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::ViewController;

using support::defaults;

// The sign-in screen presented over a frame, as the app presents it, against the simulated server.
class QVLoginViewControllerTest : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        QVAppWiring::install();
        m_services = std::make_unique<support::ServiceDoubles>();
        m_passwords = &m_services->passwords();
        defaults().setInteger(QVUserTool::kUserTypeSignedOut, QVDefaultsKeys::kCurrentUserTypeKey);
        platform::NotificationCenter::defaultCenter().addObserver(
            this, QVNotificationNames::kStartLoadInitDataWhenLoginNotification,
            [this](const platform::Notification &) { ++m_startLoads; });

        m_window = std::make_unique<platform::ui::Window>();
        m_window->setRootViewController(new ZRMyMainNavigationController(new ViewController()));
        m_window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        m_window.reset();
        support::pumpEvents();
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        m_services.reset();
        SimServerFixture::TearDown();
    }

    QVLoginViewController *present(bool notInitData = false)
    {
        auto *login = new QVLoginViewController();
        login->setNotInitDataWhenLogin(notInitData);
        m_window->rootViewController()->presentViewController(new ZRMyMainNavigationController(login), false);
        login->loadViewIfNeeded();
        m_login = login;
        return login;
    }
    bool presented() const { return m_window->rootViewController()->presentedViewController() != nullptr; }
    void signIn(const QString &phone, const QString &password)
    {
        m_login->userNameField()->setText(phone);
        m_login->passwordField()->setText(password);
        m_login->loginButton()->sendActions(Control::TouchUpInside);
        ASSERT_TRUE(support::pumpUntil([&] { return !m_login || m_login->loginTool() == nullptr; }));
    }
    QString alertText() const
    {
        const QList<AlertView *> alerts = AlertView::visibleAlerts();
        return alerts.isEmpty() ? QString() : alerts.first()->title() + "|" + alerts.first()->message();
    }
    void rememberLogin(const QString &phone, const QString &password)
    {
        bool done = false;
        QVUserTool::saveDefaultLogin(phone, password, [&](bool) { done = true; });
        ASSERT_TRUE(support::pumpUntil([&] { return done; }));
    }

    std::unique_ptr<platform::ui::Window> m_window;
    QPointer<QVLoginViewController> m_login;
    std::unique_ptr<support::ServiceDoubles> m_services;
    platform::MemoryPasswordStore *m_passwords = nullptr;
    int m_startLoads = 0;
};

// Empty fields are caught on the screen, before any request, each with its own message.
TEST_F(QVLoginViewControllerTest, EmptyFieldsAskForInputWithoutARequest)
{
    present();
    m_login->loginButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(alertText(), "|请输入手机号！");
    AlertView::visibleAlerts().first()->clickButtonAtIndex(0);
    m_login->userNameField()->setText("13800000002");
    m_login->loginButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(alertText(), "|请输入密码！");
    EXPECT_TRUE(sim().requestLog().isEmpty());
    EXPECT_TRUE(presented());
}

// The remembered number fills its field at once and the password arrives from the password store;
// with no remembered password (after a sign-out) only the number is filled. A screen that read the
// password from the settings file would show nothing here, because it is not there.
TEST_F(QVLoginViewControllerTest, FillsTheRememberedNumberAndPasswordFromTheStore)
{
    rememberLogin("13800000002", "123456");
    EXPECT_FALSE(defaults().hasKey(QVDefaultsKeys::kDefaultPsdKey));
    present();
    EXPECT_EQ(m_login->userNameField()->text(), "13800000002");
    QINDRA_PUMP_UNTIL(m_login->passwordField()->text() == "123456");
    EXPECT_TRUE(m_login->passwordField()->isSecureTextEntry());

    m_window->rootViewController()->dismissViewControllerAnimated(false);
    bool removed = false;
    QVUserTool::removeDefaultPassword([&] { removed = true; });
    QINDRA_PUMP_UNTIL(removed);
    present();
    support::pumpEvents();
    EXPECT_EQ(m_login->userNameField()->text(), "13800000002");
    EXPECT_TRUE(m_login->passwordField()->text().isEmpty());
}

// A failed attempt shows the engine's reason under "登录失败", keeps the screen with both fields as
// typed, and leaves the remembered number and password of the last successful sign-in alone: a
// screen that remembered before trying would make the next silent sign-in use the wrong password.
TEST_F(QVLoginViewControllerTest, RemembersOnlyAfterASuccessfulSignIn)
{
    rememberLogin("13800000002", "123456");
    present();
    signIn("13800000004", "wrong");
    EXPECT_EQ(alertText(), "登录失败|手机号或密码错误！");
    EXPECT_TRUE(presented());
    EXPECT_EQ(m_login->userNameField()->text(), "13800000004");
    EXPECT_EQ(QVUserTool::defaultLoginName(), "13800000002");
    EXPECT_FALSE(defaults().hasKey(QVDefaultsKeys::kDefaultPsdKey))
        << "the typed password went to the settings file";
    support::pumpEvents();
    EXPECT_EQ(m_passwords->passwords(), (QHash<QString, QString>{{"13800000002", "123456"}}));
    AlertView::visibleAlerts().first()->clickButtonAtIndex(0);

    signIn("13800000004", "123456");
    EXPECT_FALSE(presented());
    EXPECT_EQ(QVUserTool::defaultLoginName(), "13800000004");
    QINDRA_PUMP_UNTIL(m_passwords->passwords() == (QHash<QString, QString>{{"13800000004", "123456"}}));
    EXPECT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeTeacher);
}

struct StartLoadCase
{
    const char *scenario;
    bool notInitData;
    int startLoads;
};

void PrintTo(const StartLoadCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class QVLoginViewControllerStartLoad : public QVLoginViewControllerTest,
                                       public ::testing::WithParamInterface<StartLoadCase>
{
};

// The screen's flag reaches the engine: the tabs reload after a sign-in unless the opener asked
// otherwise; either way the screen closes.
TEST_P(QVLoginViewControllerStartLoad, FlagDecidesTheStartLoadNotification)
{
    present(GetParam().notInitData);
    signIn("13800000002", "123456");
    EXPECT_FALSE(presented());
    EXPECT_EQ(m_startLoads, GetParam().startLoads);
    EXPECT_FALSE(defaults().stringForKey(QVDefaultsKeys::kRsessionidKey).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Flags, QVLoginViewControllerStartLoad,
                         ::testing::Values(StartLoadCase{"plain", false, 1},
                                           StartLoadCase{"without start load", true, 0}));

// Registration and password reset open on the screen's own stack and come back to it; the back
// button then closes the whole presented stack.
TEST_F(QVLoginViewControllerTest, SideScreensStackAndBackClosesAll)
{
    present();
    platform::ui::NavigationController *navigation = m_login->navigationController();
    ASSERT_NE(navigation, nullptr);
    m_login->registerButton()->sendActions(Control::TouchUpInside);
    auto *registration = qobject_cast<QVRegisterViewController *>(navigation->topViewController());
    ASSERT_NE(registration, nullptr);
    registration->loadViewIfNeeded();
    EXPECT_EQ(registration->naviBar()->title(), "注册");
    EXPECT_FALSE(registration->isModalView());
    registration->naviBar()->backButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(navigation->topViewController(), m_login.data());

    m_login->retrieveButton()->sendActions(Control::TouchUpInside);
    auto *retrieve = qobject_cast<QVRetrievePasswordViewController *>(navigation->topViewController());
    ASSERT_NE(retrieve, nullptr);
    retrieve->loadViewIfNeeded();
    EXPECT_EQ(retrieve->naviBar()->title(), "找回密码");
    navigation->popViewControllerAnimated(false);

    m_login->naviBar()->backButton()->sendActions(Control::TouchUpInside);
    EXPECT_FALSE(presented());
}

} // namespace
