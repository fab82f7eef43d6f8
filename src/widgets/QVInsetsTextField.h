#pragma once

#include "platform/ui/TextField.h"

// A one-line text field whose text keeps 10 points of space on the left and on the right.
class QVInsetsTextField : public platform::ui::TextField
{
    Q_OBJECT

public:
    static constexpr qreal kHorizontalInset = 10;

    explicit QVInsetsTextField(QWidget *parent = nullptr);
    explicit QVInsetsTextField(const QRectF &frame, QWidget *parent = nullptr);

    QRectF textRectForBounds(const QRectF &bounds) const override;
    QRectF editingRectForBounds(const QRectF &bounds) const override;
};
