#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QSize>
#include <QString>

namespace platform::media {

// One camera frame, bi-planar 4:2:0 in video range: `luma` holds `height` rows of `width` bytes,
// `chroma` `height`/2 rows of `width`/2 pairs (blue difference, then red difference); each plane's
// rows lie its own stride apart. The bytes belong to the camera and are valid during the call only.
struct CameraFrame
{
    const std::uint8_t *luma = nullptr;
    int lumaStride = 0;
    const std::uint8_t *chroma = nullptr;
    int chromaStride = 0;
    int width = 0;
    int height = 0;
};

// The device's front camera as a video call captures it: one capture at a time, frames of the asked
// size at no more than the asked rate, late frames dropped by the camera. Frames reach the handler on
// the thread the camera delivers on. A machine without a front camera says why (the text a failed
// device input gives). Callers go through `instance()`; tests install another with `setInstance()`.
class FrontCamera
{
public:
    using FrameHandler = std::function<void(const CameraFrame &frame)>;

    static FrontCamera &instance();
    // Installs `camera` for the whole process; null goes back to this machine's.
    static void setInstance(std::unique_ptr<FrontCamera> camera);

    virtual ~FrontCamera() = default;

    virtual bool isAvailable() const = 0;
    // Why no capture can start; empty when the camera is there.
    virtual QString unavailableReason() const = 0;
    // Starts delivering frames to `handler`, replacing a running capture; false without a camera.
    virtual bool startCapture(const QSize &size, int maxFramesPerSecond, FrameHandler handler) = 0;
    // Stops the capture; no frame reaches the handler after this returns.
    virtual void stopCapture() = 0;
    virtual bool isCapturing() const = 0;
};

} // namespace platform::media
