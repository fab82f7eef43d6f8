// The "me" tab against the simulated bureau server running inside the gallery: the user centre of a
// parent, a teacher with classes, the administrator and a signed-out user (at rest, and the parent's
// scrolled up so the bar is coloured), the push settings with notifications allowed and not, a weekly
// report, the about page, the install page, the help page (web pages need a display: xvfb-run) and the
// settings list.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "Gallery.h"
#include "GallerySim.h"
#include "SimServer.h"
#include "account/QVAboutViewController.h"
#include "account/QVDataStatisticsViewController.h"
#include "account/QVInstallCodeViewController.h"
#include "account/QVPushSettingViewController.h"
#include "account/QVSettingViewController.h"
#include "account/QVUserCenterViewController.h"
#include "account/QVWebViewViewController.h"
#include "app/QVAppWiring.h"
#include "app/QVScreenRegistryFiller.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/account/QVAppInstall.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SystemNotificationSettings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"

using namespace platform::ui;

using gallery::settle;
using gallery::windowWith;

namespace {

struct Identity
{
    QString account;
    int userType;
    qint64 schoolId;
};

// A scratch home signed in as `who` (signed out for an empty account), with the server in this process.
void signIn(const Identity &who)
{
    static QTemporaryDir home;
    static std::unique_ptr<sim::SimServer> server;
    QVAppWiring::install();
    if (platform::AppHome::root() != home.path()) {
        platform::AppHome::setRoot(home.path());
        platform::UserDefaults::standardUserDefaults().reload();
    }
    if (!server) {
        server = sim::SimServer::withDemoSeed();
        server->listen(0);
    }
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    QVConfigrationTool::setValue(QVAppInstall::kHelpSiteRootSetting, server->baseUrl() + "/brell_spring");
    QVScreenRegistryFiller::registerPageScreens();
    platform::SystemNotificationSettings::setAllowsNotifications(true);
    // Signed out as the app signs out: the session of whoever an earlier entry signed in goes.
    if (who.account.isEmpty()) {
        QVSession::clear();
        return;
    }
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(who.userType, QVDefaultsKeys::kCurrentUserTypeKey);
    const std::optional<QJsonObject> answer =
        sim::openSession(*server, who.account, who.userType, who.schoolId);
    if (!answer)
        return;
    defaults.setInteger(who.schoolId, QVDefaultsKeys::kCurrentSchoolIdKey);
    QVSession::saveUserInfoAfterLoginWithData(QJsonDocument(*answer).object().toVariantMap(), who.userType);
}

const Identity kParent{QStringLiteral("13800000002"), QVUserTool::kUserTypeParent, 101};
const Identity kTeacher{QStringLiteral("13800000004"), QVUserTool::kUserTypeTeacher, 101};
const Identity kAdministrator{QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher, 101};
const Identity kSignedOut{QString(), QVUserTool::kUserTypeSignedOut, 0};

std::unique_ptr<QWidget> userCentre(const QSize &size, const Identity &who, bool scrolled)
{
    signIn(who);
    auto *me = new QVUserCenterViewController();
    std::unique_ptr<Window> window = windowWith(me, size);
    settle([] { return false; }, 1500);
    if (scrolled)
        me->myTableView()->setContentOffset(QPointF(0, 0));
    settle([] { return false; }, 200);
    return window;
}

GALLERY_ENTRY("me-parent", [](const QSize &size) { return userCentre(size, kParent, false); });
GALLERY_ENTRY("me-parent-scrolled", [](const QSize &size) { return userCentre(size, kParent, true); });
GALLERY_ENTRY("me-teacher", [](const QSize &size) { return userCentre(size, kTeacher, false); });
GALLERY_ENTRY("me-administrator", [](const QSize &size) { return userCentre(size, kAdministrator, false); });
GALLERY_ENTRY("me-signed-out", [](const QSize &size) { return userCentre(size, kSignedOut, false); });

std::unique_ptr<QWidget> pushSettings(const QSize &size, bool allowed)
{
    signIn(kTeacher);
    platform::SystemNotificationSettings::setAllowsNotifications(allowed);
    auto *screen = new QVPushSettingViewController();
    screen->setTitle(QStringLiteral("消息通知"));
    std::unique_ptr<Window> window = windowWith(screen, size);
    settle([] { return false; }, 300);
    return window;
}

GALLERY_ENTRY("me-push-settings", [](const QSize &size) { return pushSettings(size, true); });
GALLERY_ENTRY("me-push-settings-disallowed", [](const QSize &size) { return pushSettings(size, false); });

GALLERY_ENTRY("me-report", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signIn(kParent);
    auto *screen = new QVDataStatisticsViewController();
    screen->setDataType(0);
    std::unique_ptr<Window> window = windowWith(screen, size);
    settle([screen] { return screen->naviBar() && screen->naviBar()->titleLabel()->text() != "数据统计"; },
           15000);
    // The title comes with the load; the engine paints its first frames a little after it.
    settle([] { return false; }, 1000);
    return window;
});

GALLERY_ENTRY("me-about", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signIn(kParent);
    auto *screen = new QVAboutViewController();
    screen->setTitle(QStringLiteral("关于与帮助"));
    std::unique_ptr<Window> window = windowWith(screen, size);
    settle([screen] { return screen->codeImgView() && !screen->codeImgView()->image().isNull(); });
    return window;
});

GALLERY_ENTRY("me-install", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signIn(kParent);
    auto *screen = new QVInstallCodeViewController();
    std::unique_ptr<Window> window = windowWith(screen, size);
    settle([screen] { return screen->codeImageView() && !screen->codeImageView()->image().isNull(); });
    return window;
});

GALLERY_ENTRY("me-help", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signIn(kParent);
    auto *screen = new QVWebViewViewController();
    screen->setAType(0);
    std::unique_ptr<Window> window = windowWith(screen, size);
    settle([screen] { return screen->naviBar() && screen->naviBar()->titleLabel()->text() != "使用帮助"; },
           15000);
    // The title comes with the load; the engine paints its first frames a little after it.
    settle([] { return false; }, 1000);
    return window;
});

GALLERY_ENTRY("me-settings", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signIn(kParent);
    auto *screen = new QVSettingViewController();
    screen->setTitle(QStringLiteral("设置"));
    std::unique_ptr<Window> window = windowWith(screen, size);
    settle([] { return false; }, 300);
    return window;
});

} // namespace
