/*
 * Shows photos as pages on a horizontal strip: page i sits at i * pageStride(), and m_offset says
 * how far the strip is scrolled. Photos enter through setPhotos() and are fetched by load() when
 * their page is current or next to it. Mouse, wheel, key and gesture handlers change only the
 * offset, zoom, pan, dismiss offset or page; paintEvent() draws everything from that state. Page
 * changes meet in pageChangedTo(), and requests to close meet in requestClose(), which leaves the
 * closing itself to a handler.
 */
#include "platform/ui/PhotoBrowser.h"

#include <cmath>

#include <QApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWheelEvent>

#include "platform/foundation/Scheduler.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"

namespace platform::ui {

namespace {
// The threshold is warnings, so the debug messages about failed loads stay silent unless the
// category is enabled.
Q_LOGGING_CATEGORY(lcBrowser, "platform.ui.photobrowser", QtWarningMsg)

constexpr qreal kTapSlop = 8;
// A sideways swipe turns the page past a quarter of the width, or quicker than this (points per ms).
constexpr qreal kFlickSpeed = 0.5;
// A vertical drag must end further than this from its start, up or down, to ask for closing.
constexpr qreal kDismissDistance = 100;
// Fill rather than fit when filling crops no more than this share of the picture.
constexpr qreal kFillCropLimit = 0.2;
constexpr int kScrollMSecs = 250;
// Twelve steps of 80 ms make one turn of the spinner in just under a second.
constexpr int kSpinnerMSecs = 80;
constexpr int kSpinnerSegments = 12;
} // namespace

PhotoBrowser::PhotoBrowser(QWidget *parent) : PhotoBrowser(QRectF(), parent) {}

PhotoBrowser::PhotoBrowser(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(Qt::black);
    // Lets the browser take keyboard focus by click or tab, which the arrow and Escape keys need.
    setFocusPolicy(Qt::StrongFocus);
}

PhotoBrowser::~PhotoBrowser()
{
    // The scheduled tasks capture this, so none may outlive the browser.
    Scheduler::instance().cancelAll(this);
}

void PhotoBrowser::setPhotoUrls(const QList<QUrl> &urls)
{
    QList<Photo> photos;
    for (const QUrl &url : urls)
        photos.append(Photo{url, QImage(), PhotoState::Waiting});
    setPhotos(std::move(photos));
}

void PhotoBrowser::setPhotoImages(const QList<QImage> &images)
{
    QList<Photo> photos;
    // Ready images skip the loader: a null one counts as failed from the start.
    for (const QImage &image : images)
        photos.append(Photo{QUrl(), image, image.isNull() ? PhotoState::Failed : PhotoState::Loaded});
    setPhotos(std::move(photos));
}

void PhotoBrowser::setPhotoItems(const QList<QVariant> &items)
{
    QList<Photo> photos;
    // Only values holding exactly a QImage or a QUrl become photos. Others are skipped, so later
    // indices move up: an image, a string and a URL give two photos, with the URL at index 1.
    for (const QVariant &item : items) {
        if (item.metaType() == QMetaType::fromType<QImage>()) {
            const QImage image = item.value<QImage>();
            photos.append(Photo{QUrl(), image, image.isNull() ? PhotoState::Failed : PhotoState::Loaded});
        } else if (item.metaType() == QMetaType::fromType<QUrl>()) {
            photos.append(Photo{item.toUrl(), QImage(), PhotoState::Waiting});
        }
    }
    setPhotos(std::move(photos));
}

void PhotoBrowser::setDisplaysActionButton(bool show)
{
    m_showAction = show;
    update();
}

// Passing false also works at once: showControls() cancels the pending fade and leaves the
// controls visible.
void PhotoBrowser::setHidesControlsWhenIdle(bool hide)
{
    m_hideControlsWhenIdle = hide;
    // A pointer moving over the browser counts as use.
    setMouseTracking(hide);
    showControls();
}

// Called on each kind of input. It cancels the running countdown and starts a new one, so the
// controls go only after an unbroken idle period.
void PhotoBrowser::showControls()
{
    Scheduler::instance().cancel(m_hideControlsTask);
    m_hideControlsTask = 0;
    if (!m_controlsVisible) {
        m_controlsVisible = true;
        update();
    }
    if (!m_hideControlsWhenIdle)
        return;
    m_hideControlsTask = Scheduler::instance().after(this, kControlsIdleMSecs, [this] {
        // The task has run, so its id is forgotten before anything could try to cancel it.
        m_hideControlsTask = 0;
        m_controlsVisible = false;
        update();
    });
}

QRectF PhotoBrowser::actionButtonRect() const
{
    // Below where a status bar sits, in the top right corner.
    return QRectF(width() - kActionButtonSize - 12, 28, kActionButtonSize, kActionButtonSize);
}

void PhotoBrowser::setPhotos(QList<Photo> photos)
{
    // Pictures still on their way belong to the old list.
    m_generation = std::make_shared<int>(*m_generation + 1);
    m_photos = std::move(photos);
    // The page is kept where possible: index 4 becomes 1 when only two photos remain, and an empty
    // list gives 0. The page handler is not called for this.
    m_current = qBound(0, m_current, qMax(0, count() - 1));
    resetZoom();
    m_offset = m_current * pageStride();
    loadAround(m_current);
    updateSpinner();
    update();
}

QString PhotoBrowser::captionText() const
{
    if (m_photos.isEmpty())
        return QString();
    return QStringLiteral("%1/%2").arg(m_current + 1).arg(count());
}

// An index outside the list reads as failed, so callers may ask about the neighbours of the first
// and last page without checking.
PhotoBrowser::PhotoState PhotoBrowser::photoState(int index) const
{
    return index >= 0 && index < count() ? m_photos.at(index).state : PhotoState::Failed;
}

QImage PhotoBrowser::photoImage(int index) const
{
    return index >= 0 && index < count() ? m_photos.at(index).image : QImage();
}

void PhotoBrowser::setPlaceholderImage(const QImage &image)
{
    m_placeholder = image;
    update();
}

void PhotoBrowser::setZoomPhotosToFill(bool fill)
{
    m_zoomToFill = fill;
    update();
}

void PhotoBrowser::setDisplaysNavigationArrows(bool show)
{
    m_showArrows = show;
    update();
}

void PhotoBrowser::setCurrentIndex(int index, bool animated)
{
    if (m_photos.isEmpty()) {
        // Kept for the photos to come; clamped when they arrive.
        m_current = qMax(0, index);
        return;
    }
    pageChangedTo(qBound(0, index, count() - 1), animated);
}

// Scrolls even when the page stays the same, which is how a drag that was too short slides back.
// The handler is called only on a real change, whether it came from the user or from
// setCurrentIndex().
void PhotoBrowser::pageChangedTo(int index, bool animated)
{
    const bool changed = index != m_current;
    if (changed) {
        m_current = index;
        resetZoom();
        loadAround(index);
        updateSpinner();
    }
    scrollTo(index * pageStride(), animated);
    if (changed && m_pageChanged) {
        // Works on a copy, so the handler may install another one while it runs.
        const auto handler = m_pageChanged;
        handler(index);
    }
}

void PhotoBrowser::scrollTo(qreal offset, bool animated)
{
    // A slide still running would go on writing m_offset against the new target.
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    // qFuzzyCompare is unreliable when a value is 0, as the offset of the first page is, so both
    // sides are shifted by 1.
    if (!animated || !Animation::isEnabled() || !isVisible() || qFuzzyCompare(offset + 1, m_offset + 1)) {
        m_offset = offset;
        update();
        return;
    }
    auto *animation = new QVariantAnimation(this);
    // Starts from wherever the strip is now, so an interrupted slide or a released drag continues
    // without a jump.
    animation->setStartValue(m_offset);
    animation->setEndValue(offset);
    animation->setDuration(kScrollMSecs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_offset = value.toReal();
        update();
    });
    m_scrollAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PhotoBrowser::loadAround(int index)
{
    // The neighbours are fetched ahead so a swipe shows them at once.
    load(index);
    // load() ignores indices outside the list, so the ends need no check here.
    load(index + 1);
    load(index - 1);
}

void PhotoBrowser::load(int index)
{
    // Only a waiting photo is requested, so each is asked for once; a failed one is not retried
    // until the list is set again.
    if (index < 0 || index >= count() || m_photos.at(index).state != PhotoState::Waiting)
        return;
    Photo &photo = m_photos[index];
    if (!m_loader || !photo.url.isValid()) {
        qCDebug(lcBrowser, "photo %d: %s", index, m_loader ? "no address" : "no loader");
        photo.state = PhotoState::Failed;
        return;
    }
    // Set before the loader is called, because it may answer at once and the answer is accepted
    // only in this state.
    photo.state = PhotoState::Loading;
    std::weak_ptr<int> generation = m_generation;
    const int expected = *m_generation;
    QPointer<PhotoBrowser> self(this);
    m_loader(photo.url, [self, generation, expected, index](const QImage &image) {
        // The answer counts only while the browser lives and the list is the one it was asked for.
        // setPhotos() replaces the generation object, so an old weak pointer no longer leads to a
        // matching number.
        const auto current = generation.lock();
        if (!self || !current || *current != expected || index >= self->count())
            return;
        Photo &target = self->m_photos[index];
        // A second answer for the same photo is ignored.
        if (target.state != PhotoState::Loading)
            return;
        target.image = image;
        target.state = image.isNull() ? PhotoState::Failed : PhotoState::Loaded;
        self->updateSpinner();
        self->update();
    });
}

// One timer serves all spinners. It runs only while the current page or a direct neighbour is
// loading, so this must be called after each change of page, list or photo state.
void PhotoBrowser::updateSpinner()
{
    bool loading = false;
    for (int i = m_current - 1; i <= m_current + 1; ++i)
        loading = loading || photoState(i) == PhotoState::Loading;
    Scheduler &scheduler = Scheduler::instance();
    // The pending check keeps a second timer from starting beside the first.
    if (loading && !scheduler.isPending(m_spinnerTask)) {
        m_spinnerTask = scheduler.every(this, kSpinnerMSecs, [this] {
            m_spinnerStep = (m_spinnerStep + 1) % kSpinnerSegments;
            update();
        });
    } else if (!loading && m_spinnerTask) {
        scheduler.cancel(m_spinnerTask);
        m_spinnerTask = 0;
    }
}

// Also takes back a half-made dismiss drag, so a new page starts centred at its base size.
void PhotoBrowser::resetZoom()
{
    m_zoom = 1.0;
    m_pan = QPointF();
    m_dismissOffset = 0;
    update();
}

void PhotoBrowser::setZoomScale(qreal scale, const QPointF &anchor)
{
    // Without a loaded picture there is nothing to zoom, and the scale stays as it is.
    if (photoState(m_current) != PhotoState::Loaded)
        return;
    const qreal zoom = qBound<qreal>(1.0, scale, kMaximumZoom);
    const QPointF pageCentre = bounds().center();
    // Keep the picture point under the anchor where it is.
    const QPointF centre = pageCentre + m_pan;
    // Scales the distance from the picture's centre to the anchor. In a 400 wide view, going from
    // 1 to 2 at x = 300 turns the distance of 100 into 200, so the pan becomes 300 - 200 - 200 =
    // -100 and the point stays at 300.
    const QPointF fromCentre = (anchor - centre) * (zoom / m_zoom);
    m_zoom = zoom;
    m_pan = anchor - fromCentre - pageCentre;
    // The limits win over the anchor, so zooming back out to 1 brings the picture back to the
    // middle.
    clampPan();
    update();
}

void PhotoBrowser::clampPan()
{
    const QRectF base = baseRect(m_current);
    // Half of what sticks out is the way the picture may move to each side: 400 wide at zoom 2 in
    // a 400 wide view gives 200. Where the picture fits, the room is 0 and it stays centred.
    const qreal spareX = qMax<qreal>(0, (base.width() * m_zoom - width()) / 2);
    const qreal spareY = qMax<qreal>(0, (base.height() * m_zoom - height()) / 2);
    m_pan.setX(qBound(-spareX, m_pan.x(), spareX));
    m_pan.setY(qBound(-spareY, m_pan.y(), spareY));
}

// The picture's rectangle at zoom 1, centred in the view and without scrolling. It is empty when
// there is no picture or the view has no size.
QRectF PhotoBrowser::baseRect(int index) const
{
    const QImage image = photoImage(index);
    if (image.isNull() || width() <= 0 || height() <= 0)
        return QRectF();
    const QSizeF size = image.deviceIndependentSize();
    const qreal fit = qMin(width() / size.width(), height() / size.height());
    const qreal fill = qMax(width() / size.width(), height() / size.height());
    // Small pictures keep their size; blowing them up only blurs them.
    qreal scale = qMin<qreal>(fit, 1.0);
    // In a 400 x 800 view an 800 x 1500 picture has fit 0.5 and fill 0.533, so filling crops about
    // 6% and is used. An 800 x 800 picture would lose half and stays fitted. Pictures that already
    // fit unscaled are left out.
    if (m_zoomToFill && fit < 1.0 && 1.0 - fit / fill <= kFillCropLimit)
        scale = fill;
    QRectF area(QPointF(), size * scale);
    area.moveCenter(bounds().center());
    return area;
}

QRectF PhotoBrowser::photoRect(int index) const
{
    QRectF area = baseRect(index);
    if (area.isEmpty())
        return QRectF();
    area.translate(index * pageStride() - m_offset, 0);
    // Zoom, pan and dismiss offset belong to the current page only; the neighbours just follow the
    // strip.
    if (index != m_current)
        return area;
    const QPointF centre = area.center() + m_pan + QPointF(0, m_dismissOffset);
    // Resizing keeps the top left corner, so the centre is worked out before it and restored after
    // it.
    area.setSize(area.size() * m_zoom);
    area.moveCenter(centre);
    return area;
}

QRectF PhotoBrowser::previousArrowRect() const
{
    // Used for drawing the arrow as well as for testing taps, so both stay in step.
    return QRectF(0, height() - kBarHeight, 60, kBarHeight);
}

QRectF PhotoBrowser::nextArrowRect() const
{
    return QRectF(width() - 60, height() - kBarHeight, 60, kBarHeight);
}

void PhotoBrowser::layoutSubviews()
{
    // The slide's end was fixed before this layout; the strip is put straight on the current page
    // instead.
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    m_offset = m_current * pageStride();
    clampPan();
    update();
}

void PhotoBrowser::requestClose()
{
    // A tap may still be waiting to close; without this, Escape pressed right after it would ask
    // twice.
    Scheduler::instance().cancel(m_pendingTap);
    m_pendingTap = 0;
    if (m_close) {
        const auto handler = m_close;
        handler();
    }
}

void PhotoBrowser::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Must be read before showControls() makes the controls visible, as the release needs to know
    // how the press found them.
    m_pressFoundControlsHidden = !m_controlsVisible;
    showControls();
    // A press catches a sliding strip where it is, and the drag goes on from that offset.
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    m_drag = Drag::Undecided;
    m_pressAt = m_lastAt = event->position();
    m_lastMoveTime = event->timestamp();
    m_pressOffset = m_offset;
    m_pressPan = m_pan;
}

