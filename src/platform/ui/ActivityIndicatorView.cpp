/*
 * Draws a wheel of fading spokes and turns it with a timer that advances m_step and asks for a
 * repaint. startAnimating() and stopAnimating() only record the wish to spin; updateTimer()
 * combines it with the widget's real visibility. Show and hide events call updateTimer() again, so
 * the timer follows the screen without help from the caller.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>

namespace platform::ui {

namespace {
const int kSpokes = 12;
}

// The frame is computed from the argument because m_style still has its default value while the
// other constructor runs.
ActivityIndicatorView::ActivityIndicatorView(Style style, QWidget *parent)
    : ActivityIndicatorView(QRectF(QPointF(0, 0), sizeForStyle(style)), parent)
{
    m_style = style;
}

ActivityIndicatorView::ActivityIndicatorView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    m_timer = new QTimer(this);
    // 1000 / 12 is 83 ms in whole numbers, so a full turn takes 996 ms.
    m_timer->setInterval(1000 / kSpokes);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
    setUserInteractionEnabled(false);
    hide();
}

ActivityIndicatorView::~ActivityIndicatorView() = default;

QSizeF ActivityIndicatorView::sizeForStyle(Style style)
{
    return style == Style::WhiteLarge ? QSizeF(37, 37) : QSizeF(20, 20);
}

QSizeF ActivityIndicatorView::sizeThatFits(const QSizeF &) const
{
    return sizeForStyle(m_style);
}

void ActivityIndicatorView::setStyle(Style style)
{
    m_style = style;
    update();
}

QColor ActivityIndicatorView::color() const
{
    // An invalid colour means none was set, so setColor(QColor()) returns to the style's own
    // colour.
    if (m_color.isValid())
        return m_color;
    return m_style == Style::Gray ? QColor(128, 128, 128) : QColor(Qt::white);
}

void ActivityIndicatorView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    if (hides && !m_animating)
        hide();
    else if (!hides && !m_animating)
        show();
}

void ActivityIndicatorView::startAnimating()
{
    m_animating = true;
    if (m_hidesWhenStopped)
        show();
    updateTimer();
}

void ActivityIndicatorView::stopAnimating()
{
    m_animating = false;
    if (m_hidesWhenStopped)
        hide();
    updateTimer();
    update();
}

bool ActivityIndicatorView::isSpinning() const
{
    return m_timer->isActive();
}

void ActivityIndicatorView::updateTimer()
{
    // isVisible() is also false when an ancestor is hidden, and Qt sends this widget show and hide
    // events in that case too.
    const bool run = m_animating && isVisible();
    if (run && !m_timer->isActive())
        m_timer->start();
    else if (!run && m_timer->isActive())
        m_timer->stop();
}

bool ActivityIndicatorView::event(QEvent *event)
{
    const bool handled = View::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        updateTimer();
    return handled;
}

void ActivityIndicatorView::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    if (!m_animating && m_hidesWhenStopped)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The wheel's size comes from the style and not from the frame; a larger frame just centres
    // it.
    const QSizeF size = sizeForStyle(m_style);
    const qreal radius = size.width() / 2;
    const qreal inner = radius * 0.45;
    const qreal thickness = m_style == Style::WhiteLarge ? 3.5 : 2.0;
    painter.translate(width() / 2, height() / 2);
    QColor spoke = color();
    // At step 3, spoke 3 is 0 behind and solid, spoke 2 is 1 behind at 0.935, and spoke 4 is 11
    // behind at 0.285. Adding kSpokes keeps the remainder from going negative. A stopped wheel
    // that stays visible has all spokes at 0.35.
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the wheel's head is solid; those behind it fade.
        const int behind = (m_step - i + kSpokes) % kSpokes;
        QColor shade = spoke;
        shade.setAlphaF(float(spoke.alphaF() * (m_animating ? 1.0 - behind * 0.065 : 0.35)));
        painter.setPen(QPen(shade, thickness, Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(i * 360.0 / kSpokes);
        // The round cap adds half the thickness, so the line stops that much short of the radius.
        painter.drawLine(QPointF(0, -inner), QPointF(0, -(radius - thickness / 2)));
        painter.restore();
    }
}

} // namespace platform::ui
