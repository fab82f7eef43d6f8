#include "platform/ui/View.h"

#include <cmath>
#include <functional>
#include <utility>

#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>

#include "platform/ui/Animation.h"
#include "platform/ui/FocusHandOff.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewLayerEffect.h"

namespace platform::ui {

namespace {
const char *const kTagProperty = "platform_ui_tag";
const char *const kDecorationProperty = "platform_ui_decoration";

// One axis of a frame in whole pixels: the start and the length.
std::pair<int, int> snappedSpan(qreal start, qreal length)
{
    // Points map to device-independent pixels; round edges, not origin and size separately, so
    // neighbouring views never open a gap or overlap by a pixel.
    const int first = int(std::lround(start));
    const int end = int(std::lround(start + length));
    if (end > first || length <= 0)
        return {first, qMax(0, end - first)};
    // A hairline whose edges round to the same pixel (half a point at x.5) would vanish; it keeps the
    // one whole pixel its middle falls in, so it is drawn sharp and never as two grey ones.
    return {int(std::floor(start + length / 2)), 1};
}

QRect toPixels(const QRectF &frame)
{
    const auto [left, width] = snappedSpan(frame.left(), frame.width());
    const auto [top, height] = snappedSpan(frame.top(), frame.height());
    return QRect(left, top, width, height);
}

QPointF originOfParent(const QWidget *widget)
{
    const View *parent = widget ? qobject_cast<const View *>(widget->parentWidget()) : nullptr;
    return parent ? parent->boundsOrigin() : QPointF();
}

// Where a frame in the superview's space lands in Qt's coordinates of the parent widget.
QRect placement(const QWidget *widget, const QRectF &frame)
{
    return toPixels(frame.translated(-originOfParent(widget)));
}

// The render hints a painter starts with.
QPainter::RenderHints freshPainterHints()
{
    static const QPainter::RenderHints hints = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        return painter.renderHints();
    }();
    return hints;
}
} // namespace

View::View(QWidget *parent) : View(QRectF(), parent) {}

View::View(const QRectF &frame, QWidget *parent) : QWidget(parent), m_frame(frame)
{
    setAttribute(Qt::WA_NoSystemBackground, false);
    applyGeometry();
}

View::~View() = default;

void View::setFrame(const QRectF &frame)
{
    if (frame == m_frame && geometry() == placement(this, frame))
        return;
    const QSizeF oldSize = m_frame.size();
    const QRectF from = QRectF(geometry()).translated(originOfParent(this));
    m_frame = frame;
    if (auto context = Animation::currentContext(); context && isVisible()) {
        // The model value is final now; the picture slides there.
        Animation::run(this, context, [this, from](qreal t) {
            const QRectF to = m_frame;
            const QRectF at(from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t,
                            from.width() + (to.width() - from.width()) * t,
                            from.height() + (to.height() - from.height()) * t);
            m_settingGeometry = true;
            setGeometry(placement(this, t >= 1.0 ? to : at));
            m_settingGeometry = false;
            updateMask();
        });
    } else {
        applyGeometry();
    }
    // Hidden widgets get their resize event only when shown; the subviews follow now, as on a phone.
    if (oldSize != frame.size())
        sizeChanged(oldSize);
}

void View::sizeChanged(const QSizeF &oldSize)
{
    if (m_autoresizesSubviews && !oldSize.isEmpty()) {
        for (QWidget *child : subviews()) {
            View *view = qobject_cast<View *>(child);
            if (!view || view->autoresizingMask() == AutoresizingNone)
                continue;
            view->setFrame(
                autoresizedFrame(view->frame(), view->autoresizingMask(), oldSize, m_frame.size()));
        }
    }
    updateMask();
    m_layoutPending = false;
    layoutSubviews();
}

void View::setCenter(const QPointF &center)
{
    QRectF frame = m_frame;
    frame.moveCenter(center);
    setFrame(frame);
}

void View::applyGeometry()
{
    const QRect before = geometry();
    m_settingGeometry = true;
    setGeometry(placement(this, m_frame));
    m_settingGeometry = false;
    updateMask();
    // A hidden widget that moves repaints nothing; the superview that draws it repaints.
    if (m_drawnBySuperview && before != geometry())
        redraw();
}

