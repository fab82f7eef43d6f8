/*
 * Draws formatted text and answers hit tests from one cached layout. The layout is built on first
 * need by laidOutText; changes to the text, font, wrapping, spacing or formats drop it, and so
 * does a resize.
 */
#include "platform/ui/AttributedLabel.h"

#include <QPainter>

#include "platform/ui/Label.h"

namespace platform::ui {

AttributedLabel::AttributedLabel(QWidget *parent) : View(parent), m_font(Label::systemFont(17)) {}

void AttributedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    invalidate();
}

void AttributedLabel::setFont(const QFont &font)
{
    m_font = font;
    invalidate();
}

void AttributedLabel::setTextColor(const QColor &color)
{
    // The colour is only the pen at paint time, so the layout stays valid and a repaint is enough.
    m_textColor = color;
    update();
}

void AttributedLabel::setWrap(LaidOutText::Wrap wrap)
{
    m_wrap = wrap;
    invalidate();
}

void AttributedLabel::setLineSpacing(qreal spacing)
{
    m_lineSpacing = spacing;
    invalidate();
}

void AttributedLabel::setFormats(const QList<QTextLayout::FormatRange> &formats)
{
    m_formats = formats;
    invalidate();
}

const LaidOutText &AttributedLabel::laidOutText() const
{
    // The reference handed out lasts until the next resize or invalidating setter, so callers must
    // not keep it.
    if (!m_laidOut)
        m_laidOut = std::make_unique<LaidOutText>(m_text, m_font, width(), m_wrap, m_lineSpacing, m_formats);
    return *m_laidOut;
}

qsizetype AttributedLabel::characterIndexAtPoint(const QPointF &point) const
{
    // A point outside the label is answered without building a layout.
    if (!QRectF(QPointF(), frame().size()).contains(point))
        return LaidOutText::kNoIndex;
    return laidOutText().characterIndexAtPoint(point);
}

void AttributedLabel::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(m_textColor);
    painter.setFont(m_font);
    laidOutText().draw(painter, QPointF());
}

void AttributedLabel::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    m_laidOut.reset();
}

void AttributedLabel::invalidate()
{
    m_laidOut.reset();
    update();
}

} // namespace platform::ui
