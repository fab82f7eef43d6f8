#pragma once

#include <QtGlobal>

class ZRTabViewController;

namespace platform::ui {
class ViewController;
}

// Asked before every tab switch and told after it. Both operations are optional: the tab controller
// asks responds() before each call (every operation answers true unless overridden to decline).
class ZRTabViewControllerDelegate
{
public:
    enum class Operation { ShouldSelectViewController, DidSelectViewController };

    virtual ~ZRTabViewControllerDelegate() = default;
    virtual bool responds(Operation operation) const
    {
        Q_UNUSED(operation)
        return true;
    }

    // May the tab at `atIndex`, showing `shouldSelectViewController`, be selected? No leaves everything
    // as it was; the delegate takes its own steps (sign-in screen, alerts).
    virtual bool zrTabViewControllerShouldSelectViewControllerAtIndex(
        ZRTabViewController *tabViewController, platform::ui::ViewController *shouldSelectViewController,
        quint64 atIndex)
    {
        Q_UNUSED(tabViewController)
        Q_UNUSED(shouldSelectViewController)
        Q_UNUSED(atIndex)
        return true;
    }
    // The tab at `atIndex` has been selected and shows `didSelectViewController`.
    virtual void
    zrTabViewControllerDidSelectViewControllerAtIndex(ZRTabViewController *tabViewController,
                                                      platform::ui::ViewController *didSelectViewController,
                                                      quint64 atIndex)
    {
        Q_UNUSED(tabViewController)
        Q_UNUSED(didSelectViewController)
        Q_UNUSED(atIndex)
    }
};
