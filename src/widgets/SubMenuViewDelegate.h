#pragma once

#include <QVariantMap>

class QVSubMenuView;

// Hears which item of a sub-menu the user picked. The operation is optional: the menu asks responds()
// before calling. A menu does not own its delegate; a delegate that goes away first is forgotten by
// every menu that still names it.
class SubMenuViewDelegate
{
public:
    enum class Operation { SubMenuSelectedClick };

    virtual ~SubMenuViewDelegate();

    virtual bool responds(Operation) const { return true; }
    // The user picked the item at `index` (a button that was not selected yet); `data` is that item.
    virtual void subMenuSelectedClickWithView(QVSubMenuView *view, int index, const QVariantMap &data)
    {
        (void)view;
        (void)index;
        (void)data;
    }

protected:
    SubMenuViewDelegate() = default;
    SubMenuViewDelegate(const SubMenuViewDelegate &) = default;
    SubMenuViewDelegate &operator=(const SubMenuViewDelegate &) = default;
};
