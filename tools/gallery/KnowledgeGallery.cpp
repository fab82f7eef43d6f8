// A course's knowledge points and the older homework screens against the simulated bureau server
// running inside the gallery: the list of points, the publish form, a point with and without its
// picture, the older list for a teacher and a parent, the comments with and without any, the pop-up
// comment box and the homework check list with its names card.
#include "Gallery.h"
#include "GallerySim.h"
#include "class/QVAddKnowledgeViewController.h"
#include "class/QVKnowledgeDetailViewController.h"
#include "class/QVKnowledgeViewController.h"
#include "core/QVUserTool.h"
#include "homework/QVHCheckCommentCell.h"
#include "homework/QVHCheckCommentView.h"
#include "homework/QVHomeSchoolEduViewController.h"
#include "homework/QVHomeworkCommentView.h"
#include "homework/QVPopCommentView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

namespace {

// The list and the publish form are both opened on this course; the detail screens are opened by
// the id of a knowledge point instead.
constexpr qint64 kGalleryMathCourse = 502;

// Signs in first, so the screen is created and shown under the given account, then gives it the id
// before the window is made. The window is returned only after the content has had a chance to
// arrive and be drawn.
std::unique_ptr<QWidget> knowledgeDetail(const QSize &size, const QString &account, int userType, qint64 id)
{
    gallery::signIn(account, userType);
    auto *screen = new QVKnowledgeDetailViewController();
    screen->setDataId(id);
    std::unique_ptr<Window> window = gallery::windowWith(screen, size);
    // Waits for the content map to be filled, which shows that the data is there but not that the
    // views have caught up with it.
    gallery::settle([screen] { return !screen->currentContentInfo().isEmpty(); });
    // This condition is never true, so only the limit of 300 can end the wait. It gives layout and
    // pictures time to finish after the data has come; the other fixed waits here work the same
    // way.
    gallery::settle([] { return false; }, 300);
    return window;
}

// The older list; `shown` gets the screen when asked for.
std::unique_ptr<QWidget> olderList(const QSize &size, const QString &account, int userType,
                                   QVHomeSchoolEduViewController **shown = nullptr)
{
    gallery::signIn(account, userType);
    auto *screen = new QVHomeSchoolEduViewController();
    if (shown)
        *shown = screen;
    // The title is set here, before the screen goes into its window, so both the teacher's and the
    // parent's picture carry the same heading.
    screen->setTitle(QStringLiteral("家校互动"));
    std::unique_ptr<Window> window = gallery::windowWith(screen, size);
    gallery::settle([screen] { return !screen->homeworkData().isEmpty(); });
    gallery::settle([] { return false; }, 300);
    return window;
}

// Always shows the screen as the parent account. The caller passes the number of comments it
// expects, because a plain wait for a list that is not empty could never succeed for homework
// without comments.
std::unique_ptr<QWidget> comments(const QSize &size, qint64 homeworkId, int count)
{
    gallery::signIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
    auto *screen = new QVHomeworkCommentView();
    screen->setHomeworkId(homeworkId);
    std::unique_ptr<Window> window = gallery::windowWith(screen, size);
    // With count 3 this waits until exactly three comments are held. With count 0 an empty list
    // meets the condition at once, so the fixed wait that follows is what leaves time for the
    // empty state to appear.
    gallery::settle([screen, count] { return screen->commentData().size() == count; });
    gallery::settle([] { return false; }, 300);
    return window;
}

} // namespace