void View::setBoundsOrigin(const QPointF &origin)
{
    if (origin == m_boundsOrigin)
        return;
    const QPointF delta = origin - m_boundsOrigin;
    m_boundsOrigin = origin;
    for (QObject *object : children()) {
        QWidget *child = qobject_cast<QWidget *>(object);
        if (!child || child->isWindow())
            continue;
        if (View *view = qobject_cast<View *>(child))
            view->applyGeometry();
        else
            child->move(child->pos() - QPointF(delta).toPoint());
    }
}

int View::tagOf(const QWidget *widget)
{
    if (!widget)
        return 0;
    if (const View *view = qobject_cast<const View *>(widget))
        return view->tag();
    return widget->property(kTagProperty).toInt();
}

QWidget *View::viewWithTag(int tag) const
{
    if (m_tag == tag)
        return const_cast<View *>(this);
    // Breadth of the tree is small; depth first in stacking order is what screens expect.
    std::function<QWidget *(const QWidget *)> search = [&](const QWidget *parent) -> QWidget * {
        for (QObject *child : parent->children()) {
            QWidget *widget = qobject_cast<QWidget *>(child);
            if (!widget || widget->isWindow() || isDecoration(widget))
                continue;
            if (tagOf(widget) == tag)
                return widget;
            if (QWidget *found = search(widget))
                return found;
        }
        return nullptr;
    };
    return search(this);
}

void View::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    updateCovering();
    redraw();
}

void View::setCoversWhenOpaque(bool covers)
{
    m_coversWhenOpaque = covers;
    if (covers)
        updateCovering();
    else
        setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void View::updateCovering()
{
    if (!m_coversWhenOpaque)
        return;
    // A translucent view (alpha below 1) paints through an effect, which Qt never counts as covering.
    const bool covers = m_backgroundColor.alpha() == 255 && m_cornerRadius <= 0 && m_borderWidth <= 0;
    if (covers != testAttribute(Qt::WA_OpaquePaintEvent))
        setAttribute(Qt::WA_OpaquePaintEvent, covers);
}

void View::setAlpha(qreal alpha)
{
    const qreal from = m_alpha;
    m_alpha = qBound<qreal>(0.0, alpha, 1.0);
    if (auto context = Animation::currentContext(); context && isVisible() && from != m_alpha) {
        Animation::run(this, context, [this, from](qreal t) { applyOpacity(from + (m_alpha - from) * t); });
        return;
    }
    applyOpacity(m_alpha);
}

void View::applyOpacity(qreal opacity)
{
    m_shownOpacity = opacity;
    applyLayerEffect();
}

void View::applyLayerEffect()
{
    const bool shadow = m_shadowOpacity > 0;
    if (m_shownOpacity >= 1.0 && !shadow) {
        setGraphicsEffect(nullptr);
        return;
    }
    // Only a widget of its own is drawn through an effect.
    if (m_drawnBySuperview)
        show();
    auto *effect = qobject_cast<ViewLayerEffect *>(graphicsEffect());
    if (!effect) {
        effect = new ViewLayerEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(m_shownOpacity);
    effect->setShadow(m_shadowColor, m_shadowOffset, m_shadowOpacity, m_shadowRadius);
}

void View::setShadowColor(const QColor &color)
{
    m_shadowColor = color;
    applyLayerEffect();
}

void View::setShadowOffset(const QPointF &offset)
{
    m_shadowOffset = offset;
    applyLayerEffect();
}

void View::setShadowOpacity(qreal opacity)
{
    m_shadowOpacity = qBound<qreal>(0, opacity, 1);
    applyLayerEffect();
}

void View::setShadowRadius(qreal radius)
{
    m_shadowRadius = qMax<qreal>(0, radius);
    applyLayerEffect();
}

void View::setUserInteractionEnabled(bool enabled)
{
    m_userInteractionEnabled = enabled;
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void View::setClipsToBounds(bool clips)
{
    m_clipsToBounds = clips;
    updateMask();
}

void View::setCornerRadius(qreal radius)
{
    m_cornerRadius = qMax<qreal>(0, radius);
    updateMask();
    updateCovering();
    redraw();
}

void View::setBorderWidth(qreal width)
{
    m_borderWidth = qMax<qreal>(0, width);
    updateCovering();
    redraw();
}

void View::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    redraw();
}

void View::updateMask()
{
    // Children are always clipped to the rectangle; a rounded view that clips also cuts its corners.
    if (m_clipsToBounds && m_cornerRadius > 0 && !size().isEmpty() && needsRoundedClipMask()) {
        // A mask cannot smooth its edge: children that are only a picture are drawn here instead, cut
        // smoothly as this view paints them.
        for (QObject *child : children())
            if (View *view = qobject_cast<View *>(child);
                view && !view->m_drawnBySuperview && !view->m_hiddenByCode && view->canBeDrawnBySuperview())
                view->setDrawnBySuperview(true);
        if (!needsRoundedClipMask()) {
            if (!mask().isEmpty())
                clearMask();
            return;
        }
        // Only a widget of its own is cut by a mask.
        if (m_drawnBySuperview)
            show();
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    } else if (!mask().isEmpty()) {
        clearMask();
    }
}

void View::clipToRoundedShape(QPainter &painter) const
{
    if (!m_clipsToBounds || m_cornerRadius <= 0)
        return;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.setClipPath(path, Qt::IntersectClip);
}

void View::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    if ((event->added() || event->removed()) && event->child()->isWidgetType())
        roundedClipChildChanged();
}

void View::roundedClipChildChanged()
{
    if (!m_clipsToBounds || m_cornerRadius <= 0 || m_roundedClipPending)
        return;
    m_roundedClipPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_roundedClipPending = false;
            updateMask();
        },
        Qt::QueuedConnection);
}

