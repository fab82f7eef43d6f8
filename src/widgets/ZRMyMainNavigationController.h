#pragma once

#include "platform/ui/NavigationController.h"

// The app's frame and the root of the modal sign-in stacks: a navigation controller whose own bar is
// always hidden, since every screen draws its own.
class ZRMyMainNavigationController : public platform::ui::NavigationController
{
    Q_OBJECT

public:
    explicit ZRMyMainNavigationController(platform::ui::ViewController *rootViewController = nullptr,
                                          QObject *parent = nullptr);
    ~ZRMyMainNavigationController() override;

    void viewDidLoad() override;
};
