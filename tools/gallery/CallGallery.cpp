// The call screen over the local IM client, signed in as the parent 3001, with the teacher 陈志强 (2002)
// as the other party: waiting for an incoming call, calling out, connected with its running time, a
// video call with the camera preview and the connection's figures, and the same with the panels hidden
// by a tap. Also the call engine's video view alone.
#include "Gallery.h"
#include "GallerySim.h"
#include "SimDemoSeed.h"
#include "chatViews/CallViewController.h"
#include "core/QVUserTool.h"
#include "core/messages/QVChatUserManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/ManualFrontCamera.h"
#include "platform/services/LocalImClient.h"
#include "platform/ui/CallVideoView.h"
#include "platform/ui/CameraPreviewView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

const QString kCallGalleryParent = QStringLiteral("3001");
const QString kCallGalleryTeacher = QStringLiteral("2002");

// A fresh local client signed in as the parent, the teacher's name in the chat-user cache.
platform::LocalImClient &callGalleryClient()
{
    static const bool dropCameraAtQuit = [] {
        qAddPostRoutine([] { platform::media::FrontCamera::setInstance(nullptr); });
        return true;
    }();
    Q_UNUSED(dropCameraAtQuit)
    platform::LocalImClient *client = &gallery::signInWithLocalIm(kCallGalleryParent);
    QVChatUserManager::sharedInstance().addChatUser({{"name", QStringLiteral("陈志强")},
                                                     {"id", kCallGalleryTeacher},
                                                     {"type", 0},
                                                     {"updateTime", QStringLiteral("1735862400000")}},
                                                    kCallGalleryTeacher);
    return *client;
}

enum class CallGalleryState { Incoming, Outgoing, Connected, Video, VideoPanelsHidden };

std::unique_ptr<QWidget> callGalleryScreen(const QSize &size, CallGalleryState state)
{
    platform::LocalImClient &client = callGalleryClient();
    const bool video = state == CallGalleryState::Video || state == CallGalleryState::VideoPanelsHidden;
    platform::UserDefaults::standardUserDefaults().setBool(
        video, QLatin1String(CallViewController::kShowCallInfoKey));
    platform::media::FrontCamera::setInstance(video ? std::make_unique<platform::media::ManualFrontCamera>()
                                                    : nullptr);
    platform::ImCallSession session;
    if (state == CallGalleryState::Outgoing)
        session = client.makeVoiceCall(kCallGalleryTeacher, CallViewController::kCallTimeoutSeconds).session;
    else
        session = client.simulateIncomingCall(kCallGalleryTeacher, video ? platform::ImCallSession::Video
                                                                         : platform::ImCallSession::Voice);
    auto *screen = new CallViewController(session, state != CallGalleryState::Outgoing);
    std::unique_ptr<platform::ui::Window> window = gallery::windowWith(screen, size);
    gallery::settle([screen] { return screen->statusLabel() != nullptr; });
    if (state != CallGalleryState::Incoming && state != CallGalleryState::Outgoing) {
        client.answerCall(session.sessionId);
        gallery::settle(
            [screen] { return screen->callSession().status == platform::ImCallSession::Connected; });
        // A call of 1 min 5 s; with video, frames for the figures and the preview.
        for (int tick = 0; tick < 65; ++tick)
            screen->timeTimerAction();
        if (video)
            gallery::settle([screen] { return screen->framesSent() >= 20; }, 4000);
        if (video)
            gallery::settle(
                [screen] {
                    return !screen->propertyLabels().isEmpty() && screen->propertyLabels().first() &&
                           !screen->propertyLabels().first()->text().endsWith(QStringLiteral("0/0"));
                },
                4000);
    }
    if (state == CallGalleryState::VideoPanelsHidden)
        screen->viewTapAction();
    gallery::settle();
    return window;
}

} // namespace

GALLERY_ENTRY("call-video-view", [](const QSize &size) -> std::unique_ptr<QWidget> {
    return std::make_unique<platform::ui::CallVideoView>(QRectF(0, 0, size.width(), size.height()));
});

GALLERY_ENTRY("call-incoming",
              [](const QSize &size) { return callGalleryScreen(size, CallGalleryState::Incoming); });
GALLERY_ENTRY("call-outgoing",
              [](const QSize &size) { return callGalleryScreen(size, CallGalleryState::Outgoing); });
GALLERY_ENTRY("call-connected",
              [](const QSize &size) { return callGalleryScreen(size, CallGalleryState::Connected); });
GALLERY_ENTRY("call-video",
              [](const QSize &size) { return callGalleryScreen(size, CallGalleryState::Video); });
GALLERY_ENTRY("call-video-panels-hidden",
              [](const QSize &size) { return callGalleryScreen(size, CallGalleryState::VideoPanelsHidden); });
