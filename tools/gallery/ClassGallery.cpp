// The class pages against the simulated bureau server running inside the gallery: the class tab of a
// teacher (banner, unread marks, read and unread rows), of a parent, of a class without notices and of
// a parent whose child waits for the teacher's approval (with that parent's address book);
// the class switcher with 4 and 17 entries; the drop-downs of types 0, 1 and 2; member review, member
// management and the class management menu.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "Gallery.h"
#include "GallerySim.h"
#include "SimServer.h"
#include "app/QVAppWiring.h"
#include "app/QVScreenRegistryFiller.h"
#include "class/QVClassManageViewController.h"
#include "class/QVClassSelectView.h"
#include "class/QVMyClassViewController.h"
#include "class/QVParentsManageViewController.h"
#include "class/QVStudentCheckViewController.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "messages/QVMainContactsViewController.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"

using namespace platform::ui;

using gallery::settle;
using gallery::windowWith;

namespace {

// A fresh scratch home signed in as `account` at school `schoolId`, the server running in this
// process. The unread marks count from the start of the seed's term, so they show whatever today is.
sim::SimServer &classGalleryServer()
{
    // One server serves all entries of this file. It is made on first use and kept for the whole
    // run, so changes to its data are visible to later entries.
    static std::unique_ptr<sim::SimServer> server;
    if (!server) {
        server = sim::SimServer::withDemoSeed();
        // Port 0 lets the system choose a free port, which is why signIn asks the server for its
        // address.
        server->listen(0);
        // The parent 13800000003 has asked for 周欣怡 of class 1011; no teacher has decided yet.
        server->data().insert(QStringLiteral("studentParents"), QJsonObject{{"parentsId", 3003},
                                                                            {"studentId", 4005},
                                                                            {"schoolId", 101},
                                                                            {"classesId", 1011},
                                                                            {"audit", false}});
    }
    return *server;
}

// Prepares a clean state for one entry: a new home, reloaded defaults, the server's address and
// then the session. Every entry here calls it before creating its screen, because screens read the
// session when they load.
void signIn(const QString &account, int userType, qint64 schoolId = 101)
{
    static std::unique_ptr<QTemporaryDir> home;
    QVAppWiring::install();
    // The static pointer keeps the directory alive after this function returns. The new directory
    // is made before the old one is deleted, so the two cannot share a path.
    home = std::make_unique<QTemporaryDir>();
    platform::AppHome::setRoot(home->path());
    // The defaults are held in memory, so without a reload the values of the previous entry would
    // carry over into the new home.
    platform::UserDefaults::standardUserDefaults().reload();
    sim::SimServer *server = &classGalleryServer();
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    const std::optional<QJsonObject> answer = sim::openSession(*server, account, userType, schoolId);
    // When no session is opened the function returns silently. The caller still builds its screen,
    // then without a signed-in user.
    if (!answer)
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(userType, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(schoolId, QVDefaultsKeys::kCurrentSchoolIdKey);
    QVSession::saveUserInfoAfterLoginWithData(QJsonDocument(*answer).object().toVariantMap(), userType);
    // Both kinds get the same starting point. Because the home is new each time, these values have
    // to be written at every sign-in.
    for (int kind : {2, 4})
        defaults.setObject(1735689600000.0, QVUserTool::keyNoReadContentType(kind));
    QVScreenRegistryFiller::registerPageScreens();
}

// With switcherEntries at 0 this shows the plain tab; a positive number replaces the stored
// classes with that many invented ones and opens the switcher over the tab.
std::unique_ptr<QWidget> classTab(const QSize &size, const QString &account, int userType, qint64 schoolId,
                                  int switcherEntries = 0)
{
    signIn(account, userType, schoolId);
    auto *tab = new QVMyClassViewController();
    std::unique_ptr<Window> window = windowWith(tab, size);
    tab->requestNoReadStateInfo();
    tab->requestGrowTreeCount();
    // Both the notices and the scrolling news must have arrived. For a class without notices the
    // condition is never met, and the wait ends at its own limit.
    settle([tab] { return !tab->noticeData().isEmpty() && !tab->topScrollNewsInfo().isEmpty(); });
    if (switcherEntries > 0) {
        // The invented classes are written after the tab has loaded, so its content still comes
        // from the real class.
        QVariantList classes;
        // Three classes make a grade: entry 0 is 1年级(1)班, entry 4 is 2年级(2)班 and entry 16, the
        // last of 17, is 6年级(2)班.
        for (int i = 0; i < switcherEntries; ++i)
            classes << QVariantMap{{"id", 6000 + i},
                                   {"name", QStringLiteral("%1年级(%2)班").arg(i / 3 + 1).arg(i % 3 + 1)}};
        platform::UserDefaults::standardUserDefaults().setObject(classes,
                                                                 QVDefaultsKeys::kCurrentClassInfoKey);
        // Makes the second entry the current one. The index needs at least two classes, which both
        // callers, with 4 and 17, provide.
        platform::UserDefaults::standardUserDefaults().setInteger(1, QVDefaultsKeys::kCurrentClassIndexKey);
        // Opened last, when the class list and the index are both stored.
        tab->currentContactNameViewPressed();
    }
    settle([] { return false; });
    return window;
}

GALLERY_ENTRY("class-tab-teacher", [](const QSize &size) {
    return classTab(size, "13800000007", QVUserTool::kUserTypeTeacher, 101);
});
GALLERY_ENTRY("class-tab-parent", [](const QSize &size) {
    return classTab(size, "13800000002", QVUserTool::kUserTypeParent, 101);
});
GALLERY_ENTRY("class-tab-empty", [](const QSize &size) {
    return classTab(size, "13800000005", QVUserTool::kUserTypeTeacher, 102);
});
// A parent whose child waits for the teacher's approval: the page says so instead of staying blank.
GALLERY_ENTRY("class-tab-waiting", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signIn("13800000003", QVUserTool::kUserTypeParent, 101);
    auto *tab = new QVMyClassViewController();
    std::unique_ptr<Window> window = windowWith(tab, size);
    // Looks for a label placed directly in the page's view. Labels nested deeper, such as those in
    // rows, are left out, as they would end the wait too early.
    settle([tab] {
        return !tab->view()->findChildren<Label *>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
    });
    settle([] { return false; }, 600);
    return window;
});
GALLERY_ENTRY("class-address-book-waiting", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signIn("13800000003", QVUserTool::kUserTypeParent, 101);
    auto *book = new QVMainContactsViewController();
    std::unique_ptr<Window> window = windowWith(book, size);
    // The footer's height serves as the sign that the page has its answer. The condition uses the
    // footer without a null check, so the table must have one from the start.
    settle([book] { return book->myTableView()->tableFooterView()->height() > 0; });
    settle([] { return false; }, 600);
    return window;
});
GALLERY_ENTRY("class-switcher-4", [](const QSize &size) {
    return classTab(size, "13800000001", QVUserTool::kUserTypeTeacher, 101, 4);
});
GALLERY_ENTRY("class-switcher-17", [](const QSize &size) {
    return classTab(size, "13800000001", QVUserTool::kUserTypeTeacher, 101, 17);
});

