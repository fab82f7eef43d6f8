// The one seam from the widget-free code to the screens: every tool that needs the interface asks the
// installed QVAppInterface, and copes when none is installed.
#include <QObject>

#include <gtest/gtest.h>

#include "core/HSHttpClient.h"
#include "core/HSProgressIndicator.h"
#include "core/QVAppInterface.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "core/account/QVLoginTool.h"
#include "platform/foundation/UserDefaults.h"
#include "support/Pump.h"
#include "support/RecordingAppInterface.h"
#include "support/TestServerFixture.h"

namespace {

using support::RecordingAppInterface;

class QVAppInterfaceTest : public support::TestServerFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TestServerFixture::SetUp());
        ASSERT_EQ(QVAppInterface::installed(), nullptr) << "a test left its interface installed";
        platform::UserDefaults::standardUserDefaults().setInteger(QVUserTool::kUserTypeSignedOut,
                                                                  QVDefaultsKeys::kCurrentUserTypeKey);
        server->setResponse(QStringLiteral("/refused"), support::TestResponse::text("", 401));
    }

    // Sends a request the server refuses for its session and waits for its failure.
    void requestRefused()
    {
        bool failed = false;
        HSHttpClient client;
        client.httpResqustSessionWithBaseUrl(server->address() + QStringLiteral("/"),
                                             QStringLiteral("refused"), QStringLiteral("GET"), {}, {},
                                             [&failed](const platform::HttpError &) { failed = true; });
        QINDRA_PUMP_UNTIL(failed);
    }
};

// Without an interface the tools still answer: no indicator, no key window, the sign-in prompt still
// stops the caller's action, and a refused request starts no silent sign-in. A sign-in marked as
// running with nobody to run it would block every later one, even after the app installed its interface.
TEST_F(QVAppInterfaceTest, NoneInstalledIsHandled)
{
    QObject view;
    EXPECT_EQ(HSProgressIndicator::create(&view, QStringLiteral("加载...")), nullptr);
    EXPECT_EQ(QVLoginTool::keyWindow(), nullptr);
    EXPECT_TRUE(QVUserTool::userIsNotLoginAndToLoginView());
    requestRefused();
    EXPECT_FALSE(HSHttpClient::isExecuteLoginRunning());

    RecordingAppInterface appInterface;
    requestRefused();
    EXPECT_EQ(appInterface.silentSignIns, 1);
}

// What the tools ask reaches the installed interface: the key window and an indicator over a view, the
// sign-in screen with its no-initial-data flag, the silent sign-in after a refusal (once until it ends).
TEST_F(QVAppInterfaceTest, ToolsAskTheInstalledInterface)
{
    RecordingAppInterface appInterface;
    QObject window;
    appInterface.setKeyWindow(&window);
    EXPECT_EQ(QVLoginTool::keyWindow(), &window);

    std::unique_ptr<HSProgressIndicator> indicator =
        HSProgressIndicator::create(&window, QStringLiteral("登录..."));
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(appInterface.indicators.shownOn,
              (QList<QPair<QObject *, QString>>{{&window, QStringLiteral("登录...")}}));
    indicator->hide();
    EXPECT_FALSE(appInterface.indicators.visible());

    EXPECT_TRUE(QVUserTool::userIsNotLoginAndToLoginView());
    EXPECT_EQ(appInterface.loginPresentations, QList<bool>{true});

    requestRefused();
    requestRefused();
    EXPECT_EQ(appInterface.silentSignIns, 1);
    HSHttpClient::executeLoginFinished();
    requestRefused();
    EXPECT_EQ(appInterface.silentSignIns, 2);
}

// An interface installed for a while puts back the one before it, and a silent sign-in it left
// running does not outlive it.
TEST_F(QVAppInterfaceTest, InstallingForAWhilePutsBackThePrevious)
{
    RecordingAppInterface outer;
    {
        RecordingAppInterface inner;
        EXPECT_EQ(QVAppInterface::installed(), &inner);
        requestRefused();
        EXPECT_TRUE(HSHttpClient::isExecuteLoginRunning());
    }
    EXPECT_EQ(QVAppInterface::installed(), &outer);
    EXPECT_FALSE(HSHttpClient::isExecuteLoginRunning());
}

} // namespace
