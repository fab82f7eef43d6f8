// The class stars against the simulated bureau server running inside the gallery: the list with three
// and with four cards, the add form, the detail for a teacher and for a parent with its comments, the
// teacher showcase and the cookbook inside the school tab, and the comment row in both fills.
#include <QPainter>

#include "Gallery.h"
#include "GallerySim.h"
#include "SimServer.h"
#include "class/QVAddClassStarViewController.h"
#include "class/QVClassStarDetailViewController.h"
#include "class/QVClassStarViewController.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "core/class/QVClassStarTool.h"
#include "feed/QVBroadcastCommentCell.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "routes/SimStarRoutes.h"
#include "school/QVMySchoolViewController.h"
#include "school/QVSchoolCookBookViewController.h"
#include "school/QVSchoolTeacherViewController.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVLook.h"
#include "widgets/ZRMyViewController.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

using gallery::settle;
using gallery::windowWith;

namespace {

// This has to be the class that index 1 selects in starList. The extra star is stored under this
// id, so with another class there the wait for four stars would not be met.
constexpr qint64 kGalleryStarClass = 1012;

// Class 1012 gets a fourth star once, so its list shows two full rows.
void addFourthStar()
{
    // The flag lasts as long as the process, so drawing the four-card entry again does not insert
    // a fifth star. That matters because starList waits for a size of exactly 4.
    static bool added = false;
    if (added)
        return;
    added = true;
    // The record goes straight into the simulated server's data, past any request, so it has to be
    // there before the list asks for its stars.
    gallery::simServer().data().insert(sim::kStarCollection,
                                       QJsonObject{{"schoolId", 101},
                                                   {"classesId", kGalleryStarClass},
                                                   {"name", QStringLiteral("欧阳思睿")},
                                                   {"description", QStringLiteral("校园歌手大赛冠军。")},
                                                   {"createTeacherId", 2001},
                                                   {"createTeacherName", QStringLiteral("王丽")},
                                                   {"createTime", 1773000000000.0},
                                                   {"updateTime", 1773000000000.0}});
}

// The star list of the teacher's first class (three stars) or second one (four).
std::unique_ptr<QWidget> starList(const QSize &size, bool fourCards)
{
    // Seeding comes before the list controller exists, so its first load can already bring all
    // four stars.
    if (fourCards)
        addFourthStar();
    if (!gallery::signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher))
        return nullptr;
    // The index is written in both cases because the defaults are shared. A run with four cards
    // leaves 1 behind, and the three-card picture must put it back to 0.
    platform::UserDefaults::standardUserDefaults().setInteger(fourCards ? 1 : 0,
                                                              QVDefaultsKeys::kCurrentClassIndexKey);
    auto *list = new QVClassStarViewController();
    list->setTitle(QStringLiteral("班级之星"));
    std::unique_ptr<Window> window = windowWith(list, size);
    const int count = fourCards ? 4 : 3;
    // The exact count is the condition, not merely a filled list, so a picture with the wrong
    // class or a missing star is not taken as ready early.
    settle([list, count] { return list->starData().size() == count; });
    // This condition is never true, so the wait runs to its limit. It gives the rows time to
    // finish drawing after their data has arrived.
    settle([] { return false; }, 1500);
    return window;
}

GALLERY_ENTRY("class-stars-3", [](const QSize &size) { return starList(size, false); });
// Both entries can run in either order: the added star belongs to the second class, and the first
// one keeps its three.
GALLERY_ENTRY("class-stars-4", [](const QSize &size) { return starList(size, true); });

