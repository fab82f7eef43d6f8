/*
 * Builds the row of segments once, in the constructor, and keeps the selection solely in the
 * buttons' selected flags. A press goes through menuFrameButtonPressed, where the delegate may
 * refuse it, and then through menuSelectedAtIndex, which recolours the row and reports back. An
 * owner calling menuSelectedAtIndex directly skips the question but still gets the report.
 */
#include "wrongbook/QVSegmentedControl.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"
#include "wrongbook/QVSegmentedControlDelegate.h"

using namespace platform::ui;

// The height of the given frame is ignored: kHeight replaces it.
QVSegmentedControl::QVSegmentedControl(const QRectF &frame, const QStringList &menus, const QColor &tintColor,
                                       int style, QWidget *parent)
    : Control(QRectF(frame.x(), frame.y(), frame.width(), kHeight), parent)
{
    m_tintColor = tintColor;
    m_bgColor = Qt::white;
    qreal radius = 5;
    // Style 1 drops the tintColor argument and swaps the roles: white for border and titles, the
    // app's tint behind them.
    if (style == 1) {
        m_tintColor = Qt::white;
        m_bgColor = QVLook::tintColor();
        radius = 15;
    }
    setBackgroundColor(m_bgColor);
    setCornerRadius(radius);
    setBorderColor(m_tintColor);
    setBorderWidth(1);
    setClipsToBounds(true);
    // Three menus in a 300-point frame get 100 points each, at x 0, 100 and 200; an empty list
    // must not divide by zero.
    const qreal width = menus.isEmpty() ? frame.width() : frame.width() / menus.size();
    for (int index = 0; index < menus.size(); ++index) {
        auto *button = new Button(QRectF(index * width, 0, width, kHeight));
        button->setTitle(menus.at(index), Button::StateNormal);
        button->titleLabel()->setFont(QVLook::bodyFont());
        button->setBackgroundColor(m_bgColor);
        button->setTitleColor(m_tintColor, Button::StateNormal);
        button->setTitleColor(m_bgColor, Button::StateSelected);
        button->addTarget(
            this, [this, button] { menuFrameButtonPressed(button); }, Control::TouchUpInside);
        button->setTag(kButtonTagBase + index);
        addSubview(button);
        m_buttons << button;
        if (index > 0) {
            auto *separator = new View(QRectF(index * width, 0, 1, kHeight));
            separator->setBackgroundColor(m_tintColor);
            addSubview(separator);
        }
    }
}

Button *QVSegmentedControl::segmentAtIndex(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

int QVSegmentedControl::selectedIndex() const
{
    for (int index = 0; index < m_buttons.size(); ++index)
        if (m_buttons.at(index)->isSelected())
            return index;
    return -1;
}

void QVSegmentedControl::menuFrameButtonPressed(Button *button)
{
    if (!button || button->isSelected())
        return;
    const int index = button->tag() - kButtonTagBase;
    if (m_delegate && !m_delegate->segmentedView(this, index))
        return;
    menuSelectedAtIndex(index);
}

// Exactly the button whose tag matches is selected, so an index outside the row clears the
// selection, and the delegate is told all the same.
void QVSegmentedControl::menuSelectedAtIndex(int index)
{
    for (Button *button : std::as_const(m_buttons)) {
        const bool selected = button->tag() == kButtonTagBase + index;
        button->setSelected(selected);
        button->setBackgroundColor(selected ? m_tintColor : m_bgColor);
    }
    if (m_delegate)
        m_delegate->segmentedViewClickAtIndex(this, index);
}
