// The class's courses against the simulated bureau server running inside the gallery: shelves with no
// course, four and ten courses, a course's pop-up, a teacher's exam list (and one without exams), both
// score books and the course row.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "Gallery.h"
#include "GallerySim.h"
#include "SimServer.h"
#include "app/QVAppWiring.h"
#include "app/QVScreenRegistryFiller.h"
#include "class/QVCoursePopView.h"
#include "class/QVMyCalssCourseCell.h"
#include "class/QVMyClassCourseViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "homework/QVExamsListViewController.h"
#include "homework/QVScoreBookViewController.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"
#include "widgets/QVLook.h"
#include "widgets/ZRMyViewController.h"

using namespace platform::ui;

namespace {

// A fresh scratch home signed in as `account` at school 101, the server running in this process.
void signInForCourses(const QString &account, int userType)
{
    // Both outlive the call: the home must exist while the page uses it, and the server is shared
    // by later sign-ins in the same process, along with any changes made to its data.
    static std::unique_ptr<QTemporaryDir> home;
    static std::unique_ptr<sim::SimServer> server;
    QVAppWiring::install();
    // The new directory is created before the old one is removed by the assignment, and the root
    // is moved to it straight away.
    home = std::make_unique<QTemporaryDir>();
    platform::AppHome::setRoot(home->path());
    // The settings are read again after the root has moved, so that values from the previous home
    // don't carry over.
    platform::UserDefaults::standardUserDefaults().reload();
    QDir().mkpath(CustomViewController::cacheFolderPath());
    if (!server) {
        server = sim::SimServer::withDemoSeed();
        // Port 0 lets the system choose a free one, so the address is known only after this call
        // and is read from the server below.
        server->listen(0);
    }
    // Written on each sign-in, even with the server already running, because the fresh home has no
    // stored address.
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    // The session is opened on the server object itself, without the login page. If that fails, no
    // user is stored and the page screens are not registered here.
    const std::optional<QJsonObject> answer = sim::openSession(*server, account, userType, 101);
    if (!answer)
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(userType, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
    QVSession::saveUserInfoAfterLoginWithData(QJsonDocument(*answer).object().toVariantMap(), userType);
    QVScreenRegistryFiller::registerPageScreens();
}

std::unique_ptr<Window> coursesWindow(ViewController *screen, const QSize &size)
{
    auto window = std::make_unique<Window>(QSizeF(size));
    // A plain controller serves as the root, so the screen under test is pushed on top of another
    // page, as in ordinary navigation.
    auto *navigation = new NavigationController(new ZRMyViewController());
    navigation->setNavigationBarHidden(true);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // Pushed without animation, so no half-finished transition ends up in the picture.
    navigation->pushViewController(screen, false);
    // Forces the view to exist before returning. Whatever the page needs for loading, such as its
    // course id, must therefore be set before this function is called.
    screen->loadViewIfNeeded();
    return window;
}

QVariantList coursesNamed(const QStringList &names)
{
    // Builds entries with an id and a name, numbered from 600 in list order: the second name gets
    // 601.
    QVariantList courses;
    for (int i = 0; i < names.size(); ++i)
        courses << QVariantMap{{"courseId", 600 + i}, {"courseName", names.at(i)}};
    return courses;
}

// The shelves of a given list, drawn as the page draws a list it has.
std::unique_ptr<QWidget> shelves(const QSize &size, const QStringList &names)
{
    signInForCourses(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    auto *page = new QVMyClassCourseViewController();
    page->setTitle(QStringLiteral("课程"));
    std::unique_ptr<Window> window = coursesWindow(page, size);
    // The page's own first load must be over, or its answer could arrive later and replace the
    // list put in below.
    gallery::settle([page] { return !page->myClassData().isEmpty(); });
    // The cache must be written before the next call, which is to find the given names there.
    page->creatCache(coursesNamed(names), QVClassCourseTool::coursesCacheName());
    page->requestClassStarViewInfo();
    // Stops the request before the server's real courses can take the place of the given ones. No
    // event loop runs between the two calls.
    page->httpClient()->cancelHTTPRequest();
    // A condition that never holds makes this wait last its full time, which gives the page time
    // to draw.
    gallery::settle([] { return false; });
    return window;
}

std::unique_ptr<QWidget> popUp(const QSize &size)
{
    signInForCourses(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
    auto *page = new QVMyClassCourseViewController();
    page->setTitle(QStringLiteral("课程"));
    std::unique_ptr<Window> window = coursesWindow(page, size);
    // Waits for exactly five buttons; with another number it goes on when the time is up, hence
    // the check that follows.
    gallery::settle([page] { return page->bookButtons().size() == 5; });
    if (!page->bookButtons().isEmpty())
        page->bookButtons().at(1)->sendActions(Control::TouchUpInside);
    gallery::settle([] { return false; });
    return window;
}

std::unique_ptr<QWidget> examList(const QSize &size, qint64 courseId)
{
    signInForCourses(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    auto *exams = new QVExamsListViewController();
    // Set before the window is built, since building it loads the page's view.
    exams->setCourseId(courseId);
    std::unique_ptr<Window> window = coursesWindow(exams, size);
    // For a course without exams the list stays empty, so the wait runs to its limit and the empty
    // page is what gets shown.
    gallery::settle([exams] { return !exams->examData().isEmpty(); });
    return window;
}

std::unique_ptr<QWidget> scoreBook(const QSize &size, bool teacher)
{
    // The flag picks account and user type together, so the two always match.
    signInForCourses(teacher ? QStringLiteral("13800000001") : QStringLiteral("13800000002"),
                     teacher ? QVUserTool::kUserTypeTeacher : QVUserTool::kUserTypeParent);
    auto *book = new QVScoreBookViewController();
    book->setCourseId(502);
    // Only the teacher's book is opened for a particular exam; the parent's gets the course alone.
    if (teacher)
        book->setExamId(9202);
    std::unique_ptr<Window> window = coursesWindow(book, size);
    gallery::settle([book] { return !book->scoreData().isEmpty(); });
    return window;
}

// No screen lists course rows: a bare table of the class's courses shows how one looks.
class CourseRowsScreen : public ZRMyViewController, public TableViewDataSource, public TableViewDelegate
{
public:
    void viewDidLoad() override
    {
        // The base class goes first, as the title and the table's place in the view order build on
        // what it sets up.
        ZRMyViewController::viewDidLoad();
        setNaviBarTitle(QStringLiteral("课程"));
        const QRectF bounds = view()->bounds();
        view()->setBackgroundColor(QVLook::fieldColor());
        auto *table = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                           bounds.height() - QVLook::kNavigationBarHeight),
                                    TableView::Style::Plain);
        table->setBackgroundColor(QVLook::fieldColor());
        table->setSeparatorStyle(TableView::SeparatorStyle::None);
        table->setDataSource(this);
        table->setDelegate(this);
        // Index 0 puts the table behind the subviews already there, so the navigation bar stays on
        // top.
        view()->insertSubviewAtIndex(table, 0);
    }
    int tableViewNumberOfRowsInSection(TableView *, int) override { return int(m_courses.size()); }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *, const IndexPath &indexPath) override
    {
        // Makes a new cell for each request instead of reusing one, which is enough for five rows.
        // A row outside the list would yield an empty map, not a crash, as value() returns a
        // default.
        auto *cell = new QVMyCalssCourseCell(view()->bounds().width());
        cell->setViewWithInfo(m_courses.value(indexPath.row()).toMap(), indexPath.row());
        return cell;
    }
    std::optional<qreal> tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &) override
    {
        return QVMyCalssCourseCell::kRowHeight;
    }

private:
    // Filled on construction, so the rows are ready before the table first asks for them.
    QVariantList m_courses = coursesNamed({"语文", "数学", "英语", "品德与社会", "音乐"});
};

std::unique_ptr<QWidget> courseRows(const QSize &size)
{
    signInForCourses(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
    std::unique_ptr<Window> window = coursesWindow(new CourseRowsScreen(), size);
    // The rows come from the member list and need no server answer, so there is no condition to
    // wait for, only time to draw.
    gallery::settle([] { return false; });
    return window;
}

// Defined above the entries that use it; the lambda reads it when the entry is drawn, not when it
// is registered.
const QStringList kTenCourses{"语文", "数学", "英语", "物理", "化学", "生物", "历史", "地理", "政治", "音乐"};

GALLERY_ENTRY("courses-shelves-empty", [](const QSize &size) { return shelves(size, {}); });
GALLERY_ENTRY("courses-shelves-4", [](const QSize &size) {
    return shelves(size, {"语文", "数学", "英文", "美术"});
});
GALLERY_ENTRY("courses-shelves-10", [](const QSize &size) { return shelves(size, kTenCourses); });
GALLERY_ENTRY("courses-popup", [](const QSize &size) { return popUp(size); });
GALLERY_ENTRY("courses-exams", [](const QSize &size) { return examList(size, 502); });
// Differs from the entry above only in the course id; this course has no exams, so drawing it
// takes the whole waiting time.
GALLERY_ENTRY("courses-exams-none", [](const QSize &size) { return examList(size, 505); });
GALLERY_ENTRY("courses-scorebook-teacher", [](const QSize &size) { return scoreBook(size, true); });
GALLERY_ENTRY("courses-scorebook-parent", [](const QSize &size) { return scoreBook(size, false); });
GALLERY_ENTRY("courses-row", [](const QSize &size) { return courseRows(size); });

} // namespace
