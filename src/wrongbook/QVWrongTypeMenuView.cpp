/*
 * Lays out equal-width buttons and keeps them in m_buttons in title order, so a title's position
 * is also the index the setters take and a press reports. Calls for a single button look it up
 * through buttonAtIndex, whose null for an out-of-range index turns them into no-ops. Selection
 * and arrow direction are held by the buttons themselves; the bar stores only the last index given
 * to setSelectedIndex.
 */
#include "wrongbook/QVWrongTypeMenuView.h"

#include "core/QVUserTool.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"
#include "widgets/UIButton_QVRightImage.h"
#include "wrongbook/QVWrongMenuButton.h"
#include "wrongbook/QVWrongTypeMenuViewDelegate.h"

using namespace platform::ui;

namespace {
View *wrongMenuLine(const QRectF &frame)
{
    auto *line = new View(frame);
    line->setBackgroundColor(QVLook::lineColor());
    return line;
}
} // namespace

QVWrongTypeMenuView::QVWrongTypeMenuView(const QRectF &frame, const QStringList &titles,
                                         const QList<int> &arrowIndexes, QWidget *parent)
    : View(frame, parent)
{
    setBackgroundColor(Qt::white);
    const qreal screenWidth = Window::keyScreenSize().width();
    // Three titles on a 375-point screen get 125 points each; an empty list takes the full width
    // to avoid dividing by zero.
    const qreal width = titles.isEmpty() ? screenWidth : screenWidth / titles.size();
    const qreal height = frame.height();
    for (int index = 0; index < titles.size(); ++index) {
        auto *button = new QVWrongMenuButton(QRectF(index * width, 0, width, height));
        button->setClipsToBounds(true);
        button->setTitle(titles.at(index), Button::StateNormal);
        button->setTitleColor(Qt::darkGray, Button::StateNormal);
        button->titleLabel()->setFont(QVLook::bodyFont());
        button->setBackgroundColor(Qt::transparent);
        // menuButtonPressed subtracts the base to get the index back: tag 1002 reports 2.
        button->setTag(kButtonTagBase + index);
        addSubview(button);
        if (arrowIndexes.contains(index)) {
            button->setImage(Image::named(QVWrongMenuButton::arrowImageName(false, false)),
                             Button::StateNormal);
            button->setIsArrowUp(false);
            button->layoutIfNeeded();
            UIButton_QVRightImage::setImageToRightWithSpace(button, kArrowSpace);
        }
        // The line after the last button starts at the screen's right edge, so a bar as wide as
        // the screen clips it away.
        addSubview(wrongMenuLine(QRectF((index + 1) * width, 0, 0.5, height)));
        button->addTarget(
            this, [this, button] { menuButtonPressed(button); }, Control::TouchUpInside);
        m_buttons << button;
    }
    setClipsToBounds(true);
    // The position is fixed for a bar 40 points high: the line covers 39.5 to 40 whatever height
    // the frame has.
    addSubview(wrongMenuLine(QRectF(0, 39.5, screenWidth, 0.5)));
}

QVWrongMenuButton *QVWrongTypeMenuView::buttonAtIndex(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

// An index without a button, such as -1, is still stored and clears the whole selection. The
// narrower setters below change button states but leave m_selectedIndex alone.
void QVWrongTypeMenuView::setSelectedIndex(int index)
{
    m_selectedIndex = index;
    setIsSelectedAtIndex(index);
    setIsNotSelectedButIndex(index);
}

void QVWrongTypeMenuView::setIsSelectedAtIndex(int index)
{
    if (QVWrongMenuButton *button = buttonAtIndex(index))
        button->setSelected(true);
}

void QVWrongTypeMenuView::setIsNotSelectedAtIndex(int index)
{
    if (QVWrongMenuButton *button = buttonAtIndex(index))
        button->setSelected(false);
}

void QVWrongTypeMenuView::setIsNotSelectedButIndex(int index)
{
    for (int other = 0; other < m_buttons.size(); ++other)
        if (other != index)
            m_buttons.at(other)->setSelected(false);
}

bool QVWrongTypeMenuView::isSelectedAtIndex(int index) const
{
    const QVWrongMenuButton *button = buttonAtIndex(index);
    return button && button->isSelected();
}

void QVWrongTypeMenuView::setIsArrowUp(bool isArrowUp, int atIndex)
{
    if (QVWrongMenuButton *button = buttonAtIndex(atIndex))
        button->setIsArrowUp(isArrowUp);
}

void QVWrongTypeMenuView::setAsArrowDown()
{
    // The const view keeps the loop from detaching the list if its data is shared.
    for (QVWrongMenuButton *button : std::as_const(m_buttons))
        button->setIsArrowUp(false);
}

void QVWrongTypeMenuView::setTitle(const QString &title, int atIndex)
{
    QVWrongMenuButton *button = buttonAtIndex(atIndex);
    if (!button)
        return;
    button->setTitle(title, Button::StateNormal);
    // The insets may still hold the shift made for the previous title. Clearing them and laying
    // out again first lets the arrow be placed from the new title's plain layout, not on top of
    // the old offset.
    button->setTitleEdgeInsets(EdgeInsets());
    button->setImageEdgeInsets(EdgeInsets());
    button->layoutIfNeeded();
    UIButton_QVRightImage::setImageToRightWithSpace(button, kArrowSpace);
}

void QVWrongTypeMenuView::menuButtonPressed(QVWrongMenuButton *button)
{
    if (m_delegate)
        m_delegate->wrongTypeMenuView(this, button->tag() - kButtonTagBase);
}
