/*
 * Draws an on/off control from one fraction, m_position, kept apart from the logical state m_on.
 * setOn changes m_on at once and brings m_position after it, in one step or through an animation
 * that repaints as it runs. A touch released inside takes the same path and then sends
 * ValueChanged, so its handlers already read the new state.
 */
#include "platform/ui/Switch.h"

#include <QPainter>
#include <QVariantAnimation>

#include "platform/ui/Animation.h"
#include "platform/ui/Appearance.h"

namespace platform::ui {

Switch::Switch(QWidget *parent) : Switch(QRectF(), parent) {}

Switch::Switch(const QRectF &frame, QWidget *parent)
    : Control(QRectF(frame.topLeft(), fixedSize()), parent), m_tintColor(229, 229, 229)
{
}

Switch::~Switch() = default;

QColor Switch::onTintColor() const
{
    // While no valid colour is set, the Appearance tint is looked up at each call and not stored.
    return m_onTintColor.isValid() ? m_onTintColor : Appearance::tintColor();
}

void Switch::setOnTintColor(const QColor &color)
{
    m_onTintColor = color;
    update();
}

void Switch::setTintColor(const QColor &color)
{
    m_tintColor = color;
    update();
}

void Switch::setThumbTintColor(const QColor &color)
{
    m_thumbTintColor = color;
    update();
}

void Switch::setOn(bool on, bool animated)
{
    m_on = on;
    const qreal target = on ? 1.0 : 0.0;
    // A slide still running would overwrite the position set below with its next value.
    if (m_animation)
        m_animation->stop();
    if (!animated || !Animation::isEnabled() || !isVisible()) {
        m_position = target;
        update();
        return;
    }
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        m_animation->setDuration(200);
        m_animation->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_position = value.toReal();
            update();
        });
    }
    // Starts from what is drawn now, so a flip in mid-slide turns back from there, say from 0.4 to
    // 0, without a jump.
    m_animation->setStartValue(m_position);
    m_animation->setEndValue(target);
    m_animation->start();
}

QSizeF Switch::sizeThatFits(const QSizeF &) const
{
    return fixedSize();
}

void Switch::layoutSubviews()
{
    // The switch keeps its own size whatever frame it is given, as on a phone.
    if (frame().size() != fixedSize())
        setFrame(QRectF(frame().topLeft(), fixedSize()));
}

void Switch::endTracking(const QPointF &, bool inside)
{
    if (!inside)
        return;
    setOn(!m_on, true);
    sendActions(ValueChanged);
}

void Switch::paintEvent(QPaintEvent *event)
{
    Control::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track =
        QRectF(0, 0, fixedSize().width(), fixedSize().height()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    // Off: a white track with a grey rim; on: the rim fills with the on colour from the middle out.
    painter.setPen(QPen(m_tintColor, 1.5));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(track, radius, radius);
    if (m_position > 0) {
        QColor on = onTintColor();
        painter.setPen(Qt::NoPen);
        painter.setBrush(on);
        const qreal grow = m_position;
        // Grows about the centre of the 50 by 30 track: at 0.5 the fill is 25 by 15, at 1 it
        // covers the track.
        const QRectF filled(track.center().x() - track.width() * grow / 2,
                            track.center().y() - track.height() * grow / 2, track.width() * grow,
                            track.height() * grow);
        painter.drawRoundedRect(filled, filled.height() / 2, filled.height() / 2);
    }
    const qreal knob = track.height() - 2;
    // The knob is 28 wide and travels 20, so x runs from 1.5 when off to 21.5 when on.
    const qreal x = track.left() + 1 + (track.width() - 2 - knob) * m_position;
    const QRectF thumb(x, track.top() + 1, knob, knob);
    // A soft shadow under the knob lifts it off the track.
    for (int i = 3; i >= 1; --i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 14));
        painter.drawEllipse(thumb.adjusted(-i * 0.5, -i * 0.5 + 1.2, i * 0.5, i * 0.5 + 1.2));
    }
    painter.setPen(QPen(QColor(0, 0, 0, 30), 0.5));
    painter.setBrush(isEnabled() ? m_thumbTintColor : m_thumbTintColor.darker(105));
    painter.drawEllipse(thumb);
    if (!isEnabled()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 110));
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), radius, radius);
    }
}

} // namespace platform::ui
