#pragma once

class QVNewsBottomMenuView;

// What the detail pages hear from their bottom menu: the index of the chosen item.
class QVNewsBottomMenuViewDelegate
{
public:
    virtual void newsBottomMenuViewClickedAtIndex(QVNewsBottomMenuView *menu, int index) = 0;

protected:
    ~QVNewsBottomMenuViewDelegate() = default;
};
