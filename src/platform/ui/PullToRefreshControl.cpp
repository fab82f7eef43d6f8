/*
 * Turns the scroll view's signals into refresh states: during a drag offsetChanged() switches
 * between Stopped and Triggered, and dragWillEnd() takes Triggered on to Loading and runs the
 * action. While loading, holdContent() enlarges the top inset by the header's height, and
 * stopAnimating() takes that back. State changes go through setState(), which keeps the spin timer
 * and the painting in step with m_state.
 */
#include "platform/ui/PullToRefreshControl.h"

#include <QPainter>

#include "platform/ui/Animation.h"
#include "platform/ui/ScrollView.h"

namespace platform::ui {

PullToRefreshControl::PullToRefreshControl(ScrollView *scrollView) : ScrollEdgeControl(scrollView)
{
    // The titles are indexed by the value of State, so a new state needs a larger m_titles as
    // well.
    m_titles[int(State::Stopped)] = QStringLiteral("Pull down to refresh");
    m_titles[int(State::Triggered)] = QStringLiteral("Release to refresh");
    m_titles[int(State::Loading)] = QStringLiteral("Loading…");
    connect(scrollView, &ScrollView::contentOffsetChanged, this, &PullToRefreshControl::offsetChanged);
    connect(scrollView, &ScrollView::dragWillEnd, this, &PullToRefreshControl::dragWillEnd);
    relayout();
    // Qt leaves a child hidden when it is added to a parent that is already visible, hence the
    // explicit call.
    show();
}

QString PullToRefreshControl::title(State state) const
{
    return m_titles[int(state)];
}

void PullToRefreshControl::setTitle(const QString &title, State state)
{
    m_titles[int(state)] = title;
    update();
}

void PullToRefreshControl::relayout()
{
    if (scrollView())
        setFrame(QRectF(0, -kHeight, scrollView()->width(), kHeight));
}

void PullToRefreshControl::offsetChanged()
{
    // Scrolling without a drag can't arm a refresh. In Loading, a change of state here would stop
    // the spinner while the inset is still held.
    if (!scrollView() || m_state == State::Loading || !scrollView()->isDragging())
        return;
    // With a top inset of 20 the content rests at offset -20; dragged to -90 it is pulled by -20 +
    // 90 = 70, enough for a threshold of 60. Pulling back below the threshold before the release
    // returns to Stopped, and nothing runs.
    const qreal pulled = -scrollView()->contentInset().top() - scrollView()->contentOffset().y();
    setState(pulled >= m_threshold ? State::Triggered : State::Stopped);
}

void PullToRefreshControl::dragWillEnd()
{
    if (m_state == State::Triggered)
        triggerRefresh();
}

void PullToRefreshControl::startAnimating()
{
    if (m_state == State::Loading || !scrollView())
        return;
    // Loading is set before the inset and offset change, so offsetChanged() ignores the scrolling
    // they cause.
    setState(State::Loading);
    holdContent(true);
    // Started from code (not by a pull), the header scrolls into view.
    if (!scrollView()->isDragging() &&
        scrollView()->contentOffset().y() > scrollView()->minimumContentOffset().y())
        scrollView()->setContentOffset(scrollView()->minimumContentOffset(), false);
}

void PullToRefreshControl::triggerRefresh()
{
    if (m_state == State::Loading)
        return;
    // Comes before the action, so that a stopAnimating() called inside it finds Loading and takes
    // effect.
    startAnimating();
    // The action may stop the refresh at once (an answer from a cache); copy it so it may also be replaced.
    if (auto action = m_action)
        action();
}

void PullToRefreshControl::stopAnimating()
{
    if (m_state != State::Loading)
        return;
    setState(State::Stopped);
    holdContent(false);
    // During a drag the content is left to the user. Otherwise it moves only if it lies above its
    // top position; a user who has scrolled down to read stays there.
    if (scrollView() && !scrollView()->isDragging()) {
        const QPointF top = scrollView()->minimumContentOffset();
        if (scrollView()->contentOffset().y() < top.y())
            scrollView()->setContentOffset(QPointF(scrollView()->contentOffset().x(), top.y()),
                                           Animation::isEnabled() && scrollView()->isVisible());
    }
}

void PullToRefreshControl::holdContent(bool hold)
{
    // m_holding pairs each addition with one removal, so repeated calls can't make the inset grow
    // or shrink twice.
    if (!scrollView() || hold == m_holding)
        return;
    m_holding = hold;
    QMarginsF inset = scrollView()->contentInset();
    if (hold) {
        m_heldInset = kHeight;
        inset.setTop(inset.top() + m_heldInset);
    } else {
        // Takes off only what was added, which keeps changes made by others meanwhile: 10 held by
        // 60 is 70, and if the owner raises that to 80, 20 remains.
        inset.setTop(inset.top() - m_heldInset);
        m_heldInset = 0;
    }
    scrollView()->setContentInset(inset);
}

void PullToRefreshControl::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    setSpinning(state == State::Loading);
    update();
}

void PullToRefreshControl::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    QPainter painter(this);
    paintIconAndTitle(painter, m_titles[int(m_state)], [&](const QPointF &center, qreal radius) {
        if (m_state == State::Loading) {
            paintSpinner(painter, center, radius, spinPhase(), iconColor());
            return;
        }
        // An arrow that points down while pulling and turns up once a release would refresh.
        painter.save();
        // The origin moves to the icon's centre first, so the half turn happens in place and the
        // tip at y = 8 lands at y = -8.
        painter.translate(center);
        if (m_state == State::Triggered)
            painter.rotate(180);
        painter.setPen(QPen(iconColor(), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(QPointF(0, -8), QPointF(0, 8));
        painter.drawPolyline(QPolygonF{QPointF(-5, 3), QPointF(0, 8), QPointF(5, 3)});
        painter.restore();
    });
}

} // namespace platform::ui