void PhotoBrowser::mouseMoveEvent(QMouseEvent *event)
{
    showControls();
    // With mouse tracking on, moves arrive without a button held; they only keep the controls up.
    if (m_drag == Drag::None)
        return;
    const QPointF delta = event->position() - m_pressAt;
    // The kind of drag is settled once, when the pointer has gone more than 8 points in x and y
    // together, and holds until release. A zoomed picture always pans; otherwise the larger
    // direction decides, and a tie goes to paging.
    if (m_drag == Drag::Undecided) {
        if (delta.manhattanLength() <= kTapSlop)
            return;
        if (m_zoom > 1.0)
            m_drag = Drag::Panning;
        else if (std::abs(delta.x()) >= std::abs(delta.y()))
            m_drag = Drag::Paging;
        else
            m_drag = Drag::Dismissing;
    }
    switch (m_drag) {
    case Drag::Paging: {
        // Dragging left raises the offset. On the first page a pull of 60 to the right gives -60,
        // which is halved to -30 below.
        qreal offset = m_pressOffset - delta.x();
        const qreal last = qMax(0, count() - 1) * pageStride();
        // Past the first or last page the strip gives only half the finger's way.
        if (offset < 0)
            offset /= 2;
        else if (offset > last)
            offset = last + (offset - last) / 2;
        m_offset = offset;
        break;
    }
    case Drag::Panning:
        // Measured from the press rather than the last move, so the picture follows the pointer
        // again as soon as it returns within the limits.
        m_pan = m_pressPan + delta;
        clampPan();
        break;
    case Drag::Dismissing:
        m_dismissOffset = delta.y();
        break;
    default:
        break;
    }
    // Kept for the release, which works out the final speed from this point and time.
    m_lastAt = event->position();
    m_lastMoveTime = event->timestamp();
    update();
}

