#pragma once

#include <limits>

#include <QList>
#include <QPointer>

#include "platform/ui/ViewController.h"
#include "widgets/QVLook.h"

class ZRTabItem;
class ZRTabViewControllerDelegate;

namespace platform::ui {
class Button;
class Label;
class View;
} // namespace platform::ui

// The app's tab frame: the content screen of the selected tab above a 49-point bar of tab buttons at
// the bottom of the screen. It is the root of the root navigation controller, so screens pushed from a
// tab cover it whole, tab bar included.
//
// The content screens are not contained controllers of the tab controller: their views are put into and
// taken out of the content area, and they get no appearance steps from it (the user-centre tab screen
// alone receives the tab controller's own appearance, see ZRMyViewController::receivesTabAppearance).
// The tab controller owns its items and, through them, their screens.
class ZRTabViewController : public platform::ui::ViewController
{
    Q_OBJECT

public:
    static constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();
    static constexpr qreal kTabBarHeight = QVLook::kTabBarHeight;
    static constexpr int kItemButtonTagBase = 1000;
    static constexpr int kItemTitleTag = -1000;

    explicit ZRTabViewController(QObject *parent = nullptr);
    ~ZRTabViewController() override;

    // Takes the items, builds the tab bar and the content area and selects tab 0 (asking the delegate).
    // Called once per tab controller.
    void setTabrItems(const QList<ZRTabItem *> &items);
    QList<ZRTabItem *> items() const;

    // Selects tab `index` unless the delegate refuses. An index outside the items fails the guard
    // "View controller index out of bounds" (AppAssert) and changes nothing.
    void tabBarSelectAtIndex(qint64 index);
    // kNotFound until a tab has been selected.
    qint64 selectedIndex() const { return m_selectedIndex; }
    platform::ui::ViewController *currentViewController() const { return m_currentViewController; }

    // Sends setPriMessageTip() to every tab screen that shows the private-message mark
    // (ZRPriMessageTipResponder), in tab order.
    void updateSubBadgeValue();

    // Not owned; the app delegate lives as long as the app.
    ZRTabViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(ZRTabViewControllerDelegate *delegate) { m_delegate = delegate; }

    platform::ui::View *tabBar() const { return m_tabBar; }
    platform::ui::View *contentView() const { return m_contentView; }
    // The button of tab `index` (tag 1000 + index), or none.
    platform::ui::Button *itemButton(qint64 index) const;

    void viewWillAppear(bool animated) override;

protected:
    void loadView() override;

private:
    void layoutSubContentView();
    void layoutContentItems();
    void itemButtonPressed(platform::ui::Button *button);
    void setTabBarItemSelected(bool selected, qint64 index);
    static platform::ui::Label *menuButtonTitleLabel();

    QList<QPointer<ZRTabItem>> m_items;
    qint64 m_selectedIndex = kNotFound;
    QPointer<platform::ui::ViewController> m_currentViewController;
    platform::ui::View *m_tabBar = nullptr;
    platform::ui::View *m_contentView = nullptr;
    ZRTabViewControllerDelegate *m_delegate = nullptr;
};