// The return type is spelled out because the body returns a unique_ptr to Window, which is
// converted here to the QWidget pointer that the helper functions also return.
GALLERY_ENTRY("knowledge-list-teacher", [](const QSize &size) -> std::unique_ptr<QWidget> {
    gallery::signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    auto *screen = new QVKnowledgeViewController();
    screen->setCourseId(kGalleryMathCourse);
    std::unique_ptr<Window> window = gallery::windowWith(screen, size);
    gallery::settle([screen] { return !screen->knowledgeData().isEmpty(); });
    gallery::settle([] { return false; }, 300);
    return window;
});
GALLERY_ENTRY("knowledge-add", [](const QSize &size) -> std::unique_ptr<QWidget> {
    gallery::signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    auto *screen = new QVAddKnowledgeViewController();
    screen->setCourseId(kGalleryMathCourse);
    std::unique_ptr<Window> window = gallery::windowWith(screen, size);
    // The form is filled through its own fields once the window exists. No list or content is
    // awaited, so a fixed wait is enough before the picture is taken.
    screen->titleTextField()->setText(QStringLiteral("乘法口诀"));
    screen->contentTextView()->setText(QStringLiteral("一一得一，一二得二，二二得四。"));
    gallery::settle([] { return false; }, 300);
    return window;
});
GALLERY_ENTRY("knowledge-detail-picture", [](const QSize &size) {
    return knowledgeDetail(size, QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher, 8403);
});
GALLERY_ENTRY("knowledge-detail-text", [](const QSize &size) {
    return knowledgeDetail(size, QStringLiteral("13800000002"), QVUserTool::kUserTypeParent, 8404);
});
GALLERY_ENTRY("older-homework-teacher", [](const QSize &size) {
    return olderList(size, QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
});
GALLERY_ENTRY("older-homework-parent", [](const QSize &size) {
    return olderList(size, QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
});
// The expected count must match what the simulated server holds for the homework: three comments
// for 8104 here, none for 8105 in the next entry.
GALLERY_ENTRY("older-homework-comments", [](const QSize &size) { return comments(size, 8104, 3); });
GALLERY_ENTRY("older-homework-comments-empty", [](const QSize &size) { return comments(size, 8105, 0); });
GALLERY_ENTRY("older-homework-pop-comment", [](const QSize &size) -> std::unique_ptr<QWidget> {
    QVHomeSchoolEduViewController *screen = nullptr;
    std::unique_ptr<QWidget> window =
        olderList(size, QStringLiteral("13800000002"), QVUserTool::kUserTypeParent, &screen);
    // olderList has set screen and waited for the homework by now. Should the list still be empty,
    // value(0) gives an invalid variant and toMap an empty map, so this does not read out of
    // range.
    screen->popParentCommentView(screen->homeworkData().value(0).toMap());
    if (QVPopCommentView *box = screen->popCommentView())
        box->textView()->setText(QStringLiteral("孩子已经读完了，谢谢老师！"));
    // Twice the usual wait, counted from the opening of the box, so that the picture shows it in
    // place with its text.
    gallery::settle([] { return false; }, 600);
    return window;
});
GALLERY_ENTRY("homework-check-list", [](const QSize &size) -> std::unique_ptr<QWidget> {
    gallery::signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    auto *screen = new QVHCheckCommentView();
    std::unique_ptr<Window> window = gallery::windowWith(screen, size);
    gallery::settle([screen] { return !screen->homeworkData().isEmpty(); });
    gallery::settle([] { return false; }, 300);
    return window;
});
// Goes one step further than the plain check list: it finds one homework, brings its row into view
// and presses the finish button in its cell. Each step relies on the one before, so the waits
// between them must stay in this order.
GALLERY_ENTRY("homework-check-names", [](const QSize &size) -> std::unique_ptr<QWidget> {
    gallery::signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    auto *screen = new QVHCheckCommentView();
    std::unique_ptr<Window> window = gallery::windowWith(screen, size);
    gallery::settle([screen] { return !screen->homeworkData().isEmpty(); });
    // The row is looked up by id so that the entry does not depend on the order of the list. If no
    // item has id 8104, row stays 0 and the first homework is used.
    int row = 0;
    for (int i = 0; i < screen->homeworkData().size(); ++i)
        if (screen->homeworkData().at(i).toMap().value(QStringLiteral("id")).toLongLong() == 8104)
            row = i;
    // Scrolls without animation, then lets the table settle, so that the row has a cell on screen
    // before it is asked for below.
    screen->myTableView()->scrollToRowAtIndexPath(IndexPath(0, row), TableView::ScrollPosition::Top, false);
    gallery::settle([] { return false; }, 100);
    // The cast gives null when there is no cell or it is of another class; the button is then not
    // pressed and the entry still returns its window.
    if (auto *cell = qobject_cast<QVHCheckCommentCell *>(
            screen->myTableView()->cellForRowAtIndexPath(IndexPath(0, row))))
        cell->finishButton()->sendActions(Control::TouchUpInside);
    gallery::settle([] { return false; }, 600);
    return window;
});