void PhotoBrowser::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return;
    const Drag drag = m_drag;
    // Cleared before any handler runs, so a handler finds the drag already over.
    m_drag = Drag::None;
    const QPointF at = event->position();
    const QPointF delta = at - m_pressAt;
    switch (drag) {
    case Drag::Undecided: {
        // A tap: the arrows turn pages, the action button acts; elsewhere it closes, once it is clear
        // no second tap follows. A tap on a faded control only brought it back.
        const bool arrows = m_showArrows && count() > 1;
        const bool onAction = m_showAction && !m_photos.isEmpty() && actionButtonRect().contains(at);
        const bool onBar = !m_photos.isEmpty() && at.y() >= height() - kBarHeight;
        if (m_pressFoundControlsHidden && (onAction || onBar)) {
            // brought back
        } else if (onAction) {
            if (m_action) {
                const auto handler = m_action;
                handler(m_current);
            }
        } else if (arrows && previousArrowRect().contains(at)) {
            showPreviousPhoto();
        } else if (arrows && nextArrowRect().contains(at)) {
            showNextPhoto();
        } else if (onBar) {
            // The caption bar itself does nothing.
        } else {
            // Waits for the system's double click interval; mouseDoubleClickEvent() cancels the
            // wait if a second click comes.
            Scheduler::instance().cancel(m_pendingTap);
            m_pendingTap = Scheduler::instance().after(this, QApplication::doubleClickInterval(), [this] {
                m_pendingTap = 0;
                requestClose();
            });
        }
        break;
    }
    case Drag::Paging: {
        // Timestamps are unsigned, so the order is checked before subtracting; with no time passed
        // the speed counts as 0.
        const quint64 elapsed = event->timestamp() > m_lastMoveTime ? event->timestamp() - m_lastMoveTime : 0;
        const qreal speed = elapsed > 0 ? (at.x() - m_lastAt.x()) / qreal(elapsed) : 0;
        int target = int(std::lround(m_offset / pageStride()));
        // In a 400 wide view a drag of 120 to the left passes the quarter of 100 and asks for the
        // next page. On the last page the bound below turns that into a slide back.
        if (std::abs(delta.x()) > width() / 4 || std::abs(speed) > kFlickSpeed)
            target = m_current + (delta.x() < 0 ? 1 : -1);
        pageChangedTo(qBound(0, target, qMax(0, count() - 1)), true);
        break;
    }
    case Drag::Dismissing:
        if (std::abs(delta.y()) > kDismissDistance) {
            requestClose();
        } else {
            m_dismissOffset = 0;
            update();
        }
        break;
    default:
        break;
    }
}

