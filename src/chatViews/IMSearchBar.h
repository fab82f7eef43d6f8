#pragma once

#include <QPointer>
#include <QString>

#include "platform/ui/View.h"

namespace platform::ui {
class Button;
class TextField;
} // namespace platform::ui

// The chat's restyled search bar: a grey strip with a borderless white field inset 8 points on every
// side, its corners rounded by 6, and a cancel button at the right that shows while the field is being
// edited and empties and leaves it.
class IMSearchBar : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr qreal kFieldInset = 8;
    static constexpr qreal kFieldCornerRadius = 6;
    static constexpr qreal kCancelWidth = 50;

    explicit IMSearchBar(const QRectF &frame, QWidget *parent = nullptr);
    ~IMSearchBar() override;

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
