#pragma once

#include "platform/media/FrontCamera.h"

namespace platform::media {

// A desktop has no front camera: nothing can be captured, and the reason says so.
class DesktopFrontCamera : public FrontCamera
{
public:
    static constexpr const char *kNoFrontCameraReason = "没有可用的前置摄像头";

    bool isAvailable() const override { return false; }
    QString unavailableReason() const override { return QString::fromUtf8(kNoFrontCameraReason); }
    bool startCapture(const QSize &, int, FrameHandler) override { return false; }
    void stopCapture() override {}
    bool isCapturing() const override { return false; }
};

} // namespace platform::media