void PhotoBrowser::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first tap of the pair must not close the browser.
    Scheduler::instance().cancel(m_pendingTap);
    m_pendingTap = 0;
    // The release that follows a double click then finds no drag and is not taken for another tap.
    m_drag = Drag::None;
    if (event->button() != Qt::LeftButton || event->position().y() >= height() - kBarHeight)
        return;
    if (m_zoom > 1.0)
        resetZoom();
    else
        setZoomScale(kDoubleTapZoom, event->position());
}

void PhotoBrowser::wheelEvent(QWheelEvent *event)
{
    showControls();
    const QPoint angle = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        // A usual notch of 120 units zooms by 1.0015 to the power 120, about 1.2 times, around the
        // pointer.
        setZoomScale(m_zoom * std::pow(1.0015, angle.y()), event->position());
    } else if (m_zoom > 1.0) {
        // Devices without pixel deltas get half the angle instead, so a notch of 120 moves the
        // picture 60 points.
        const QPoint pixels = event->pixelDelta().isNull() ? angle / 2 : event->pixelDelta();
        m_pan += QPointF(pixels);
        clampPan();
        update();
    } else {
        // One notch of the wheel turns one page.
        m_wheelPaging += angle.x() != 0 ? angle.x() : angle.y();
        // Small deltas add up until they reach a notch: four of 30 turn one page. The sum then
        // restarts at 0, so any excess is dropped.
        if (m_wheelPaging >= 120) {
            m_wheelPaging = 0;
            showPreviousPhoto();
        } else if (m_wheelPaging <= -120) {
            m_wheelPaging = 0;
            showNextPhoto();
        }
    }
    event->accept();
}

