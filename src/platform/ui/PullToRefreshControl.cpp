#include "platform/ui/PullToRefreshControl.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace platform::ui {

namespace {
constexpr int kSpinIntervalMSecs = 80;
constexpr int kSpokes = 12;
} // namespace

PullToRefreshControl::PullToRefreshControl(ScrollView *scrollView)
    : View(scrollView), m_scrollView(scrollView), m_textColor(rgb(142, 142, 147))
{
    markAsDecoration(this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titles[int(State::Stopped)] = QStringLiteral("Pull down to refresh");
    m_titles[int(State::Triggered)] = QStringLiteral("Release to refresh");
    m_titles[int(State::Loading)] = QStringLiteral("Loading…");
    m_spinTimer = new QTimer(this);
    m_spinTimer->setInterval(kSpinIntervalMSecs);
    connect(m_spinTimer, &QTimer::timeout, this, [this] {
        m_phase = (m_phase + 1) % kSpokes;
        update();
    });
    connect(scrollView, &ScrollView::contentOffsetChanged, this, &PullToRefreshControl::offsetChanged);
    connect(scrollView, &ScrollView::dragWillEnd, this, &PullToRefreshControl::dragWillEnd);
    relayout();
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

void PullToRefreshControl::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void PullToRefreshControl::relayout()
{
    if (m_scrollView)
        setFrame(QRectF(0, -kHeight, m_scrollView->width(), kHeight));
}

void PullToRefreshControl::offsetChanged()
{
    if (!m_scrollView || m_state == State::Loading || !m_scrollView->isDragging())
        return;
    const qreal pulled = -m_scrollView->contentInset().top() - m_scrollView->contentOffset().y();
    setState(pulled >= m_threshold ? State::Triggered : State::Stopped);
}

void PullToRefreshControl::dragWillEnd()
{
    if (m_state == State::Triggered)
        triggerRefresh();
}

void PullToRefreshControl::startAnimating()
{
    if (m_state == State::Loading || !m_scrollView)
        return;
    setState(State::Loading);
    holdContent(true);
    // Started from code (not by a pull), the header scrolls into view.
    if (!m_scrollView->isDragging() &&
        m_scrollView->contentOffset().y() > m_scrollView->minimumContentOffset().y())
        m_scrollView->setContentOffset(m_scrollView->minimumContentOffset(), false);
}

void PullToRefreshControl::triggerRefresh()
{
    if (m_state == State::Loading)
        return;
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
    if (m_scrollView && !m_scrollView->isDragging()) {
        const QPointF top = m_scrollView->minimumContentOffset();
        if (m_scrollView->contentOffset().y() < top.y())
            m_scrollView->setContentOffset(QPointF(m_scrollView->contentOffset().x(), top.y()),
                                           Animation::isEnabled() && m_scrollView->isVisible());
    }
}

void PullToRefreshControl::holdContent(bool hold)
{
    if (!m_scrollView || hold == m_holding)
        return;
    m_holding = hold;
    QMarginsF inset = m_scrollView->contentInset();
    if (hold) {
        m_heldInset = kHeight;
        inset.setTop(inset.top() + m_heldInset);
    } else {
        inset.setTop(inset.top() - m_heldInset);
        m_heldInset = 0;
    }
    m_scrollView->setContentInset(inset);
}

void PullToRefreshControl::setState(State state)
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

void PullToRefreshControl::paintSpinner(QPainter &painter, const QPointF &center, qreal radius, int phase,
                                        const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(center);
    QPen pen(color, qMax<qreal>(1.5, radius / 4.5), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the phase is darkest; the ones behind it fade.
        const int age = (phase - i + kSpokes) % kSpokes;
        QColor spoke = color;
        spoke.setAlphaF(float(1.0 - 0.75 * age / qreal(kSpokes - 1)));
        pen.setColor(spoke);
        painter.setPen(pen);
        const qreal angle = i * 2 * M_PI / kSpokes - M_PI / 2;
        painter.drawLine(QPointF(std::cos(angle), std::sin(angle)) * radius * 0.5,
                         QPointF(std::cos(angle), std::sin(angle)) * radius);
    }
    painter.restore();
}

void PullToRefreshControl::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = Label::systemFont(13);
    painter.setFont(font);
    const QString text = m_titles[int(m_state)];
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text);
    const qreal iconSize = 20;
    const qreal gap = 8;
    const qreal total = iconSize + (text.isEmpty() ? 0 : gap + textWidth);
    const qreal left = (width() - total) / 2;
    const QPointF iconCenter(left + iconSize / 2, height() / 2);
    const QColor grey = rgb(142, 142, 147);
    if (m_state == State::Loading) {
        paintSpinner(painter, iconCenter, iconSize / 2, m_phase, grey);
    } else {
        // An arrow that points down while pulling and turns up once a release would refresh.
        painter.save();
        painter.translate(iconCenter);
        if (m_state == State::Triggered)
            painter.rotate(180);
        painter.setPen(QPen(grey, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(QPointF(0, -8), QPointF(0, 8));
        painter.drawPolyline(QPolygonF{QPointF(-5, 3), QPointF(0, 8), QPointF(5, 3)});
        painter.restore();
    }
    painter.setPen(m_textColor);
    painter.drawText(QRectF(left + iconSize + gap, 0, textWidth + 2, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text);
}

} // namespace platform::ui
