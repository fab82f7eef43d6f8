#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include "platform/ui/View.h"

class QVariantAnimation;

namespace platform::ui {

// A full-screen picture browser: one picture per page, swiped sideways (the pages follow the finger
// and snap), zoomed by double tap (1x/2x), Ctrl+wheel or a pinch, panned when zoomed, with a caption
// "i/n" and previous/next arrows in a bar at the bottom, and optionally an action button in the top
// corner; the controls can fade when not in use and come back at the next touch, move or key. Pictures
// given by address are fetched through the loader hook while a placeholder and a spinner show. A single
// tap, Escape or a vertical swipe asks the host to close the browser (the close handler).
class PhotoBrowser : public View
{
    Q_OBJECT

public:
    // Fetches the picture at `url` and calls `done` once with it, now or later on the main thread;
    // a null image means it could not be had. A call that comes after the browser is gone or has
    // been given other photos is ignored.
    using Loader = std::function<void(const QUrl &url, std::function<void(const QImage &image)> done)>;

    enum class PhotoState { Waiting, Loading, Loaded, Failed };

    explicit PhotoBrowser(QWidget *parent = nullptr);
    explicit PhotoBrowser(const QRectF &frame, QWidget *parent = nullptr);
    ~PhotoBrowser() override;

    void setPhotoUrls(const QList<QUrl> &urls);
    void setPhotoImages(const QList<QImage> &images);
    // Pictures (QImage) and addresses (QUrl) mixed, in their order; other elements are left out.
    void setPhotoItems(const QList<QVariant> &items);
    int count() const { return int(m_photos.size()); }

    int currentIndex() const { return m_photos.isEmpty() ? 0 : m_current; }
    // Past the end shows the last photo, below 0 the first. Set before the photos, it is where the
    // browser starts once they are given.
    void setCurrentIndex(int index, bool animated = false);
    void showNextPhoto(bool animated = true) { setCurrentIndex(m_current + 1, animated); }
    void showPreviousPhoto(bool animated = true) { setCurrentIndex(m_current - 1, animated); }
    // "i/n" with i counted from 1; empty without photos.
    QString captionText() const;

    PhotoState photoState(int index) const;
    QImage photoImage(int index) const;

    void setLoader(Loader loader) { m_loader = std::move(loader); }
    void setPlaceholderImage(const QImage &image);
    // Fill the screen with a picture whose proportions are close to the screen's, cropping a little,
    // rather than leaving bars around it.
    bool zoomPhotosToFill() const { return m_zoomToFill; }
    void setZoomPhotosToFill(bool fill);
    bool displaysNavigationArrows() const { return m_showArrows; }
    void setDisplaysNavigationArrows(bool show);
    // The action button calls the action handler with the current page.
    bool displaysActionButton() const { return m_showAction; }
    void setDisplaysActionButton(bool show);
    void setActionHandler(std::function<void(int index)> handler) { m_action = std::move(handler); }
    QRectF actionButtonRect() const;
    // Bar, arrows and action button fade after kControlsIdleMSecs without input; the next input
    // brings them back (a touch on a faded control only brings it back).
    bool hidesControlsWhenIdle() const { return m_hideControlsWhenIdle; }
    void setHidesControlsWhenIdle(bool hide);
    bool controlsVisible() const { return m_controlsVisible; }

    // Zoom of the current photo relative to its fitted size: 1 to 3.
    qreal zoomScale() const { return m_zoom; }
    // Zooms keeping the picture point under `anchor` (view coordinates) in place.
    void setZoomScale(qreal scale, const QPointF &anchor);

    void setCloseHandler(std::function<void()> handler) { m_close = std::move(handler); }
    void setPageChangedHandler(std::function<void(int index)> handler) { m_pageChanged = std::move(handler); }

    // Where the photo at `index` is drawn now, in view coordinates (empty while it has no picture).
    QRectF photoRect(int index) const;

    static constexpr qreal kMaximumZoom = 3.0;
    static constexpr qreal kDoubleTapZoom = 2.0;
    static constexpr qreal kPageGap = 20;
    static constexpr qreal kBarHeight = 44;
    static constexpr qreal kActionButtonSize = 40;
    static constexpr int kControlsIdleMSecs = 4000;

protected:
    void layoutSubviews() override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Photo
    {
        QUrl url;
        QImage image;
        PhotoState state = PhotoState::Waiting;
    };
    enum class Drag { None, Undecided, Paging, Panning, Dismissing };

    void setPhotos(QList<Photo> photos);
    void loadAround(int index);
    void load(int index);
    void pageChangedTo(int index, bool animated);
    void scrollTo(qreal offset, bool animated);
    void resetZoom();
    void clampPan();
    void updateSpinner();
    void requestClose();
    QRectF baseRect(int index) const;
    QRectF previousArrowRect() const;
    QRectF nextArrowRect() const;
    qreal pageStride() const { return width() + kPageGap; }
    void drawSpinner(QPainter &painter, const QPointF &centre) const;
    void drawBar(QPainter &painter) const;
    void drawActionButton(QPainter &painter) const;
    void showControls();

    QList<Photo> m_photos;
    int m_current = 0;
    // Horizontal scroll position in points: page i sits at i * pageStride().
    qreal m_offset = 0;
    qreal m_zoom = 1.0;
    QPointF m_pan;
    qreal m_dismissOffset = 0;
    QImage m_placeholder;
    bool m_zoomToFill = false;
    bool m_showArrows = true;
    bool m_showAction = false;
    bool m_hideControlsWhenIdle = false;
    bool m_controlsVisible = true;
    // The press that started the current drag found the controls faded.
    bool m_pressFoundControlsHidden = false;
    quint64 m_hideControlsTask = 0;
    std::function<void(int)> m_action;
    Loader m_loader;
    std::function<void()> m_close;
    std::function<void(int)> m_pageChanged;

    Drag m_drag = Drag::None;
    QPointF m_pressAt;
    QPointF m_lastAt;
    qreal m_pressOffset = 0;
    QPointF m_pressPan;
    // Time of the last move of a drag; the speed at release decides a flick.
    quint64 m_lastMoveTime = 0;
    quint64 m_pendingTap = 0;
    qreal m_wheelPaging = 0;
    int m_spinnerStep = 0;
    quint64 m_spinnerTask = 0;
    QPointer<QVariantAnimation> m_scrollAnimation;
    // Bumped whenever the photo list is replaced: a picture for an older list is dropped.
    std::shared_ptr<int> m_generation = std::make_shared<int>(0);
};

} // namespace platform::ui
