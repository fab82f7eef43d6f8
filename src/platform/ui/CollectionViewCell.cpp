/*
 * Keeps a cell's selected and highlighted flags and paints the selection colour from them. The
 * setters only record a value and ask for a repaint; paintEvent() reads flags and colour together,
 * so they may be set in any order.
 */
#include "platform/ui/CollectionViewCell.h"

#include <QPainter>

namespace platform::ui {

CollectionViewCell::CollectionViewCell(QWidget *parent) : View(QRectF(0, 0, 50, 50), parent)
{
    m_contentView = new View(this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    addSubview(m_contentView);
    m_contentView->setFrame(bounds());
}

CollectionViewCell::~CollectionViewCell() = default;

void CollectionViewCell::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void CollectionViewCell::setSelectedBackgroundColor(const QColor &color)
{
    m_selectedBackgroundColor = color;
    update();
}

void CollectionViewCell::prepareForReuse()
{
    // The flags are written directly, so setSelected() and setHighlighted() overrides do not run
    // here. The selection colour and the content view's subviews stay as the last use left them.
    m_selected = false;
    m_highlighted = false;
    update();
}

void CollectionViewCell::layoutSubviews()
{
    m_contentView->setFrame(QRectF(QPointF(0, 0), size()));
}

void CollectionViewCell::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    // Drawn after the base so the colour covers its background; the content view is a child widget
    // and paints on top.
    if ((m_selected || m_highlighted) && m_selectedBackgroundColor.alpha() > 0) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, cornerRadius() > 0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_selectedBackgroundColor);
        painter.drawRoundedRect(QRectF(rect()), cornerRadius(), cornerRadius());
    }
}

} // namespace platform::ui