bool View::hasGestureRecognizers() const
{
    for (QObject *child : children())
        if (qobject_cast<GestureRecognizer *>(child))
            return true;
    return false;
}

bool View::hasWidgetChildren() const
{
    for (QObject *child : children())
        if (child->isWidgetType() && !static_cast<QWidget *>(child)->isWindow() && !isDrawnBySuperview(child))
            return true;
    return false;
}

void View::drawBorderOver(QPainter &painter) const
{
    if (m_borderWidth <= 0)
        return;
    painter.setClipping(false);
    const qreal half = m_borderWidth / 2;
    const QRectF area = QRectF(rect()).adjusted(half, half, -half, -half);
    painter.setPen(QPen(m_borderColor, m_borderWidth));
    painter.setBrush(Qt::NoBrush);
    if (m_cornerRadius > 0)
        painter.drawRoundedRect(area, m_cornerRadius, m_cornerRadius);
    else
        painter.drawRect(area);
}

void View::addSubview(QWidget *view)
{
    if (!view)
        return;
    if (view->parentWidget() != this) {
        view->setParent(this);
        // A plain widget's position is its frame; in a view that scrolls it lands in the content's space.
        if (!qobject_cast<View *>(view) && !m_boundsOrigin.isNull())
            view->move(view->pos() - m_boundsOrigin.toPoint());
    }
    view->raise();
    // Shown unless the code that holds it hid it (or its superview draws it): a view knows that of itself.
    // Of a plain widget only Qt knows, and says so only through WA_WState_ExplicitShowHide, one of the
    // attributes Qt sets itself: isHidden() and isVisibleTo() are as true of a widget never shown yet as
    // of one hidden on purpose, and the event hide() sends went out before the widget came here. Qt
    // itself shows a parent's children by this attribute when the parent is shown.
    const View *subview = qobject_cast<View *>(view);
    const bool keptHidden = subview ? subview->m_drawnBySuperview || subview->m_hiddenByCode
                                    : view->isHidden() && view->testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (!keptHidden)
        view->show();
    keepDrawnSubviewsBelow();
}

void View::insertSubviewAtIndex(QWidget *view, int index)
{
    addSubview(view);
    const QList<QWidget *> order = subviews();
    if (index < 0 || index >= order.size() - 1)
        return;
    view->stackUnder(order.at(index));
    keepDrawnSubviewsBelow();
}

void View::insertSubviewBelowSubview(QWidget *view, QWidget *sibling)
{
    addSubview(view);
    if (sibling && sibling->parentWidget() == this && sibling != view)
        view->stackUnder(sibling);
    keepDrawnSubviewsBelow();
}

