/*
 * Moves a view's bounds origin over larger content in answer to mouse drags, the wheel and calls
 * from code. An application-wide event filter picks the scroll view that takes a drag and calls
 * canStartDrag, beginDrag, dragTo and endDrag on it in that order. endDrag turns the latest
 * pointer samples into a velocity, chooses a resting offset and passes it to settle, which
 * animates there. Offset changes made here go through applyOffset, which brings the subclass hook,
 * the indicators, the delegate and the signal up to date. At most one scroll animation is current,
 * so a press, a drag or a new offset stops the old one first.
 */
#include "platform/ui/ScrollView.h"

#include <cmath>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include "platform/ui/Animation.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/PullToRefreshControl.h"

namespace platform::ui {

namespace {
constexpr qreal kDragThreshold = 8;      // points a press moves before it becomes a drag
constexpr qreal kWheelStep = 60;         // points per wheel notch
constexpr qreal kPagingFlickSpeed = 250; // points per second that turn a short drag into a page turn
constexpr qreal kMomentumFactor = 0.35;  // seconds of release speed the content glides on
constexpr qreal kIndicatorThickness = 2.5;
constexpr qreal kIndicatorMargin = 2.5;
// Lower limit for long content; updateIndicators() may still shrink a bar below it during an
// overscroll.
constexpr qreal kIndicatorMinLength = 36;
constexpr int kIndicatorHideMSecs = 600;
// A finger that rests longer than this before lifting leaves no earlier sample in the window, so
// the release speed is zero.
constexpr int kVelocityWindowMSecs = 100;
} // namespace

// Watches the application's mouse events so that a drag that starts anywhere inside a scroll view,
// on a button in a row too, scrolls it as on a phone: the press goes to its target as usual, and
// once the pointer has moved far enough the innermost scroll view that can move that way takes the
// drag over and the target gets a release outside itself, so it does not fire.
class ScrollTracker : public QObject
{
public:
    // One tracker serves the whole application and is owned by it. Without an application object
    // nothing is installed, and the next scroll view tries again.
    static void ensureInstalled()
    {
        static ScrollTracker *tracker = nullptr;
        if (!tracker && qApp) {
            tracker = new ScrollTracker(qApp);
            qApp->installEventFilter(tracker);
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every event of the application passes here, some to objects half torn down (a deferred
        // delete): only mouse events are looked at before the object itself is asked anything.
        const QEvent::Type type = event->type();
        // The release sent by cancelTarget() passes through this filter too. Without the flag it
        // would be taken for the real release and end the drag that is just starting.
        if (m_sendingCancel ||
            (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
             type != QEvent::MouseButtonRelease) ||
            !watched->isWidgetType())
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A mouse event that its target ignores travels up to the parents through this filter again.
        const Key key{type, mouse->timestamp(), mouse->globalPosition(), mouse->buttons()};
        // Handling the repeat would run press() again with a parent as the target and lose the
        // widget that was really pressed, so the first verdict is returned instead.
        if (key == m_last)
            return m_lastEaten;
        m_last = key;
        m_lastEaten = handle(static_cast<QWidget *>(watched), mouse);
        return m_lastEaten;
    }

private:
    explicit ScrollTracker(QObject *parent) : QObject(parent) {}

    // Two deliveries count as the same event when all four fields match. The default type matches
    // no press, move or release, so the first mouse event is handled.
    struct Key
    {
        QEvent::Type type = QEvent::None;
        quint64 timestamp = 0;
        QPointF position;
        Qt::MouseButtons buttons;
        bool operator==(const Key &) const = default;
    };

    bool handle(QWidget *target, QMouseEvent *mouse)
    {
        switch (mouse->type()) {
        case QEvent::MouseButtonPress:
            return press(target, mouse);
        case QEvent::MouseMove:
            return move(mouse);
        default:
            return release(mouse);
        }
    }

    // Collects the scroll views from the target outwards, so the chain runs from innermost to
    // outermost. The walk ends at the window, which keeps a press in a dialog away from the scroll
    // views behind it. Returns false so that the target still gets its press.
    bool press(QWidget *target, QMouseEvent *mouse)
    {
        reset();
        if (mouse->button() != Qt::LeftButton)
            return false;
        for (QWidget *widget = target; widget; widget = widget->parentWidget()) {
            if (auto *scrollView = qobject_cast<ScrollView *>(widget))
                m_chain << scrollView;
            if (widget->isWindow())
                break;
        }
        if (m_chain.isEmpty())
            return false;
        m_target = target;
        m_pressPosition = mouse->globalPosition();
        for (const QPointer<ScrollView> &scrollView : std::as_const(m_chain)) {
            scrollView->m_tracking = true;
            // A press halts content that is still gliding, in outer scroll views as well as the
            // inner one.
            scrollView->stopScrollAnimation();
            // Adding the offset turns a point in the view into a point in the content: 40 points
            // down a view scrolled to 200 is content position 240.
            scrollView->touchBegan(target, scrollView->mapFromGlobal(mouse->globalPosition()) +
                                               scrollView->contentOffset());
        }
        return false;
    }

    // Decides once per press who gets the gesture. Until the threshold is reached the target sees
    // the moves; once a scroll view has taken over, they are eaten here.
    bool move(QMouseEvent *mouse)
    {
        if (m_chain.isEmpty() || !(mouse->buttons() & Qt::LeftButton))
            return false;
        if (m_dragging) {
            m_dragging->dragTo(mouse->globalPosition(), qint64(mouse->timestamp()));
            return true;
        }
        const QPointF delta = mouse->globalPosition() - m_pressPosition;
        // Either axis alone is enough: a move of (7, 7) is still a press, while (8, 0) forces the
        // decision.
        if (std::abs(delta.x()) < kDragThreshold && std::abs(delta.y()) < kDragThreshold)
            return false;
        // The innermost view is asked first. A sideways drag on a vertical list inside a
        // horizontal pager goes to the pager, unless the list takes it as a swipe.
        for (const QPointer<ScrollView> &scrollView : std::as_const(m_chain)) {
            if (scrollView && scrollView->canStartDrag(delta, m_pressPosition, m_target)) {
                m_dragging = scrollView;
                break;
            }
        }
        if (!m_dragging) {
            // The press moved too far to be a tap on the list, though no list scrolls that way; the
            // target itself (a slider, say) keeps its events.
            for (const QPointer<ScrollView> &scrollView : std::as_const(m_chain))
                if (scrollView)
                    scrollView->touchesCancelled();
            // With the chain empty, later moves and the release pass through untouched until the
            // next press.
            reset();
            return false;
        }
        // Has to follow the choice of m_dragging, which it compares with the target.
        cancelTarget();
        // Measured from the press, so the content stays under the finger from the first move on.
        m_dragging->beginDrag(m_pressPosition, qint64(mouse->timestamp()));
        m_dragging->dragTo(mouse->globalPosition(), qint64(mouse->timestamp()));
        return true;
    }

    // Eats the release only after a drag, because the target was already sent one when the drag
    // began. Otherwise the target gets the real release and can act on the tap.
    bool release(QMouseEvent *mouse)
    {
        if (mouse->button() != Qt::LeftButton || m_chain.isEmpty())
            return false;
        // Read before reset() clears the pointer.
        const bool dragged = m_dragging;
        if (m_dragging)
            m_dragging->endDrag(mouse->globalPosition(), qint64(mouse->timestamp()));
        else
            for (const QPointer<ScrollView> &scrollView : std::as_const(m_chain))
                if (scrollView)
                    scrollView->touchEndedWithoutDrag();
        reset();
        return dragged;
    }

    // Lets go of the press in each scroll view of the chain, including the one about to move. The
    // extra release is left out when the target is that scroll view itself.
    void cancelTarget()
    {
        for (const QPointer<ScrollView> &scrollView : std::as_const(m_chain))
            if (scrollView)
                scrollView->touchesCancelled();
        // A release far outside lets a pressed button go without firing.
        if (m_target && m_target != m_dragging) {
            const QPointF far(-1e5, -1e5);
            QMouseEvent cancel(QEvent::MouseButtonRelease, far, far, Qt::LeftButton, Qt::NoButton,
                               Qt::NoModifier);
            m_sendingCancel = true;
            QCoreApplication::sendEvent(m_target, &cancel);
            m_sendingCancel = false;
        }
    }

    // press() marks the whole chain as tracking but endDrag() clears only the dragged view, so the
    // others are cleared here.
    void reset()
    {
        for (const QPointer<ScrollView> &scrollView : std::as_const(m_chain))
            if (scrollView)
                scrollView->m_tracking = false;
        m_chain.clear();
        m_target = nullptr;
        m_dragging = nullptr;
    }

    // Innermost first. The pointers are guarded because a view may be deleted while the finger is
    // down.
    QList<QPointer<ScrollView>> m_chain;
    QPointer<QWidget> m_target;
    // Null until a scroll view takes the drag, so it also tells a drag from a plain press.
    QPointer<ScrollView> m_dragging;
    QPointF m_pressPosition;
    Key m_last;
    bool m_lastEaten = false;
    bool m_sendingCancel = false;
};

ScrollView::ScrollView(QWidget *parent) : ScrollView(QRectF(), parent) {}

ScrollView::ScrollView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setUp();
}

ScrollView::~ScrollView() = default;

void ScrollView::setUp()
{
    ScrollTracker::ensureInstalled();
    setClipsToBounds(true);
    m_indicatorTimer = new QTimer(this);
    m_indicatorTimer->setSingleShot(true);
    m_indicatorTimer->setInterval(kIndicatorHideMSecs);
    connect(m_indicatorTimer, &QTimer::timeout, this, [this] {
        // A finger held still in mid-drag changes no offset and so does not restart the timer; the
        // timer restarts itself rather than hide the bars.
        if (m_dragging || m_decelerating)
            return m_indicatorTimer->start();
        if (m_verticalIndicator)
            m_verticalIndicator->hide();
        if (m_horizontalIndicator)
            m_horizontalIndicator->hide();
    });
}

// Leaves the offset alone. If the content shrinks, the offset may lie past the new maximum until a
// drag, a tap, a wheel step or code moves it.
void ScrollView::setContentSize(const QSizeF &size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    updateIndicators();
    Q_EMIT contentSizeChanged();
}

void ScrollView::setContentInset(const QMarginsF &inset)
{
    if (inset == m_contentInset)
        return;
    m_contentInset = inset;
    updateIndicators();
    Q_EMIT contentInsetChanged();
}

// An inset widens the range below zero: a top inset of 60 lets the content rest at -60, with the
// inset area in view above it.
QPointF ScrollView::minimumContentOffset() const
{
    return QPointF(-m_contentInset.left(), -m_contentInset.top());
}

// Content 1000 high with a bottom inset of 20 in a view 400 high gives 620. Content that fits
// would give less than the minimum, so qMax makes the two equal; clampedOffset() relies on this
// order for qBound.
QPointF ScrollView::maximumContentOffset() const
{
    const QPointF minimum = minimumContentOffset();
    return QPointF(qMax(minimum.x(), m_contentSize.width() + m_contentInset.right() - width()),
                   qMax(minimum.y(), m_contentSize.height() + m_contentInset.bottom() - height()));
}

QPointF ScrollView::clampedOffset(const QPointF &offset) const
{
    const QPointF minimum = minimumContentOffset();
    const QPointF maximum = maximumContentOffset();
    return QPointF(qBound(minimum.x(), offset.x(), maximum.x()),
                   qBound(minimum.y(), offset.y(), maximum.y()));
}

// Content that fits has an empty range, so it moves only when both bounce flags are set.
bool ScrollView::scrollsVertically() const
{
    return maximumContentOffset().y() > minimumContentOffset().y() || (m_bounces && m_alwaysBounceVertical);
}

bool ScrollView::scrollsHorizontally() const
{
    return maximumContentOffset().x() > minimumContentOffset().x() || (m_bounces && m_alwaysBounceHorizontal);
}

void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    stopScrollAnimation();
    // Without animation the offset is applied at once, and a caller that asked for one still gets
    // the end report below, even if the offset was already right.
    if (animated && Animation::isEnabled() && isVisible() && offset != contentOffset()) {
        settle(offset, 300, false);
        return;
    }
    applyOffset(offset, false);
    if (animated && m_delegate && m_delegate->responds(DelegateOperation::DidEndScrollingAnimation))
        m_delegate->scrollViewDidEndScrollingAnimation(this);
}

void ScrollView::scrollRectToVisible(const QRectF &rect, bool animated)
{
    QPointF target = contentOffset();
    const QRectF visible(contentOffset(), size());
    if (rect.bottom() > visible.bottom())
        target.setY(rect.bottom() - height());
    // Compared with the target rather than the visible rect, so the top edge wins when the rect is
    // taller than the view. With a height of 400 at offset 0, a rect from 100 to 700 first gives
    // 300, then 100.
    if (rect.top() < target.y())
        target.setY(rect.top());
    if (rect.right() > visible.right())
        target.setX(rect.right() - width());
    if (rect.left() < target.x())
        target.setX(rect.left());
    setContentOffset(clampedOffset(target), animated);
}

// An unchanged offset returns early and notifies nobody. The origin is moved before the hook, the
// delegate and the signal run, so they read the new offset.
void ScrollView::applyOffset(const QPointF &offset, bool byUser)
{
    if (offset == contentOffset())
        return;
    // A delegate or slot may set the offset again from inside this call. Restoring the saved flag
    // lets the outer call carry on with its own value.
    const bool wasByUser = m_scrollingByUser;
    m_scrollingByUser = byUser;
    setBoundsOrigin(offset);
    contentOffsetDidChange();
    // Only user scrolling brings the bars up; a move from code just repositions those already
    // showing.
    if (byUser)
        showIndicators();
    updateIndicators();
    if (m_delegate && m_delegate->responds(DelegateOperation::DidScroll))
        m_delegate->scrollViewDidScroll(this);
    Q_EMIT contentOffsetChanged();
    m_scrollingByUser = wasByUser;
}

// The flag is read when a drag or wheel step starts, so a drag already under way continues; a
// running animation stops where it is.
void ScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    if (!enabled)
        stopScrollAnimation();
}

