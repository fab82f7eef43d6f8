#include "platform/ui/PendingImageLoad.h"

#include "platform/ui/ImageView.h"

namespace platform::ui {

PendingImageLoad::~PendingImageLoad()
{
    cancel();
}

void PendingImageLoad::start(const QUrl &url, std::function<void(const QImage &)> done, const QSize &cover)
{
    cancel();
    const ImageView::SizedUrlLoader loader = ImageView::sizedUrlLoader();
    if (!loader || !url.isValid() || url.isEmpty())
        return;
    m_pending = std::make_shared<Marker>();
    const std::weak_ptr<Marker> marker = m_pending;
    ImageView::CancelHandle cancelHandle = loader(
        url, cover.isEmpty() ? QSize() : cover, [this, marker, done = std::move(done)](const QImage &image) {
            // A live marker means this object still exists and this is still its load.
            const std::shared_ptr<Marker> current = marker.lock();
            if (!current)
                return;
            m_pending.reset();
            m_cancel = nullptr;
            done(image);
        });
    // A loader that answered at once (from its cache) has nothing left to cancel; one that deleted the
    // owner meanwhile must not be touched either.
    if (!marker.expired())
        m_cancel = std::move(cancelHandle);
}

void PendingImageLoad::cancel()
{
    if (!m_pending)
        return;
    m_pending.reset();
    std::function<void()> cancelHandle = std::move(m_cancel);
    m_cancel = nullptr;
    if (cancelHandle)
        cancelHandle();
}

} // namespace platform::ui