void View::insertSubviewAboveSubview(QWidget *view, QWidget *sibling)
{
    addSubview(view);
    if (!sibling || sibling->parentWidget() != this || sibling == view)
        return;
    const QList<QWidget *> order = subviews();
    const qsizetype at = order.indexOf(sibling);
    if (at + 1 < order.size() && order.at(at + 1) != view)
        view->stackUnder(order.at(at + 1));
    keepDrawnSubviewsBelow();
}

void View::bringSubviewToFront(QWidget *view)
{
    if (view && view->parentWidget() == this)
        view->raise();
    keepDrawnSubviewsBelow();
}

void View::sendSubviewToBack(QWidget *view)
{
    if (view && view->parentWidget() == this)
        view->lower();
    keepDrawnSubviewsBelow();
}

QList<QWidget *> View::subviews() const
{
    // QObject::children() is kept in stacking order by raise()/lower()/stackUnder().
    QList<QWidget *> views;
    for (QObject *child : children())
        if (QWidget *widget = qobject_cast<QWidget *>(child);
            widget && !widget->isWindow() && !isDecoration(widget))
            views << widget;
    return views;
}

void View::markAsDecoration(QWidget *widget)
{
    if (widget)
        widget->setProperty(kDecorationProperty, true);
}

bool View::isDecoration(const QWidget *widget)
{
    return widget && widget->property(kDecorationProperty).toBool();
}

View *View::superview() const
{
    return qobject_cast<View *>(parentWidget());
}

void View::removeFromSuperview()
{
    if (!parentWidget())
        return;
    handFocusToWindow(this);
    hide();
    setParent(nullptr);
    if (!m_ownedOutsideTree)
        deleteLater();
}

namespace {

// Views that asked to be laid out, in the order they asked. One queued call lays out all of them, as a
// phone lays out once per turn of its run loop: a posted event per view would also wake the event loop
// once per view, which is much of what a scrolled row costs. Only the GUI thread lays out views.
struct PendingLayouts
{
    QList<QPointer<View>> views;
    bool posted = false;
};

PendingLayouts &pendingLayouts()
{
    static PendingLayouts pending;
    return pending;
}

void layOutPendingViews()
{
    PendingLayouts &pending = pendingLayouts();
    pending.posted = false;
    // Views that ask while these are laid out wait for the next call.
    const QList<QPointer<View>> views = std::exchange(pending.views, {});
    for (const QPointer<View> &view : views)
        if (view)
            view->layoutIfNeeded();
}

} // namespace

void View::setNeedsLayout()
{
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    update();
    PendingLayouts &pending = pendingLayouts();
    pending.views << this;
    if (!pending.posted && QCoreApplication::instance()) {
        pending.posted = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), &layOutPendingViews, Qt::QueuedConnection);
    }
}

void View::layoutIfNeeded()
{
    if (!m_layoutPending)
        return;
    m_layoutPending = false;
    layoutSubviews();
}

QSizeF View::sizeThatFits(const QSizeF &) const
{
    return m_frame.size();
}

void View::sizeToFit()
{
    const QSizeF fitting = sizeThatFits(m_frame.size());
    setFrame(QRectF(m_frame.topLeft(), fitting));
}

bool View::isInWindow() const
{
    // A hidden view still belongs to its window, as on a phone; only the window's own visibility counts.
    const QWidget *top = window();
    return top && top->isVisible();
}

QRectF View::autoresizedFrame(const QRectF &frame, AutoresizingMask mask, const QSizeF &oldSuperSize,
                              const QSizeF &newSuperSize)
{
    // Each axis shares the superview's change among its flexible parts in proportion to their size,
    // as a phone toolkit does; with no flexible part the view keeps its place.
    auto axis = [](qreal origin, qreal length, qreal oldTotal, qreal newTotal, bool flexStart,
                   bool flexLength, bool flexEnd) -> std::pair<qreal, qreal> {
        const qreal delta = newTotal - oldTotal;
        if (delta == 0 || (!flexStart && !flexLength && !flexEnd))
            return {origin, length};
        const qreal startPart = flexStart ? origin : 0;
        const qreal lengthPart = flexLength ? length : 0;
        const qreal endPart = flexEnd ? (oldTotal - origin - length) : 0;
        const qreal sum = startPart + lengthPart + endPart;
        const int flexibleCount = int(flexStart) + int(flexLength) + int(flexEnd);
        auto share = [&](bool on, qreal part) -> qreal {
            if (!on)
                return 0;
            return sum > 0 ? delta * part / sum : delta / flexibleCount;
        };
        const qreal newOrigin = origin + share(flexStart, startPart);
        const qreal newLength = qMax<qreal>(0, length + share(flexLength, lengthPart));
        return {newOrigin, newLength};
    };
    const auto [x, w] = axis(frame.x(), frame.width(), oldSuperSize.width(), newSuperSize.width(),
                             mask & FlexibleLeftMargin, mask & FlexibleWidth, mask & FlexibleRightMargin);
    const auto [y, h] = axis(frame.y(), frame.height(), oldSuperSize.height(), newSuperSize.height(),
                             mask & FlexibleTopMargin, mask & FlexibleHeight, mask & FlexibleBottomMargin);
    return QRectF(x, y, w, h);
}