// showIndicators() reads this flag, so the change takes effect the next time the bars are shown.
void ScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    m_showsVerticalIndicator = shows;
    updateIndicators();
}

void ScrollView::setShowsHorizontalScrollIndicator(bool shows)
{
    m_showsHorizontalIndicator = shows;
    updateIndicators();
}

void ScrollView::flashScrollIndicators()
{
    showIndicators();
}

// Asks whether the bars are shown relative to this view, so the answer does not depend on the
// scroll view itself being on screen.
bool ScrollView::isShowingScrollIndicators() const
{
    return (m_verticalIndicator && m_verticalIndicator->isVisibleTo(this)) ||
           (m_horizontalIndicator && m_horizontalIndicator->isVisibleTo(this));
}

void ScrollView::showIndicators()
{
    // The bars are created on first use and sit among the content's subviews, which is why
    // updateIndicators() must place them in content coordinates.
    auto make = [this](QPointer<View> &indicator) {
        if (indicator)
            return;
        indicator = new View(this);
        markAsDecoration(indicator);
        indicator->setBackgroundColor(rgb(0, 0, 0, 0.35));
        indicator->setCornerRadius(kIndicatorThickness / 2);
        indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
        indicator->hide();
    };
    make(m_verticalIndicator);
    make(m_horizontalIndicator);
    const QSizeF visible = size();
    // Half a point of slack keeps rounding from showing a bar: content of 400.4 in a view of 400
    // gets none.
    const bool vertical =
        m_showsVerticalIndicator &&
        m_contentSize.height() + m_contentInset.top() + m_contentInset.bottom() > visible.height() + 0.5;
    const bool horizontal =
        m_showsHorizontalIndicator &&
        m_contentSize.width() + m_contentInset.left() + m_contentInset.right() > visible.width() + 0.5;
    m_verticalIndicator->setVisible(vertical);
    m_horizontalIndicator->setVisible(horizontal);
    m_verticalIndicator->raise();
    m_horizontalIndicator->raise();
    // Runs after setVisible(), because hidden bars are skipped when frames are set.
    updateIndicators();
    m_indicatorTimer->start();
}

