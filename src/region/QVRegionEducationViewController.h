#pragma once

#include <optional>

#include "widgets/ZRMyViewController.h"

class QVPlaceholderView;

// The region tab (tab 0). Until the bureau's pages arrive it shows the bureau the user belongs to and,
// to a signed-out user, the way to sign in. After every sign-in it takes the user where the work
// is: a teacher with classes and a parent to the class tab, a teacher without classes to the school
// tab.
class QVRegionEducationViewController : public ZRMyViewController
{
    Q_OBJECT

public:
    explicit QVRegionEducationViewController(QObject *parent = nullptr);
    ~QVRegionEducationViewController() override;

    QVPlaceholderView *placeholderView() const { return m_placeholder; }
    // The tab a freshly signed-in user is taken to, or none (stay here).
    static std::optional<int> tabAfterSignIn();

    // Fills the page for the current user.
    void reloadContent();
    void viewDidLoad() override;

private:
    void didSignIn();

    QVPlaceholderView *m_placeholder = nullptr;
};
