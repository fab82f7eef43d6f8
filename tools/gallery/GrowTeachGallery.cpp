// A teacher's growth records against the simulated bureau server running inside the gallery, on 15
// March 2026: the class student grid browsing and choosing (two pupils ticked), the add-record screen
// with two labels and the class feed chosen, the same with its time sheet up, and on a student's
// timeline the record sheet and the summary-title alert.
#include "Gallery.h"
#include "GallerySim.h"
#include "SimDemoSeed.h"
#include "core/QVUserTool.h"
#include "feed/QVAddGrowTreeViewController.h"
#include "feed/QVClassGrowListViewController.h"
#include "feed/QVGrowContnetViewController.h"
#include "feed/QVGrowTreeCell.h"
#include "feed/QVGrowTreeViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

namespace {

enum class GrowTeachScene { Grid, GridChoosing, AddRecord, TimeSheet, RecordSheet, SummaryAlert };

void growTeachSignIn()
{
    platform::Clock::useManual(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    gallery::signIn(sim::demo::kTeacherAccount, QVUserTool::kUserTypeTeacher);
}

std::unique_ptr<QWidget> growTeachGrid(const QSize &size, GrowTeachScene scene)
{
    growTeachSignIn();
    auto *grid = new QVClassGrowListViewController();
    grid->setTitle(QStringLiteral("成长记录"));
    if (scene == GrowTeachScene::GridChoosing) {
        grid->setInfoType(3);
        grid->setSelectedBlock([](const QVariantList &, bool) {});
    }
    std::unique_ptr<Window> window = gallery::windowWith(grid, size);
    gallery::settle([grid] { return grid->selection().students().size() == 6; });
    if (scene == GrowTeachScene::GridChoosing)
        for (int item : {0, 3})
            grid->collectionViewDidSelectItemAtIndexPath(grid->collectionView(), IndexPath(0, item));
    gallery::settle();
    platform::Clock::useSystem();
    return window;
}

std::unique_ptr<QWidget> growTeachAdd(const QSize &size, GrowTeachScene scene)
{
    growTeachSignIn();
    auto *add = new QVAddGrowTreeViewController();
    add->setAType(1);
    add->setStuCount(6);
    std::unique_ptr<Window> window = gallery::windowWith(add, size);
    gallery::settle([add] { return add->markButtons().size() == 5; });
    add->contentTextView()->setText(QStringLiteral("今天在美术课上画了一幅春天的画，老师表扬了色彩搭配。"));
    add->markButtons().at(0)->sendActions(Control::TouchUpInside);
    add->markButtons().at(3)->sendActions(Control::TouchUpInside);
    add->feedButton()->sendActions(Control::TouchUpInside);
    if (scene == GrowTeachScene::TimeSheet)
        add->showTimePickerView();
    gallery::settle();
    platform::Clock::useSystem();
    return window;
}

std::unique_ptr<QWidget> growTeachTimeline(const QSize &size, GrowTeachScene scene)
{
    growTeachSignIn();
    auto *page = new QVGrowTreeViewController();
    page->setStudentId(4001);
    page->setTitle(QStringLiteral("成长记录"));
    std::unique_ptr<Window> window = gallery::windowWith(page, size);
    gallery::settle([page] {
        QVGrowContnetViewController *timeline = page->currentGrowContentViewController();
        return timeline && timeline->timeline().recordCount() > 0 && !page->currentStudentData().isEmpty();
    });
    QVGrowContnetViewController *timeline = page->currentGrowContentViewController();
    auto *cell =
        timeline
            ? qobject_cast<QVGrowTreeCell *>(timeline->myTableView()->cellForRowAtIndexPath(IndexPath(0, 0)))
            : nullptr;
    if (cell)
        cell->moreButton()->sendActions(Control::TouchUpInside);
    gallery::settle();
    const QList<ZRActionSheet *> sheets = window->findChildren<ZRActionSheet *>();
    if (scene == GrowTeachScene::SummaryAlert && !sheets.isEmpty())
        for (Button *row : sheets.last()->rowButtons())
            if (row->title(Control::StateNormal) == QStringLiteral("设为总结")) {
                sheets.last()->buttonPressed(row);
                break;
            }
    gallery::settle();
    platform::Clock::useSystem();
    return window;
}

} // namespace

GALLERY_ENTRY("growteach-grid", [](const QSize &size) { return growTeachGrid(size, GrowTeachScene::Grid); });
GALLERY_ENTRY("growteach-grid-choosing",
              [](const QSize &size) { return growTeachGrid(size, GrowTeachScene::GridChoosing); });
GALLERY_ENTRY("growteach-add",
              [](const QSize &size) { return growTeachAdd(size, GrowTeachScene::AddRecord); });
GALLERY_ENTRY("growteach-add-time-sheet",
              [](const QSize &size) { return growTeachAdd(size, GrowTeachScene::TimeSheet); });
GALLERY_ENTRY("growteach-record-sheet",
              [](const QSize &size) { return growTeachTimeline(size, GrowTeachScene::RecordSheet); });
GALLERY_ENTRY("growteach-summary-alert",
              [](const QSize &size) { return growTeachTimeline(size, GrowTeachScene::SummaryAlert); });
