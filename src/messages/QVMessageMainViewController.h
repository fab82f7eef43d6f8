#pragma once

#include <QPointer>

#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
class Label;
class View;
} // namespace platform::ui
class QVChatGroupViewController;
class QVMainContactsViewController;

// The message centre behind the private-message buttons: a bottom menu of two tabs, "消息" (the
// conversation list) and "通讯录" (the class's contacts book). Each switch makes the chosen tab's
// screen afresh and drops the other.
class QVMessageMainViewController : public ZRMyViewController
{
    Q_OBJECT

public:
    static constexpr qreal kMenuHeight = 49;
    static constexpr int kMenuButtonTagBase = 1000;
    static constexpr int kMenuTitleTag = -1000;

    explicit QVMessageMainViewController(QObject *parent = nullptr);
    ~QVMessageMainViewController() override;

    platform::ui::View *contentView() const { return m_contentView; }
    platform::ui::View *bottomMenuView() const { return m_bottomMenuView; }
    // The tab screen shown: the conversation list on tab 0, the contacts book on tab 1; else none.
    QVChatGroupViewController *myMessageViewController() const;
    QVMainContactsViewController *mainContactsViewController() const;
    // The menu button of tab 0 or 1.
    platform::ui::Button *menuButton(int index) const;

    void setBottomMenuView();
    static platform::ui::Label *menuButtonTitleLabel();
    void menuButtonPressed(platform::ui::Button *button);
    void menuButtonAtIndex(int index);

    void viewDidLoad() override;

private:
    platform::ui::View *m_contentView = nullptr;
    platform::ui::View *m_bottomMenuView = nullptr;
    QPointer<QVChatGroupViewController> m_myMessageViewController;
    QPointer<QVMainContactsViewController> m_mainContactsViewController;
};
