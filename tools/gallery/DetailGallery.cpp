// The detail pages against the simulated bureau server: a record of each kind on the native detail
// page (a teacher's course knowledge item with its delete button), the bottom menu with and without
// "收藏", the bureau's news as its web page and an activity page with its detail button.
#include "Gallery.h"
#include "GallerySim.h"
#include "SimDemoSeed.h"
#include "SimServer.h"
#include "core/QVUserTool.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "region/QVActivityDetailViewController.h"
#include "region/QVNewsDetailViewController.h"
#include "region/QVNociceNewsWebViewController.h"
#include "widgets/QVMyWebView.h"

using namespace platform::ui;

namespace {

constexpr int kWebPageLimitMSecs = 20000;

// The engine paints its first frames a little after the load.
void letTheEnginePaint()
{
    gallery::settle([] { return false; }, 1000);
}

enum class Menu { None, Shown };

std::unique_ptr<QWidget> newsDetail(const QSize &size, int kind, qint64 id, int userType, Menu menu)
{
    const bool teacher = userType == QVUserTool::kUserTypeTeacher;
    gallery::signIn(teacher ? sim::demo::kTeacherAccount : sim::demo::kParentAccount, userType);
    auto *page = new QVNewsDetailViewController();
    page->setNewsType(kind);
    page->setDataId(id);
    page->setCanShowDelete(teacher);
    std::unique_ptr<Window> window = gallery::windowWith(page, size);
    gallery::settle([page] { return page->titleLabel() && !page->titleLabel()->text().isEmpty(); });
    gallery::settle([page] { return page->contentWebView() && !page->contentWebView()->isLoading(); },
                    kWebPageLimitMSecs);
    letTheEnginePaint();
    if (menu == Menu::Shown) {
        page->moreButtonPressed();
        gallery::settle();
    }
    return window;
}

GALLERY_ENTRY("news-detail-regional", [](const QSize &size) {
    return newsDetail(size, 0, 7001, QVUserTool::kUserTypeParent, Menu::None);
});
GALLERY_ENTRY("news-detail-cookbook", [](const QSize &size) {
    return newsDetail(size, 2, 8101, QVUserTool::kUserTypeParent, Menu::None);
});
GALLERY_ENTRY("news-detail-question", [](const QSize &size) {
    return newsDetail(size, 7, 8301, QVUserTool::kUserTypeParent, Menu::None);
});
GALLERY_ENTRY("news-detail-knowledge-teacher", [](const QSize &size) {
    return newsDetail(size, 4, 8401, QVUserTool::kUserTypeTeacher, Menu::None);
});
// The menu with "收藏" (regional news can be kept) and without it (a cookbook entry cannot).
GALLERY_ENTRY("news-detail-menu", [](const QSize &size) {
    return newsDetail(size, 0, 7001, QVUserTool::kUserTypeParent, Menu::Shown);
});
GALLERY_ENTRY("news-detail-menu-without-store", [](const QSize &size) {
    return newsDetail(size, 2, 8101, QVUserTool::kUserTypeParent, Menu::Shown);
});

GALLERY_ENTRY("news-webpage", [](const QSize &size) -> std::unique_ptr<QWidget> {
    gallery::signIn(sim::demo::kParentAccount, QVUserTool::kUserTypeParent);
    auto *page = new QVNociceNewsWebViewController();
    page->setNewsType(0);
    page->setDataInfo({{"id", 7001},
                       {"title", "青川市教育局召开春季开学工作会议"},
                       {"descriptionSummary", "会议部署了新学期的教育教学工作。"},
                       {"createTime", 1740000000000LL}});
    std::unique_ptr<Window> window = gallery::windowWith(page, size);
    gallery::settle([page] { return page->myWebView() && !page->myWebView()->title().isEmpty(); },
                    kWebPageLimitMSecs);
    letTheEnginePaint();
    return window;
});

GALLERY_ENTRY("activity-page", [](const QSize &size) -> std::unique_ptr<QWidget> {
    gallery::signIn(sim::demo::kParentAccount, QVUserTool::kUserTypeParent);
    auto *page = new QVActivityDetailViewController();
    // An activity with a link: the page shows its detail button under the web page.
    page->setActivityInfo(gallery::simServer().data().record("activities", 34)->toVariantMap());
    std::unique_ptr<Window> window = gallery::windowWith(page, size);
    gallery::settle([page] { return page->myWebView() && !page->myWebView()->title().isEmpty(); },
                    kWebPageLimitMSecs);
    letTheEnginePaint();
    return window;
});

} // namespace