void View::paintEvent(QPaintEvent *)
{
    if (m_backgroundColor.alpha() == 0 && m_borderWidth <= 0 && !m_drawsSubviews)
        return;
    QPainter painter(this);
    drawBackground(painter);
    drawSubviewsDrawnHere(painter);
}

void View::drawPicture(QPainter &painter)
{
    drawBackground(painter);
}

void View::drawSubviewsDrawnHere(QPainter &painter)
{
    if (!m_drawsSubviews)
        return;
    // A rounded view that clips cuts what it draws smoothly to its corners, and lays its border over it.
    const bool rounded = m_clipsToBounds && m_cornerRadius > 0;
    if (rounded) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        clipToRoundedShape(painter);
    }
    bool drew = false;
    for (QObject *child : children())
        if (View *view = qobject_cast<View *>(child); view && view->m_drawnBySuperview) {
            drawSubview(painter, view);
            drew = true;
        }
    if (rounded) {
        painter.restore();
        if (drew)
            drawBorderOver(painter);
    }
}

void View::drawSubview(QPainter &painter, View *view, QPoint offset)
{
    // Where Qt would paint it as a widget: at its whole-pixel place, cut to its rectangle (unless nothing
    // it draws, nor any subview it draws in turn, would fall outside), with the settings a painter of its
    // own starts with.
    const QRect area = view->geometry().translated(offset);
    if (area.isEmpty())
        return;
    painter.save();
    painter.translate(area.topLeft());
    if (view->m_drawsSubviews || !view->drawsInsideBounds())
        painter.setClipRect(QRect(QPoint(0, 0), area.size()), Qt::IntersectClip);
    painter.setRenderHints(painter.renderHints(), false);
    painter.setRenderHints(freshPainterHints());
    painter.setPen(QPen(view->palette().brush(view->foregroundRole()), 1));
    painter.setBrush(Qt::NoBrush);
    painter.setOpacity(1.0);
    view->drawPicture(painter);
    view->drawSubviewsDrawnHere(painter);
    painter.restore();
}

void View::redraw()
{
    // A view drawn by its superview repaints the first view up the tree that is a widget of its own.
    QWidget *shown = this;
    while (isDrawnBySuperview(shown) && shown->parentWidget())
        shown = shown->parentWidget();
    shown->update();
}

QRect View::pixelsOf(const QRectF &frame)
{
    return toPixels(frame);
}

void View::setDrawnBySuperview(bool drawn)
{
    if (drawn == m_drawnBySuperview)
        return;
    if (drawn) {
        // A view drawn through an effect or cut by a mask stays a widget of its own.
        if (graphicsEffect() || !mask().isEmpty())
            return;
        // Drawn under the superview's own subviews, it must lie below them all.
        if (QWidget *parent = parentWidget())
            for (QObject *sibling : parent->children()) {
                if (sibling == this)
                    break;
                if (sibling->isWidgetType() && !isDrawnBySuperview(sibling))
                    return;
            }
        // Hidden explicitly, by QWidget's own setVisible (this view's would make it a widget again): Qt
        // then shows it neither with its parent nor through addSubview.
        QWidget::setVisible(false);
        m_drawnBySuperview = true;
        if (View *above = superview())
            above->m_drawsSubviews = true;
        redraw();
    } else {
        // The superview stops drawing it there.
        redraw();
        m_drawnBySuperview = false;
        if (View *above = superview()) {
            above->subviewBecameWidget(this);
            above->roundedClipChildChanged();
        }
    }
}