void ScrollView::updateIndicators()
{
    const QPointF offset = contentOffset();
    const QPointF minimum = minimumContentOffset();
    const QPointF maximum = maximumContentOffset();
    // Each bar shows the visible share of the content, shrinking while the content is pulled past an edge.
    auto place = [](qreal visible, qreal content, qreal at, qreal low, qreal high,
                    qreal crossEnd) -> std::pair<qreal, qreal> {
        Q_UNUSED(crossEnd);
        const qreal track = visible - 2 * kIndicatorMargin;
        // A view of 400 has a track of 395, so content of 1000 gives a bar of 158. It starts at
        // 2.5 and, at the largest offset, ends at 397.5.
        qreal length = qMax(kIndicatorMinLength, track * visible / qMax(content, visible));
        qreal overshoot = 0;
        if (at < low)
            overshoot = low - at;
        else if (at > high)
            overshoot = at - high;
        // Pulling 50 points past an edge cuts that bar from 158 to 108; the floor of 7.5 keeps it
        // from vanishing or turning negative.
        length = qMax(kIndicatorThickness * 3, length - overshoot);
        // Equal limits mean there is nothing to scroll through, and the check avoids dividing by
        // zero.
        const qreal progress = high > low ? qBound<qreal>(0, (at - low) / (high - low), 1) : 0;
        return {kIndicatorMargin + (track - length) * progress, length};
    };
    if (m_verticalIndicator && m_verticalIndicator->isVisibleTo(this)) {
        m_verticalIndicator->raise();
        const qreal content = m_contentSize.height() + m_contentInset.top() + m_contentInset.bottom();
        const auto [y, length] = place(height(), content, offset.y(), minimum.y(), maximum.y(), width());
        // Adding the offset cancels the scrolling, so the bar stays at the view's edge while the
        // content moves under it.
        m_verticalIndicator->setFrame(QRectF(offset.x() + width() - kIndicatorMargin - kIndicatorThickness,
                                             offset.y() + y, kIndicatorThickness, length));
    }
    if (m_horizontalIndicator && m_horizontalIndicator->isVisibleTo(this)) {
        m_horizontalIndicator->raise();
        const qreal content = m_contentSize.width() + m_contentInset.left() + m_contentInset.right();
        const auto [x, length] = place(width(), content, offset.x(), minimum.x(), maximum.x(), height());
        m_horizontalIndicator->setFrame(QRectF(offset.x() + x,
                                               offset.y() + height() - kIndicatorMargin - kIndicatorThickness,
                                               length, kIndicatorThickness));
    }
}

