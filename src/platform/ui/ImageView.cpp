/*
 * Picks one picture to show out of an animation frame, a highlighted image and a still image,
 * places it by the content mode and paints it. displayedImage() makes that choice, and measuring,
 * placing and painting go through it, so they agree on what is shown. setImage(), a placeholder
 * and a loaded picture meet in applyImage(), which redraws and then signals. One load at a time is
 * held in m_load, and the scheduler drives advanceFrame() while an animation runs. The registered
 * loaders are shared by all views of the process.
 */
#include "platform/ui/ImageView.h"

#include <cmath>

#include <QChildEvent>
#include <QPainter>

#include "platform/ui/Image.h"

namespace platform::ui {

namespace {
// The loader views load through, and the sized form of it when the one set knows sizes.
struct ImageViewLoaders
{
    ImageView::UrlLoader plain;
    ImageView::SizedUrlLoader sized;
};

// Built on first use, so a loader can be registered before any view exists. Whenever the sized
// form is set, the plain one is set too.
ImageViewLoaders &loaderSlot()
{
    static ImageViewLoaders loaders;
    return loaders;
}
} // namespace

ImageView::ImageView(QWidget *parent) : ImageView(QRectF(), parent) {}

ImageView::ImageView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const QImage &image, QWidget *parent)
    : ImageView(QRectF(QPointF(0, 0), Image::pointSize(image)), parent)
{
    // Set directly rather than through setImage(), so construction emits no signal.
    m_image = image;
}

// Both the load's callback and the animation task capture this view, so neither may outlive it.
// The task is cancelled without stopAnimating(), which would redraw and signal from a view being
// destroyed.
ImageView::~ImageView()
{
    cancelImageLoad();
    Scheduler::instance().cancelAll(this);
}

void ImageView::setImage(const QImage &image)
{
    // An image set by code wins over an address still loading.
    cancelImageLoad();
    // The address is forgotten as well, so imageUrl() does not name a picture that is no longer
    // shown.
    m_url = QUrl();
    m_showsPlaceholder = false;
    applyImage(image);
}

void ImageView::applyImage(const QImage &image)
{
    m_image = image;
    redraw();
    Q_EMIT imageChanged();
}

void ImageView::setImageNamed(const QString &name)
{
    setImage(Image::named(name));
}

void ImageView::setHighlightedImage(const QImage &image)
{
    m_highlightedImage = image;
    redraw();
    // While not highlighted, the shown picture is unaffected, so nothing is announced.
    if (m_highlighted)
        Q_EMIT imageChanged();
}

void ImageView::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    redraw();
    Q_EMIT imageChanged();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    redraw();
}

// Fit takes the smaller of the two axis scales and fill the larger. For a 200x100 image in 100x100
// bounds the scales are 0.5 and 1: fit gives 100x50 at y 25, fill gives 200x100 at x -50,
// overhanging both sides. The modes from Center on keep the image's own size and only move it.
QRectF ImageView::imageRect(ContentMode mode, const QSizeF &imageSize, const QRectF &bounds)
{
    // Also keeps the scale divisions below from dividing by zero.
    if (imageSize.isEmpty())
        return QRectF();
    const qreal w = imageSize.width();
    const qreal h = imageSize.height();
    const qreal centreX = bounds.x() + (bounds.width() - w) / 2;
    const qreal centreY = bounds.y() + (bounds.height() - h) / 2;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        const qreal sx = bounds.width() / w;
        const qreal sy = bounds.height() / h;
        const qreal scale = mode == ContentMode::ScaleAspectFit ? qMin(sx, sy) : qMax(sx, sy);
        const QSizeF scaled(w * scale, h * scale);
        return QRectF(bounds.x() + (bounds.width() - scaled.width()) / 2,
                      bounds.y() + (bounds.height() - scaled.height()) / 2, scaled.width(), scaled.height());
    }
    case ContentMode::Center:
        return QRectF(centreX, centreY, w, h);
    case ContentMode::Top:
        return QRectF(centreX, bounds.top(), w, h);
    case ContentMode::Bottom:
        return QRectF(centreX, bounds.bottom() - h, w, h);
    case ContentMode::Left:
        return QRectF(bounds.left(), centreY, w, h);
    case ContentMode::Right:
        return QRectF(bounds.right() - w, centreY, w, h);
    case ContentMode::TopLeft:
        return QRectF(bounds.left(), bounds.top(), w, h);
    case ContentMode::TopRight:
        return QRectF(bounds.right() - w, bounds.top(), w, h);
    case ContentMode::BottomLeft:
        return QRectF(bounds.left(), bounds.bottom() - h, w, h);
    case ContentMode::BottomRight:
        return QRectF(bounds.right() - w, bounds.bottom() - h, w, h);
    }
    return bounds;
}

