// The growth records against the simulated bureau server running inside the gallery, on 15 March
// 2026 (the seed's "now"): a parent's timeline of the first child, a teacher's timeline of one
// student, a long text opened, and the background sheet of "更多"; the floating menu hidden, the
// summary list with 0, 3 and 12 entries, the label menu with 3 and 5 labels (some marked) and the
// date sheet over the page.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "Gallery.h"
#include "SimServer.h"
#include "app/QVAppWiring.h"
#include "app/QVScreenRegistryFiller.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/feed/QVGrowTimeline.h"
#include "feed/QVGrowContnetViewController.h"
#include "feed/QVGrowTreeCell.h"
#include "feed/QVGrowTreeViewController.h"
#include "feed/QVMainMenuItem.h"
#include "feed/QVSecondMenuItem.h"
#include "feed/QVSummarizeView.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"

using namespace platform::ui;

namespace {

// Runs the event loop until `done` holds or three seconds have passed, since queued events and
// timers of this thread are delivered only while it runs. It does not report which of the two
// ended the wait, so callers must cope with data that never came. A predicate that returns false
// makes it a plain three-second pause.
void settle(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // Twenty more passes follow even when `done` held at once, so that work queued by the last
    // event gets its turn before the caller goes on.
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Puts the process into the state after a login: new home, server address, session, stored user.
// If the session is refused it returns early with no type, school or user stored, and the caller
// is not told.
void signIn(const QString &account, int userType)
{
    // Static, because the directory must outlive this call. The next sign-in replaces it, which
    // deletes the previous home from disk.
    static std::unique_ptr<QTemporaryDir> home;
    static std::unique_ptr<sim::SimServer> server;
    QVAppWiring::install();
    home = std::make_unique<QTemporaryDir>();
    platform::AppHome::setRoot(home->path());
    platform::UserDefaults::standardUserDefaults().reload();
    // One server serves every sign-in of the run, so data changed on it by one entry is still
    // changed for the next.
    if (!server) {
        server = sim::SimServer::withDemoSeed();
        server->listen(0);
    }
    // Set on each sign-in, after the home has been swapped and the defaults reloaded, and not just
    // when the server starts.
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    const std::optional<QJsonObject> answer = sim::openSession(*server, account, userType, 101);
    if (!answer)
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(userType, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
    QVSession::saveUserInfoAfterLoginWithData(QJsonDocument(*answer).object().toVariantMap(), userType);
    QVScreenRegistryFiller::registerPageScreens();
}

// Parent and Teacher need no step of their own after loading; LongText and BackgroundSheet are
// handled in growth(), the others in openMenuScene().
enum class Scene {
    Parent,
    Teacher,
    LongText,
    BackgroundSheet,
    MenuHidden,
    NoSummaries,
    ThreeSummaries,
    TwelveSummaries,
    ThreeLabels,
    FiveLabels,
    DateSheet
};

// Two terms a year, newest first: entry 0 is autumn 2025, 1 spring 2025, 2 autumn 2024, and entry
// 11 spring 2020. The time drops by one per entry, so the order is unambiguous. A count of 0 gives
// an empty list.
QVariantList gallerySummaries(int count)
{
    QVariantList entries;
    for (int i = 0; i < count; ++i) {
        const int year = 2025 - i / 2;
        const QString title = i % 2 == 0 ? QStringLiteral("%1年秋季学期成长总结").arg(year)
                                         : QStringLiteral("%1年春季学期成长总结").arg(year);
        entries << QVariantMap{{QStringLiteral("title"), title},
                               {QStringLiteral("time"), 1769832000000.0 - i}};
    }
    return entries;
}

// The stored label list and the marked labels share this shape.
QVariantMap galleryLabel(const QString &name, int code)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("code"), code}};
}

// Opens the growth menu's pop-up of `scene` over the page.
void openMenuScene(QVGrowTreeViewController *page, Scene scene)
{
    QVMainMenuItem *menu = page->mainMenuItem();
    switch (scene) {
    case Scene::MenuHidden:
        menu->hideMainMenuItem();
        return;
    case Scene::NoSummaries:
    case Scene::ThreeSummaries:
    case Scene::TwelveSummaries: {
        menu->hideMainMenuItem();
        const int count = scene == Scene::NoSummaries ? 0 : scene == Scene::ThreeSummaries ? 3 : 12;
        // The list gets an empty frame and is not added to the page here, unlike the label menu
        // below.
        auto *list = new QVSummarizeView(QRectF(), gallerySummaries(count));
        list->setDelegate(menu);
        list->show();
        return;
    }
    case Scene::ThreeLabels:
    case Scene::FiveLabels: {
        const QVariantList labels{
            galleryLabel(QStringLiteral("学习"), 1), galleryLabel(QStringLiteral("生活"), 2),
            galleryLabel(QStringLiteral("运动"), 3), galleryLabel(QStringLiteral("艺术"), 4),
            galleryLabel(QStringLiteral("品德"), 5)};
        const bool five = scene == Scene::FiveLabels;
        // The menu's constructor receives only the marked labels, so the full list goes through
        // the defaults and is stored before the menu is made. mid(0, 3) keeps codes 1 to 3.
        platform::UserDefaults::standardUserDefaults().setObject(
            five ? labels : labels.mid(0, 3), QString::fromLatin1(QVGrowTimeline::kCurrentGrowLabelsKey));
        menu->hideMainMenuItem();
        // Marks have to be among the stored labels: codes 2 and 5 of the five, or code 1 of the
        // three.
        const QVariantList marked =
            five ? QVariantList{labels.at(1), labels.at(4)} : QVariantList{labels.at(0)};
        auto *labelMenu = new QVSecondMenuItem(QRectF(), marked);
        labelMenu->setDelegate(menu);
        page->view()->addSubview(labelMenu);
        labelMenu->show();
        return;
    }
    case Scene::DateSheet:
        // Goes through the menu's own button handler, with the menu left in place.
        menu->buttonPressed(QVMainMenuItem::CalendarTag);
        return;
    default:
        return;
    }
}