// Fills the form by hand through its own views, as a teacher would have left it just before
// sending. Nothing is submitted, so the server's stars stay as they are.
std::unique_ptr<QWidget> starForm(const QSize &size)
{
    if (!gallery::signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher))
        return nullptr;
    auto *form = new QVAddClassStarViewController();
    std::unique_ptr<Window> window = windowWith(new ZRMyViewController(), size);
    // Relies on windowWith putting a NavigationController at the root of the window, since the
    // cast gives null for any other type. The form is pushed above an empty page, without
    // animation, so that it stands as the second page of the stack.
    qobject_cast<NavigationController *>(window->rootViewController())->pushViewController(form, false);
    // The view is loaded first because the picture strip and the text fields are reached through
    // the form right after this.
    form->loadViewIfNeeded();
    QImage picture(400, 300, QImage::Format_RGB32);
    // A new QImage of this size has undefined pixels, so the fill must come before the circle. The
    // circle spans x 120 to 280 of 400 and y 60 to 220 of 300, well inside the picture.
    picture.fill(QColor(250, 214, 120));
    QPainter painter(&picture);
    painter.setBrush(QColor(32, 194, 219));
    painter.drawEllipse(QRect(120, 60, 160, 160));
    // Painting ends before the image is copied into the list, so the copy is taken from a finished
    // picture and not from one with an active painter.
    painter.end();
    form->imagesScrollView()->setImages(std::make_shared<QList<QImage>>(QList<QImage>{picture}));
    form->nameTextField()->setText(QStringLiteral("张子涵"));
    form->contentTextView()->setText(
        QStringLiteral("热爱阅读，本学期读完了二十本课外书，还给同学们讲故事。"));
    // There is no data to wait for here, hence the empty condition.
    settle({});
    return window;
}

GALLERY_ENTRY("class-star-form", [](const QSize &size) { return starForm(size); });

// Account and user type are chosen by the same flag and must change together. Both roles open the
// same star, so the two pictures differ by role and by scroll position.
std::unique_ptr<QWidget> starDetail(const QSize &size, bool teacher)
{
    if (!gallery::signIn(teacher ? QStringLiteral("13800000001") : QStringLiteral("13800000002"),
                         teacher ? QVUserTool::kUserTypeTeacher : QVUserTool::kUserTypeParent))
        return nullptr;
    auto *detail = new QVClassStarDetailViewController();
    // The id is set before the page is pushed and its view loaded. The star must have at least one
    // comment, or the wait below cannot be met.
    detail->setDataId(9101);
    std::unique_ptr<Window> window = windowWith(new ZRMyViewController(), size);
    qobject_cast<NavigationController *>(window->rootViewController())->pushViewController(detail, false);
    detail->loadViewIfNeeded();
    settle([detail] { return !detail->commentData().isEmpty(); });
    settle([] { return false; }, 1500);
    // The parent's scrolled to the comments, as after sending one.
    if (!teacher) {
        // Scrolling waits until the comments are in, because the foot of the table moves down as
        // rows are added.
        detail->scrollTableToFoot(false);
        settle({});
    }
    return window;
}

GALLERY_ENTRY("class-star-detail-teacher", [](const QSize &size) { return starDetail(size, true); });
GALLERY_ENTRY("class-star-detail-parent", [](const QSize &size) { return starDetail(size, false); });

// A page embedded in the school tab under its bar, the tab as its host.
template <typename Page>
std::unique_ptr<QWidget> inSchoolTab(const QSize &size, const std::function<bool(Page *)> &loaded)
{
    // A failed sign-in returns before any controller is created, so there is nothing to release.
    if (!gallery::signIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent))
        return nullptr;
    auto *tab = new QVMySchoolViewController();
    std::unique_ptr<Window> window = windowWith(tab, size);
    tab->loadViewIfNeeded();
    auto *page = new Page(tab);
    // The host is set before the first call to view() here, so the page already knows its tab when
    // its view is asked for.
    page->setSchoolParentViewController(tab);
    tab->addChildViewController(page);
    // The page starts where the bar ends and gives up the same height, so its lower edge meets
    // that of the window.
    page->view()->setFrame(
        QRectF(0, QVLook::kNavigationBarHeight, size.width(), size.height() - QVLook::kNavigationBarHeight));
    tab->view()->addSubview(page->view());
    // The page pointer is copied, while loaded is taken by reference. That holds because the
    // parameter outlives this call.
    settle([page, &loaded] { return loaded(page); });
    settle([] { return false; }, 1500);
    return window;
}

