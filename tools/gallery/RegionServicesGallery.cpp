// The region tab's service modules against the simulated bureau server: the consulting questions
// (signed in, signed out, embedded), a question, the ask form, the service page with its number sheet
// and questions, a district grid with its development zones first, a school list and an empty search,
// the public pages container with four and five pills, its placeholder page and its empty 招生信息.
#include "Gallery.h"
#include "GallerySim.h"
#include "SimDemoSeed.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "region/QVAddEdcQuestionView.h"
#include "region/QVEdcConsultDetailView.h"
#include "region/QVEdcConsultViewController.h"
#include "region/QVEducationIntroViewController.h"
#include "region/QVHomePublicViewController.h"
#include "region/QVIntroCommonViewController.h"
#include "region/QVServiceIntroViewController.h"

using namespace platform::ui;

namespace {

// Signed in as the seed's parent (or signed out) on `bureau`.
void servicesBureau(qint64 bureau, qint64 region, bool signedIn = true)
{
    // The signed-out case signs in as well and overwrites the stored user type afterwards. With
    // the order turned round, the sign-in could replace the signed-out type again.
    gallery::signIn(sim::demo::kParentAccount, QVUserTool::kUserTypeParent);
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(
        QVariantMap{{"id", bureau}, {"name", "教育局"}, {"region", region}, {"available", true}},
        QString::fromLatin1(QVDefaultsKeys::kCurrentEdcInfoKey));
    // Only the user type changes for the signed-out case; the bureau written just above stays, so
    // the page still has one to show.
    if (!signedIn)
        defaults.setInteger(QVUserTool::kUserTypeSignedOut,
                            QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey));
}

std::unique_ptr<QWidget> consultList(const QSize &size, bool signedIn)
{
    // The user's state must be settled before the page is built, as it is the only thing in which
    // the two list entries differ.
    servicesBureau(1176, 330100, signedIn);
    auto *page = new QVEdcConsultViewController();
    page->setTitle(QStringLiteral("咨询问答"));
    std::unique_ptr<Window> window = gallery::windowWith(page, size);
    // Finished loads are counted instead of rows, so the wait also ends for a list that comes back
    // empty.
    gallery::settle([page] { return page->finishedLoads() > 0; }, 5000);
    return window;
}

GALLERY_ENTRY("region-consult", [](const QSize &size) { return consultList(size, true); });
GALLERY_ENTRY("region-consult-signed-out", [](const QSize &size) { return consultList(size, false); });

// `parentId` picks the menu whose children become the pills. `pill` counts from 0, and 0 means
// that nothing is pressed: the container stays as it opened.
std::unique_ptr<QWidget> container(const QSize &size, qint64 parentId, const QString &title, int pill = 0)
{
    servicesBureau(1194, 320000);
    auto *page = new QVHomePublicViewController();
    page->setTitle(title);
    page->setDic(QVariantMap{{"id", parentId}, {"hasViriv", true}});
    std::unique_ptr<Window> window = gallery::windowWith(page, size);
    // The pills are built after the window is up, and topMenu() is null until then. The press
    // below needs them, so this wait can't be moved after it.
    gallery::settle([page] { return page->topMenu() != nullptr; }, 5000);
    // For example, the empty enrolment entry passes 2 and presses the third pill, while the
    // five-pill entry passes nothing and skips this step.
    if (pill > 0)
        page->topMenu()->menuButtonPressed(page->topMenu()->buttons().at(pill));
    // What stands behind a pill may be a list, a placeholder or a list without rows, so no single
    // condition fits them all and a fixed wait is used. Waiting for rows would be no use to the
    // empty entry.
    gallery::settle([] { return false; }, 1500);
    return window;
}

// The container entries share bureau 1194 and differ in the parent id, which decides the pills,
// and in the pill pressed.
GALLERY_ENTRY("region-consult-embedded",
              [](const QSize &size) { return container(size, 770316, QStringLiteral("公共服务")); });
GALLERY_ENTRY("region-container-5-pills",
              [](const QSize &size) { return container(size, 770317, QStringLiteral("信息公开")); });
GALLERY_ENTRY("region-container-placeholder",
              [](const QSize &size) { return container(size, 770317, QStringLiteral("信息公开"), 1); });
// 招生信息, a news type under which the bureau has published nothing.
GALLERY_ENTRY("region-container-enrolment-empty",
              [](const QSize &size) { return container(size, 770317, QStringLiteral("信息公开"), 2); });
// 网上办事, whose address in the bureau's menu is no web address.
GALLERY_ENTRY("region-container-dead-link",
              [](const QSize &size) { return container(size, 770318, QStringLiteral("更多服务"), 1); });

