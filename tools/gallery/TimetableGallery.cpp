// The timetable and the electives against the simulated bureau server running inside the gallery:
// the timetable picture and the chosen electives (none for a teacher), the elective choice of a parent (one
// course ticked, one full) and of a teacher, and the pupils of a course as tiles.
#include "Gallery.h"
#include "GallerySim.h"
#include "class/QVChooseCourseViewController.h"
#include "class/QVCourseStudentsViewController.h"
#include "class/QVSyllabusViewController.h"
#include "core/QVUserTool.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {

std::unique_ptr<QWidget> timetable(const QSize &size, bool chosen, bool teacher = false)
{
    if (!gallery::signIn(teacher ? QStringLiteral("13800000001") : QStringLiteral("13800000002"),
                         teacher ? QVUserTool::kUserTypeTeacher : QVUserTool::kUserTypeParent))
        return nullptr;
    auto *page = new QVSyllabusViewController();
    page->setTitle(QStringLiteral("课程表"));
    std::unique_ptr<Window> window = gallery::windowWith(page, size);
    gallery::settle(
        [page] { return !page->syllabusData().isEmpty() && !page->syllabusImageView()->isLoadingUrl(); });
    if (chosen) {
        page->refreshCurrentDataWithSelectIndex(1);
        // A teacher has no electives of their own: the list says so.
        gallery::settle([page] { return !page->selectedCourseData().isEmpty(); }, teacher ? 500 : 2000);
    }
    return window;
}

std::unique_ptr<QWidget> electives(const QSize &size, bool teacher)
{
    if (!gallery::signIn(teacher ? QStringLiteral("13800000001") : QStringLiteral("13800000002"),
                         teacher ? QVUserTool::kUserTypeTeacher : QVUserTool::kUserTypeParent))
        return nullptr;
    auto *choice = new QVChooseCourseViewController();
    std::unique_ptr<Window> window = gallery::windowWith(choice, size);
    gallery::settle([choice] { return !choice->canSelectedCourseData().isEmpty(); });
    return window;
}

std::unique_ptr<QWidget> pupils(const QSize &size)
{
    if (!gallery::signIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent))
        return nullptr;
    auto *page = new QVCourseStudentsViewController();
    page->setElectiveId(8202);
    std::unique_ptr<Window> window = gallery::windowWith(page, size);
    gallery::settle([page] { return page->tiles().size() == 3; });
    return window;
}

GALLERY_ENTRY("timetable-picture", [](const QSize &size) { return timetable(size, false); });
GALLERY_ENTRY("timetable-chosen", [](const QSize &size) { return timetable(size, true); });
GALLERY_ENTRY("timetable-chosen-teacher", [](const QSize &size) { return timetable(size, true, true); });
GALLERY_ENTRY("electives-parent", [](const QSize &size) { return electives(size, false); });
GALLERY_ENTRY("electives-teacher", [](const QSize &size) { return electives(size, true); });
GALLERY_ENTRY("elective-pupils", [](const QSize &size) { return pupils(size); });

} // namespace
