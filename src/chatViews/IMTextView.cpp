/*
 * Keeps a placeholder inside the text view's own content and tells it from real text by colour.
 * Beginning to edit clears a showing placeholder, and ending the edit puts it back if nothing was
 * entered.
 */
#include "chatViews/IMTextView.h"

#include "platform/ui/Appearance.h"

IMTextView::IMTextView(const QRectF &frame, QWidget *parent)
    : TextView(frame, parent), m_placeholderColor(platform::ui::Appearance::lightGrayColor())
{
    TextView::setTextColor(m_contentColor);
    connect(this, &TextView::didBeginEditing, this, &IMTextView::startEditing);
    connect(this, &TextView::didEndEditing, this, &IMTextView::finishEditing);
}

bool IMTextView::isShowingPlaceholder() const
{
    // Both text and colour must match, so typing the placeholder's very words in the content
    // colour still counts as real text.
    return !m_placeholder.isEmpty() && TextView::text() == m_placeholder && textColor() == m_placeholderColor;
}

QString IMTextView::text() const
{
    return isShowingPlaceholder() ? QString() : TextView::text();
}

void IMTextView::setText(const QString &text)
{
    if (text.isEmpty())
        return;
    show(text, m_contentColor);
}

void IMTextView::setTextColor(const QColor &color)
{
    m_contentColor = color;
    TextView::setTextColor(color);
}

void IMTextView::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    finishEditing();
}

void IMTextView::startEditing()
{
    m_editing = true;
    if (isShowingPlaceholder())
        show(QString(), m_contentColor);
}

void IMTextView::finishEditing()
{
    m_editing = false;
    const QString current = text();
    if (!current.isEmpty())
        show(current, m_contentColor);
    else
        show(m_placeholder, m_placeholderColor);
}

void IMTextView::show(const QString &text, const QColor &color)
{
    // The base setters are named on purpose: this class's setTextColor would store the
    // placeholder's grey as the content colour, and its setText would ignore the empty string that
    // startEditing passes.
    TextView::setTextColor(color);
    TextView::setText(text);
}
