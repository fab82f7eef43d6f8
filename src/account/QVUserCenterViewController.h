#pragma once

#include "widgets/ZRMyViewController.h"
#include "widgets/ZRPriMessageTipResponder.h"

class QVPlaceholderView;

// The "me" tab (tab 3). Until the user centre's rows arrive it shows who is signed in, with the
// sign-out, or the way to sign in for a signed-out user, and carries the private-message mark.
class QVUserCenterViewController : public ZRMyViewController, public ZRPriMessageTipResponder
{
    Q_OBJECT

public:
    explicit QVUserCenterViewController(QObject *parent = nullptr);
    ~QVUserCenterViewController() override;

    QVPlaceholderView *placeholderView() const { return m_placeholder; }

    // Rebuilds the page for the current user (after every sign-in, and when marked for reload).
    void initViewDidLoad();
    // The growth-record mark; this page has no such row, so nothing changes.
    void refreshRedData() {}
    // The private-message button from the stored unread count; nothing before the bar exists.
    void setPriMessageTip() override;
    void privateMessageButtonPressed();

    bool receivesTabAppearance() const override { return true; }
    void viewDidLoad() override;

private:
    QVPlaceholderView *m_placeholder = nullptr;
};