GALLERY_ENTRY("school-teacher-showcase", [](const QSize &size) {
    // The page type is spelled out because it cannot be deduced from a lambda passed as a
    // std::function.
    return inSchoolTab<QVSchoolTeacherViewController>(
        size, [](QVSchoolTeacherViewController *page) { return page->teacherData().size() == 5; });
});
GALLERY_ENTRY("school-cookbook", [](const QSize &size) {
    return inSchoolTab<QVSchoolCookBookViewController>(
        size, [](QVSchoolCookBookViewController *page) { return page->cookbookData().size() == 3; });
});

// Comment rows of both fills, for a parent: own comments with the delete button, others' without.
std::unique_ptr<QWidget> commentRows(const QSize &size)
{
    if (!gallery::signIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent))
        return nullptr;
    auto *screen = new ZRMyViewController();
    std::unique_ptr<Window> window = windowWith(screen, size);
    screen->loadViewIfNeeded();
    screen->setNaviBarTitle(QStringLiteral("评论"));
    screen->view()->setBackgroundColor(Qt::white);
    // The rows are fed by hand, not loaded. Each of the two lists pairs user 3001 with somebody
    // else, so each fill shows one row with the delete button and one without.
    const QList<QVariantMap> stars{
        {{"schoolId", 101},
         {"userId", 2001},
         {"userType", 0},
         {"userName", QStringLiteral("王丽")},
         {"time", 1773381600000.0},
         {"description", QStringLiteral("继续加油，你是全班的榜样！")}},
        {{"schoolId", 101},
         {"userId", 3001},
         {"userType", 1},
         {"userName", QStringLiteral("张伟")},
         {"time", 1773385200000.0},
         {"description",
          QStringLiteral(
              "孩子回家说很佩服这位同学，每天都坚持阅读，我们家长也要向他学习，一起养成好习惯。")}}};
    // These records name their author with createUser keys and their time with createTime, where
    // the star comments use user keys and time. That is why the cell needs a separate fill for
    // each.
    const QList<QVariantMap> broadcasts{{{"schoolId", 101},
                                         {"createUserId", 3004},
                                         {"createUserType", 1},
                                         {"createUserName", QStringLiteral("孙立军")},
                                         {"createUserUpdateTime", 1},
                                         {"createTime", 1773388800000.0},
                                         {"description", QStringLiteral("收到，谢谢老师。")}},
                                        {{"schoolId", 101},
                                         {"createUserId", 3001},
                                         {"createUserType", 1},
                                         {"createUserName", QStringLiteral("张伟")},
                                         {"createUserUpdateTime", 1},
                                         {"createTime", 1773392400000.0},
                                         {"description", QStringLiteral("明天准时参加。")}}};
    qreal y = QVLook::kNavigationBarHeight;
    // Places one row at y and moves y down for the next. The captures are references to locals, so
    // the lambda must not outlive this function.
    auto place = [&](const QVariantMap &record, bool star) {
        auto *cell = new QVBroadcastCommentCell();
        if (star)
            cell->setStarCommentViewWithInfo(record);
        else
            cell->setViewWithInfo(record);
        // Height follows from the text, the font and the full width, by one rule for both fills.
        // No table lays these cells out, so the frame has to be set here.
        const qreal height = QVClassStarTool::commentRowHeight(record.value("description").toString(),
                                                               QVLook::bodyFont(), size.width());
        cell->setFrame(QRectF(0, y, size.width(), height));
        screen->view()->addSubview(cell);
        // The separator lies inside the row's last half point and is added after the cell, so it
        // is drawn on top. A row at y 100 with height 60 gets its line from 159.5 to 160, where
        // the next row begins.
        auto *line = new View(QRectF(0, y + height - 0.5, size.width(), 0.5));
        line->setBackgroundColor(QVLook::lineColor());
        screen->view()->addSubview(line);
        y += height;
    };
    for (const QVariantMap &record : stars)
        place(record, true);
    for (const QVariantMap &record : broadcasts)
        place(record, false);
    settle([] { return false; }, 1500);
    return window;
}

GALLERY_ENTRY("comment-rows", [](const QSize &size) { return commentRows(size); });

} // namespace
