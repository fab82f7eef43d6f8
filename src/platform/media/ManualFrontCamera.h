#pragma once

#include <QByteArray>

#include "platform/media/FrontCamera.h"

namespace platform::media {

// A front camera for tests: while capturing it delivers a bi-planar frame of the asked size at the
// asked rate on the scheduler (so on the main thread, as the manual clock advances). Each frame's
// rows are padded beyond their width, and its bytes change from frame to frame, so that a reader
// that ignores the stride or keeps an old frame shows.
class ManualFrontCamera : public FrontCamera
{
public:
    static constexpr int kRowPadding = 16;

    ManualFrontCamera() = default;
    ~ManualFrontCamera() override;

    bool isAvailable() const override { return true; }
    QString unavailableReason() const override { return QString(); }
    bool startCapture(const QSize &size, int maxFramesPerSecond, FrameHandler handler) override;
    void stopCapture() override;
    bool isCapturing() const override { return m_task != 0; }

    QSize captureSize() const { return m_size; }
    int framesPerSecond() const { return m_rate; }
    int framesDelivered() const { return m_delivered; }
    // Frames whose bytes the handler wrote to: the camera's memory is its own.
    int framesAltered() const { return m_altered; }
    // The planes of the last frame delivered, as the camera held them (strides included).
    QByteArray lastLuma() const { return m_luma; }
    QByteArray lastChroma() const { return m_chroma; }
    int lumaStride() const { return m_size.width() + kRowPadding; }
    int chromaStride() const { return m_size.width() + kRowPadding; }

private:
    void deliver();

    QSize m_size;
    int m_rate = 0;
    quint64 m_task = 0;
    int m_delivered = 0;
    int m_altered = 0;
    FrameHandler m_handler;
    QByteArray m_luma;
    QByteArray m_chroma;
};

} // namespace platform::media
