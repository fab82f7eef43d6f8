/*
 * Derives a button's title colour and arrow image from its selected and arrow-up flags.
 */
#include "wrongbook/QVWrongMenuButton.h"

#include "platform/ui/Image.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

QVWrongMenuButton::QVWrongMenuButton(const QRectF &frame, QWidget *parent) : Button(frame, parent) {}

QString QVWrongMenuButton::arrowImageName(bool selected, bool arrowUp)
{
    return QStringLiteral("wrong_arrow_%1_%2")
        .arg(arrowUp ? QStringLiteral("up") : QStringLiteral("down"),
             selected ? QStringLiteral("blue") : QStringLiteral("gray"));
}

void QVWrongMenuButton::setIsArrowUp(bool isArrowUp)
{
    // Stored even when there is no image, so the direction is known for later calls.
    m_isArrowUp = isArrowUp;
    if (image(StateNormal).isNull())
        return;
    m_arrowName = arrowImageName(isSelected(), isArrowUp);
    setImage(Image::named(m_arrowName), StateNormal);
}

void QVWrongMenuButton::setSelected(bool selected)
{
    // Runs first because setIsArrowUp, called below to redraw the arrow, reads isSelected() for
    // the colour.
    Control::setSelected(selected);
    setTitleColor(selected ? QVLook::tintColor() : QColor(Qt::darkGray), StateNormal);
    setIsArrowUp(m_isArrowUp);
}