// A new size changes which part of the content shows, so the hook runs even though the offset has
// not moved.
void ScrollView::layoutSubviews()
{
    if (m_pullToRefresh)
        m_pullToRefresh->relayout();
    if (m_infiniteScroll)
        m_infiniteScroll->relayout();
    contentOffsetDidChange();
    updateIndicators();
}

PullToRefreshControl *ScrollView::addPullToRefresh(const std::function<void()> &action)
{
    if (!m_pullToRefresh) {
        m_pullToRefresh = new PullToRefreshControl(this);
        // Content that fits the view could otherwise not be pulled, as canStartDrag() would refuse
        // the vertical drag.
        setAlwaysBounceVertical(true);
    }
    m_pullToRefresh->setAction(action);
    return m_pullToRefresh;
}

InfiniteScrollControl *ScrollView::addInfiniteScroll(const std::function<void()> &action)
{
    if (!m_infiniteScroll)
        m_infiniteScroll = new InfiniteScrollControl(this);
    m_infiniteScroll->setAction(action);
    return m_infiniteScroll;
}

// Refusing by default lets an outer scroll view be asked about the sideways drag.
bool ScrollView::shouldBeginSwipe(const QPointF &, const QPointF &)
{
    return false;
}
void ScrollView::swipeMoved(const QPointF &) {}
void ScrollView::swipeEnded(const QPointF &, const QPointF &) {}
void ScrollView::touchBegan(QWidget *, const QPointF &) {}

