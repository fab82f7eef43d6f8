/*
 * Draws twelve spokes around the centre and moves the brightest one on by one step at each timer
 * tick. The timer runs between the show and hide events, so a hidden spinner causes no repaints.
 * The step is kept while hidden, and turning resumes from there.
 */
#include "platform/ui/SpinnerView.h"

#include <QPainter>
#include <QTimer>

namespace platform::ui::internal {

namespace {
constexpr int kSpinnerSpokes = 12;
constexpr int kStepMSecs = 80;
} // namespace

SpinnerView::SpinnerView(QWidget *parent) : View(parent), m_timer(new QTimer(this))
{
    setUserInteractionEnabled(false);
    m_timer->setInterval(kStepMSecs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpinnerSpokes;
        update();
    });
}

void SpinnerView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

bool SpinnerView::isSpinning() const
{
    return m_timer->isActive();
}

void SpinnerView::showEvent(QShowEvent *event)
{
    View::showEvent(event);
    m_timer->start();
}

void SpinnerView::hideEvent(QHideEvent *event)
{
    View::hideEvent(event);
    m_timer->stop();
}

void SpinnerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2, height() / 2);
    const qreal outer = side / 2;
    const qreal inner = outer * 0.45;
    const qreal thickness = qMax<qreal>(2, side / 12);
    for (int i = 0; i < kSpinnerSpokes; ++i) {
        // The spoke at the current step is the brightest; the ones behind it fade.
        const int age = (m_step - i + kSpinnerSpokes) % kSpinnerSpokes;
        QColor color = m_color;
        // Age 0 gives full opacity and age 11, the oldest, gives 1 - 0.75 = 0.25, so no spoke
        // vanishes.
        color.setAlphaF(float(1.0 - 0.75 * age / (kSpinnerSpokes - 1)));
        painter.setPen(QPen(color, thickness, Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(i * 360.0 / kSpinnerSpokes);
        // The outer end stops half a thickness short because the round cap adds that much again.
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer + thickness / 2));
        painter.restore();
    }
}

} // namespace platform::ui::internal
