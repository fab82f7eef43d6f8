// Class broadcasts against the simulated bureau server running inside the gallery: the detail for a
// parent ("请签收") and for a teacher ("更多"), each with pictures, the speaker and comments, the
// parent's after the speaker was pressed without an audio output, the signers card, and the class's
// list.
#include "Gallery.h"
#include "GallerySim.h"
#include "core/QVUserTool.h"
#include "feed/QVClassBroadcastDetailView.h"
#include "feed/QVClassBroadcastViewController.h"
#include "platform/media/AudioPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "widgets/ZRMyViewController.h"

using namespace platform::ui;

using gallery::settle;
using gallery::windowWith;

namespace {

// Two pictures, the voice and comments; too long for the screen, so a parent has not signed it yet.
constexpr qint64 kGalleryLongBroadcast = 7109;
// One picture, the voice and comments, all on one screen.
constexpr qint64 kGalleryShortBroadcast = 7110;

QVClassBroadcastDetailView *broadcastDetailIn(std::unique_ptr<Window> &window, const QSize &size,
                                              bool teacher)
{
    if (!gallery::signIn(teacher ? QStringLiteral("13800000004") : QStringLiteral("13800000002"),
                         teacher ? QVUserTool::kUserTypeTeacher : QVUserTool::kUserTypeParent))
        return nullptr;
    auto *detail = new QVClassBroadcastDetailView();
    detail->setBroadcastId(teacher ? kGalleryShortBroadcast : kGalleryLongBroadcast);
    window = windowWith(new ZRMyViewController(), size);
    qobject_cast<NavigationController *>(window->rootViewController())->pushViewController(detail, false);
    detail->loadViewIfNeeded();
    settle([detail] { return !detail->commentData().isEmpty(); });
    settle([] { return false; }, 1500);
    return detail;
}

std::unique_ptr<QWidget> broadcastDetail(const QSize &size, bool teacher)
{
    std::unique_ptr<Window> window;
    QVClassBroadcastDetailView *detail = broadcastDetailIn(window, size, teacher);
    if (!detail)
        return nullptr;
    // The parent's scrolled down to the comments, just short of the end (which would sign it).
    if (!teacher) {
        TableView *table = detail->myTableView();
        table->setContentOffset(QPointF(0, qMax<qreal>(0, table->maximumContentOffset().y() - 30)));
        settle({});
    }
    return window;
}

GALLERY_ENTRY("broadcast-detail-parent", [](const QSize &size) { return broadcastDetail(size, false); });

// The speaker pressed on a machine without an audio output.
GALLERY_ENTRY("broadcast-detail-voice-failed", [](const QSize &size) -> std::unique_ptr<QWidget> {
    std::unique_ptr<Window> window;
    QVClassBroadcastDetailView *detail = broadcastDetailIn(window, size, false);
    if (!detail)
        return nullptr;
    platform::media::AudioPlayer::setOutputFactory([] { return nullptr; });
    detail->speakerButton()->sendActions(Control::TouchUpInside);
    settle([&window] { return !ProgressHUD::hudsOn(window.get()).isEmpty(); });
    platform::media::AudioPlayer::setOutputFactory(nullptr);
    return window;
});
GALLERY_ENTRY("broadcast-detail-teacher", [](const QSize &size) { return broadcastDetail(size, true); });

std::unique_ptr<QWidget> broadcastSigners(const QSize &size)
{
    std::unique_ptr<Window> window;
    QVClassBroadcastDetailView *detail = broadcastDetailIn(window, size, true);
    if (!detail)
        return nullptr;
    detail->checkSignParentInfo();
    settle([detail] { return detail->signedParentsNameView() != nullptr; });
    settle([] { return false; }, 800);
    return window;
}

GALLERY_ENTRY("broadcast-signers", [](const QSize &size) { return broadcastSigners(size); });

std::unique_ptr<QWidget> broadcastList(const QSize &size)
{
    if (!gallery::signIn(QStringLiteral("13800000004"), QVUserTool::kUserTypeTeacher))
        return nullptr;
    auto *list = new QVClassBroadcastViewController();
    list->setTitle(QStringLiteral("班级通知"));
    std::unique_ptr<Window> window = windowWith(list, size);
    settle([list] { return !list->noticeData().isEmpty(); });
    settle([] { return false; }, 1500);
    return window;
}

GALLERY_ENTRY("broadcast-list", [](const QSize &size) { return broadcastList(size); });

} // namespace