void PhotoBrowser::keyPressEvent(QKeyEvent *event)
{
    showControls();
    switch (event->key()) {
    case Qt::Key_Left:
        showPreviousPhoto();
        break;
    case Qt::Key_Right:
        showNextPhoto();
        break;
    case Qt::Key_Escape:
        requestClose();
        break;
    default:
        // Keys not used here go to the base class, and the early return leaves the accept below
        // out.
        View::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool PhotoBrowser::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture reports the change since its last event, so a value of 0.1 multiplies
            // the current zoom by 1.1.
            setZoomScale(m_zoom * (1.0 + gesture->value()), gesture->position());
            return true;
        }
    }
    return View::event(event);
}

void PhotoBrowser::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Swiping a picture away fades the black behind it.
    const qreal fade = 1.0 - qMin<qreal>(0.6, std::abs(m_dismissOffset) / 300);
    // A drag of 90 points gives 0.7 of full opacity; from 180 points on it stays at 0.4.
    painter.fillRect(rect(), QColor(0, 0, 0, int(255 * fade)));
    if (m_photos.isEmpty() || width() <= 0)
        return;
    // Draws only the pages near the visible part. The offset is negative when the strip is pulled
    // before the first page, hence the lower bound, and rounding up on the right includes a page
    // that is just coming into view.
    const int first = qMax(0, int(std::floor(m_offset / pageStride())));
    const int last = qMin(count() - 1, int(std::ceil((m_offset + width()) / pageStride())));
    for (int i = first; i <= last; ++i) {
        const QPointF pageCentre(i * pageStride() - m_offset + width() / 2, height() / 2);
        const Photo &photo = m_photos.at(i);
        if (photo.state == PhotoState::Loaded) {
            painter.drawImage(photoRect(i), photo.image);
            continue;
        }
        // Waiting, loading and failed pages show the placeholder; only loading ones get a spinner
        // on top.
        if (!m_placeholder.isNull()) {
            QSizeF size = m_placeholder.deviceIndependentSize();
            if (size.width() > width() / 2)
                size.scale(width() / 2, height() / 2, Qt::KeepAspectRatio);
            QRectF area(QPointF(), size);
            area.moveCenter(pageCentre);
            painter.drawImage(area, m_placeholder);
        }
        if (photo.state == PhotoState::Loading)
            drawSpinner(painter, pageCentre);
    }
    // The controls come after the photos so that a zoomed picture cannot cover them.
    drawBar(painter);
    drawActionButton(painter);
}