bool ScrollView::allowsDragFrom(QWidget *) const
{
    return true;
}

// Accepts a drag along an axis that scrolls, and otherwise offers sideways drags to the subclass
// as a swipe. Equal distances, such as (10, 10), count as vertical.
bool ScrollView::canStartDrag(const QPointF &delta, const QPointF &pressGlobalPosition, QWidget *target)
{
    if (!m_scrollEnabled || !isVisible() || !allowsDragFrom(target))
        return false;
    const bool horizontal = std::abs(delta.x()) > std::abs(delta.y());
    if (horizontal ? scrollsHorizontally() : scrollsVertically())
        return true;
    if (!horizontal)
        return false;
    const QPointF start = mapFromGlobal(pressGlobalPosition) + contentOffset();
    // The flag set here steers beginDrag(), dragTo() and endDrag() to the swipe hooks, and
    // endDrag() clears it.
    m_swiping = shouldBeginSwipe(start, delta);
    return m_swiping;
}

// Records the offset and pointer position that dragTo() measures from. A swipe sets the dragging
// state too but is not reported to the delegate.
void ScrollView::beginDrag(const QPointF &globalPosition, qint64 timestamp)
{
    stopScrollAnimation();
    m_dragging = true;
    m_tracking = true;
    m_dragStartOffset = contentOffset();
    m_dragStartPosition = globalPosition;
    m_samples = {Sample{globalPosition, timestamp}};
    if (m_swiping)
        return;
    if (m_delegate && m_delegate->responds(DelegateOperation::WillBeginDragging))
        m_delegate->scrollViewWillBeginDragging(this);
}

