#pragma once

#include "platform/ui/Button.h"

// A button of the wrong-question book's filter bar: its title turns the tint colour while selected,
// and its arrow (when it shows one) points up or down in the colour of the selection.
class QVWrongMenuButton : public platform::ui::Button
{
    Q_OBJECT

public:
    explicit QVWrongMenuButton(const QRectF &frame, QWidget *parent = nullptr);

    bool isArrowUp() const { return m_isArrowUp; }
    // Only a button that shows an image changes it; a button without arrow keeps none.
    void setIsArrowUp(bool isArrowUp);
    void setSelected(bool selected);
    // The image name the arrow shows for the states: "wrong_arrow_<up|down>_<blue|gray>".
    static QString arrowImageName(bool selected, bool arrowUp);
    QString arrowName() const { return m_arrowName; }

private:
    bool m_isArrowUp = false;
    QString m_arrowName;
};
