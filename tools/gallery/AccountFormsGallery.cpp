// The account forms against the simulated bureau server running inside the gallery: the password
// reset, the registration, adding a child with its region and school pickers filled, and the sheet
// that tells namesakes apart by birthday.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "Gallery.h"
#include "GallerySim.h"
#include "SimDemoSeed.h"
#include "SimServer.h"
#include "account/QVAddNewStudentViewController.h"
#include "account/QVRegisterViewController.h"
#include "account/QVRetrievePasswordViewController.h"
#include "account/QVTopSelectRegionView.h"
#include "app/QVAppWiring.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

using gallery::settle;

namespace {

// A scratch home with the server running in this process: signed out, or signed in as the seed's
// parent without a child.
void useServer(bool signedIn)
{
    // Both last until the process ends and are shared by the entries below: the first call starts
    // the server, later ones reuse it with whatever data earlier entries left there.
    static QTemporaryDir home;
    static std::unique_ptr<sim::SimServer> server;
    QVAppWiring::install();
    // Entries elsewhere in the gallery use a scratch home of their own, so the root may have moved
    // since the last call; the reload drops settings read from the previous one.
    if (platform::AppHome::root() != home.path()) {
        platform::AppHome::setRoot(home.path());
        platform::UserDefaults::standardUserDefaults().reload();
    }
    if (!server) {
        server = sim::SimServer::withDemoSeed();
        // Port 0 lets the system pick a free port, so the address can be read only after this.
        server->listen(0);
    }
    // Written on every call, since other entries point the same setting at a closed port.
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    // Signed out is the starting point each time: it clears the user type a signed-in entry left,
    // and it stays in force if no session is opened below.
    defaults.setInteger(QVUserTool::kUserTypeSignedOut, QVDefaultsKeys::kCurrentUserTypeKey);
    if (!signedIn)
        return;
    const std::optional<QJsonObject> answer =
        sim::openSession(*server, sim::demo::kNoSchoolRoleAccount, QVUserTool::kUserTypeNoSchoolRole, 0);
    if (!answer)
        return;
    defaults.setInteger(QVUserTool::kUserTypeNoSchoolRole, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(0, QVDefaultsKeys::kCurrentSchoolIdKey);
    QVSession::saveUserInfoAfterLoginWithData(QJsonDocument(*answer).object().toVariantMap(),
                                              QVUserTool::kUserTypeNoSchoolRole);
}

std::unique_ptr<Window> windowWith(ViewController *screen, const QSize &size)
{
    // Key first: the screens lay out their bars for the key window's size.
    auto window = std::make_unique<Window>(QSizeF(size));
    window->makeKeyAndVisible();
    auto *navigation = new NavigationController(new ViewController());
    navigation->setNavigationBarHidden(true);
    navigation->pushViewController(screen, false);
    // The window takes the navigation last, when the screen is already on top of its stack.
    window->setRootViewController(navigation);
    return window;
}

// The return type is spelled out because the body returns a Window pointer, which has to convert
// to the QWidget one.
GALLERY_ENTRY("retrieve-password", [](const QSize &size) -> std::unique_ptr<QWidget> {
    useServer(false);
    auto *screen = new QVRetrievePasswordViewController();
    std::unique_ptr<Window> window = windowWith(screen, size);
    screen->phoneTextField()->setText(sim::demo::kParentAccount);
    return window;
});

GALLERY_ENTRY("register", [](const QSize &size) -> std::unique_ptr<QWidget> {
    useServer(false);
    auto *screen = new QVRegisterViewController();
    std::unique_ptr<Window> window = windowWith(screen, size);
    screen->phoneTextField()->setText(QStringLiteral("13900000001"));
    screen->nameTextFiled()->setText(QStringLiteral("陈静"));
    return window;
});

// A newcomer, signed out, picks the school and class of the registration: the class column fills.
GALLERY_ENTRY("register-school-picker", [](const QSize &size) -> std::unique_ptr<QWidget> {
    useServer(false);
    auto *screen = new QVRegisterViewController();
    std::unique_ptr<Window> window = windowWith(screen, size);
    screen->phoneTextField()->setText(QStringLiteral("13900000001"));
    screen->schoolButtonPressed();
    // The picker may not exist yet when this is first asked, hence the null test before its column
    // is read.
    settle([screen] {
        return screen->topSelectRegionView() && !screen->topSelectRegionView()->secondFieldData().isEmpty();
    });
    return window;
});

enum class AddChildState { Filled, RegionPicker, SchoolPicker, Namesakes };

// Follows the form in the order a parent fills it and stops where the state asks: RegionPicker
// before a region is set, SchoolPicker once it is, Filled with school, class and name in place,
// and Namesakes after the sure button is pressed as well.
std::unique_ptr<QWidget> addChild(const QSize &size, AddChildState state)
{
    useServer(true);
    auto *screen = new QVAddNewStudentViewController();
    std::unique_ptr<Window> window = windowWith(screen, size);
    if (state == AddChildState::RegionPicker) {
        screen->regionButtonPressed();
        // The third column is an optional, so even an empty list ends this wait, while the school
        // picker below waits for actual rows.
        settle([screen] {
            return screen->topSelectRegionView() &&
                   screen->topSelectRegionView()->thirdFieldData().has_value();
        });
        return window;
    }
    screen->setRegionInfoWith(QVariantMap{{"code", sim::demo::kSchoolADistrict}, {"name", "上城区"}});
    if (state == AddChildState::SchoolPicker) {
        screen->schoolButtonPressed();
        settle([screen] {
            return screen->topSelectRegionView() &&
                   !screen->topSelectRegionView()->secondFieldData().isEmpty();
        });
        return window;
    }
    // Sets the school and class directly, as the region above, so no picker has to be opened and
    // settled first.
    screen->setSchoolInfoWith(QVariantMap{{"id", sim::demo::kSchoolA}, {"name", "青川市实验小学"}},
                              QVariantMap{{"id", sim::demo::kClassA2}, {"name", "三年级(2)班"}});
    screen->userNameTextField()->setText(sim::demo::kNamesake);
    if (state == AddChildState::Namesakes) {
        // Takes the completion callback and never calls it, so nothing that depends on a new
        // sign-in can follow and change the picture.
        screen->setReSignIn([](std::function<void(bool)>) {});
        screen->sureButtonPressed();
        // The lambda gets a plain pointer because ownership stays with the unique_ptr, which is
        // returned after the wait.
        Window *shown = window.get();
        settle([shown] { return !shown->findChildren<ZRActionSheet *>().isEmpty(); });
    }
    return window;
}

// Each of these entries signs in anew and builds its own window, so they can be drawn in any
// order.
GALLERY_ENTRY("add-child", [](const QSize &size) { return addChild(size, AddChildState::Filled); });
GALLERY_ENTRY("add-child-region-picker",
              [](const QSize &size) { return addChild(size, AddChildState::RegionPicker); });
GALLERY_ENTRY("add-child-school-picker",
              [](const QSize &size) { return addChild(size, AddChildState::SchoolPicker); });
GALLERY_ENTRY("add-child-namesakes",
              [](const QSize &size) { return addChild(size, AddChildState::Namesakes); });

} // namespace