qreal ScrollView::rubberBand(qreal overshoot, qreal dimension) const
{
    // Past an edge the content follows the finger less and less, as a phone's lists do.
    if (dimension <= 0)
        return overshoot / 2;
    // Callers pass a positive overshoot. In a view of 400, a pull of 100 moves the content about
    // 48 points and a pull of 400 about 142; the result approaches the dimension but does not
    // reach it.
    return dimension * (1 - 1 / (overshoot * 0.55 / dimension + 1));
}

void ScrollView::dragTo(const QPointF &globalPosition, qint64 timestamp)
{
    m_samples << Sample{globalPosition, timestamp};
    // Old samples are dropped as the drag goes on, but two are kept however old they are;
    // endDrag() checks the window again.
    while (m_samples.size() > 2 && m_samples.first().timestamp < timestamp - kVelocityWindowMSecs)
        m_samples.removeFirst();
    const QPointF delta = globalPosition - m_dragStartPosition;
    if (m_swiping) {
        swipeMoved(delta);
        return;
    }
    // The offset runs against the finger: moving up 30 points adds 30. Working from the drag's
    // start rather than the last offset means the resistance past an edge does not build up
    // between moves.
    QPointF target = m_dragStartOffset - delta;
    const QPointF minimum = minimumContentOffset();
    const QPointF maximum = maximumContentOffset();
    // An axis that does not scroll keeps its current offset. Past an edge the value is damped when
    // bouncing is on and held at the edge when it is off.
    auto axis = [this](qreal value, qreal low, qreal high, qreal dimension, bool scrolls, qreal current) {
        if (!scrolls)
            return current;
        if (value < low)
            return m_bounces ? low - rubberBand(low - value, dimension) : low;
        if (value > high)
            return m_bounces ? high + rubberBand(value - high, dimension) : high;
        return value;
    };
    target.setX(
        axis(target.x(), minimum.x(), maximum.x(), width(), scrollsHorizontally(), contentOffset().x()));
    target.setY(
        axis(target.y(), minimum.y(), maximum.y(), height(), scrollsVertically(), contentOffset().y()));
    applyOffset(target, true);
}