bool View::isDrawnBySuperview(const QObject *object)
{
    const View *view = qobject_cast<const View *>(object);
    return view && view->m_drawnBySuperview;
}

void View::keepDrawnSubviewsBelow()
{
    if (!m_drawsSubviews)
        return;
    bool widgetBelow = false;
    for (QObject *child : children()) {
        if (!child->isWidgetType())
            continue;
        if (!isDrawnBySuperview(child))
            widgetBelow = true;
        else if (widgetBelow)
            static_cast<View *>(child)->show();
    }
}

void View::setVisible(bool visible)
{
    // Shown or hidden by the code that holds it: a widget of its own from then on.
    if (m_drawnBySuperview)
        setDrawnBySuperview(false);
    m_hiddenByCode = !visible;
    QWidget::setVisible(visible);
}

void View::drawBackground(QPainter &painter) const
{
    if (m_backgroundColor.alpha() == 0 && m_borderWidth <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing, m_cornerRadius > 0);
    if (m_borderWidth <= 0 && m_cornerRadius <= 0) {
        // The plain case, by the painter's quickest fill: the same pixels as the rectangle below.
        painter.fillRect(rect(), m_backgroundColor);
        return;
    }
    const QRectF area =
        QRectF(rect()).adjusted(m_borderWidth / 2, m_borderWidth / 2, -m_borderWidth / 2, -m_borderWidth / 2);
    painter.setPen(m_borderWidth > 0 ? QPen(m_borderColor, m_borderWidth) : Qt::NoPen);
    painter.setBrush(m_backgroundColor.alpha() > 0 ? QBrush(m_backgroundColor) : Qt::NoBrush);
    if (m_cornerRadius > 0)
        painter.drawRoundedRect(area, m_cornerRadius, m_cornerRadius);
    else
        painter.drawRect(area);
}

void View::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_settingGeometry || placement(this, m_frame).size() == event->size())
        return;
    // Placed by a Qt layout or a window manager rather than by setFrame.
    const QSizeF oldSize = m_frame.size();
    m_frame.setSize(event->size());
    sizeChanged(oldSize);
}

void View::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!m_settingGeometry && placement(this, m_frame).topLeft() != pos())
        m_frame.moveTopLeft(QPointF(pos()) + originOfParent(this));
}

bool View::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange && !m_settingGeometry)
        applyGeometry();
    if (event->type() == QEvent::ParentChange && m_drawnBySuperview)
        if (View *above = superview())
            above->m_drawsSubviews = true;
    const auto updateWindowState = [](View *view) {
        const bool inWindow = view->isInWindow();
        if (inWindow != view->m_inWindow) {
            view->m_inWindow = inWindow;
            view->didMoveToWindow();
            Q_EMIT view->windowChanged(inWindow);
        }
    };
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
        updateWindowState(this);
        break;
    case QEvent::ParentChange: {
        updateWindowState(this);
        // Qt tells only the view that moved; the views inside it moved into or out of the window with it.
        QList<QPointer<View>> inner;
        for (View *view : findChildren<View *>())
            inner << view;
        for (const QPointer<View> &view : std::as_const(inner))
            if (view)
                updateWindowState(view);
        break;
    }
    default:
        break;
    }
    return handled;
}

void setTagOf(QWidget *widget, int tag)
{
    if (View *view = qobject_cast<View *>(widget))
        view->setTag(tag);
    else if (widget)
        widget->setProperty(kTagProperty, tag);
}

QRectF frameOf(const QWidget *widget)
{
    if (const View *view = qobject_cast<const View *>(widget))
        return view->frame();
    return widget ? QRectF(widget->geometry()).translated(originOfParent(widget)) : QRectF();
}

void setFrameOf(QWidget *widget, const QRectF &frame)
{
    if (View *view = qobject_cast<View *>(widget))
        view->setFrame(frame);
    else if (widget)
        widget->setGeometry(placement(widget, frame));
}

void handFocusToWindow(QWidget *leaving)
{
    if (!leaving || leaving->isWindow())
        return;
    QWidget *window = leaving->window();
    // The window's own record: an inactive window gives it back when it is activated again.
    QWidget *focused = window->focusWidget();
    if (focused && (focused == leaving || leaving->isAncestorOf(focused)))
        window->setFocus(Qt::OtherFocusReason);
}

} // namespace platform::ui
