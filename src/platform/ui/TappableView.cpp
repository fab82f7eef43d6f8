/*
 * Draws a centred title and turns a left press and release inside the row into one tapped signal.
 * Press, move and release all go through setHighlighted, whose flag decides whether paintEvent
 * lays the highlight colour over the background. The label holds the title, its font and its
 * colour, so the accessors keep no copies.
 */
#include "platform/ui/TappableView.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/Label.h"

namespace platform::ui::internal {

TappableView::TappableView(const QString &title, QWidget *parent)
    : View(parent), m_label(new Label), m_highlightColor(rgb(0, 0, 0, 0.08))
{
    m_label->setTextAlignment(Qt::AlignHCenter);
    m_label->setFont(Label::systemFont(17));
    m_label->setText(title);
    // The row handles the mouse itself, so the title takes no part in interaction.
    m_label->setUserInteractionEnabled(false);
    addSubview(m_label);
}

QString TappableView::title() const
{
    return m_label->text();
}
void TappableView::setTitle(const QString &title)
{
    m_label->setText(title);
}
void TappableView::setTitleFont(const QFont &font)
{
    m_label->setFont(font);
}
QFont TappableView::titleFont() const
{
    return m_label->font();
}
void TappableView::setTitleColor(const QColor &color)
{
    m_label->setTextColor(color);
}
QColor TappableView::titleColor() const
{
    return m_label->textColor();
}

void TappableView::layoutSubviews()
{
    m_label->setFrame(bounds().adjusted(8, 0, -8, 0));
}

void TappableView::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_highlightColor);
}

void TappableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setHighlighted(true);
}

void TappableView::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging out of the row clears the highlight and dragging back restores it.
    setHighlighted(rect().contains(event->position().toPoint()));
}

void TappableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const bool inside = rect().contains(event->position().toPoint());
    // Cleared before the signal, so slots of tapped find isHighlighted() false.
    setHighlighted(false);
    if (inside)
        Q_EMIT tapped();
}

void TappableView::setHighlighted(bool highlighted)
{
    // Moves call this repeatedly, and only a real change costs a repaint.
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

} // namespace platform::ui::internal