void PhotoBrowser::drawSpinner(QPainter &painter, const QPointF &centre) const
{
    // A phone-style activity indicator: twelve spokes, the brightest one turning.
    painter.save();
    painter.translate(centre);
    for (int i = 0; i < kSpinnerSegments; ++i) {
        // Steps since the spoke was brightest; adding the segment count keeps the remainder from
        // going negative. At step 3, spoke 3 has age 0 and alpha 255, spoke 2 has 238, and spoke 4
        // has age 11 and alpha 68.
        const int age = (m_spinnerStep - i + kSpinnerSegments) % kSpinnerSegments;
        QColor colour(255, 255, 255, 255 - age * 17);
        painter.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(i * 360.0 / kSpinnerSegments);
        painter.drawLine(QPointF(0, -8), QPointF(0, -16));
        painter.restore();
    }
    painter.restore();
}

void PhotoBrowser::drawActionButton(QPainter &painter) const
{
    // Hidden together with the caption bar when the controls fade.
    if (!m_showAction || !m_controlsVisible || m_photos.isEmpty())
        return;
    // A share mark: a tray with an arrow rising out of it, on a dark disc.
    const QRectF area = actionButtonRect();
    const QPointF c = area.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 140));
    painter.drawEllipse(area);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    QPainterPath tray;
    // Points are offsets from the disc's centre. The tray's top edge is left open between -4 and
    // 4, where the arrow's shaft passes.
    tray.moveTo(c + QPointF(-4, -3));
    tray.lineTo(c + QPointF(-8, -3));
    tray.lineTo(c + QPointF(-8, 10));
    tray.lineTo(c + QPointF(8, 10));
    tray.lineTo(c + QPointF(8, -3));
    tray.lineTo(c + QPointF(4, -3));
    painter.drawPath(tray);
    painter.drawLine(c + QPointF(0, 4), c + QPointF(0, -11));
    QPainterPath head;
    head.moveTo(c + QPointF(-4, -7));
    head.lineTo(c + QPointF(0, -11));
    head.lineTo(c + QPointF(4, -7));
    painter.drawPath(head);
    painter.restore();
}

