#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QUrl>

namespace platform::ui {

// One image load by address through the shared loader (ImageView::urlLoader()). Starting another load
// or cancelling drops the one in flight, so a late answer never lands over a newer image; the end of
// this object cancels too. Views that show loaded pictures keep one of these per picture slot.
class PendingImageLoad
{
public:
    PendingImageLoad() = default;
    ~PendingImageLoad();
    PendingImageLoad(const PendingImageLoad &) = delete;
    PendingImageLoad &operator=(const PendingImageLoad &) = delete;

    // Drops any load in flight and starts loading `url`; `done` gets the image (null on failure) unless
    // the load is dropped first. Without a loader or with an empty or invalid address nothing starts.
    // A non-empty `cover` (device pixels) lets the loader decode the picture just large enough to cover
    // it, for a view that never draws it larger.
    void start(const QUrl &url, std::function<void(const QImage &)> done, const QSize &cover = QSize());
    void cancel();
    bool isLoading() const { return m_pending != nullptr; }

private:
    // Only this object owns the marker; the loader's answer holds it weakly, so the answer is dropped
    // once the load is cancelled, replaced, answered or this object is gone.
    struct Marker
    {
    };
    std::shared_ptr<Marker> m_pending;
    std::function<void()> m_cancel;
};

} // namespace platform::ui
