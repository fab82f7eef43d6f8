#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QList>
#include <QMarginsF>
#include <QPointer>
#include <QSizeF>

#include "platform/ui/DelegateOperation.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/PullToRefreshControl.h"
#include "platform/ui/View.h"

class QTimer;
class QVariantAnimation;

namespace platform::ui {

class ScrollView;
class ScrollTracker;

// Told about scrolling. Every operation is optional; the scroll view asks responds() before each call
// and does not own its delegate.
class ScrollViewDelegate
{
public:
    virtual ~ScrollViewDelegate() = default;
    virtual bool responds(DelegateOperation) const { return true; }

    virtual void scrollViewDidScroll(ScrollView *) {}
    virtual void scrollViewWillBeginDragging(ScrollView *) {}
    // willDecelerate: the content goes on moving after the finger lifted (momentum, a page snap or the
    // spring back from an overscroll); scrollViewDidEndDecelerating follows when it stops.
    virtual void scrollViewDidEndDragging(ScrollView *, bool willDecelerate) { Q_UNUSED(willDecelerate); }
    virtual void scrollViewDidEndDecelerating(ScrollView *) {}
    // After setContentOffset(…, animated = true) and the list views' animated scrolls.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView *) {}
};

// A view whose content is larger than itself: subviews live in the content's space (their frames are
// content coordinates) and the content offset says which part shows at the top-left corner. Scrolls
// by dragging (mouse, or touch through Qt's synthesised mouse events), by the mouse wheel and from
// code; bounces elastically at the edges, snaps to pages when paging is on, and shows thin scroll
// indicators while it moves.
class ScrollView : public View
{
    Q_OBJECT

public:
    explicit ScrollView(QWidget *parent = nullptr);
    explicit ScrollView(const QRectF &frame, QWidget *parent = nullptr);
    ~ScrollView() override;

    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF &size);
    QPointF contentOffset() const { return boundsOrigin(); }
    // Not clamped, as on a phone: code may show any part. Animated moves report
    // scrollViewDidEndScrollingAnimation when they end (at once when animations are off).
    void setContentOffset(const QPointF &offset, bool animated = false);
    QMarginsF contentInset() const { return m_contentInset; }
    void setContentInset(const QMarginsF &inset);
    // The offsets a drag comes to rest between: the content's edges, widened by the inset.
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;
    // Scrolls the least needed to show the rect (content coordinates).
    void scrollRectToVisible(const QRectF &rect, bool animated);

    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    // Bounce along an axis even when the content fits (lists do vertically, so they can be pulled).
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceVertical = on; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool on) { m_alwaysBounceHorizontal = on; }
    // A released drag comes to rest on a multiple of the view's size.
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool shows);
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows);
    void flashScrollIndicators();
    bool isShowingScrollIndicators() const;

    ScrollViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(ScrollViewDelegate *delegate) { m_delegate = delegate; }

    // The finger is down on the content (tracking) and has moved it (dragging); after it lifts the
    // content may go on moving (decelerating).
    bool isTracking() const { return m_tracking; }
    // A gesture recognised on a view inside this one took the touch: whatever the press highlighted is
    // let go, and the release acts on nothing of this view (no row is selected).
    void cancelPendingTouch() { touchesCancelled(); }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    // Whether the offset is changing now because of the user (drag, its momentum, the wheel).
    bool isScrollingByUser() const { return m_scrollingByUser; }

    // Pull-to-refresh header and infinite-scroll footer; adding again replaces the action. The controls
    // belong to the scroll view.
    PullToRefreshControl *addPullToRefresh(const std::function<void()> &action);
    PullToRefreshControl *pullToRefreshControl() const { return m_pullToRefresh; }
    InfiniteScrollControl *addInfiniteScroll(const std::function<void()> &action);
    InfiniteScrollControl *infiniteScrollControl() const { return m_infiniteScroll; }

    void layoutSubviews() override;

Q_SIGNALS:
    void contentOffsetChanged();
    void contentSizeChanged();
    void contentInsetChanged();
    // The finger lifted after a drag; emitted before the content starts to settle, so a control can
    // still change the inset it settles to.
    void dragWillEnd();

protected:
    // Runs after every change of the offset or the size: list views bring their visible rows up to date.
    virtual void contentOffsetDidChange() {}
    // A drag that starts along an axis the view does not scroll may be taken as a swipe (rows that
    // slide to reveal a button). Positions are in content coordinates.
    virtual bool shouldBeginSwipe(const QPointF &start, const QPointF &delta);
    virtual void swipeMoved(const QPointF &delta);
    virtual void swipeEnded(const QPointF &delta, const QPointF &velocity);
    // A finger went down on the view or a descendant (target); and a press turned into a drag, so
    // whatever the press highlighted is let go.
    virtual void touchBegan(QWidget *target, const QPointF &contentPosition);
    virtual void touchesCancelled() {}
    // Whether a press on `target` (this view or a descendant) may turn into a drag of this view.
    virtual bool allowsDragFrom(QWidget *target) const;

    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

    // The offset with the inset's and the content's limits applied.
    QPointF clampedOffset(const QPointF &offset) const;
    bool scrollsVertically() const;
    bool scrollsHorizontally() const;

private:
    friend class ScrollTracker;

    void setUp();
    void applyOffset(const QPointF &offset, bool byUser);
    bool canStartDrag(const QPointF &delta, const QPointF &pressGlobalPosition, QWidget *target);
    void beginDrag(const QPointF &globalPosition, qint64 timestamp);
    void dragTo(const QPointF &globalPosition, qint64 timestamp);
    void endDrag(const QPointF &globalPosition, qint64 timestamp);
    void touchEndedWithoutDrag();
    QPointF releaseTarget(const QPointF &velocity) const;
    void settle(const QPointF &target, int durationMSecs, bool fromDrag);
    void stopScrollAnimation();
    void updateIndicators();
    void showIndicators();
    qreal rubberBand(qreal overshoot, qreal dimension) const;

    QSizeF m_contentSize;
    QMarginsF m_contentInset;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_pagingEnabled = false;
    bool m_scrollEnabled = true;
    bool m_showsVerticalIndicator = true;
    bool m_showsHorizontalIndicator = true;
    ScrollViewDelegate *m_delegate = nullptr;

    bool m_tracking = false;
    bool m_dragging = false;
    bool m_swiping = false;
    bool m_decelerating = false;
    bool m_scrollingByUser = false;
    QPointF m_dragStartOffset;
    QPointF m_dragStartPosition;
    QPointF m_swipeStart;
    struct Sample
    {
        QPointF position;
        qint64 timestamp;
    };
    QList<Sample> m_samples;

    QPointer<QVariantAnimation> m_scrollAnimation;
    QPointer<View> m_verticalIndicator;
    QPointer<View> m_horizontalIndicator;
    QTimer *m_indicatorTimer = nullptr;
    QPointer<PullToRefreshControl> m_pullToRefresh;
    QPointer<InfiniteScrollControl> m_infiniteScroll;
};

} // namespace platform::ui
