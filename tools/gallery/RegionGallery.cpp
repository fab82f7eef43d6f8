// The region tab against the simulated bureau server: the home of bureaus with a logo and without
// (name in the bar) and with strips of 3, 5, 7 and 8 modules, the bureau chooser with its 20 bureaus,
// each list page of the bureau, a consultation open and expired, and the official channels' sheet.
#include <functional>

#include "Gallery.h"
#include "GallerySim.h"
#include "SimDemoSeed.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "region/QVAdviceDetailViewController.h"
#include "region/QVEdcNewsViewController.h"
#include "region/QVEdcNoticeListViewController.h"
#include "region/QVEdcOverViewController.h"
#include "region/QVEducationAdviceViewController.h"
#include "region/QVEducationWebViewController.h"
#include "region/QVExaminationNewsViewController.h"
#include "region/QVHomeEduMenuView.h"
#include "region/QVMoreExamNewsViewController.h"
#include "region/QVRegionEducationViewController.h"

using namespace platform::ui;

namespace {

// Pictures load after the rows that show them.
void letPicturesArrive()
{
    // The condition is never true, so the wait runs for its whole 1500. A page gives no sign here
    // that its pictures are in; a shorter wait could render rows that still lack them.
    gallery::settle([] { return false; }, 1500);
}

// Signed in as a parent of the seed; the tab shows `bureau`.
void useBureau(qint64 bureau, qint64 region)
{
    // The bureau is written after the sign-in and has to be stored before windowWith shows a page.
    // The name is the same for whichever `bureau` is passed, so in these defaults only the id and
    // the region tell one bureau from another.
    gallery::signIn(sim::demo::kParentAccount, QVUserTool::kUserTypeParent);
    platform::UserDefaults::standardUserDefaults().setObject(
        QVariantMap{{"id", bureau}, {"name", "青川市西湖区教育局"}, {"region", region}, {"available", true}},
        QString::fromLatin1(QVDefaultsKeys::kCurrentEdcInfoKey));
}

// `then` runs on the shown tab, last.
std::unique_ptr<QWidget> regionHome(const QSize &size, qint64 bureau, qint64 region, bool chooser = false,
                                    const std::function<void(QVRegionEducationViewController *)> &then = {})
{
    // The defaults come first, so the controller finds the bureau from its construction on.
    useBureau(bureau, region);
    auto *home = new QVRegionEducationViewController();
    std::unique_ptr<Window> window = gallery::windowWith(home, size);
    // Twenty news rows and the head's view tagged -1000 are both required, because either can be
    // there without the other. The outcome of the wait isn't looked at: after 5000 the entry is
    // rendered with whatever has arrived.
    gallery::settle(
        [home] { return home->newsDataInfo().size() >= 20 && home->tableHeadView()->viewWithTag(-1000); },
        5000);
    // The title tap comes after the home has loaded. chooser() is tested before its buttons are
    // counted, since it may still be null when the wait begins.
    if (chooser) {
        home->naviBarTitleButtonPressed();
        gallery::settle([home] { return home->chooser() && home->chooser()->bureauButtons().size() == 20; });
    }
    // One wait covers the pictures of the home and of an open chooser. `then` follows it, so
    // whatever `then` puts up doesn't have to last through those 1500; the tip of the module entry
    // gets only its own 300.
    letPicturesArrive();
    if (then)
        then(home);
    return window;
}

// The home entries differ just in the bureau's id and region; the number of modules and the logo
// or name come from what the server answers for that id. The chooser entry uses this same bureau,
// 1176.
GALLERY_ENTRY("region-home", [](const QSize &size) { return regionHome(size, 1176, 330100); });
GALLERY_ENTRY("region-home-name-5-modules", [](const QSize &size) { return regionHome(size, 1178, 330106); });
GALLERY_ENTRY("region-home-3-modules", [](const QSize &size) { return regionHome(size, 1177, 330000); });
GALLERY_ENTRY("region-home-7-modules", [](const QSize &size) { return regionHome(size, 1179, 330102); });
GALLERY_ENTRY("region-chooser", [](const QSize &size) { return regionHome(size, 1176, 330100, true); });
// A module of a kind without a page (江苏省教育厅's 在线报名) answers its tap with a tip.
GALLERY_ENTRY("region-home-module-not-open", [](const QSize &size) {
    // The menu handler is called directly with a module's dictionary, so the entry doesn't depend
    // on where that module stands in the strip. `chooser` is passed as false only to reach the
    // last parameter.
    return regionHome(size, 1194, 320000, false, [](QVRegionEducationViewController *home) {
        home->enterMenuViewWithData(QVariantMap{{"tag", 11}, {"title", "在线报名"}, {"hasViriv", false}});
        gallery::settle([] { return false; }, 300);
    });
});

// Shared by the pages derived from QVRegionListPage. Whatever selects a page's content, such as
// its news type, has to be set by the entry beforehand, because the page goes on show in here.
std::unique_ptr<QWidget> listPage(const QSize &size, QVRegionListPage *page, const QString &title)
{
    // The page was constructed by the caller before this line, so the bureau is in the defaults
    // when the page is shown but not while its constructor runs.
    useBureau(1176, 330100);
    page->setTitle(title);
    std::unique_ptr<Window> window = gallery::windowWith(page, size);
    // One row is enough to end the wait. A page that gets no rows costs the full 5000 and is then
    // rendered empty.
    gallery::settle([page] { return !page->sourceData().isEmpty(); }, 5000);
    letPicturesArrive();
    return window;
}

GALLERY_ENTRY("region-news", [](const QSize &size) {
    auto *page = new QVEdcNewsViewController();
    // This entry and the next share one controller class; the type, set before listPage shows the
    // page, is what separates them.
    page->setNewsType(1);
    return listPage(size, page, QStringLiteral("教育新闻"));
});
GALLERY_ENTRY("region-news-exam-kind", [](const QSize &size) {
    auto *page = new QVEdcNewsViewController();
    page->setNewsType(QVEdcNewsViewController::kExamNewsType);
    return listPage(size, page, QStringLiteral("考试新闻"));
});
GALLERY_ENTRY("region-notices", [](const QSize &size) {
    return listPage(size, new QVEdcNoticeListViewController(), QStringLiteral("通知公告"));
});
GALLERY_ENTRY("region-exam", [](const QSize &size) {
    return listPage(size, new QVExaminationNewsViewController(), QStringLiteral("考试资讯"));
});
GALLERY_ENTRY("region-exam-more", [](const QSize &size) {
    auto *page = new QVMoreExamNewsViewController();
    // This page takes its title through setTitleString, so listPage is given an empty one. Its
    // setTitle call still runs, later than this line.
    page->setTitleString(QStringLiteral("高考与招生录取信息"));
    page->setAType(QStringLiteral("42"));
    return listPage(size, page, QString());
});
GALLERY_ENTRY("region-overview", [](const QSize &size) {
    return listPage(size, new QVEdcOverViewController(), QStringLiteral("区域概况"));
});
GALLERY_ENTRY("region-advice", [](const QSize &size) {
    return listPage(size, new QVEducationAdviceViewController(), QStringLiteral("意见征集"));
});
GALLERY_ENTRY("region-channels", [](const QSize &size) {
    return listPage(size, new QVEducationWebViewController(), QStringLiteral("官方渠道"));
});
GALLERY_ENTRY("region-channels-sheet", [](const QSize &size) -> std::unique_ptr<QWidget> {
    auto *page = new QVEducationWebViewController();
    std::unique_ptr<QWidget> window = listPage(size, page, QStringLiteral("官方渠道"));
    // Rows count from 0, so this selects the seventh row of the first section. It must come after
    // listPage, which returns once the rows have been waited for.
    page->tableViewDidSelectRowAtIndexPath(page->myTableView(), IndexPath(0, 6));
    gallery::settle();
    return window;
});

// Both consultations take this path; whether one is open or expired follows from the record the
// server holds under `id`, not from anything set here.
std::unique_ptr<QWidget> adviceDetail(const QSize &size, qint64 id)
{
    useBureau(1176, 330100);
    auto *page = new QVAdviceDetailViewController();
    page->setAdviceId(id);
    std::unique_ptr<Window> window = gallery::windowWith(page, size);
    // The web view is tested first because it may not exist yet. A height over 300 is the sign
    // that its content has been laid out, and the limit of 20000 is four times that of the lists.
    gallery::settle(
        [page] { return page->contentWebView() && page->contentWebView()->frame().height() > 300; }, 20000);
    // Passing 300 doesn't mean the height has stopped changing, so a fixed wait follows before the
    // page is rendered.
    gallery::settle([] { return false; }, 1000);
    return window;
}

// Ending in ten years (open) and the day before the tests' today (expired).
GALLERY_ENTRY("region-advice-open", [](const QSize &size) { return adviceDetail(size, 730002); });
GALLERY_ENTRY("region-advice-expired", [](const QSize &size) { return adviceDetail(size, 730000); });

} // namespace