void ScrollView::endDrag(const QPointF &globalPosition, qint64 timestamp)
{
    m_samples << Sample{globalPosition, timestamp};
    QPointF velocity;
    const Sample last = m_samples.last();
    // Takes the oldest sample inside the window, which averages out jitter between single moves.
    // The sign is turned to match the offset: a finger going up 50 points in 50 ms gives +1000
    // points per second. A span of zero is skipped, as it would divide by zero.
    for (const Sample &sample : std::as_const(m_samples)) {
        const qint64 span = last.timestamp - sample.timestamp;
        if (span > 0 && span <= kVelocityWindowMSecs) {
            velocity = -(last.position - sample.position) * 1000.0 / qreal(span);
            break;
        }
    }
    m_samples.clear();
    m_dragging = false;
    m_tracking = false;
    if (m_swiping) {
        m_swiping = false;
        // Swipes get the velocity in the finger's direction, so the sign is turned back. The flag
        // is cleared before the call.
        swipeEnded(globalPosition - m_dragStartPosition, -velocity);
        return;
    }
    Q_EMIT dragWillEnd();
    // Keeps a slanted release from gliding along an axis that does not scroll.
    if (!scrollsHorizontally())
        velocity.setX(0);
    if (!scrollsVertically())
        velocity.setY(0);
    // Must follow dragWillEnd(), since a slot may change the inset and with it the limits used
    // here.
    const QPointF target = releaseTarget(velocity);
    // Content already at rest gets no settle and so no end-of-deceleration report, which is what
    // the delegate is told through this value.
    const bool willDecelerate = target != contentOffset();
    if (m_delegate && m_delegate->responds(DelegateOperation::DidEndDragging))
        m_delegate->scrollViewDidEndDragging(this, willDecelerate);
    if (willDecelerate)
        settle(target, m_pagingEnabled ? 300 : 450, true);
}

QPointF ScrollView::releaseTarget(const QPointF &velocity) const
{
    const QPointF offset = contentOffset();
    if (m_pagingEnabled) {
        // A flick turns one page at most, counted from where the drag began. With pages of 300, a
        // drag from 300 released at 390 goes to 600 at speed 500, but back to 300 at speed 100,
        // where plain rounding decides.
        auto page = [](qreal at, qreal start, qreal pageLength, qreal speed, qreal content) {
            if (pageLength <= 0)
                return at;
            const qreal startPage = std::round(start / pageLength);
            const qreal current = at / pageLength;
            qreal target = std::round(current);
            if (speed > kPagingFlickSpeed)
                target = qMin(startPage + 1, std::floor(current) + 1);
            else if (speed < -kPagingFlickSpeed)
                target = qMax(startPage - 1, std::ceil(current) - 1);
            // The small allowance stops a rounding excess from adding an empty page: content of
            // 900.1 with pages of 300 still ends at page index 2.
            const qreal lastPage = qMax<qreal>(0, std::ceil(content / pageLength - 0.001) - 1);
            return qBound<qreal>(0, target, lastPage) * pageLength;
        };
        QPointF target = offset;
        if (scrollsHorizontally())
            target.setX(
                page(offset.x(), m_dragStartOffset.x(), width(), velocity.x(), m_contentSize.width()));
        if (scrollsVertically())
            target.setY(
                page(offset.y(), m_dragStartOffset.y(), height(), velocity.y(), m_contentSize.height()));
        return target;
    }
    QPointF target = offset;
    const QPointF minimum = minimumContentOffset();
    const QPointF maximum = maximumContentOffset();
    // Momentum only from inside the edges; an overscroll springs straight back.
    const bool inside = offset.x() >= minimum.x() && offset.x() <= maximum.x() && offset.y() >= minimum.y() &&
                        offset.y() <= maximum.y();
    // A speed of 1000 adds 350 points before clamping, so the glide ends at an edge at the latest.
    // With animations off the content stays where it was let go.
    if (Animation::isEnabled() && inside)
        target += velocity * kMomentumFactor;
    return clampedOffset(target);
}

