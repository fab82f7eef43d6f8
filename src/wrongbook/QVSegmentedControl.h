#pragma once

#include <QColor>
#include <QStringList>

#include "platform/ui/Control.h"

namespace platform::ui {
class Button;
}

class QVSegmentedControlDelegate;

// A row of equal segment buttons (tags 1000 + index) in a 30-point bordered control. Style 0: tinted
// border and titles on white, the selected segment filled with the tint; style 1: white on the app's
// tint, rounder. Nothing is selected until the owner calls menuSelectedAtIndex; a press on the
// selected segment does nothing, a press on another asks the delegate first.
class QVSegmentedControl : public platform::ui::Control
{
    Q_OBJECT

public:
    static constexpr int kButtonTagBase = 1000;
    static constexpr qreal kHeight = 30;

    QVSegmentedControl(const QRectF &frame, const QStringList &menus, const QColor &tintColor, int style = 0,
                       QWidget *parent = nullptr);

    QVSegmentedControlDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVSegmentedControlDelegate *delegate) { m_delegate = delegate; }
    QColor tintColor() const { return m_tintColor; }
    QColor bgColor() const { return m_bgColor; }

    // Selects the segment and reports it, also when it was selected already.
    void menuSelectedAtIndex(int index);
    void menuFrameButtonPressed(platform::ui::Button *button);
    // The selected segment, -1 for none.
    int selectedIndex() const;
    platform::ui::Button *segmentAtIndex(int index) const;

private:
    QVSegmentedControlDelegate *m_delegate = nullptr;
    QColor m_tintColor;
    QColor m_bgColor;
    QList<platform::ui::Button *> m_buttons;
};
