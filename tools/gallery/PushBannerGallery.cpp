// The banner a push notification shows while the app is in use, over the school tab of a signed-in parent.
#include "Gallery.h"
#include "GallerySim.h"
#include "app/QVPushRouter.h"
#include "core/QVUserTool.h"
#include "platform/ui/Image.h"
#include "platform/ui/NotificationBanner.h"
#include "platform/ui/Window.h"
#include "school/QVMySchoolViewController.h"

namespace {

std::unique_ptr<QWidget> pushBannerOverSchoolTab(const QSize &size)
{
    gallery::signIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
    auto *tab = new QVMySchoolViewController();
    std::unique_ptr<platform::ui::Window> window = gallery::windowWith(tab, size);
    gallery::settle([tab] { return !tab->newsDataArray().isEmpty(); });
    platform::ui::NotificationBanner::notify(
        platform::ui::Image::named(QString::fromLatin1(QVPushRouter::kBannerImageName)),
        QString::fromUtf8(QVPushRouter::kBannerTitle),
        QStringLiteral("学校通知：本周五下午三点召开家长会，请各位家长准时参加。"),
        QVPushRouter::kBannerSeconds);
    gallery::settle({}, 200);
    return window;
}

} // namespace

GALLERY_ENTRY("push_banner", pushBannerOverSchoolTab);
