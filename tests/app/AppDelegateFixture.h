#pragma once

#include <memory>

#include <QCoreApplication>
#include <QList>
#include <QSizeF>
#include <QUrl>
#include <QVariantMap>

#include "account/QVLoginViewController.h"
#include "account/QVWelcomeViewController.h"
#include "app/QVAppDelegate.h"
#include "app/QVAppWiring.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocalImClient.h"
#include "platform/services/LocalPushService.h"
#include "platform/services/LocalShareKit.h"
#include "platform/services/MemoryPasswordStore.h"
#include "platform/services/RecordingAnalytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/ServiceDoubles.h"
#include "support/SimServerFixture.h"

namespace test {

// The whole app against the in-process simulated server: app version 1.0.0, the app's wiring, the
// outside services replaced by their stand-ins and opened addresses recorded instead of handed to the
// system. launch() starts a delegate as the executable does; the delegate goes before the services.
class AppDelegateFixture : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        // The regional portal is the simulated server's page, as scripts/run sets it: the bureau's public
        // site lies beyond loopback.
        QVConfigrationTool::setValue(QVConfigrationTool::kRegionPortalAddress,
                                     baseUrl() + QStringLiteral("/brell_spring_education/file/portal.html"));
        m_version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        QVAppWiring::install();
        m_services = std::make_unique<support::ServiceDoubles>();
        m_push = &m_services->push();
        m_im = &m_services->im();
        m_passwords = &m_services->passwords();
        m_analytics = &m_services->analytics();
        m_share = &m_services->share();
        platform::UrlOpener::setHandler([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        m_delegate.reset();
        support::pumpEvents();
        m_services.reset();
        platform::UrlOpener::setHandler({});
        QCoreApplication::setApplicationVersion(m_version);
        SimServerFixture::TearDown();
    }

    void launch(const QVariantMap &options = {})
    {
        m_delegate = std::make_unique<QVAppDelegate>(QSizeF(375, 667));
        m_delegate->applicationDidFinishLaunchingWithOptions(options);
    }
    // What a previous sign-in left on the device: the account's answer saved, its identity chosen and
    // its password remembered, so that launch() signs in again by itself.
    void rememberSignIn(const QString &account, int userType, qint64 schoolId,
                        const QString &password = QStringLiteral("123456"))
    {
        platform::UserDefaults::standardUserDefaults().setInteger(1, QVDefaultsKeys::kAppIsNotFirstUsedKey);
        ASSERT_NO_FATAL_FAILURE(actAs(account, userType, schoolId));
        bool saved = false;
        QVUserTool::saveDefaultLogin(account, password, [&](bool) { saved = true; });
        ASSERT_TRUE(support::pumpUntil([&] { return saved; }));
    }
    platform::ui::ViewController *presented() const
    {
        platform::ui::ViewController *root = m_delegate->window()->rootViewController();
        return root ? root->presentedViewController() : nullptr;
    }
    // The sign-in screen when it is the presented stack's first screen; none otherwise.
    QVLoginViewController *shownSignInScreen() const
    {
        auto *navigation = qobject_cast<platform::ui::NavigationController *>(presented());
        if (!navigation || navigation->viewControllers().isEmpty())
            return nullptr;
        return qobject_cast<QVLoginViewController *>(navigation->viewControllers().first());
    }
    // Starts the app and signs in from its welcome page, as a user types the phone number and password,
    // until instant messaging has signed in too.
    void signInFromTheWelcomePage(const QString &phone, const QString &password)
    {
        launch();
        ASSERT_NE(m_delegate->guidenIterface(), nullptr);
        m_delegate->guidenIterface()->loginButton()->sendActions(platform::ui::Control::TouchUpInside);
        QVLoginViewController *login = shownSignInScreen();
        ASSERT_NE(login, nullptr);
        login->userNameField()->setText(phone);
        login->passwordField()->setText(password);
        login->loginButton()->sendActions(platform::ui::Control::TouchUpInside);
        QINDRA_PUMP_UNTIL(m_im->isLoggedIn());
    }
    int requestCount(const QString &method, const QString &path)
    {
        return int(sim().requests(method, path).size());
    }

    std::unique_ptr<support::ServiceDoubles> m_services;
    std::unique_ptr<QVAppDelegate> m_delegate;
    platform::LocalPushService *m_push = nullptr;         // owned by the services
    platform::LocalImClient *m_im = nullptr;              // owned by the services
    platform::MemoryPasswordStore *m_passwords = nullptr; // owned by the services
    platform::RecordingAnalytics *m_analytics = nullptr;  // owned by the services
    platform::LocalShareKit *m_share = nullptr;           // owned by the services
    QList<QUrl> m_opened;

private:
    QString m_version;
};

} // namespace test
