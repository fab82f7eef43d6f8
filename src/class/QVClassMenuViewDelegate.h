#pragma once

class QVClassMenuView;

// Told when an item of the class tab's menu row is tapped, with the item's tag.
class QVClassMenuViewDelegate
{
public:
    virtual ~QVClassMenuViewDelegate() = default;
    virtual void classMenuViewClickedAtIndex(QVClassMenuView *menuView, int index) = 0;
};
