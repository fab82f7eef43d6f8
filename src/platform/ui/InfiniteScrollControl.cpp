#include "platform/ui/InfiniteScrollControl.h"

#include <QPainter>
#include <QTimer>

#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/PullToRefreshControl.h"
#include "platform/ui/ScrollView.h"

namespace platform::ui {

InfiniteScrollControl::InfiniteScrollControl(ScrollView *scrollView)
    : View(scrollView), m_scrollView(scrollView), m_loadingTitle(QStringLiteral("Loading…")),
      m_textColor(rgb(142, 142, 147))
{
    markAsDecoration(this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinTimer = new QTimer(this);
    m_spinTimer->setInterval(80);
    connect(m_spinTimer, &QTimer::timeout, this, [this] {
        m_phase = (m_phase + 1) % 12;
        update();
    });
    connect(scrollView, &ScrollView::contentOffsetChanged, this, &InfiniteScrollControl::offsetChanged);
    connect(scrollView, &ScrollView::contentSizeChanged, this, &InfiniteScrollControl::relayout);
    reserveInset(true);
    relayout();
    show();
}

InfiniteScrollControl::~InfiniteScrollControl() = default;

void InfiniteScrollControl::relayout()
{
    if (!m_scrollView)
        return;
    setFrame(QRectF(0, m_scrollView->contentSize().height(), m_scrollView->width(), kHeight));
}

void InfiniteScrollControl::setLoadMoreEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled)
        setState(State::Stopped);
    setVisible(enabled);
    reserveInset(enabled);
}

void InfiniteScrollControl::reserveInset(bool reserve)
{
    if (!m_scrollView || reserve == m_insetReserved)
        return;
    m_insetReserved = reserve;
    QMarginsF inset = m_scrollView->contentInset();
    inset.setBottom(inset.bottom() + (reserve ? kHeight : -kHeight));
    m_scrollView->setContentInset(inset);
}

void InfiniteScrollControl::setLoadingTitle(const QString &title)
{
    m_loadingTitle = title;
    update();
}

void InfiniteScrollControl::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void InfiniteScrollControl::offsetChanged()
{
    if (!m_scrollView)
        return;
    const qreal offset = m_scrollView->contentOffset().y();
    // Only a move toward the end asks: pulling a short list down to refresh it must not load more.
    const bool towardEnd = offset > m_lastOffset;
    m_lastOffset = offset;
    if (!towardEnd || !m_enabled || m_state != State::Stopped || !m_scrollView->isScrollingByUser())
        return;
    const qreal contentHeight = m_scrollView->contentSize().height();
    if (contentHeight <= 0 || offset <= m_scrollView->minimumContentOffset().y())
        return;
    // Asks once the footer itself comes into view.
    if (offset + m_scrollView->height() < contentHeight)
        return;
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
    if (state == State::Loading && Animation::isEnabled())
        m_spinTimer->start();
    else
        m_spinTimer->stop();
    update();
}

void InfiniteScrollControl::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    if (m_state != State::Loading)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = Label::systemFont(13);
    painter.setFont(font);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(m_loadingTitle);
    const qreal iconSize = 20;
    const qreal gap = 8;
    const qreal total = iconSize + (m_loadingTitle.isEmpty() ? 0 : gap + textWidth);
    const qreal left = (width() - total) / 2;
    PullToRefreshControl::paintSpinner(painter, QPointF(left + iconSize / 2, height() / 2), iconSize / 2,
                                       m_phase, rgb(142, 142, 147));
    painter.setPen(m_textColor);
    painter.drawText(QRectF(left + iconSize + gap, 0, textWidth + 2, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, m_loadingTitle);
}

} // namespace platform::ui
