/*
 * Keeps a footer just below a scroll view's content and turns the user's scrolling to the end into
 * a single request for more. offsetChanged() moves the state from Stopped to Loading and runs the
 * action; stopAnimating() must follow before it can ask again. The state also decides whether the
 * spinner turns and is painted.
 */
#include "platform/ui/InfiniteScrollControl.h"

#include <QPainter>

#include "platform/ui/ScrollView.h"

namespace platform::ui {

InfiniteScrollControl::InfiniteScrollControl(ScrollView *scrollView)
    : ScrollEdgeControl(scrollView), m_loadingTitle(QStringLiteral("Loading…"))
{
    connect(scrollView, &ScrollView::contentOffsetChanged, this, &InfiniteScrollControl::offsetChanged);
    connect(scrollView, &ScrollView::contentSizeChanged, this, &InfiniteScrollControl::relayout);
    reserveInset(true);
    relayout();
    show();
}

InfiniteScrollControl::~InfiniteScrollControl() = default;

void InfiniteScrollControl::relayout()
{
    if (!scrollView())
        return;
    setFrame(QRectF(0, scrollView()->contentSize().height(), scrollView()->width(), kHeight));
}

void InfiniteScrollControl::setLoadMoreEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Stopped first, so no spinner runs on while the footer is hidden.
    if (!enabled)
        setState(State::Stopped);
    setVisible(enabled);
    reserveInset(enabled);
}

void InfiniteScrollControl::reserveInset(bool reserve)
{
    // The flag lets the height be added only once and taken back only if it was added. The change
    // is relative, so a bottom inset the owner set for itself survives.
    if (!scrollView() || reserve == m_insetReserved)
        return;
    m_insetReserved = reserve;
    QMarginsF inset = scrollView()->contentInset();
    inset.setBottom(inset.bottom() + (reserve ? kHeight : -kHeight));
    scrollView()->setContentInset(inset);
}

void InfiniteScrollControl::setLoadingTitle(const QString &title)
{
    m_loadingTitle = title;
    update();
}

void InfiniteScrollControl::offsetChanged()
{
    if (!scrollView())
        return;
    const qreal offset = scrollView()->contentOffset().y();
    // Only a move toward the end asks: pulling a short list down to refresh it must not load more.
    const bool towardEnd = offset > m_lastOffset;
    // Recorded before the checks below can return, so the direction is judged against the latest
    // move, even one made while loading.
    m_lastOffset = offset;
    if (!towardEnd || !m_enabled || m_state != State::Stopped || !scrollView()->isScrollingByUser())
        return;
    const qreal contentHeight = scrollView()->contentSize().height();
    // Empty content never asks, nor does a list resting at or pulled beyond its top, even when it
    // is too short to fill the view.
    if (contentHeight <= 0 || offset <= scrollView()->minimumContentOffset().y())
        return;
    // Asks once the footer itself comes into view.
    if (offset + scrollView()->height() < contentHeight)
        return;
    // Loading is set before the action runs, so scrolling caused by the action cannot ask twice,
    // and an action that finishes at once can call stopAnimating(). Running a copy keeps the
    // function alive if it replaces itself through setAction().
    setState(State::Loading);
    if (auto action = m_action)
        action();
}

void InfiniteScrollControl::startAnimating()
{
    if (m_enabled)
        setState(State::Loading);
}

void InfiniteScrollControl::stopAnimating()
{
    setState(State::Stopped);
}

void InfiniteScrollControl::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    setSpinning(state == State::Loading);
    update();
}

void InfiniteScrollControl::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    if (m_state != State::Loading)
        return;
    QPainter painter(this);
    paintIconAndTitle(painter, m_loadingTitle, [&](const QPointF &center, qreal radius) {
        paintSpinner(painter, center, radius, spinPhase(), iconColor());
    });
}

} // namespace platform::ui