// An animation frame wins over the highlighted image, which wins over the still one. Highlighting
// without a highlighted image falls back to the still image.
QImage ImageView::displayedImage() const
{
    if (m_animating && !m_animationImages.isEmpty())
        return m_animationImages.at(qBound(0, m_animationFrame, int(m_animationImages.size()) - 1));
    if (m_highlighted && !m_highlightedImage.isNull())
        return m_highlightedImage;
    return m_image;
}

QRectF ImageView::displayedImageRect() const
{
    const QImage shown = displayedImage();
    if (shown.isNull())
        return QRectF();
    // Fitting replaces filling only while the placeholder itself is what shows; an animation frame
    // or a highlighted image over it keeps the view's own mode.
    const bool cropsPlaceholder = m_showsPlaceholder && m_contentMode == ContentMode::ScaleAspectFill &&
                                  !m_animating && !(m_highlighted && !m_highlightedImage.isNull());
    return imageRect(cropsPlaceholder ? ContentMode::ScaleAspectFit : m_contentMode, Image::pointSize(shown),
                     bounds());
}

void ImageView::setUrlLoader(UrlLoader loader)
{
    // Clearing the sized form matters: sizedUrlLoader() prefers it, and would otherwise go on
    // returning the previous loader.
    loaderSlot() = ImageViewLoaders{std::move(loader), nullptr};
}

ImageView::UrlLoader ImageView::urlLoader()
{
    return loaderSlot().plain;
}

void ImageView::setSizedUrlLoader(SizedUrlLoader loader)
{
    UrlLoader plain;
    // The wrapper holds its own copy of the loader, so the move into the slot below does not empty
    // it. An empty loader leaves the plain form empty too, which unregisters both.
    if (loader)
        plain = [loader](const QUrl &url, std::function<void(const QImage &)> done) {
            return loader(url, QSize(), std::move(done));
        };
    loaderSlot() = ImageViewLoaders{std::move(plain), std::move(loader)};
}

ImageView::SizedUrlLoader ImageView::sizedUrlLoader()
{
    const ImageViewLoaders &loaders = loaderSlot();
    if (loaders.sized || !loaders.plain)
        return loaders.sized;
    // The adapter drops the size and carries a copy of the plain loader, so one already handed out
    // keeps working with that loader after another is registered.
    return [plain = loaders.plain](const QUrl &url, const QSize &, std::function<void(const QImage &)> done) {
        return plain(url, std::move(done));
    };
}

void ImageView::setImageWithUrl(const QUrl &url, const QImage &placeholder)
{
    cancelImageLoad();
    m_url = url;
    // Set before applyImage(), whose signal may lead a listener to ask for displayedImageRect().
    // The load starts last, so that even an answer given at once lands after the placeholder and
    // is not overwritten by it.
    m_showsPlaceholder = true;
    applyImage(placeholder);
    m_load.start(url, [this](const QImage &image) {
        // A failed load keeps the placeholder.
        if (!image.isNull()) {
            m_showsPlaceholder = false;
            applyImage(image);
        }
    });
}

void ImageView::cancelImageLoad()
{
    m_load.cancel();
}

void ImageView::setAnimationImages(const QList<QImage> &images)
{
    // The frame interval depends on the number of frames, so a running animation is restarted from
    // frame 0. With an empty new list startAnimating() declines and the view stays stopped.
    const bool wasAnimating = m_animating;
    stopAnimating();
    m_animationImages = images;
    if (wasAnimating)
        startAnimating();
}

void ImageView::setAnimationDuration(double seconds)
{
    m_animationDuration = qMax(0.0, seconds);
    if (m_animating) {
        stopAnimating();
        startAnimating();
    }
}

void ImageView::setAnimationRepeatCount(int count)
{
    // Needs no restart: advanceFrame() reads the count at the end of each cycle, so a count
    // lowered below the cycles already done stops the animation at the next one.
    m_animationRepeatCount = qMax(0, count);
}

// The time of a whole cycle is split evenly in whole milliseconds: 4 frames over 1 second tick
// every 250 ms, and 12 frames with no duration make a 400 ms cycle ticking every 33 ms. The
// interval is at least 1 ms, even when the division gives 0.
void ImageView::startAnimating()
{
    if (m_animating || m_animationImages.isEmpty())
        return;
    m_animating = true;
    m_animationFrame = 0;
    m_cyclesDone = 0;
    const qint64 cycle = m_animationDuration > 0 ? qint64(m_animationDuration * 1000)
                                                 : qint64(m_animationImages.size()) * 1000 / 30;
    const qint64 interval = qMax<qint64>(1, cycle / m_animationImages.size());
    m_animationTask = Scheduler::instance().every(this, interval, [this] { advanceFrame(); });
    redraw();
    Q_EMIT imageChanged();
}

