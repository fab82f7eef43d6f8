/*
 * Feeds a capture handler with generated frames from a repeating scheduler task. startCapture()
 * keeps the size, rate and handler and starts the task; its ticks run deliver(), which rebuilds
 * both planes, hands out pointers into them and then compares them with copies to count the frames
 * the handler wrote to. A nonzero task id marks a capture as running, and stopCapture() clears it
 * together with the handler.
 */
#include "platform/media/ManualFrontCamera.h"

#include "platform/foundation/Scheduler.h"

namespace platform::media {

ManualFrontCamera::~ManualFrontCamera()
{
    stopCapture();
}

bool ManualFrontCamera::startCapture(const QSize &size, int maxFramesPerSecond, FrameHandler handler)
{
    // An earlier capture ends even when the new arguments are refused, so a false answer leaves
    // the camera stopped.
    stopCapture();
    if (size.isEmpty() || maxFramesPerSecond <= 0 || !handler)
        return false;
    m_size = size;
    m_rate = maxFramesPerSecond;
    m_handler = std::move(handler);
    m_task = Scheduler::instance().every(this, 1000 / maxFramesPerSecond, [this] { deliver(); });
    return true;
}

void ManualFrontCamera::stopCapture()
{
    if (m_task)
        Scheduler::instance().cancel(m_task);
    m_task = 0;
    m_handler = nullptr;
}

void ManualFrontCamera::deliver()
{
    const int width = m_size.width();
    const int height = m_size.height();
    // With a width of 640 the stride is 656: the last 16 bytes of a row keep 0xEE, as the loops
    // below write only up to the width.
    m_luma = QByteArray(lumaStride() * height, char(0xEE));
    m_chroma = QByteArray(chromaStride() * height / 2, char(0xEE));
    const int shift = m_delivered;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            m_luma[y * lumaStride() + x] = char((x * 3 + y * 7 + shift) & 0xFF);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x) {
            // The first byte of a pair stays below 0x80 and the second at or above it, so a reader
            // that swaps the two shows.
            m_chroma[y * chromaStride() + 2 * x] = char((x + y * 5 + shift) & 0x7F);
            m_chroma[y * chromaStride() + 2 * x + 1] = char(0x80 | ((x * 5 + y + shift) & 0x7F));
        }
    ++m_delivered;
    CameraFrame frame;
    frame.luma = reinterpret_cast<const std::uint8_t *>(m_luma.constData());
    frame.lumaStride = lumaStride();
    frame.chroma = reinterpret_cast<const std::uint8_t *>(m_chroma.constData());
    frame.chromaStride = chromaStride();
    frame.width = width;
    frame.height = height;
    // The handler may stop the capture.
    const FrameHandler handler = m_handler;
    // Deep copies, so that a write through the frame's pointers shows.
    const QByteArray luma(m_luma.constData(), m_luma.size());
    const QByteArray chroma(m_chroma.constData(), m_chroma.size());
    if (handler)
        handler(frame);
    if (m_luma != luma || m_chroma != chroma)
        ++m_altered;
}

} // namespace platform::media
