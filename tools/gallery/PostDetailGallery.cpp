// A post's detail and a person's page against the simulated bureau server running inside the gallery:
// the detail with an empty star and with a filled one (a kept favourite), and the teacher's page at rest
// and scrolled so far that the bar has turned white.
#include "Gallery.h"
#include "GallerySim.h"
#include "SimDemoSeed.h"
#include "core/QVUserTool.h"
#include "core/messages/QVChatUserManager.h"
#include "feed/QVSchoolWeiBoViewController.h"
#include "feed/QVUserWeiboViewController.h"
#include "feed/QVWeiboDetailViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {

std::unique_ptr<QWidget> postDetail(const QSize &size, int postId)
{
    gallery::signIn(sim::demo::kParentAccount, QVUserTool::kUserTypeParent);
    auto *screen = new QVWeiboDetailViewController();
    screen->setWeiboId(postId);
    std::unique_ptr<Window> window = gallery::windowWith(screen, size);
    gallery::settle([screen] { return screen->weiBoViewController()->feed()->posts().size() == 1; }, 4000);
    // The pictures and the favourite's state arrive after the post.
    gallery::settle([] { return false; }, 1500);
    return window;
}

std::unique_ptr<QWidget> personPage(const QSize &size, bool scrolled)
{
    gallery::signIn(sim::demo::kParentAccount, QVUserTool::kUserTypeParent);
    // Seen before: the cache holds the teacher, so the picture and its blurred copy load.
    QVChatUserManager::sharedInstance().addChatUser(
        {{"name", QStringLiteral("陈志强")}, {"id", 2002}, {"type", 0}, {"updateTime", 1735862400000LL}},
        QStringLiteral("2002"));
    auto *screen = new QVUserWeiboViewController();
    screen->setWeiboUserId(2002);
    screen->setUserNickName(QStringLiteral("陈志强"));
    screen->setWeiboType(3);
    std::unique_ptr<Window> window = gallery::windowWith(screen, size);
    gallery::settle([screen] { return !screen->weiBoViewController()->feed()->posts().isEmpty(); }, 4000);
    gallery::settle([] { return false; }, 1500);
    if (scrolled) {
        screen->weiBoViewController()->contentTableView()->setContentOffset(
            QPointF(0, size.width() * 0.5625 + 60));
        gallery::settle([] { return false; }, 1000);
    }
    return window;
}

} // namespace

GALLERY_ENTRY("post-detail", [](const QSize &size) { return postDetail(size, 6002); });
GALLERY_ENTRY("post-detail-starred", [](const QSize &size) { return postDetail(size, 6001); });
GALLERY_ENTRY("person-page", [](const QSize &size) { return personPage(size, false); });
GALLERY_ENTRY("person-page-scrolled", [](const QSize &size) { return personPage(size, true); });
