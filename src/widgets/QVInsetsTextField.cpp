#include "widgets/QVInsetsTextField.h"

QVInsetsTextField::QVInsetsTextField(QWidget *parent) : QVInsetsTextField(QRectF(), parent) {}

QVInsetsTextField::QVInsetsTextField(const QRectF &frame, QWidget *parent)
    : platform::ui::TextField(frame, parent)
{
    // The base placed its editor before this class's rectangles were in force.
    layoutSubviews();
}

QRectF QVInsetsTextField::textRectForBounds(const QRectF &bounds) const
{
    return bounds.adjusted(kHorizontalInset, 0, -kHorizontalInset, 0);
}

QRectF QVInsetsTextField::editingRectForBounds(const QRectF &bounds) const
{
    return bounds.adjusted(kHorizontalInset, 0, -kHorizontalInset, 0);
}