GALLERY_ENTRY("region-consult-detail", [](const QSize &size) {
    servicesBureau(1176, 330100);
    auto *page = new QVEdcConsultDetailView();
    // The id has to be set before windowWith shows the page, because it says which question is to
    // be loaded.
    page->setQuestionId(9001);
    std::unique_ptr<Window> window = gallery::windowWith(page, size);
    gallery::settle([page] { return page->finishedLoads() > 0; }, 5000);
    return window;
});
GALLERY_ENTRY("region-consult-detail-unanswered", [](const QSize &size) {
    servicesBureau(1176, 330100);
    auto *page = new QVEdcConsultDetailView();
    // The steps are those of the answered question; only the id differs, so the missing answer
    // comes from the server's record.
    page->setQuestionId(9004);
    std::unique_ptr<Window> window = gallery::windowWith(page, size);
    gallery::settle([page] { return page->finishedLoads() > 0; }, 5000);
    return window;
});
GALLERY_ENTRY("region-consult-ask", [](const QSize &size) {
    servicesBureau(1176, 330100);
    auto *page = new QVAddEdcQuestionView();
    std::unique_ptr<Window> window = gallery::windowWith(page, size);
    // The title is filled in once the page is in its window. This form has no load to wait for, so
    // a plain settle is enough.
    page->titleTextField()->setText(QStringLiteral("小学课后服务几点结束？"));
    gallery::settle();
    return window;
});

// `segment` 1 is the state in which the page opens and needs no press; 0 switches to the
// questions. `sheetRow` counts from 0, and its default -1 opens no sheet.
std::unique_ptr<QWidget> servicePage(const QSize &size, int segment, int sheetRow = -1)
{
    servicesBureau(1176, 330100);
    auto *page = new QVServiceIntroViewController();
    page->setTitle(QStringLiteral("办事指南"));
    std::unique_ptr<Window> window = gallery::windowWith(page, size);
    // This first load has to be over before the segment is switched, because the wait for the
    // questions tells the loads apart by their number alone.
    gallery::settle([page] { return page->finishedLoads() > 0; }, 5000);
    if (segment == 0) {
        // The index is set before the handler is called, so that the handler finds the new segment
        // when it reads the control it is given.
        page->segmentedControl()->setSelectedSegmentIndex(0);
        page->segmentedButtonPressed(page->segmentedControl());
        // The count goes on from the opening load: it was at least 1 before the press, so a
        // condition of more than 0 would hold at once and the page would be rendered before the
        // questions came.
        gallery::settle([page] { return page->finishedLoads() > 1; }, 5000);
    }
    // The row is selected in the phone table, so a sheet goes with segment 1. The sheet entry
    // passes 2, which is the third row.
    if (sheetRow >= 0) {
        page->tableViewDidSelectRowAtIndexPath(page->phoneTableView(), IndexPath(0, sheetRow));
        gallery::settle();
    }
    return window;
}

GALLERY_ENTRY("region-service", [](const QSize &size) { return servicePage(size, 1); });
GALLERY_ENTRY("region-service-sheet", [](const QSize &size) { return servicePage(size, 1, 2); });
GALLERY_ENTRY("region-service-questions", [](const QSize &size) { return servicePage(size, 0); });

GALLERY_ENTRY("region-district-grid", [](const QSize &size) {
    // The bureau id is the one the container entries use with region 320000; here it is paired
    // with 320100.
    servicesBureau(1194, 320100);
    auto *page = new QVEducationIntroViewController();
    page->setTitle(QStringLiteral("南京市"));
    std::unique_ptr<Window> window = gallery::windowWith(page, size);
    gallery::settle([page] { return page->finishedLoads() > 0; }, 5000);
    return window;
});

// An empty `keyword` leaves the plain list; any other text runs a search on top of the list
// already loaded.
std::unique_ptr<QWidget> schoolPage(const QSize &size, const QString &keyword)
{
    servicesBureau(1194, 320000);
    auto *page = new QVIntroCommonViewController();
    page->setTitle(QStringLiteral("小学"));
    // These three values choose which schools are asked for, so they are set before the page is
    // shown.
    page->setAType(2);
    page->setRegionCode(320104);
    page->setSchoolType(6);
    std::unique_ptr<Window> window = gallery::windowWith(page, size);
    gallery::settle([page] { return page->finishedLoads() > 0; }, 5000);
    if (!keyword.isEmpty()) {
        // The text goes into the field first, then the handler of the return key is called
        // directly, as it is given the field to read from.
        page->searchText()->setText(keyword);
        page->textFieldShouldReturn(page->searchText());
        // The search is the second load. Waiting for rows wouldn't work here, since the entry with
        // the unknown school name is meant to end without one.
        gallery::settle([page] { return page->finishedLoads() > 1; }, 5000);
    }
    return window;
}

GALLERY_ENTRY("region-schools", [](const QSize &size) { return schoolPage(size, QString()); });
GALLERY_ENTRY("region-schools-none",
              [](const QSize &size) { return schoolPage(size, QStringLiteral("没有这所学校")); });

} // namespace
