#include "GallerySim.h"

#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "SimDemoSeed.h"
#include "SimServer.h"
#include "app/QVAppWiring.h"
#include "app/QVScreenRegistryFiller.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocalImClient.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"

namespace gallery {

sim::SimServer &simServer()
{
    static std::unique_ptr<sim::SimServer> running;
    if (!running) {
        running = sim::SimServer::withDemoSeed();
        running->listen(0);
    }
    return *running;
}

bool signIn(const QString &account, int userType, qint64 schoolId)
{
    // Each entry starts in a home of its own: one shared would hand the next entry the chats, records
    // and files the last one left, and show its state instead. The homes stay until the gallery quits,
    // as files an entry opened may still be closing.
    static std::vector<std::unique_ptr<QTemporaryDir>> homes;
    homes.push_back(std::make_unique<QTemporaryDir>());
    // The last entry's IM client keeps its store in the last home.
    platform::ImClient::setInstance(nullptr);
    QVAppWiring::install();
    platform::AppHome::setRoot(homes.back()->path());
    platform::UserDefaults::standardUserDefaults().reload();
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, simServer().baseUrl());
    // The regional portal is the simulated server's page, as scripts/run sets it: the bureau's public
    // site lies beyond loopback.
    QVConfigrationTool::setValue(QVConfigrationTool::kRegionPortalAddress,
                                 simServer().baseUrl() +
                                     QStringLiteral("/brell_spring_education/file/portal.html"));
    const std::optional<QJsonObject> answer = sim::openSession(simServer(), account, userType, schoolId);
    if (!answer)
        return false;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(userType, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(schoolId, QVDefaultsKeys::kCurrentSchoolIdKey);
    QVSession::saveUserInfoAfterLoginWithData(QJsonDocument(*answer).object().toVariantMap(), userType);
    QVScreenRegistryFiller::registerPageScreens();
    return true;
}

std::unique_ptr<platform::ui::Window> windowWith(platform::ui::ViewController *screen, const QSize &size)
{
    auto window = std::make_unique<platform::ui::Window>(QSizeF(size));
    window->makeKeyAndVisible();
    auto *navigation = new platform::ui::NavigationController(screen);
    navigation->setNavigationBarHidden(true);
    window->setRootViewController(navigation);
    return window;
}

void settle(const std::function<bool()> &done, int limitMSecs)
{
    QElapsedTimer timer;
    timer.start();
    while (done && !done() && timer.elapsed() < limitMSecs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

platform::LocalImClient &signInWithLocalIm(const QString &imAccount)
{
    signIn(sim::demo::kParentAccount, QVUserTool::kUserTypeParent);
    auto owned = std::make_unique<platform::LocalImClient>();
    platform::LocalImClient *client = owned.get();
    platform::ImClient::setInstance(std::move(owned));
    client->registerWithAppKey(QStringLiteral("qindra#school01"), QStringLiteral("qindra_dev"), {});
    client->addAccount(imAccount, QStringLiteral("pw"));
    bool in = false;
    client->asyncLogin(imAccount, QStringLiteral("pw"),
                       [&in](const QVariantMap &, const platform::ImErrorOpt &e) { in = !e; });
    settle([&in] { return in; });
    return *client;
}

} // namespace gallery
