#pragma once

#include <QString>

#include "platform/ui/View.h"

namespace platform::ui {
class Button;
class ImageView;
class TextField;
} // namespace platform::ui

// A search bar as phones draw it: a light grey strip holding a white field with rounded corners, a
// magnifier before the text and a cancel button at the right that shows while the field is being edited.
// Cancel empties the field and leaves it. The field is the part screens read and listen to.
class QVSearchBar : public platform::ui::View
{
    Q_OBJECT

public:
    // The field sits this far in from every side of the strip.
    static constexpr qreal kFieldInset = 8;
    static constexpr qreal kFieldCornerRadius = 6;
    // The room the magnifier takes before the text, from the field's left edge.
    static constexpr qreal kIconWidth = 28;
    static constexpr qreal kCancelWidth = 50;

    explicit QVSearchBar(const QRectF &frame, QWidget *parent = nullptr);
    // The magnifier a search field shows before its text (TextField::setLeftView): kIconWidth wide and
    // as tall as its picture, which the field centres in its height.
    static platform::ui::ImageView *makeMagnifierView();
    ~QVSearchBar() override;

    platform::ui::TextField *textField() const { return m_textField; }
    platform::ui::Button *cancelButton() const { return m_cancelButton; }
    void setCancelButtonTitle(const QString &title);
    void setPlaceholder(const QString &placeholder);

    void layoutSubviews() override;

private:
    void cancel();

    platform::ui::TextField *m_textField = nullptr;
    platform::ui::Button *m_cancelButton = nullptr;
};
