#pragma once

#include <functional>

#include <QImage>
#include <QList>
#include <QUrl>

#include "platform/foundation/Scheduler.h"
#include "platform/ui/PendingImageLoad.h"
#include "platform/ui/View.h"

namespace platform::ui {

// Shows an image placed by a content mode. Like a phone's image view it takes no touches until
// user interaction is switched on. It can also play a list of frames (a voice message's waves) and
// show a picture from an address through the loader the app registers, with a placeholder meanwhile.
// The image is drawn within the view's bounds; with clipsToBounds and a corner radius it is cut to the
// rounded shape with a smooth edge.
class ImageView : public View
{
    Q_OBJECT

public:
    enum class ContentMode {
        ScaleToFill,
        ScaleAspectFit,
        ScaleAspectFill,
        Redraw,
        Center,
        Top,
        Bottom,
        Left,
        Right,
        TopLeft,
        TopRight,
        BottomLeft,
        BottomRight,
    };

    // Cancels a load; loaders return one (or nothing when they cannot cancel).
    using CancelHandle = std::function<void()>;
    // Loads `url` and calls `done` on the main thread with the image, or a null image on failure.
    using UrlLoader = std::function<CancelHandle(const QUrl &url, std::function<void(const QImage &)> done)>;
    // As UrlLoader, for a picture drawn no larger than `cover` device pixels: the loader may deliver it
    // decoded just large enough to cover that size, proportions kept.
    using SizedUrlLoader = std::function<CancelHandle(const QUrl &url, const QSize &cover,
                                                      std::function<void(const QImage &)> done)>;

    explicit ImageView(QWidget *parent = nullptr);
    explicit ImageView(const QRectF &frame, QWidget *parent = nullptr);
    // Sized to the image, at the origin.
    explicit ImageView(const QImage &image, QWidget *parent = nullptr);
    ~ImageView() override;

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    // Image::named(name); a missing name clears the image.
    void setImageNamed(const QString &name);
    QImage highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(const QImage &image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    // Where an image of `imageSize` points is drawn in `bounds` under `mode`; may reach outside bounds.
    static QRectF imageRect(ContentMode mode, const QSizeF &imageSize, const QRectF &bounds);
    // The rectangle of what is shown now, in the view's points (empty when nothing is shown).
    QRectF displayedImageRect() const;
    // The frame, an animation frame, the highlighted image or the image: whichever is shown now.
    QImage displayedImage() const;

    // Loading by address. The placeholder shows at once; the loaded image replaces it. A new address,
    // a new image set by code, or the view's end cancels the load in flight; a late answer is dropped.
    // A placeholder is a symbol, not a photo: where the mode fills and crops, it is fitted whole instead.
    // A loader set with setUrlLoader serves sized loads too, with the whole picture; one set with
    // setSizedUrlLoader serves both (a load without a size asks for an invalid one).
    static void setUrlLoader(UrlLoader loader);
    static UrlLoader urlLoader();
    static void setSizedUrlLoader(SizedUrlLoader loader);
    static SizedUrlLoader sizedUrlLoader();
    void setImageWithUrl(const QUrl &url, const QImage &placeholder = QImage());
    QUrl imageUrl() const { return m_url; }
    bool isLoadingUrl() const { return m_load.isLoading(); }
    void cancelImageLoad();

    // Frame animation: the frames in turn over `duration` seconds (1/30 s a frame when 0), repeated
    // `repeatCount` times (0: until stopped). Timed by the scheduler, so a manual clock drives it.
    QList<QImage> animationImages() const { return m_animationImages; }
    void setAnimationImages(const QList<QImage> &images);
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds);
    int animationRepeatCount() const { return m_animationRepeatCount; }
    void setAnimationRepeatCount(int count);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    int currentAnimationFrame() const { return m_animationFrame; }

    QSizeF sizeThatFits(const QSizeF &size) const override;
    void drawPicture(QPainter &painter) override;
    bool canBeDrawnBySuperview() const override;

Q_SIGNALS:
    // The shown picture changed (a new image, a loaded address, highlighting).
    void imageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool needsRoundedClipMask() const override;
    void childEvent(QChildEvent *event) override;

private:
    void applyImage(const QImage &image);
    void advanceFrame();
    void drawShown(QPainter &painter, const QImage &shown, const QRectF &target);

    // The shown picture scaled down once to where it is drawn, in device pixels, and what it was made
    // from: a photo drawn in a small tile is scaled smoothly at one paint rather than at every paint.
    struct Scaled
    {
        qint64 sourceKey = 0;
        QSize pixels;
        QImage image;
    };
    Scaled m_scaled;

    QImage m_image;
    QImage m_highlightedImage;
    bool m_highlighted = false;
    ContentMode m_contentMode = ContentMode::ScaleToFill;

    QUrl m_url;
    PendingImageLoad m_load;
    bool m_showsPlaceholder = false;

    QList<QImage> m_animationImages;
    double m_animationDuration = 0;
    int m_animationRepeatCount = 0;
    bool m_animating = false;
    int m_animationFrame = 0;
    int m_cyclesDone = 0;
    Scheduler::TaskId m_animationTask = 0;
};

} // namespace platform::ui
