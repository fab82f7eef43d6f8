// The app interface on the widgets: what the widget-free code asks of the screens reaches the launched
// delegate, and nothing else.
#include <memory>

#include <QObject>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "app/QVWidgetAppInterface.h"
#include "core/HSHttpClient.h"
#include "core/HSProgressIndicator.h"
#include "core/QVAppInterface.h"
#include "core/account/QVLoginTool.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/SimServerFixture.h"

namespace {

using platform::ui::AlertView;

class QVWidgetAppInterfaceTest : public test::AppDelegateFixture
{
protected:
    // Asks everything of the installed interface at once and reports whether any of it reached a
    // screen: a key window, an alert, a presented screen, a silent sign-in still marked as running or
    // a sign-in request at the server.
    void expectNothingReachesAScreen()
    {
        QVAppInterface *appInterface = QVAppInterface::installed();
        ASSERT_EQ(appInterface, &QVWidgetAppInterface::shared());
        EXPECT_EQ(QVLoginTool::keyWindow(), nullptr);
        appInterface->presentLoginView(true);
        bool answered = false;
        appInterface->showAlert(QStringLiteral("message"), {QStringLiteral("好的")},
                                [&answered](int) { answered = true; });
        EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());

        sim().addFault(support::answerWith("", "brell_spring/rest/userMenu", 401, ""));
        bool failed = false;
        HSHttpClient client;
        client.httpResqustSessionWithUrlString("rest/userMenu", "GET", {}, {},
                                               [&failed](const auto &) { failed = true; });
        QINDRA_PUMP_UNTIL(failed);
        support::pumpEvents();
        EXPECT_FALSE(HSHttpClient::isExecuteLoginRunning())
            << "a sign-in nobody runs must not block the next";
        EXPECT_EQ(requestCount("GET", "brell_spring/rest/auth"), 0);
        EXPECT_FALSE(answered);
    }
};

// Before the delegate launched and after it went, the interface answers as if nothing were installed:
// no key window, nothing shown, and a refused request's silent sign-in ends at once. A sign-in left
// marked as running would stop every later refused request from signing in again; an alert or screen
// without a delegate would float over no frame.
TEST_F(QVWidgetAppInterfaceTest, WithoutALaunchedDelegateNothingReachesAScreen)
{
    expectNothingReachesAScreen();

    launch();
    m_delegate.reset();
    support::pumpEvents();
    expectNothingReachesAScreen();
}

// Once launched, the sign-in's indicator covers the delegate's key window as a ProgressHUD; an object
// that is no view gets none.
TEST_F(QVWidgetAppInterfaceTest, LaunchedDelegateLendsItsKeyWindowToTheIndicator)
{
    launch();
    ASSERT_NE(platform::ui::Window::keyWindow(), nullptr);
    EXPECT_EQ(QVLoginTool::keyWindow(), platform::ui::Window::keyWindow());
    EXPECT_EQ(QVLoginTool::keyWindow(), m_delegate->window());

    std::unique_ptr<HSProgressIndicator> indicator =
        HSProgressIndicator::create(QVLoginTool::keyWindow(), QStringLiteral("登录..."));
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(platform::ui::ProgressHUD::hudsOn(m_delegate->window()).size(), 1);
    indicator->hide();
    support::pumpEvents();
    QObject notAView;
    EXPECT_EQ(HSProgressIndicator::create(&notAView, QStringLiteral("登录...")), nullptr);
}

} // namespace
