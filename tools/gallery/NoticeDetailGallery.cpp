// The notice detail and the favourites against the simulated bureau server running inside the
// gallery: the author's own notice with pictures and a clip, the "更多" sheet of a reader who signed,
// the receipt card, the favourites of a parent and an empty per-kind list.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "Gallery.h"
#include "GallerySim.h"
#include "SimServer.h"
#include "account/QVFavoriteListViewController.h"
#include "account/QVFavoritesViewController.h"
#include "app/QVAppWiring.h"
#include "app/QVScreenRegistryFiller.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"
#include "school/QVSchoolNoticeDetailViewController.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"

using namespace platform::ui;

using gallery::settle;
using gallery::windowWith;

namespace {

// Runs one simulated server for all the entries here, made on first use and kept until the process
// ends. An entry first signs in, which points the app at this server and stores the session, then
// shows its controller and waits for the data before opening a sheet or card over it. The added
// signature belongs to the same notice and parent that the detail pictures use, so the ids must
// stay in step.
sim::SimServer &server()
{
    static std::unique_ptr<sim::SimServer> running;
    if (!running) {
        running = sim::SimServer::withDemoSeed();
        // Port 0 asks the system for a free port, so the address is known only after this call and
        // is read from baseUrl().
        running->listen(0);
        // The parent has signed for notice 900.
        running->data().insert(QStringLiteral("noticeSigns"), QJsonObject{{"noticeId", 900},
                                                                          {"studentId", 4001},
                                                                          {"parentsId", 3001},
                                                                          {"userName", "张伟"},
                                                                          {"createTime", 1743500000000.0}});
    }
    return *running;
}

// A scratch home signed in at school 101 as the seed's administrator (user type 0) or parent (1).
void signIn(int userType)
{
    // One directory serves every sign-in of this file, and QTemporaryDir removes it at exit.
    static QTemporaryDir home;
    QVAppWiring::install();
    platform::AppHome::setRoot(home.path());
    // The defaults are one shared object that may hold values of another home, so they are read
    // again once the root has changed. The server address is set after this, so that it goes into
    // the new home.
    platform::UserDefaults::standardUserDefaults().reload();
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server().baseUrl());
    // Any type other than 0 gets the parent's account.
    const QString account = userType == 0 ? QStringLiteral("13800000001") : QStringLiteral("13800000002");
    const std::optional<QJsonObject> answer = sim::openSession(server(), account, userType, 101);
    // Without a session the function stops here: user type, school and page screens are left as
    // they were, and the calling entry still shows its screen.
    if (!answer)
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(userType, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
    QVSession::saveUserInfoAfterLoginWithData(QJsonDocument(*answer).object().toVariantMap(), userType);
    QVScreenRegistryFiller::registerPageScreens();
}

enum class DetailState { Top, MoreSheet, Receipts };

// The user type decides whose view of the notice is shown, and the state what is opened over it.
// Top opens nothing.
std::unique_ptr<QWidget> noticeDetail(const QSize &size, int userType, DetailState state)
{
    signIn(userType);
    auto *detail = new QVSchoolNoticeDetailViewController();
    // Notice 900 is the one the server holds the parent's signature for.
    detail->setDataId(900);
    std::unique_ptr<Window> window = windowWith(detail, size);
    // The content is tested first, so the bar is not touched until the notice has arrived. The
    // right button must exist too before the sheet or card is opened.
    settle([detail] { return !detail->noticeContentInfo().isEmpty() && detail->naviBar()->rightBtn(); });
    if (state == DetailState::MoreSheet)
        detail->moreButtonPressed();
    if (state == DetailState::Receipts)
        detail->showSignStatistics();
    // The condition never holds, so this waits out the default limit and gives the sheet or card
    // time to settle.
    settle([] { return false; });
    return window;
}

GALLERY_ENTRY("notice-detail", [](const QSize &size) { return noticeDetail(size, 0, DetailState::Top); });
GALLERY_ENTRY("notice-detail-signed-more",
              [](const QSize &size) { return noticeDetail(size, 1, DetailState::MoreSheet); });
GALLERY_ENTRY("notice-detail-receipts",
              [](const QSize &size) { return noticeDetail(size, 0, DetailState::Receipts); });

GALLERY_ENTRY("favorites", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signIn(1);
    auto *screen = new QVFavoritesViewController();
    std::unique_ptr<Window> window = windowWith(screen, size);
    // Five is the exact number of favourites expected for the parent; the second wait leaves time
    // for the rows to be drawn.
    settle([screen] { return screen->favorites().size() == 5; });
    settle([] { return false; });
    return window;
});

GALLERY_ENTRY("favorites-kind-empty", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signIn(0);
    auto *screen = new QVFavoriteListViewController();
    // The kind is chosen before the screen is shown, so its first load already asks for notices.
    screen->setFavoriteType(QStringLiteral("notice"));
    std::unique_ptr<Window> window = windowWith(screen, size);
    // An empty list looks the same before and after loading, so there is no data to wait for, only
    // time.
    settle([] { return false; });
    return window;
});

} // namespace