std::unique_ptr<QWidget> growth(const QSize &size, Scene scene)
{
    // Set before the page exists, so that dates it works out while loading already see the fixed
    // day.
    platform::Clock::useManual(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    const bool teacher = scene == Scene::Teacher;
    signIn(teacher ? "13800000004" : "13800000002",
           teacher ? QVUserTool::kUserTypeTeacher : QVUserTool::kUserTypeParent);
    auto *page = new QVGrowTreeViewController();
    if (teacher)
        page->setStudentId(4001);
    page->setTitle(teacher ? QStringLiteral("一年级(1)班") : QStringLiteral("成长记录"));
    auto window = std::make_unique<Window>(QSizeF(size));
    auto *navigation = new NavigationController(page);
    navigation->setNavigationBarHidden(true);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // The current timeline may not exist yet, hence the null test. Both the records and the
    // student's data are awaited, as they need not arrive together.
    settle([page] {
        QVGrowContnetViewController *timeline = page->currentGrowContentViewController();
        return timeline && timeline->timeline().recordCount() > 0 &&
               !timeline->currentStudentData().isEmpty();
    });
    QVGrowContnetViewController *timeline = page->currentGrowContentViewController();
    if (scene == Scene::LongText && timeline) {
        TableView *table = timeline->myTableView();
        const QVGrowTimeline::Group &now = timeline->timeline().groups().value(0);
        // Row numbers in group 0 serve as table rows in section 0. Only the first description of
        // more than 60 characters is opened: 60 is skipped, 61 taken.
        for (int row = 0; row < now.records.size(); ++row) {
            if (now.records.at(row).toMap().value(QStringLiteral("description")).toString().size() <= 60)
                continue;
            // The row is scrolled into view and given time before its cell is asked for. If there
            // is no such cell the cast gives null and nothing is pressed.
            table->scrollToRowAtIndexPath(IndexPath(0, row), TableView::ScrollPosition::Top, false);
            settle([] { return false; });
            if (auto *cell = qobject_cast<QVGrowTreeCell *>(table->cellForRowAtIndexPath(IndexPath(0, row))))
                cell->contentLabelViewPressed();
            break;
        }
    }
    if (scene == Scene::BackgroundSheet)
        page->changeGrowTreeBgImageView();
    // The label list the page fetched at start is answered before the menu's scenes store their own.
    settle([] { return false; });
    openMenuScene(page, scene);
    settle([] { return false; });
    // The system clock returns only after the last wait, so the pop-ups were also built on the
    // fixed day.
    platform::Clock::useSystem();
    return window;
}

// A new scene needs a value in Scene, a branch in growth() or openMenuScene() if it opens
// something, and an entry here.
GALLERY_ENTRY("growth-parent", [](const QSize &size) { return growth(size, Scene::Parent); });
GALLERY_ENTRY("growth-teacher", [](const QSize &size) { return growth(size, Scene::Teacher); });
GALLERY_ENTRY("growth-long-text", [](const QSize &size) { return growth(size, Scene::LongText); });
GALLERY_ENTRY("growth-background-sheet",
              [](const QSize &size) { return growth(size, Scene::BackgroundSheet); });
GALLERY_ENTRY("growth-menu-hidden", [](const QSize &size) { return growth(size, Scene::MenuHidden); });
GALLERY_ENTRY("growth-summaries-0", [](const QSize &size) { return growth(size, Scene::NoSummaries); });
GALLERY_ENTRY("growth-summaries-3", [](const QSize &size) { return growth(size, Scene::ThreeSummaries); });
GALLERY_ENTRY("growth-summaries-12", [](const QSize &size) { return growth(size, Scene::TwelveSummaries); });
GALLERY_ENTRY("growth-labels-3", [](const QSize &size) { return growth(size, Scene::ThreeLabels); });
GALLERY_ENTRY("growth-labels-5", [](const QSize &size) { return growth(size, Scene::FiveLabels); });
GALLERY_ENTRY("growth-date-sheet", [](const QSize &size) { return growth(size, Scene::DateSheet); });

} // namespace
