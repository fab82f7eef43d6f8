/*
 * Paints the signal dots, time and battery from fixed offsets, and repaints itself as each minute
 * begins. The constructor starts a chain of one-shot ticks in which each tick schedules the next,
 * and the destructor breaks it. The time is read while painting, so no copy of it is stored.
 */
#include "platform/ui/StatusBarStrip.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/Label.h"

namespace platform::ui::internal {

StatusBarStrip::StatusBarStrip(QWidget *parent) : View(parent)
{
    setUserInteractionEnabled(false);
    scheduleTick();
}

StatusBarStrip::~StatusBarStrip()
{
    // The pending tick captures this, so it must not outlive the strip.
    Scheduler::instance().cancelAll(this);
}

void StatusBarStrip::setStyle(ViewController::StatusBarStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    update();
}

QString StatusBarStrip::timeText() const
{
    return Clock::now().toString(QStringLiteral("H:mm"));
}

void StatusBarStrip::scheduleTick()
{
    // Wakes once a minute, on the minute, rather than polling.
    const qint64 now = Clock::nowMSecsSinceEpoch();
    // At 45 seconds past the minute this is 15000. Exactly on the minute it is 60000, not 0, so a
    // tick cannot reschedule itself without delay.
    const qint64 untilNextMinute = 60000 - (now % 60000);
    Scheduler::instance().after(this, untilNextMinute, [this] {
        update();
        scheduleTick();
    });
}

void StatusBarStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink =
        m_style == ViewController::StatusBarStyle::LightContent ? QColor(Qt::white) : QColor(Qt::black);
    const qreal w = width();
    const qreal h = height();

    // Signal strength: five dots, all full.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    for (int i = 0; i < 5; ++i)
        painter.drawEllipse(QRectF(6 + i * 6.5, h / 2 - 2.75, 5.5, 5.5));

    QFont font = Label::systemFont(12, true);
    painter.setFont(font);
    painter.setPen(ink);
    // Centred in the full width, so the dots and the battery do not shift the time.
    painter.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, timeText());

    // Battery: outline, knob and a full charge, with the percentage before it.
    const QRectF body(w - 6 - 2 - 23, h / 2 - 5.5, 23, 11);
    // At a width of 320 the body spans 289 to 312 and the knob 312.5 to 314, which leaves 6 points
    // to the right edge, as at the left of the dots.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, 1));
    painter.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawRoundedRect(body.adjusted(2, 2, -2, -2), 1.2, 1.2);
    painter.drawRoundedRect(QRectF(body.right() + 0.5, h / 2 - 2, 1.5, 4), 0.7, 0.7);
    painter.setPen(ink);
    painter.setFont(Label::systemFont(12));
    painter.drawText(QRectF(0, 0, body.left() - 3, h), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("100%"));
}

} // namespace platform::ui::internal