// Lays the drop-down over the class management screen, which serves as a background. The type goes
// unchanged to the view and decides which variant is shown.
std::unique_ptr<QWidget> dropDown(const QSize &size, int type)
{
    signIn("13800000001", QVUserTool::kUserTypeTeacher);
    auto *screen = new QVClassManageViewController();
    std::unique_ptr<Window> window = windowWith(screen, size);
    // The background settles first, so that the drop-down is added on top of a finished screen.
    settle([] { return false; });
    auto *drop = new QVClassSelectView(QRectF(0, 0, size.width(), size.height()), type);
    screen->view()->addSubview(drop);
    drop->showDescView();
    settle([] { return false; });
    return window;
}

GALLERY_ENTRY("class-dropdown-0", [](const QSize &size) { return dropDown(size, 0); });
GALLERY_ENTRY("class-dropdown-1", [](const QSize &size) { return dropDown(size, 1); });
GALLERY_ENTRY("class-dropdown-2", [](const QSize &size) { return dropDown(size, 2); });

GALLERY_ENTRY("class-member-review", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signIn("13800000004", QVUserTool::kUserTypeTeacher);
    auto *screen = new QVStudentCheckViewController();
    std::unique_ptr<Window> window = windowWith(screen, size);
    // The wait ends as soon as one record has loaded; the second one leaves time for the rows to
    // be drawn.
    settle([screen] { return !screen->data().isEmpty(); });
    settle([] { return false; });
    return window;
});

GALLERY_ENTRY("class-member-management", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signIn("13800000004", QVUserTool::kUserTypeTeacher);
    auto *screen = new QVParentsManageViewController();
    std::unique_ptr<Window> window = windowWith(screen, size);
    // Uses the same two waits as the member review, for this screen's own records.
    settle([screen] { return !screen->data().isEmpty(); });
    settle([] { return false; });
    return window;
});

GALLERY_ENTRY("class-manage-menu", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signIn("13800000004", QVUserTool::kUserTypeTeacher);
    auto *screen = new QVClassManageViewController();
    std::unique_ptr<Window> window = windowWith(screen, size);
    // The menu is not tied to a data condition here, so a fixed wait is enough.
    settle([] { return false; });
    return window;
});

} // namespace
