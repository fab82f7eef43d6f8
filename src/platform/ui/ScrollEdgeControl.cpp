/*
 * Holds the drawing shared by controls at a scroll view's edge: an icon and title centred as one
 * row, and a spinner of fading spokes. While spinning, a timer advances m_phase and asks for a
 * repaint; a subclass's paintEvent() then hands the phase to paintSpinner(), for instance from the
 * icon callback of paintIconAndTitle().
 */
#include "platform/ui/ScrollEdgeControl.h"

#include <cmath>

#include <QPainter>
#include <QTimer>

#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace platform::ui {

namespace {
// Twelve steps of 80 ms make one turn in 0.96 seconds.
constexpr int kSpinIntervalMSecs = 80;
constexpr int kEdgeSpokes = 12;
} // namespace

ScrollEdgeControl::ScrollEdgeControl(ScrollView *scrollView)
    : View(scrollView), m_scrollView(scrollView), m_textColor(iconColor())
{
    markAsDecoration(this);
    // Presses and drags on the control go through to the scroll view beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinTimer = new QTimer(this);
    m_spinTimer->setInterval(kSpinIntervalMSecs);
    connect(m_spinTimer, &QTimer::timeout, this, [this] {
        m_phase = (m_phase + 1) % kEdgeSpokes;
        update();
    });
}

void ScrollEdgeControl::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void ScrollEdgeControl::setSpinning(bool spinning)
{
    // With animations off the timer stays stopped, and a spinner that is painted stands still at
    // its last phase.
    if (spinning && Animation::isEnabled())
        m_spinTimer->start();
    else
        m_spinTimer->stop();
}

void ScrollEdgeControl::paintSpinner(QPainter &painter, const QPointF &center, qreal radius, int phase,
                                     const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(center);
    QPen pen(color, qMax<qreal>(1.5, radius / 4.5), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < kEdgeSpokes; ++i) {
        // The spoke at the phase is darkest; the ones behind it fade.
        const int age = (phase - i + kEdgeSpokes) % kEdgeSpokes;
        QColor spoke = color;
        spoke.setAlphaF(float(1.0 - 0.75 * age / qreal(kEdgeSpokes - 1)));
        pen.setColor(spoke);
        painter.setPen(pen);
        // The quarter turn back puts spoke 0 at the top; as y grows downwards, rising numbers run
        // clockwise.
        const qreal angle = i * 2 * M_PI / kEdgeSpokes - M_PI / 2;
        painter.drawLine(QPointF(std::cos(angle), std::sin(angle)) * radius * 0.5,
                         QPointF(std::cos(angle), std::sin(angle)) * radius);
    }
    painter.restore();
}

void ScrollEdgeControl::paintIconAndTitle(QPainter &painter, const QString &title,
                                          const IconPainter &paintIcon) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = Label::systemFont(13);
    painter.setFont(font);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(title);
    const qreal iconSize = 20;
    const qreal gap = 8;
    // In a width of 320, a title 92 wide gives 20 + 8 + 92 = 120, so the row starts at 100, the
    // icon's centre is at 110 and the text begins at 128.
    const qreal total = iconSize + (title.isEmpty() ? 0 : gap + textWidth);
    const qreal left = (width() - total) / 2;
    paintIcon(QPointF(left + iconSize / 2, height() / 2), iconSize / 2);
    // Set after the icon is painted, since the callback may leave a pen of its own.
    painter.setPen(m_textColor);
    painter.drawText(QRectF(left + iconSize + gap, 0, textWidth + 2, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, title);
}

} // namespace platform::ui