void ImageView::stopAnimating()
{
    if (!m_animating)
        return;
    Scheduler::instance().cancel(m_animationTask);
    m_animationTask = 0;
    // Cleared before the redraw and the signal, so both already see the highlighted or still image
    // instead of the last frame.
    m_animating = false;
    m_animationFrame = 0;
    redraw();
    Q_EMIT imageChanged();
}

void ImageView::advanceFrame()
{
    if (!m_animating)
        return;
    // Frame 0 shows from the start, so 3 frames repeated twice wrap on the third tick and stop on
    // the sixth. stopAnimating() redraws and signals itself, hence the early return.
    if (++m_animationFrame >= m_animationImages.size()) {
        m_animationFrame = 0;
        ++m_cyclesDone;
        if (m_animationRepeatCount > 0 && m_cyclesDone >= m_animationRepeatCount) {
            stopAnimating();
            return;
        }
    }
    redraw();
    Q_EMIT imageChanged();
}

QSizeF ImageView::sizeThatFits(const QSizeF &size) const
{
    // The offered size counts only when nothing is shown; otherwise the picture's own size is the
    // answer, even if larger.
    const QImage shown = displayedImage();
    return shown.isNull() ? View::sizeThatFits(size) : Image::pointSize(shown);
}

bool ImageView::needsRoundedClipMask() const
{
    // Only children that are widgets of their own need the coarse mask; the image itself, and the
    // children this view draws, are cut smoothly as they are painted.
    return hasWidgetChildren();
}

void ImageView::childEvent(QChildEvent *event)
{
    View::childEvent(event);
    // A child being deleted no longer says it is a widget; any removal may have been the last subview.
    if ((event->added() && event->child()->isWidgetType()) || event->removed())
        updateRoundedClip();
}

void ImageView::paintEvent(QPaintEvent *event)
{
    if (displayedImage().isNull()) {
        View::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawPicture(painter);
    // Drawn after the picture, so that these subviews lie on top of it.
    drawSubviewsDrawnHere(painter);
}

void ImageView::drawPicture(QPainter &painter)
{
    View::drawPicture(painter);
    const QImage shown = displayedImage();
    if (shown.isNull())
        return;
    // The clip and hints must not leak out, since paintEvent() goes on to draw subviews with the
    // same painter.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    clipToRoundedShape(painter);
    if ((m_contentMode == ContentMode::ScaleToFill || m_contentMode == ContentMode::Redraw) &&
        Image::isResizable(shown))
        Image::draw(painter, shown, QRectF(rect()));
    else
        drawShown(painter, shown, displayedImageRect());
    // The border lies over the picture, as on a phone.
    drawBorderOver(painter);
    painter.restore();
}

bool ImageView::canBeDrawnBySuperview() const
{
    // A plain image view takes touches only when asked to; a kind made elsewhere may handle them itself.
    return metaObject() == &ImageView::staticMetaObject && !isUserInteractionEnabled() &&
           !hasGestureRecognizers() && !hasWidgetChildren();
}

// Draws through a copy kept at the exact device size where that pays. A 400x400 picture in a 50x50
// target at ratio 2 needs 100x100 pixels, so it is scaled once and reused until the picture or
// that size changes.
void ImageView::drawShown(QPainter &painter, const QImage &shown, const QRectF &target)
{
    const qreal ratio = painter.device()->devicePixelRatio();
    const QSize pixels(qRound(target.width() * ratio), qRound(target.height() * ratio));
    // Only a picture drawn smaller than it is, unturned and unscaled by the painter, is kept scaled:
    // one drawn at its size or larger costs no more than the kept copy would, and frames change.
    const bool keep = !m_animating && painter.worldTransform().type() <= QTransform::TxTranslate &&
                      !pixels.isEmpty() && pixels.width() <= shown.width() &&
                      pixels.height() <= shown.height() && pixels != shown.size();
    if (!keep) {
        // Frees a copy that no longer serves, for instance once an animation starts.
        m_scaled = Scaled();
        painter.drawImage(target, shown);
        return;
    }
    if (m_scaled.sourceKey != shown.cacheKey() || m_scaled.pixels != pixels) {
        m_scaled.sourceKey = shown.cacheKey();
        m_scaled.pixels = pixels;
        m_scaled.image = shown.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Makes the copy measure in points again: 100 pixels at ratio 2 cover 50 points.
        m_scaled.image.setDevicePixelRatio(ratio);
    }
    // Placed on whole device pixels, so the copy is laid down as it is, not sampled again.
    const QPointF at(std::round(target.x() * ratio) / ratio, std::round(target.y() * ratio) / ratio);
    painter.drawImage(at, m_scaled.image);
}

} // namespace platform::ui
