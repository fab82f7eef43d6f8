/*
 * Draws a rounded track with a filled part over it and keeps two values apart: m_progress, the
 * target that progress() reports at once, and m_shown, the fraction being painted. setProgress()
 * either copies the target into m_shown or runs an animation that moves m_shown there, repainting
 * at each step.
 */
#include "platform/ui/ProgressView.h"

#include <cmath>

#include <QPainter>
#include <QVariantAnimation>

#include "platform/ui/Animation.h"
#include "platform/ui/Appearance.h"

namespace platform::ui {

namespace {
const qreal kBarHeight = 2;
}

ProgressView::ProgressView(QWidget *parent) : ProgressView(QRectF(), parent) {}

ProgressView::ProgressView(const QRectF &frame, QWidget *parent) : View(frame, parent) {}

void ProgressView::setProgress(float progress, bool animated)
{
    // NaN compares false with both bounds, so it is caught before the clamp.
    m_progress = std::isnan(progress) ? 0.0f : qBound(0.0f, progress, 1.0f);
    // A running animation would go on overwriting m_shown with values on the way to the old
    // target.
    if (m_animation)
        m_animation->stop();
    if (!animated || !Animation::isEnabled() || !isVisible()) {
        m_shown = m_progress;
        update();
        return;
    }
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        m_animation->setDuration(250);
        m_animation->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_shown = value.toReal();
            update();
        });
    }
    // Starts from what is on screen: a bar that has reached 0.4 on its way to 0.8 and is then set
    // to 0.5 moves on from 0.4 without a jump.
    m_animation->setStartValue(m_shown);
    m_animation->setEndValue(qreal(m_progress));
    m_animation->start();
}

QColor ProgressView::progressTintColor() const
{
    // Without a valid colour of its own the bar asks for the app's tint at each paint, so nothing
    // is stored that could go stale.
    return m_progressColor.isValid() ? m_progressColor : Appearance::tintColor();
}

void ProgressView::setProgressTintColor(const QColor &color)
{
    m_progressColor = color;
    update();
}

void ProgressView::setTrackTintColor(const QColor &color)
{
    m_trackColor = color;
    update();
}

QRectF ProgressView::trackRect() const
{
    // A view lower than 2 points gets a bar of its own height, which keeps the track inside it.
    const qreal barHeight = qMin(kBarHeight, height());
    return QRectF(0, (height() - barHeight) / 2, width(), barHeight);
}

QRectF ProgressView::filledRect() const
{
    const QRectF track = trackRect();
    // In a view of 200 x 10 with m_shown at 0.25, the track is 200 x 2 at y = 4 and the filled
    // part is 50 x 2.
    return QRectF(track.topLeft(), QSizeF(track.width() * m_shown, track.height()));
}

QSizeF ProgressView::sizeThatFits(const QSizeF &size) const
{
    // A width of 0 or less means no limit was given, and the present width is kept.
    return QSizeF(size.width() > 0 ? size.width() : width(), kBarHeight);
}

void ProgressView::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = trackRect();
    const qreal radius = track.height() / 2;
    painter.setBrush(m_trackColor);
    painter.drawRoundedRect(track, radius, radius);
    const QRectF filled = filledRect();
    if (filled.width() > 0) {
        painter.setBrush(progressTintColor());
        painter.drawRoundedRect(filled, radius, radius);
    }
}

} // namespace platform::ui
