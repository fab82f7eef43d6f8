// The resource lists against the simulated bureau server: the school resources page, each kind's list
// (the school's and the class course's with the add button, a parent's class course list without it),
// each drawer, and the resource row in its four transfer states.
#include "Gallery.h"
#include "GallerySim.h"
#include "SimDemoSeed.h"
#include "SimServer.h"
#include "core/QVUserTool.h"
#include "core/resources/QVResourceTool.h"
#include "platform/ui/Window.h"
#include "resources/QVProgressView.h"
#include "resources/QVResourceListViewController.h"
#include "resources/QVResourceMenu.h"
#include "resources/QVResourceTableViewCell.h"
#include "resources/QVSchoolResourceViewController.h"
#include "widgets/QVLook.h"
#include "widgets/ZRMyViewController.h"

using namespace platform::ui;

namespace {

// resourceList hands this to kinds 1 and 2; the other kinds get an empty map.
const QVariantMap kGalleryMathCourse{{"id", 502}, {"courseId", 502}, {"name", "数学"}};

// First and Last are positions among the menu's buttons. Class isn't one of them: it is opened
// through a button of its own.
enum class ResourceDrawer { None, First, Last, Class };

std::unique_ptr<QWidget> resourceList(const QSize &size, int kind, int userType, ResourceDrawer drawer)
{
    // The account follows the user type: the teacher type signs in with the seed's teacher, any
    // other type with its parent. The class course list uses both, to show the page with its add
    // button and without it.
    const bool teacher = userType == QVUserTool::kUserTypeTeacher;
    gallery::signIn(teacher ? sim::demo::kTeacherAccount : sim::demo::kParentAccount, userType);
    auto *list = new QVResourceListViewController;
    list->setResourceType(kind);
    // Kind and course are set before the window is shown, since they decide what the list loads.
    list->setCourseInfo(kind == 1 || kind == 2 ? kGalleryMathCourse : QVariantMap());
    std::unique_ptr<Window> window = gallery::windowWith(list, size);
    // The rows are waited for before a drawer is opened, so that it lies over a filled list.
    gallery::settle([list] { return !list->resourceData().isEmpty(); });
    if (drawer == ResourceDrawer::Class) {
        // This case skips the test for a menu view, because it doesn't go through the menu.
        list->classButtonPressed();
    } else if (drawer != ResourceDrawer::None && list->menuView()) {
        // The number is needed to find the last button: kind 1 has 2 buttons, so Last presses
        // index 1; kind 3 has 3, so Last would press index 2. It must follow the menu's real
        // number of buttons. First is index 0 for each kind.
        const int buttons = kind == 3 ? 3 : 2;
        list->menuView()->menuButtonPressed(drawer == ResourceDrawer::First ? 0 : buttons - 1);
    }
    // Runs with or without a drawer, so that one just opened has time to come to rest.
    gallery::settle();
    return window;
}

GALLERY_ENTRY("resources-school-page", [](const QSize &size) -> std::unique_ptr<QWidget> {
    gallery::signIn(sim::demo::kTeacherAccount, QVUserTool::kUserTypeTeacher);
    auto *page = new QVSchoolResourceViewController;
    page->setTitle(QStringLiteral("学校资源"));
    std::unique_ptr<Window> window = gallery::windowWith(page, size);
    // This page keeps its rows in courseData, not in resourceData, so it has a wait of its own
    // instead of going through resourceList.
    gallery::settle([page] { return !page->courseData().isEmpty(); });
    return window;
});
GALLERY_ENTRY("resources-list-school-add", [](const QSize &size) {
    return resourceList(size, 0, QVUserTool::kUserTypeTeacher, ResourceDrawer::None);
});
GALLERY_ENTRY("resources-list-course", [](const QSize &size) {
    return resourceList(size, 1, QVUserTool::kUserTypeTeacher, ResourceDrawer::None);
});
// The same kind 2 as in the parent entry below; the user type alone makes the difference between
// the two.
GALLERY_ENTRY("resources-list-class-add", [](const QSize &size) {
    return resourceList(size, 2, QVUserTool::kUserTypeTeacher, ResourceDrawer::None);
});
GALLERY_ENTRY("resources-list-class-parent", [](const QSize &size) {
    return resourceList(size, 2, QVUserTool::kUserTypeParent, ResourceDrawer::None);
});
GALLERY_ENTRY("resources-list-bureau", [](const QSize &size) {
    return resourceList(size, 3, QVUserTool::kUserTypeTeacher, ResourceDrawer::None);
});
GALLERY_ENTRY("resources-drawer-grades", [](const QSize &size) {
    return resourceList(size, 1, QVUserTool::kUserTypeTeacher, ResourceDrawer::First);
});
GALLERY_ENTRY("resources-drawer-tags", [](const QSize &size) {
    return resourceList(size, 1, QVUserTool::kUserTypeTeacher, ResourceDrawer::Last);
});
GALLERY_ENTRY("resources-drawer-levels", [](const QSize &size) {
    return resourceList(size, 3, QVUserTool::kUserTypeTeacher, ResourceDrawer::First);
});
// Kind 3 has three buttons, and the subjects are behind the middle one. resourceList can reach
// only the first and the last, so the steps are repeated here with index 1.
GALLERY_ENTRY("resources-drawer-subjects", [](const QSize &size) -> std::unique_ptr<QWidget> {
    gallery::signIn(sim::demo::kTeacherAccount, QVUserTool::kUserTypeTeacher);
    auto *list = new QVResourceListViewController;
    list->setResourceType(3);
    std::unique_ptr<Window> window = gallery::windowWith(list, size);
    gallery::settle([list] { return !list->resourceData().isEmpty(); });
    // The menu is tested because a list may have none; the entry then shows the list without a
    // drawer.
    if (list->menuView())
        list->menuView()->menuButtonPressed(1);
    gallery::settle();
    return window;
});
GALLERY_ENTRY("resources-drawer-class", [](const QSize &size) {
    return resourceList(size, 2, QVUserTool::kUserTypeTeacher, ResourceDrawer::Class);
});

// One row per transfer state: not downloaded, downloading, paused, downloaded.
GALLERY_ENTRY("resources-row-states", [](const QSize &size) -> std::unique_ptr<QWidget> {
    // The rows need neither server nor window: they are laid on a bare view and filled from the
    // values below, so no sign-in comes first.
    auto root = std::make_unique<View>(QRectF(0, 0, size.width(), size.height()));
    root->setBackgroundColor(QVLook::fieldColor());
    // Both arrays are read by `state`, in the order given above: 0 is not downloaded, 0.45 is
    // running, -1 marks the pause and 1 is complete. A fifth state would need an entry in each
    // array and a higher loop limit.
    const double values[] = {0, 0.45, -1, 1};
    const char *types[] = {"pdf", "video", "ppt", "image"};
    for (int state = 0; state < 4; ++state) {
        auto *row = new QVResourceTableViewCell(size.width());
        // The tops lie 100 apart, at 20, 120, 220 and 320, so a row height above 100 would make
        // the rows overlap.
        row->setFrame(QRectF(0, 20 + state * 100, size.width(), QVResourceTableViewCell::kRowHeight));
        row->setBackgroundColor(Qt::white);
        // Several values grow with `state` so that the rows differ: the count goes 0, 12, 24, 36
        // and the size starts at 471859200 and reaches four times that, 1887436800. Only the
        // second row has a top period, and it runs from 2000 to 2999 so that the current day lies
        // inside it.
        row->setViewValueWith(
            {{"resourceId", 100 + state},
             {"from", "青川市实验小学教务处"},
             {"downloadCount", 12 * state},
             {"pushDate", 1773000000000.0},
             {"topStart", state == 1 ? "2000-01-01" : ""},
             {"topEnd", state == 1 ? "2999-01-01" : ""},
             {"attachment", QVariantMap{{"attachmentName", "三年级数学第二单元课件与配套练习（含答案）"},
                                        {"attachmentSize", 1572864.0 * (state + 1) * 300},
                                        {"attachmentSuffix", "pdf"},
                                        {"attachmentContentType", types[state]}}}},
            state, 0, false);
        // Progress is set after the row has its resource, and the speed text for the running row
        // comes after both.
        row->setProgressValue(values[state], false);
        // A running download shows its speed and time left under the bar, above the row's source.
        if (state == 1)
            row->findChild<QVProgressView *>()->setDownSpeed(QStringLiteral("31.9MB"),
                                                             QStringLiteral("00:00:08"));
        root->addSubview(row);
    }
    gallery::settle();
    return root;
});

} // namespace
