#include "platform/ui/DrawnImageWriter.h"

#include <QCoreApplication>

namespace platform::ui {

namespace {
// The application's end writes what is still held or under way before Qt goes.
void finishDrawnImageWrites()
{
    DrawnImageWriter::shared().release();
    DrawnImageWriter::shared().waitForWrites();
}
} // namespace

DrawnImageWriter::DrawnImageWriter()
{
    // One thread: the writes land in the order they came, so a drawing kept again under the same key
    // ends with the last one.
    m_thread.setMaxThreadCount(1);
    qAddPostRoutine(finishDrawnImageWrites);
}

DrawnImageWriter &DrawnImageWriter::shared()
{
    static DrawnImageWriter writer;
    return writer;
}

void DrawnImageWriter::store(const DrawnImageCache &cache, const QString &key, const QImage &image)
{
    if (image.isNull())
        return;
    Write write{cache, key, image};
    if (m_held)
        m_heldWrites.push_back(std::move(write));
    else
        start(std::move(write));
}

void DrawnImageWriter::hold()
{
    m_held = true;
}

void DrawnImageWriter::release()
{
    m_held = false;
    std::vector<Write> writes;
    writes.swap(m_heldWrites);
    for (Write &write : writes)
        start(std::move(write));
}

void DrawnImageWriter::waitForWrites()
{
    m_thread.waitForDone();
}

void DrawnImageWriter::start(Write write)
{
    // The image is shared, not copied: the drawing's owner never changes its pixels in place.
    m_thread.start([write = std::move(write)] { write.cache.store(write.key, write.image); });
}

} // namespace platform::ui