void PhotoBrowser::drawBar(QPainter &painter) const
{
    // The fade hides the caption and the arrows together.
    if (!m_controlsVisible)
        return;
    const QRectF bar(0, height() - kBarHeight, width(), kBarHeight);
    painter.fillRect(bar, QColor(0, 0, 0, 140));
    painter.setPen(Qt::white);
    painter.setFont(Label::systemFont(15));
    painter.drawText(bar, Qt::AlignCenter, captionText());
    // Matches the release handler, which also wants arrows enabled and at least two photos before
    // a tap can turn the page.
    if (!m_showArrows || count() < 2)
        return;
    auto chevron = [&](const QRectF &area, bool pointsLeft, bool enabled) {
        const QPointF c = area.center();
        // The sign of dx flips the shape: pointing left, the arms start 5 to the right of the
        // centre and the tip lies 5 to its left.
        const qreal dx = pointsLeft ? -5 : 5;
        QPainterPath path;
        path.moveTo(c + QPointF(-dx, -10));
        path.lineTo(c + QPointF(dx, 0));
        path.lineTo(c + QPointF(-dx, 10));
        painter.setPen(
            QPen(QColor(255, 255, 255, enabled ? 255 : 77), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    };
    // An arrow is dimmed, not removed, when there is no page in its direction.
    chevron(previousArrowRect(), true, m_current > 0);
    chevron(nextArrowRect(), false, m_current < count() - 1);
}

} // namespace platform::ui
