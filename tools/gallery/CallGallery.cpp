// The call engine's video view as a video call shows it: filling the screen, with no remote video.
#include "Gallery.h"
#include "platform/ui/CallVideoView.h"

GALLERY_ENTRY("call-video-view", [](const QSize &size) -> std::unique_ptr<QWidget> {
    return std::make_unique<platform::ui::CallVideoView>(QRectF(0, 0, size.width(), size.height()));
});
