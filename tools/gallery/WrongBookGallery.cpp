// The wrong-question book against the simulated bureau server running inside the gallery: the book page
// in both segments and with a drop-down open, the member picker, the add form for a teacher and for a
// parent, the detail with its comments and the comment bar, and the list by exam.
#include "Gallery.h"
#include "GallerySim.h"
#include "KeyboardPicture.h"
#include "core/QVUserTool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "widgets/QVInputBarView.h"
#include "wrongbook/QVAddWrongViewController.h"
#include "wrongbook/QVCourseWrongViewController.h"
#include "wrongbook/QVSegmentedControl.h"
#include "wrongbook/QVSelectMemberViewController.h"
#include "wrongbook/QVWrongContentViewController.h"
#include "wrongbook/QVWrongDetailViewController.h"
#include "wrongbook/QVWrongMenuButton.h"
#include "wrongbook/QVWrongQuestionViewController.h"
#include "wrongbook/QVWrongTypeMenuView.h"

using namespace platform::ui;

using gallery::settle;
using gallery::windowWith;

namespace {

// The book, the add form and the exam list all open this course, so it needs both questions and
// exams in the server's data.
constexpr qint64 kGalleryWrongCourse = 502;
// A seeded maths question of class 1011 with a comment and a reply.
constexpr qint64 kGalleryWrongWithComments = 12034;

// Each account must be passed to signIn with its matching user type.
const QString kGalleryTeacher = QStringLiteral("13800000001");
const QString kGalleryParent = QStringLiteral("13800000002");

enum class BookState { Class, Mine, DropDown };

// All three states load the same page first and differ only in the one tap that follows.
std::unique_ptr<QWidget> wrongBook(const QSize &size, BookState state)
{
    if (!gallery::signIn(kGalleryTeacher, QVUserTool::kUserTypeTeacher))
        return nullptr;
    auto *book = new QVWrongQuestionViewController();
    book->setCourseId(kGalleryWrongCourse);
    std::unique_ptr<Window> window = windowWith(book, size);
    // Questions and exams must both have arrived before anything is tapped, so neither the other
    // segment nor the menu opens on a half-loaded page.
    settle([book] { return !book->wrongContentView()->sourceData().isEmpty() && book->hasExamData(); });
    if (state == BookState::Mine) {
        // Sending the touch event runs the handlers attached to the second segment, as a tap
        // would, so the page changes state by its own code.
        book->segmentedControl()->segmentAtIndex(1)->sendActions(Control::TouchUpInside);
        settle([] { return false; }, 800);
    } else if (state == BookState::DropDown) {
        book->typeMenuView()->buttonAtIndex(1)->sendActions(Control::TouchUpInside);
        settle([] { return false; }, 800);
    }
    // Runs for every state. A tapped page therefore waits twice, the first time for the change
    // that the tap started.
    settle([] { return false; }, 800);
    return window;
}

GALLERY_ENTRY("wrongbook-class", [](const QSize &size) { return wrongBook(size, BookState::Class); });
GALLERY_ENTRY("wrongbook-mine", [](const QSize &size) { return wrongBook(size, BookState::Mine); });
GALLERY_ENTRY("wrongbook-dropdown", [](const QSize &size) { return wrongBook(size, BookState::DropDown); });

std::unique_ptr<QWidget> memberPicker(const QSize &size)
{
    if (!gallery::signIn(kGalleryTeacher, QVUserTool::kUserTypeTeacher))
        return nullptr;
    auto *picker = new QVSelectMemberViewController();
    std::unique_ptr<Window> window = windowWith(picker, size);
    // A lower bound, unlike an exact count, still holds if more contacts are added to the class.
    settle([picker] { return picker->allContacts().size() >= 4; });
    settle([] { return false; }, 800);
    return window;
}

// The function already takes a size and returns a widget, so it is registered without a lambda.
GALLERY_ENTRY("wrongbook-members", memberPicker);

std::unique_ptr<QWidget> addForm(const QSize &size, bool teacher)
{
    if (!gallery::signIn(teacher ? kGalleryTeacher : kGalleryParent,
                         teacher ? QVUserTool::kUserTypeTeacher : QVUserTool::kUserTypeParent))
        return nullptr;
    auto *add = new QVAddWrongViewController();
    add->setCourseId(kGalleryWrongCourse);
    // The exams are handed over directly and before the window is made, so the form needs no
    // request for them. The parent's form is given none.
    if (teacher)
        add->setExamInfos({QVariantMap{{"id", 9201}, {"name", QStringLiteral("第一单元测验")}},
                           QVariantMap{{"id", 9202}, {"name", QStringLiteral("期中考试")}}});
    std::unique_ptr<Window> window = windowWith(add, size);
    // No loaded data marks this form as ready, so the wait simply runs to its limit.
    settle([] { return false; }, 800);
    return window;
}

GALLERY_ENTRY("wrongbook-add-teacher", [](const QSize &size) { return addForm(size, true); });
GALLERY_ENTRY("wrongbook-add-parent", [](const QSize &size) { return addForm(size, false); });

std::unique_ptr<QWidget> detail(const QSize &size)
{
    if (!gallery::signIn(kGalleryTeacher, QVUserTool::kUserTypeTeacher))
        return nullptr;
    auto *screen = new QVWrongDetailViewController();
    // The question must have comments, because the wait below ends early only when the list is
    // filled.
    screen->setWrongId(kGalleryWrongWithComments);
    std::unique_ptr<Window> window = windowWith(screen, size);
    settle([screen] { return !screen->commentListData().isEmpty(); });
    // Pressed only after the comments are in, so the bar rises over a complete page.
    screen->commentButtonPressed();
    // The comment bar rises with the keyboard; the picture shows the keyboard it rose above.
    gallery::keyboardPicture(screen->view(), size.width(), size.height());
    // The bar may be absent, in which case the picture is taken without it.
    if (screen->inputBarView())
        screen->inputBarView()->raise();
    settle([] { return false; }, 800);
    return window;
}

GALLERY_ENTRY("wrongbook-detail", detail);

std::unique_ptr<QWidget> examList(const QSize &size)
{
    if (!gallery::signIn(kGalleryTeacher, QVUserTool::kUserTypeTeacher))
        return nullptr;
    auto *list = new QVCourseWrongViewController();
    list->setCourseId(kGalleryWrongCourse);
    std::unique_ptr<Window> window = windowWith(list, size);
    // The first wait is for the data, the second gives the rows time to be drawn.
    settle([list] { return !list->courseWrongData().isEmpty(); });
    settle([] { return false; }, 800);
    return window;
}

GALLERY_ENTRY("wrongbook-exams", examList);

} // namespace