// Moves to the target and reports the end once, as deceleration or as a scrolling animation
// depending on fromDrag. That flag also marks the offset changes as the user's.
void ScrollView::settle(const QPointF &target, int durationMSecs, bool fromDrag)
{
    stopScrollAnimation();
    auto finish = [this, fromDrag] {
        // Cleared before the delegate is called, so it already sees the view at rest.
        m_decelerating = false;
        if (fromDrag) {
            if (m_delegate && m_delegate->responds(DelegateOperation::DidEndDecelerating))
                m_delegate->scrollViewDidEndDecelerating(this);
        } else if (m_delegate && m_delegate->responds(DelegateOperation::DidEndScrollingAnimation)) {
            m_delegate->scrollViewDidEndScrollingAnimation(this);
        }
    };
    // Set after stopScrollAnimation(), which clears it.
    m_decelerating = fromDrag;
    // Nothing is animated here, yet the same end report follows, so delegates need no special
    // case.
    if (!Animation::isEnabled() || !isVisible()) {
        applyOffset(target, fromDrag);
        finish();
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(contentOffset());
    animation->setEndValue(target);
    animation->setDuration(durationMSecs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, fromDrag](const QVariant &value) { applyOffset(value.toPointF(), fromDrag); });
    connect(animation, &QVariantAnimation::finished, this, [this, animation, target, fromDrag, finish] {
        applyOffset(target, fromDrag);
        animation->deleteLater();
        finish();
    });
    // The guarded pointer becomes null by itself once the finished animation is deleted.
    m_scrollAnimation = animation;
    animation->start();
}

void ScrollView::stopScrollAnimation()
{
    if (m_scrollAnimation) {
        QVariantAnimation *animation = m_scrollAnimation;
        m_scrollAnimation = nullptr;
        // Disconnecting before stopping keeps late signals from reaching the view, so the content
        // stays where it is and the finish step does not run.
        animation->disconnect(this);
        animation->stop();
        animation->deleteLater();
    }
    m_decelerating = false;
}

void ScrollView::touchEndedWithoutDrag()
{
    m_tracking = false;
    // A tap that stopped the content past an edge lets it spring back.
    const QPointF clamped = clampedOffset(contentOffset());
    // press() may have stopped a spring-back halfway, and no drag follows to finish it. An
    // animation started since the press is left alone.
    if (clamped != contentOffset() && !m_scrollAnimation)
        settle(clamped, 300, true);
}

void ScrollView::mousePressEvent(QMouseEvent *event)
{
    // Presses that reach the view itself are its to track; the tracker turns them into drags.
    event->accept();
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    if (!m_scrollEnabled) {
        event->ignore();
        return;
    }
    // Touchpads report pixels, which are used as they are. A wheel notch is 120 units, which
    // becomes 60 points.
    QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 120.0 * kWheelStep
                                                 : QPointF(event->pixelDelta());
    // Lets an ordinary vertical wheel move a view that scrolls only sideways.
    if (!scrollsVertically() && scrollsHorizontally() && delta.x() == 0)
        delta = QPointF(delta.y(), 0);
    const QPointF offset = contentOffset();
    QPointF target = offset;
    if (m_pagingEnabled) {
        // One event turns one page whatever its size. From 300 with pages of 300, a negative step
        // leads to 600 and a positive one to 0.
        auto page = [](qreal at, qreal step, qreal pageLength) {
            if (step == 0 || pageLength <= 0)
                return at;
            return (std::round(at / pageLength) + (step > 0 ? -1 : 1)) * pageLength;
        };
        target = QPointF(page(offset.x(), delta.x(), width()), page(offset.y(), delta.y(), height()));
    } else {
        target -= delta;
    }
    if (!scrollsHorizontally())
        target.setX(offset.x());
    if (!scrollsVertically())
        target.setY(offset.y());
    // The wheel stops at the limits without bouncing, and an axis that does not scroll keeps its
    // offset.
    target = QPointF(scrollsHorizontally() ? clampedOffset(target).x() : offset.x(),
                     scrollsVertically() ? clampedOffset(target).y() : offset.y());
    // Ignoring the event at the end of the content lets it travel on to an outer scroll view.
    if (target == offset || m_dragging) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_pagingEnabled) {
        settle(target, 300, true);
        return;
    }
    // A glide still running would overwrite the wheel's offset with its next value.
    stopScrollAnimation();
    applyOffset(target, true);
}

} // namespace platform::ui
