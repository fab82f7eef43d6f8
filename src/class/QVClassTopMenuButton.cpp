/*
 * Styling is applied by the constructor, and the title and border colours are derived from the
 * selected state alone, so whoever changes the selection has no colours to set.
 */
#include "class/QVClassTopMenuButton.h"

#include "platform/ui/Label.h"
#include "widgets/QVLook.h"

QVClassTopMenuButton::QVClassTopMenuButton(const QRectF &frame, QWidget *parent) : Button(frame, parent)
{
    initBaseView();
}

QVClassTopMenuButton::~QVClassTopMenuButton() = default;

void QVClassTopMenuButton::initWithTitle(const QString &title)
{
    // The constructor has styled the button already; a second pass merely sets the same values
    // again.
    initBaseView();
    setTitle(title);
}

void QVClassTopMenuButton::initBaseView()
{
    setBackgroundColor(Qt::white);
    titleLabel()->setFont(platform::ui::Label::systemFont(13));
    setCornerRadius(3.0);
    setClipsToBounds(true);
    setBorderWidth(0.5);
    recolour();
}

void QVClassTopMenuButton::stateDidChange()
{
    // The base goes first, so that the colours chosen here are the last ones applied.
    Button::stateDidChange();
    recolour();
}

void QVClassTopMenuButton::recolour()
{
    if (isSelected()) {
        setTitleColor(QVLook::tintColor());
        setBorderColor(QVLook::tintColor());
    } else {
        setTitleColor(QColor(164, 164, 164));
        setBorderColor(QColor(220, 220, 220));
    }
}
