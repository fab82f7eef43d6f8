#pragma once

#include "platform/ui/Button.h"

// A plain button that knows the row of the list row it sits in.
class ZRCellButton : public platform::ui::Button
{
    Q_OBJECT

public:
    using platform::ui::Button::Button;

    int indexRow() const { return m_indexRow; }
    void setIndexRow(int row) { m_indexRow = row; }

private:
    int m_indexRow = 0;
};
