#include "widgets/ZRTextView.h"

#include "platform/ui/Appearance.h"
#include "platform/ui/Label.h"

using platform::ui::Label;

ZRTextView::ZRTextView(QWidget *parent) : ZRTextView(QRectF(), parent) {}

ZRTextView::ZRTextView(const QRectF &frame, QWidget *parent) : platform::ui::TextView(frame, parent)
{
    initData();
}

ZRTextView::~ZRTextView() = default;

void ZRTextView::initData()
{
    m_placeholder.clear();
    m_placeholderColor = platform::ui::Appearance::lightGrayColor();
    // The base view's own placeholder stays empty: the label below is the only one drawn. Every edit the
    // user makes re-checks the text; edits by code go through setText.
    connect(this, &platform::ui::TextView::textDidChange, this, &ZRTextView::textChanged);
}

void ZRTextView::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    setNeedsLayout();
}

void ZRTextView::setPlaceholderColor(const QColor &color)
{
    m_placeholderColor = color;
    setNeedsLayout();
}

void ZRTextView::setText(const QString &text)
{
    platform::ui::TextView::setText(text);
    textChanged();
}

void ZRTextView::textChanged()
{
    if (m_placeholder.isEmpty())
        return;
    if (auto *label = qobject_cast<platform::ui::View *>(viewWithTag(kPlaceholderLabelTag)))
        label->setAlpha(text().isEmpty() ? 1.0 : 0.0);
}

void ZRTextView::paintEvent(QPaintEvent *event)
{
    drawPlaceholder();
    platform::ui::TextView::paintEvent(event);
}

void ZRTextView::drawPlaceholder()
{
    if (m_placeholder.isEmpty()) {
        // A placeholder taken away must not linger from an earlier drawing.
        if (m_placeHolderLabel)
            m_placeHolderLabel->setAlpha(0);
        return;
    }
    if (!m_placeHolderLabel) {
        auto *label = new Label(QRectF(8, 8, width() - 16, 0));
        label->setLineBreakMode(Label::LineBreakMode::WordWrap);
        label->setNumberOfLines(0);
        label->setFont(font());
        label->setBackgroundColor(Qt::transparent);
        label->setTextColor(m_placeholderColor);
        label->setAlpha(0);
        label->setTag(kPlaceholderLabelTag);
        addSubview(label);
        m_placeHolderLabel = label;
    }
    m_placeHolderLabel->setText(m_placeholder);
    // Fitted to the full width each time, so a longer placeholder wraps where it should.
    m_placeHolderLabel->setFrame(QRectF(8, 8, qMax<qreal>(0, width() - 16), 0));
    m_placeHolderLabel->sizeToFit();
    sendSubviewToBack(m_placeHolderLabel);
    if (text().isEmpty())
        m_placeHolderLabel->setAlpha(1);
}
