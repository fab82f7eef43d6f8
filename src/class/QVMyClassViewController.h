#pragma once

#include "widgets/ZRMyViewController.h"
#include "widgets/ZRPriMessageTipResponder.h"

class QVPlaceholderView;

// The class tab (tab 2). Until the class pages arrive it names the class (a teacher's) or the child
// and class (a parent's) the user works in, and carries the private-message mark in its bar.
class QVMyClassViewController : public ZRMyViewController, public ZRPriMessageTipResponder
{
    Q_OBJECT

public:
    explicit QVMyClassViewController(QObject *parent = nullptr);
    ~QVMyClassViewController() override;

    QVPlaceholderView *placeholderView() const { return m_placeholder; }
    // The headline for the current user: the class, or the child with the class.
    static QString classTitle();

    // Rebuilds the page for the current user, class or child.
    void initViewDidLoad();
    // The private-message button from the stored unread count; nothing before the bar exists.
    void setPriMessageTip() override;
    void privateMessageButtonPressed();

    void viewDidLoad() override;

private:
    QVPlaceholderView *m_placeholder = nullptr;
};
